#pragma once

// The cleansing pattern list of each text engine, by catalogue id, so that a
// fuzz target can pick one with a byte of its input.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "mxdiff/mxdiff.h"

namespace fuzz {

struct EnginePatternList {
  const char* engine;
  std::vector<int> ids;
};

inline const std::vector<EnginePatternList>& enginePatternLists() {
  static const std::vector<EnginePatternList> lists = {
      {"HTML", {31, 0, 1, 2, 3, 4, 5, 6, 7, 11, 18, 13, 15, 14, 9, 12, 10}},
      {"MHT", {32, 31, 21, 0, 1, 8, 3, 4, 5, 6}},
      {"XLS", {0, 8}},
      {"XHTML", {0, 1, 18}},
      {"NAO", {0, 1, 2, 3, 4, 35, 5, 6, 7, 9, 15, 10, 18, 20}},
      {"CGS", {16, 17, 22}},
      {"DRS", {18, 36}},
      {"RAW", {18}},
      {"PAGED", {19, 27}},
  };
  return lists;
}

/// The patterns of list `selector` modulo the number of lists, from the catalogue.
inline MxDiffNormalizationPatternList patternList(std::uint8_t selector) {
  const std::vector<EnginePatternList>& lists = enginePatternLists();
  MxDiffNormalizationPatternList patterns;
  for (const int id : lists[selector % lists.size()].ids) {
    patterns.push_back(MxDiffNormalizationPatterns::getPattern(
        static_cast<MxDiffNormalizationPatterns::MxNormalizationPatternsEnum>(id)));
  }
  return patterns;
}

}  // namespace fuzz
