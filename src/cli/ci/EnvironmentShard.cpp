/*
 * Works out the shard for --shard auto from CI variables. read walks the known pairs in order and
 * hands the first pair with a variable set to shardOf. shardOf checks both values with numberIn
 * and turns the index into one counted from 1. autoShard calls read, creates Bazel's status file
 * when one is named, and otherwise falls back to the whole suite with a note. Every problem
 * becomes a set-up StartupError whose message starts with "--shard auto:".
 */
#include "cli/ci/EnvironmentShard.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "cli/base/StartupError.h"
#include "mxdiff/platform/KELFileDescriptor.h"

namespace mxcli {
namespace {

StartupError shardError(const std::string& message) { return setupError("--shard auto: " + message); }

/// A variable's value, with the empty string taken for unset.
std::optional<std::string> valueOf(const Environment& environment, const char* name) {
  // A variable exported with no value is treated as absent, so it does not select a pair.
  std::optional<std::string> value = environment(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

/// `text` as a whole number: digits only, at most nine so that it cannot overflow.
std::size_t numberIn(const std::string& text, const char* name) {
  std::size_t value = 0;
  // Nine digits reach at most 999999999, which fits any size_t. Once a non-digit is seen nothing
  // more is added, and the check after the loop throws. For example, "12" gives 12 and "1x"
  // throws.
  bool digitsOnly = text.size() <= 9;
  for (const char digit : text) {
    digitsOnly = digitsOnly && digit >= '0' && digit <= '9';
    if (digitsOnly) value = value * 10 + static_cast<std::size_t>(digit - '0');
  }
  if (!digitsOnly) throw shardError(std::string(name) + " is '" + text + "', not a number");
  return value;
}

EnvironmentShard shardOf(const EnvironmentShard::Variables& variables,
                         const std::optional<std::string>& index, const std::optional<std::string>& count) {
  // GitLab sets its count to 1, and no index, in a job without parallel: the whole suite.
  if (!index && count && numberIn(*count, variables.count) == 1) return {{1, 1}, &variables};
  if (!index || !count) {
    const char* set = index ? variables.index : variables.count;
    const char* missing = index ? variables.count : variables.index;
    throw shardError(std::string(set) + " is set but " + missing + " is not; a " + variables.system +
                     " shard needs both");
  }
  const std::size_t total = numberIn(*count, variables.count);
  const std::size_t position = numberIn(*index, variables.index);
  if (total == 0) throw shardError(std::string(variables.count) + " is 0; a job has 1 shard or more");
  // The lower bound is tested first, so the subtraction cannot wrap. For example, GitLab index 3
  // with count 4 passes (3 - 1 < 4) and becomes shard 3 of 4. Bazel index 4 with count 4 fails (4
  // - 0 >= 4).
  if (position < variables.firstIndex || position - variables.firstIndex >= total) {
    throw shardError(std::string(variables.index) + " is " + *index + ", out of range for " +
                     variables.count + " " + *count + " (" + variables.system + " counts from " +
                     std::to_string(variables.firstIndex) + " to " +
                     std::to_string(variables.firstIndex + total - 1) + ")");
  }
  return {{position - variables.firstIndex + 1, total}, &variables};
}

/// Creates `path` or updates its time, as `touch` does, without writing to it
/// nor waiting on a FIFO.
void touch(const std::string& path) {
  // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a reader. O_NOCTTY keeps
  // a terminal from becoming the controlling one.
  const KELFileDescriptor file(
      open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  // futimens with null sets both times to now. errno is read at once, before building the message
  // could change it.
  const int error = file.get() < 0 || futimens(file.get(), nullptr) != 0 ? errno : 0;
  if (error != 0) {
    throw shardError(std::string("cannot create the shard status file '") + path + "' that " +
                     EnvironmentShard::kStatusFileVariable + " names: " + std::strerror(error));
  }
}

}  // namespace

const std::vector<EnvironmentShard::Variables>& EnvironmentShard::known() {
  static const std::vector<Variables> pairs = {
      {"Bazel", "TEST_SHARD_INDEX", "TEST_TOTAL_SHARDS", 0},
      {"GitLab", "CI_NODE_INDEX", "CI_NODE_TOTAL", 1},
      {"CircleCI", "CIRCLE_NODE_INDEX", "CIRCLE_NODE_TOTAL", 0},
      {"Buildkite", "BUILDKITE_PARALLEL_JOB", "BUILDKITE_PARALLEL_JOB_COUNT", 0},
      {"Kubernetes", "JOB_COMPLETION_INDEX", "MXDIFF_SHARD_COUNT", 0},
  };
  return pairs;
}

std::optional<EnvironmentShard> EnvironmentShard::read(const Environment& environment) {
  // The first pair with either variable set decides the shard. A bad value in that pair throws
  // rather than falling through to later pairs.
  for (const Variables& variables : known()) {
    const std::optional<std::string> index = valueOf(environment, variables.index);
    const std::optional<std::string> count = valueOf(environment, variables.count);
    if (index || count) return shardOf(variables, index, count);
  }
  return std::nullopt;
}

TestShard autoShard(const Environment& environment, std::ostream& err) {
  const std::optional<EnvironmentShard> found = EnvironmentShard::read(environment);
  // The status file is created whether or not a shard was found. It is touched only after read
  // returns, so an error thrown by read skips it.
  if (const std::optional<std::string> statusFile =
          valueOf(environment, EnvironmentShard::kStatusFileVariable))
    touch(*statusFile);
  if (found) return found->shard;
  std::string systems;
  for (const EnvironmentShard::Variables& variables : EnvironmentShard::known())
    systems += std::string(systems.empty() ? "" : ", ") + variables.system;
  err << "mxdiff: note: --shard auto: no shard variables of " << systems
      << " are set; verifying the whole suite\n";
  return {};
}

}  // namespace mxcli
