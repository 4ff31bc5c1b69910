#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "mxdiff/engine/MxDiffFileEngine.h"
#include "mxdiff/engines/MxDiffCleansingRuleHolder.h"

namespace mxdiff::facade {

/// An engine as the verifier builds it, with its cleansing rules when it has any.
struct BuiltEngine {
  std::unique_ptr<MxDiffFileEngine> engine;
  MxDiffCleansingRuleHolder* rules = nullptr;  ///< the engine itself; null when it does not cleanse texts
};

/// One format the verifier knows: the name the command knows it by, and its engine.
struct FormatRow {
  const char* name;
  bool takesOutputsInMemory;
  BuiltEngine (*make)();
};

/// Every format, in the order the command lists them.
const std::vector<FormatRow>& formatRows();
/// The row of `name`, or null.
const FormatRow* formatNamed(std::string_view name);

}  // namespace mxdiff::facade
