#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "cli/config/EngineSettings.h"
#include "mxdiff/engine/MxDiffEngine.h"
#include "mxdiff/platform/MxOutputFormat.h"

class MxDiffCleansingRuleHolder;
class MxDiffFileEngine;
class MxDiffScriptFileEngine;
class MxDiffVmdFileEngine;

namespace mxcli {

/// An engine built for a run, with the output folder type name it looks for
/// its actual outputs in (for listing; the engine itself builds its paths),
/// and the engine again as each of the classes the command asks more of, as
/// the place that built it knows them (makeFileEngine).
struct BuiltEngine {
  std::unique_ptr<MxDiffEngine> engine;
  std::string outputDirectoryTypeName;
  /// `engine` when it is a file engine, which pairs masters and outputs by file
  /// name in folders it can name; null otherwise.
  MxDiffFileEngine* fileEngine = nullptr;
  /// `engine` when it compares cleansed texts, whose rules the configuration
  /// extends and `mxdiff rules` lists; null otherwise.
  MxDiffCleansingRuleHolder* rules = nullptr;
  /// `engine` when it compares VMD figures, whose tolerances the configuration sets; null otherwise.
  MxDiffVmdFileEngine* vmdEngine = nullptr;
  /// `engine` when it runs a comparison script, which a run checks before it starts; null otherwise.
  MxDiffScriptFileEngine* scriptEngine = nullptr;
};

/// A BuiltEngine whose engine is known, when it is compiled, to be an `Engine`.
template <class Engine>
struct BuiltEngineOf : BuiltEngine {};

/// Whether `Built`, what a factory's function returns, is a BuiltEngineOf a rule holder.
template <class Built>
struct HoldsCleansingRules : std::false_type {};
template <class Engine>
struct HoldsCleansingRules<BuiltEngineOf<Engine>> : std::is_base_of<MxDiffCleansingRuleHolder, Engine> {};

/// Builds the engine of one format from the run's settings; never returns a null engine.
/// It knows before it builds one whether its engines hold cleansing rules:
/// they do when its function returns a BuiltEngineOf a rule holder (see
/// makeFileEngine); a function that returns a plain BuiltEngine builds none.
class EngineFactory {
 public:
  EngineFactory() = default;
  /// A factory that builds nothing, as the default one.
  EngineFactory(std::nullptr_t) {}
  template <class Build,
            class = std::enable_if_t<!std::is_same_v<std::decay_t<Build>, EngineFactory> &&
                                     std::is_invocable_r_v<BuiltEngine, Build&, const EngineSettings&>>>
  EngineFactory(Build build)
      : m_build(std::move(build)),
        m_holdsRules(HoldsCleansingRules<std::invoke_result_t<Build&, const EngineSettings&>>::value) {}

  BuiltEngine operator()(const EngineSettings& settings) const { return m_build(settings); }
  explicit operator bool() const { return static_cast<bool>(m_build); }

  /// Whether the engines it builds hold cleansing rules (BuiltEngine::rules is set).
  bool holdsCleansingRules() const { return m_holdsRules; }
  /// This factory, with `finish` called on every engine it has built.
  EngineFactory then(std::function<void(BuiltEngine&)> finish) const;

 private:
  std::function<BuiltEngine(const EngineSettings&)> m_build;
  bool m_holdsRules = false;
};

/// One format users can select.
struct FormatRow {
  std::string name;         ///< as users type it after -f, for example "html"
  MxOutputFormat format;    ///< the registry key the engine is registered under
  std::string engineClass;  ///< the engine's class name, for listing
  EngineFactory makeEngine;
  /// The comparison's name as the configuration file writes it ("text",
  /// "bytes", "pixels", ...), for listing; built-in rows get theirs from
  /// standardFormatRows.
  std::string comparison = std::string();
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
