// --shard auto: the shard each CI system's variables give, the order the
// systems are looked at, the inconsistent settings that stop the run, and the
// status file Bazel asks a sharding runner to create.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <sstream>

#include "cli/base/StartupError.h"
#include "cli/ci/EnvironmentShard.h"
#include "support/TempWorkspace.h"

using mxcli::EnvironmentShard;
using mxcli::StartupError;
using Variables = std::map<std::string, std::string>;

namespace {

// A missing name gives nullopt, but a name mapped to "" is passed on as an empty value;
// EnvironmentShard::read decides what empty means.
mxcli::Environment environmentOf(const Variables& variables) {
  return [variables](const std::string& name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

// The variables are listed in the map's name order, so a failing row's trace always reads the
// same.
std::string described(const Variables& variables) {
  std::string text;
  for (const auto& [name, value] : variables) text.append(name).append("=").append(value).append(" ");
  return text;
}

// Each system's index is turned into a shard K counted from 1: Bazel, CircleCI, Buildkite and
// Kubernetes count from 0 and get 1 added (BUILDKITE_PARALLEL_JOB 3 is shard 4 of 5), while
// GitLab's index is used as it is.
TEST(CliEnvironmentShard, EachSystemsVariablesGiveItsShard) {
  const struct {
    Variables variables;
    std::string system;
    std::size_t index;  // K, from 1
    std::size_t count;
  } rows[] = {
      {{{"TEST_SHARD_INDEX", "0"}, {"TEST_TOTAL_SHARDS", "3"}}, "Bazel", 1, 3},
      {{{"TEST_SHARD_INDEX", "2"}, {"TEST_TOTAL_SHARDS", "3"}}, "Bazel", 3, 3},
      {{{"CI_NODE_INDEX", "1"}, {"CI_NODE_TOTAL", "4"}}, "GitLab", 1, 4},
      {{{"CI_NODE_INDEX", "4"}, {"CI_NODE_TOTAL", "4"}}, "GitLab", 4, 4},
      {{{"CIRCLE_NODE_INDEX", "0"}, {"CIRCLE_NODE_TOTAL", "1"}}, "CircleCI", 1, 1},
      {{{"CIRCLE_NODE_INDEX", "1"}, {"CIRCLE_NODE_TOTAL", "2"}}, "CircleCI", 2, 2},
      {{{"BUILDKITE_PARALLEL_JOB", "3"}, {"BUILDKITE_PARALLEL_JOB_COUNT", "5"}}, "Buildkite", 4, 5},
      {{{"JOB_COMPLETION_INDEX", "0"}, {"MXDIFF_SHARD_COUNT", "2"}}, "Kubernetes", 1, 2},
      {{{"JOB_COMPLETION_INDEX", "7"}, {"MXDIFF_SHARD_COUNT", "8"}}, "Kubernetes", 8, 8},
      // The first system with a variable set wins, in the documented order.
      {{{"TEST_SHARD_INDEX", "1"},
        {"TEST_TOTAL_SHARDS", "2"},
        {"CI_NODE_INDEX", "1"},
        {"CI_NODE_TOTAL", "2"}},
       "Bazel",
       2,
       2},
      {{{"CI_NODE_INDEX", "2"},
        {"CI_NODE_TOTAL", "3"},
        {"CIRCLE_NODE_INDEX", "0"},
        {"CIRCLE_NODE_TOTAL", "3"}},
       "GitLab",
       2,
       3},
      {{{"BUILDKITE_PARALLEL_JOB", "0"},
        {"BUILDKITE_PARALLEL_JOB_COUNT", "2"},
        {"JOB_COMPLETION_INDEX", "1"}},
       "Buildkite",
       1,
       2},
      // Empty variables count as unset, so the next system is used.
      {{{"CI_NODE_INDEX", ""}, {"CI_NODE_TOTAL", ""}, {"CIRCLE_NODE_INDEX", "2"}, {"CIRCLE_NODE_TOTAL", "3"}},
       "CircleCI",
       3,
       3},
      {{{"TEST_SHARD_INDEX", "007"}, {"TEST_TOTAL_SHARDS", "010"}}, "Bazel", 8, 10},
      // A job without parallel: GitLab sets its count to 1 and no index.
      {{{"CI_NODE_TOTAL", "1"}, {"CIRCLE_NODE_INDEX", "1"}, {"CIRCLE_NODE_TOTAL", "2"}}, "GitLab", 1, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(described(row.variables));
    // The result names the system whose variables it used and the shard they give.
    const std::optional<EnvironmentShard> found = EnvironmentShard::read(environmentOf(row.variables));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->variables->system, row.system);
    EXPECT_EQ(found->shard.index, row.index);
    EXPECT_EQ(found->shard.count, row.count);
  }
}

TEST(CliEnvironmentShard, NoVariablesSetGiveNoShard) {
  EXPECT_FALSE(EnvironmentShard::read(environmentOf({})).has_value());
  // An index set to the empty string counts as unset, and variables of no system, such as PATH,
  // are ignored.
  EXPECT_FALSE(EnvironmentShard::read(environmentOf({{"CI_NODE_INDEX", ""}, {"PATH", "/bin"}})).has_value());
}

TEST(CliEnvironmentShard, InconsistentVariablesAreASetupErrorNamingThem) {
  const struct {
    Variables variables;
    std::string message;
  } rows[] = {
      {{{"TEST_SHARD_INDEX", "3"}, {"TEST_TOTAL_SHARDS", "3"}},
       "TEST_SHARD_INDEX is 3, out of range for TEST_TOTAL_SHARDS 3 (Bazel counts from 0 to 2)"},
      {{{"CI_NODE_INDEX", "0"}, {"CI_NODE_TOTAL", "4"}},
       "CI_NODE_INDEX is 0, out of range for CI_NODE_TOTAL 4 (GitLab counts from 1 to 4)"},
      {{{"CI_NODE_INDEX", "5"}, {"CI_NODE_TOTAL", "4"}},
       "CI_NODE_INDEX is 5, out of range for CI_NODE_TOTAL 4 (GitLab counts from 1 to 4)"},
      {{{"CIRCLE_NODE_INDEX", "0"}, {"CIRCLE_NODE_TOTAL", "0"}},
       "CIRCLE_NODE_TOTAL is 0; a job has 1 shard or more"},
      {{{"BUILDKITE_PARALLEL_JOB", "x"}, {"BUILDKITE_PARALLEL_JOB_COUNT", "2"}},
       "BUILDKITE_PARALLEL_JOB is 'x', not a number"},
      {{{"CI_NODE_INDEX", "1"}, {"CI_NODE_TOTAL", "-4"}}, "CI_NODE_TOTAL is '-4', not a number"},
      {{{"CI_NODE_INDEX", " 1"}, {"CI_NODE_TOTAL", "4"}}, "CI_NODE_INDEX is ' 1', not a number"},
      {{{"TEST_SHARD_INDEX", "0"}, {"TEST_TOTAL_SHARDS", "1234567890"}},
       "TEST_TOTAL_SHARDS is '1234567890', not a number"},
      {{{"JOB_COMPLETION_INDEX", "2"}},
       "JOB_COMPLETION_INDEX is set but MXDIFF_SHARD_COUNT is not; a Kubernetes shard needs both"},
      {{{"CI_NODE_TOTAL", "3"}}, "CI_NODE_TOTAL is set but CI_NODE_INDEX is not; a GitLab shard needs both"},
      {{{"CI_NODE_TOTAL", "x"}}, "CI_NODE_TOTAL is 'x', not a number"},
      {{{"CI_NODE_INDEX", "1"}}, "CI_NODE_INDEX is set but CI_NODE_TOTAL is not; a GitLab shard needs both"},
      {{{"MXDIFF_SHARD_COUNT", "2"}},
       "MXDIFF_SHARD_COUNT is set but JOB_COMPLETION_INDEX is not; a Kubernetes shard needs both"},
      // Half a pair is an error even when a later system is complete: the run would take the wrong slice.
      {{{"TEST_TOTAL_SHARDS", "2"}, {"CI_NODE_INDEX", "1"}, {"CI_NODE_TOTAL", "2"}},
       "TEST_TOTAL_SHARDS is set but TEST_SHARD_INDEX is not; a Bazel shard needs both"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(described(row.variables));
    try {
      EnvironmentShard::read(environmentOf(row.variables));
      ADD_FAILURE() << "no error";
    } catch (const StartupError& error) {
      // Each message starts with "--shard auto: " and names the variable and its value.
      EXPECT_EQ(error.what(), "--shard auto: " + row.message);
      // These are errors in the CI setup, not in the command line, so they are not reported as
      // usage errors.
      EXPECT_FALSE(error.isUsageError());
    }
  }
}

// Without any shard variables the whole suite runs as shard 1 of 1, with a note on the error
// stream listing the systems that were checked.
TEST(CliAutoShard, WithoutVariablesTheWholeSuiteWithANote) {
  std::ostringstream err;
  const mxcli::TestShard shard = mxcli::autoShard(environmentOf({}), err);
  EXPECT_EQ(shard.index, 1u);
  EXPECT_EQ(shard.count, 1u);
  EXPECT_EQ(
      err.str(),
      "mxdiff: note: --shard auto: no shard variables of Bazel, GitLab, CircleCI, Buildkite, Kubernetes "
      "are set; verifying the whole suite\n");
}

TEST(CliAutoShard, CreatesTheStatusFileBazelNamesOrStopsWhenItCannot) {
  TempWorkspace workspace;
  const Variables bazel = {{"TEST_SHARD_INDEX", "1"}, {"TEST_TOTAL_SHARDS", "2"}};
  std::ostringstream err;

  Variables created = bazel;
  created["TEST_SHARD_STATUS_FILE"] = workspace.path() + "/status";
  // Bazel's TEST_SHARD_INDEX 1 is the second shard.
  EXPECT_EQ(mxcli::autoShard(environmentOf(created), err).index, 2u);
  EXPECT_TRUE(workspace.exists("status"));
  // An existing file keeps its contents.
  workspace.writeFile("kept", "contents");
  created["TEST_SHARD_STATUS_FILE"] = "kept";
  mxcli::autoShard(environmentOf(created), err);
  // An existing status file is not truncated.
  EXPECT_EQ(workspace.readFile("kept"), "contents");
  // Creating a status file, new or existing, writes nothing to the error stream.
  EXPECT_EQ(err.str(), "");

  // Writing folder/file makes "folder" a directory, so it cannot be created as a file.
  workspace.writeFile("folder/file", "");
  // A FIFO that nobody reads cannot be opened for writing without blocking, so the create must
  // fail at once instead of hanging the test.
  ASSERT_EQ(mkfifo((workspace.path() + "/fifo").c_str(), 0600), 0);
  const struct {
    const char* path;
    const char* reason;
  } faults[] = {
      {"missing/status", "No such file or directory"},
      {"folder", "Is a directory"},
      {"fifo", "No such device or address"},  // nobody reads it: never waited on
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.path);
    Variables broken = bazel;
    broken["TEST_SHARD_STATUS_FILE"] = fault.path;
    try {
      mxcli::autoShard(environmentOf(broken), err);
      ADD_FAILURE() << "no error";
    } catch (const StartupError& error) {
      // The message gives the path as it was set and the system's text for the failure.
      EXPECT_EQ(error.what(), std::string("--shard auto: cannot create the shard status file '") +
                                  fault.path + "' that TEST_SHARD_STATUS_FILE names: " + fault.reason);
    }
  }
}

}  // namespace
