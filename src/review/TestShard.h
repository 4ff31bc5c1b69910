#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace mxcli {

/// The K-th of N slices of a run's tests (--shard K/N), so that a suite can be
/// split across machines: the tests whose 0-based index i in the sorted list
/// has i % N == K - 1. The N slices are disjoint, together hold every test,
/// differ in size by one at most, and depend only on the list.
struct TestShard {
  std::size_t index = 1;  ///< K, from 1 to count
  std::size_t count = 1;  ///< N

  /// The tests of this slice, in their order.
  std::vector<std::string> select(const std::vector<std::string>& tests) const;
};

}  // namespace mxcli
