#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "review/ResultRecord.h"

class MxDiffFileEngine;
class MxDirectoryCache;
struct MxDiffReportLayout;

namespace mxcli {

/// Finds the outputs of a test that no master checks: files in a file
/// engine's output folder whose names match the test's master pattern, so
/// that the engine would pair them with a master of the test, but that no
/// master of the test pairs with. An output that another test of the suite
/// owns is not the test's: one that a master of the other test pairs with, or
/// one that the other test's pattern matches when its report name is the
/// longer ("RSummary.html" belongs to report RSummary, although report R's
/// pattern R*.html matches it too).
class NewOutputFinder {
 public:
  /// `suite` is every test of the run, before sharding: tests that another
  /// shard verifies still own their outputs. `directories` (not owned) must
  /// outlive the finder; it is the cache the engines list their masters through.
  NewOutputFinder(const std::vector<std::string>& suite, MxDirectoryCache& directories);

  /// One NewOutput record per output of `test` that no master checks, in name
  /// order, for `engine`, which verifies the format called `format`. One
  /// CouldNotCompare record instead when the output folder exists but cannot
  /// be listed; none while the masters folder cannot be listed, which the
  /// engine reports itself.
  std::vector<ResultRecord> find(const std::string& test, const std::string& format,
                                 const MxDiffFileEngine& engine);

 private:
  bool isOwnedByAnotherTest(const std::string& test, const std::string& output,
                            const MxDiffReportLayout& layout, const MxDiffFileEngine& engine);

  MxDirectoryCache& m_directories;
  std::unordered_map<std::string, std::vector<std::string>> m_testsByReportName;
};

}  // namespace mxcli
