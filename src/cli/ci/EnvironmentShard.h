#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/base/Environment.h"
#include "review/TestShard.h"

namespace mxcli {

/// The slice of a suite that a CI system or cluster gives this process (--shard
/// auto): each hands every process of a parallel job its index and the job's
/// count, in variables of its own.
struct EnvironmentShard {
  /// One system's pair of variables.
  struct Variables {
    const char* system;  ///< "GitLab"
    const char* index;
    const char* count;
    std::size_t firstIndex;  ///< the index of a job's first process: 0 or 1
  };

  /// The variable Bazel names a file in that a test runner which shards
  /// creates, so that Bazel knows the shards were honoured.
  static constexpr const char* kStatusFileVariable = "TEST_SHARD_STATUS_FILE";

  /// The pairs looked for, in this order: Bazel, GitLab, CircleCI, Buildkite,
  /// Kubernetes Indexed Jobs (whose count is MXDIFF_SHARD_COUNT, since a Job
  /// does not expose it).
  static const std::vector<Variables>& known();

  /// The shard of the first pair in known() of which a variable is set; a
  /// variable set to the empty string counts as unset. nullopt when none is
  /// set. A count of 1 without an index is the whole suite (GitLab's job
  /// without parallel). Throws a set-up StartupError naming the variables for
  /// a value that is not a number, a count of 0, an index out of range, or
  /// any other one variable of a pair without the other.
  static std::optional<EnvironmentShard> read(const Environment& environment);

  TestShard shard;
  const Variables* variables = nullptr;  ///< the pair it was read from, in known()
};

/// The shard of --shard auto, read from `environment` (see EnvironmentShard).
/// Without CI variables it is the whole suite, with a note on `err`. Creates
/// the file TEST_SHARD_STATUS_FILE names, when set (or updates its time);
/// throws a set-up StartupError when that fails.
TestShard autoShard(const Environment& environment, std::ostream& err);

}  // namespace mxcli
