#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/config/EngineSettings.h"
#include "mxdiff/engine/MxDiffEngine.h"
#include "mxdiff/platform/MxOutputFormat.h"

class MxDiffFileEngine;

namespace mxcli {

/// An engine built for a run, with the output folder type name it looks for
/// its actual outputs in (for listing; the engine itself builds its paths).
struct BuiltEngine {
  std::unique_ptr<MxDiffEngine> engine;
  std::string outputDirectoryTypeName;
  /// `engine` when it is a file engine, which pairs masters and outputs by file
  /// name in folders it can name; null otherwise.
  MxDiffFileEngine* fileEngine = nullptr;
};

/// Builds the engine of one format from the run's settings; never returns a null engine.
using EngineFactory = std::function<BuiltEngine(const EngineSettings&)>;

/// One format users can select.
struct FormatRow {
  std::string name;         ///< as users type it after -f, for example "html"
  MxOutputFormat format;    ///< the registry key the engine is registered under
  std::string engineClass;  ///< the engine's class name, for listing
  EngineFactory makeEngine;
};

/// The formats the command knows, in the order they are verified and listed.
class FormatCatalogue {
 public:
  /// Throws std::invalid_argument for a row without a name or factory, a name
  /// holding a comma or a blank, and for a name (in any case) or a format used
  /// twice (one format verified twice would report every result twice).
  explicit FormatCatalogue(std::vector<FormatRow> rows);

  /// The formats of this build, from standardFormatRows().
  static const FormatCatalogue& standard();

  const std::vector<FormatRow>& rows() const { return m_rows; }
  /// The row called `name`, in upper or lower case alike, or null.
  const FormatRow* find(const std::string& name) const;
  /// The name of the row that `name`, which names none, was most likely meant
  /// for (see nearestName()), or nullopt.
  std::optional<std::string> nearest(const std::string& name) const;
  /// Every name, in table order.
  std::vector<std::string> names() const;
  /// Every name, in table order, separated by ", ".
  std::string nameList() const;

 private:
  std::vector<FormatRow> m_rows;
};

/// The table of this build's formats (FormatTable.cpp).
std::vector<FormatRow> standardFormatRows();

}  // namespace mxcli
