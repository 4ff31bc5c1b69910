/*
 * Picks every count-th test from position index-1; for example, shard 2/3 of seven tests takes
 * positions 1 and 4.
 */
#include "review/TestShard.h"

namespace mxcli {

std::vector<std::string> TestShard::select(const std::vector<std::string>& tests) const {
  std::vector<std::string> slice;
  for (std::size_t position = index - 1; position < tests.size(); position += count)
    slice.push_back(tests[position]);
  return slice;
}

}  // namespace mxcli
