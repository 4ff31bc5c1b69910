#pragma once

// The cleansing rules a fuzz target applies, picked by a byte of its input
// from the engine table's lists.

#include <cstdint>
#include <vector>

#include "mxdiff/mxdiff.h"

namespace fuzz {

/// The rules of MxDiffEngineDefinitions::patternLists()[selector modulo their number].
inline MxDiffNormalizationPatternList patternList(std::uint8_t selector) {
  const std::vector<MxDiffEngineDefinitions::NamedPatternIds>& lists =
      MxDiffEngineDefinitions::patternLists();
  return MxDiffEngineDefinition::getPatterns(*lists[selector % lists.size()].ids);
}

}  // namespace fuzz
