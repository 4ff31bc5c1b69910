#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace mxcli {

/// A master of a test of the run that none of the formats the run verifies
/// for its test reads.
struct UnreadMaster {
  std::string test;                  ///< the test whose master it is
  std::size_t testIndex = 0;         ///< the test's place in the whole suite, from 0
  std::string master;                ///< its path, as the engines would print it
  std::vector<std::string> formats;  ///< the formats that would read it, in table order
};

/// What lies in the masters folders of a run's tests besides the masters it compared.
struct UnreadMasters {
  /// In suite order of their tests, then by path.
  std::vector<UnreadMaster> masters;
  /// Masters that only formats left out with -f read: the command line chose not to verify them.
  std::size_t ofFormatsLeftOut = 0;
  /// Files that no format reads for any test (notes, ".DS_Store", masters of tests that are gone).
  std::size_t otherFiles = 0;
};

}  // namespace mxcli
