/*
 * Groups the results that need review by their diff key. Groups keep the order in which each first
 * appears, and members keep suite order. Groups hold pointers into tests, so they are valid only
 * while that vector lives unchanged.
 */
#include "review/FailureGroups.h"

#include <map>
#include <string>

namespace mxcli {

std::vector<FailureGroup> groupFailures(const std::vector<TestOutcome>& tests) {
  std::vector<FailureGroup> groups;
  std::map<std::string, std::size_t> groupOfKey;
  for (const TestOutcome& test : tests) {
    for (const ResultRecord& result : test.results) {
      if (!result.needsReview()) continue;
      const std::string key = result.review.diff ? result.review.diff->key : std::string();
      // A result without a diff or without a key is never merged; it gets a group of its own.
      if (key.empty()) {
        groups.push_back({{{&test, &result}}});
        continue;
      }
      // The key maps to the index its group will take, so a new key appends an empty group at
      // exactly that index.
      const auto [found, isNew] = groupOfKey.try_emplace(key, groups.size());
      if (isNew) groups.emplace_back();
      groups[found->second].members.push_back({&test, &result});
    }
  }
  return groups;
}

}  // namespace mxcli
