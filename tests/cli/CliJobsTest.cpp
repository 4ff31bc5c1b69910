// `mxdiff verify -j N` and `--shard K/N` run in-process against fake engines:
// worker processes print and write what one process does, byte for byte; a
// worker that crashes loses only its test; shards split the sorted tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "CliRun.h"
#include "FakeFormats.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;
using mxcli::FormatCatalogue;

namespace {

// The CLI result together with the summary and JUnit files as read after the run.
struct RunFiles {
  CliRun run;
  std::string summary;
  std::string junit;
};

class CliJobs : public testing::Test {
 protected:
  // The fake formats log each engine call into m_log, which is declared before m_catalogue and so
  // constructed first.
  CliJobs() : m_catalogue(fakeFormatRows(m_log)) {}

  /// Writes the test "area/Name" and, for each of its masters, the master and unless null its actual output.
  void writeTest(const std::string& report) {
    m_workspace.writeFile("../suite/" + report + ".spec", "a report\n");
  }
  // The report is split at its first '/' into area and name. Calling writeTest again for a second
  // format only rewrites the same spec.
  void writePair(const std::string& report, const std::string& extension, const std::string& typeName,
                 const std::string& master, const char* actual) {
    const std::string area = report.substr(0, report.find('/'));
    const std::string name = report.substr(report.find('/') + 1);
    writeTest(report);
    m_workspace.writeFile("../suite/" + area + "/Masters/" + name + extension, master);
    if (actual) m_workspace.writeFile("../webcontent/bi/" + typeName + "/" + name + extension, actual);
  }
  void writeText(const std::string& report, const std::string& master, const char* actual) {
    writePair(report, ".txt", "v5DebugTXT", master, actual);
  }
  void writeBin(const std::string& report, const std::string& master, const char* actual) {
    writePair(report, ".bin", "v5DebugBIN", master, actual);
  }

  /// Runs verify with `arguments` and -j `jobs`, writing the summary and the JUnit report, and reads both.
  RunFiles verifyWithReports(std::vector<std::string> arguments, int jobs) {
    const std::string summary = "../summary-" + std::to_string(jobs) + ".xml";
    const std::string junit = "../junit-" + std::to_string(jobs) + ".xml";
    arguments.insert(arguments.begin(),
                     {"verify", "-j", std::to_string(jobs), "--summary", summary, "--junit", junit});
    RunFiles files;
    files.run = runCli(arguments, m_catalogue);
    files.summary = m_workspace.readFile(summary);
    files.junit = m_workspace.readFile(junit);
    return files;
  }

  TempWorkspace m_workspace;
  std::vector<std::string> m_log;
  FormatCatalogue m_catalogue;
};

// Tally: Slow.txt, Broken.bin and the five "ok" tests pass (7). Slow.bin, Differs, Normalized,
// NoActual, Unreadable, Invalid and the Broken.txt error fail (7). NoMasters counts in neither.
TEST_F(CliJobs, WorkersPrintAndWriteWhatOneProcessDoes) {
  // The first test is slow, so that the later ones come back before it.
  writeText("a/Slow", "SLOW total 10\n", "SLOW total 10\n");
  writeBin("a/Slow", "x", "y");
  writeBin("b/Differs", "abc", "abd");
  writeText("c/Normalized", "<td>1,250</td>\n", "<td>1,520</td>\n");
  writeBin("d/NoActual", "abc", nullptr);
  writeBin("e/Unreadable", "UNREADABLE", "abc");
  writeBin("f/Invalid", "abc", "INVALID");
  writeText("g/Broken", "x", "THROW");
  writeBin("g/Broken", "x", "x");
  writeTest("h/NoMasters");
  for (const char* report : {"i/One", "j/Two", "k/Three", "l/Four", "m/Five"}) writeText(report, "ok", "ok");
  const std::vector<std::string> arguments = {"-f", "text,bin", "--normalized", "../suite"};

  const RunFiles one = verifyWithReports(arguments, 1);
  ASSERT_EQ(one.run.status, 1) << one.run.err;
  EXPECT_EQ(linesOf(one.run.out).back(), "7 passed, 7 failed");
  EXPECT_NE(one.summary.find("<TestCaseFailureDiff>"), std::string::npos) << one.summary;
  EXPECT_NE(one.junit.find("<error type=\"error\""), std::string::npos) << one.junit;
  // --normalized makes the comparison of normalized texts write the normalized master beside the
  // actual.
  const std::string normalizedMaster = "../webcontent/bi/v5DebugTXT/Normalized.txt.normalized_master";
  ASSERT_TRUE(m_workspace.exists(normalizedMaster));

  for (const int jobs : {2, 3, 16}) {
    SCOPED_TRACE("-j " + std::to_string(jobs));
    // The file is removed before each parallel run, so finding it again proves that a worker wrote
    // it.
    fs::remove(normalizedMaster);
    const RunFiles parallel = verifyWithReports(arguments, jobs);
    EXPECT_EQ(parallel.run.status, one.run.status);
    EXPECT_EQ(parallel.run.out, one.run.out);
    EXPECT_EQ(parallel.run.err, one.run.err);
    EXPECT_EQ(parallel.summary, one.summary);
    // Times differ from run to run, so the JUnit reports are compared with them stripped; every
    // other byte must match.
    EXPECT_EQ(junitWithoutTimes(parallel.junit), junitWithoutTimes(one.junit));
    // The time of a comparison comes back from the worker with its result.
    std::smatch slow;
    const std::regex slowTime(R"re(name="text: Slow.txt" time="([0-9.]+)")re");
    ASSERT_TRUE(std::regex_search(parallel.junit, slow, slowTime));
    // A Slow.txt time of at least 0.2 s shows that the worker's measured duration reached the
    // report rather than a zero.
    EXPECT_GE(std::stod(slow[1]), 0.2);
    EXPECT_TRUE(m_workspace.exists(normalizedMaster)) << "the worker writes the normalized texts";
  }
}

// With -j 2 the fast test may finish first, yet each progress line and PASS line must appear in
// sorted test order. "\r\033[K" returns to the start of the line and clears it before each
// progress line.
TEST_F(CliJobs, ProgressLineShowsEachTestInOrder) {
  writeText("a/Slow", "SLOW", "SLOW");
  writeText("b/Fast", "x", "x");
  const CliRun run = runCli({"verify", "-j", "2", "-f", "text", "../suite"}, m_catalogue, {true, true, 80});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string::size_type first = run.out.find("\r\033[K[1/2] ../suite/a/Slow.spec");
  const std::string::size_type second = run.out.find("\r\033[K[2/2] ../suite/b/Fast.spec");
  ASSERT_NE(first, std::string::npos) << run.out;
  ASSERT_NE(second, std::string::npos) << run.out;
  EXPECT_LT(run.out.find("PASS  text  ../suite/a/Masters/Slow.txt"), second);
  EXPECT_LT(second, run.out.find("PASS  text  ../suite/b/Masters/Fast.txt"));
}

// Tally: Crash.txt and the four binaries pass (5), and the two crashes fail (2). The formats left
// after a crash are reported as not verified and are never run, even bin for LastCrash.
TEST_F(CliJobs, CrashedWorkerLosesOnlyTheTestItWasVerifying) {
  const struct {
    const char* actual;
    std::string howItEnded;
  } crashes[] = {
      {"ABORT", "was killed by signal 6 (Aborted)"},
      {"EXIT", "exited with status 3"},
  };
  for (const auto& crash : crashes) {
    SCOPED_TRACE(crash.actual);
    // The crash comes with the second format, after the first one passed, and
    // again with the first format of the last test.
    writeText("a/Crash", "x", "x");
    writeBin("a/Crash", "x", crash.actual);
    for (const char* report : {"b/One", "c/Two", "d/Three", "e/Four"}) writeBin(report, "ok", "ok");
    writeText("f/LastCrash", "x", crash.actual);
    writeBin("f/LastCrash", "x", "x");

    // Both job counts use the files written for this kind of crash; the next kind rewrites the
    // same paths with its own actual.
    for (const int jobs : {2, 3}) {
      SCOPED_TRACE("-j " + std::to_string(jobs));
      const RunFiles files = verifyWithReports({"-f", "text,bin,cgs", "../suite"}, jobs);
      EXPECT_EQ(files.run.status, 1);
      EXPECT_EQ(linesOf(files.run.out),
                (std::vector<std::string>{
                    "PASS  text  ../suite/a/Masters/Crash.txt vs ../webcontent/bi/v5DebugTXT/Crash.txt",
                    "PASS  bin   ../suite/b/Masters/One.bin vs ../webcontent/bi/v5DebugBIN/One.bin",
                    "PASS  bin   ../suite/c/Masters/Two.bin vs ../webcontent/bi/v5DebugBIN/Two.bin",
                    "PASS  bin   ../suite/d/Masters/Three.bin vs ../webcontent/bi/v5DebugBIN/Three.bin",
                    "PASS  bin   ../suite/e/Masters/Four.bin vs ../webcontent/bi/v5DebugBIN/Four.bin",
                    "5 passed, 2 failed"}));
      EXPECT_EQ(linesOf(files.run.err),
                (std::vector<std::string>{
                    "ERROR  bin   ../suite/a/Crash.spec: the worker process verifying this format " +
                        crash.howItEnded + "; not verified: cgs",
                    "ERROR  text  ../suite/f/LastCrash.spec: the worker process verifying this format " +
                        crash.howItEnded + "; not verified: bin, cgs"}));
      // The crashed format still gets a JUnit case, named "bin: error", with zero time.
      EXPECT_NE(files.junit.find("<testcase classname=\"a.Crash\" name=\"bin: error\" time=\"0.000\">"),
                std::string::npos)
          << files.junit;
      // Four.bin appearing in the summary shows that tests after the crash were still verified and
      // written.
      EXPECT_NE(files.summary.find("<MasterFile>../suite/e/Masters/Four.bin</MasterFile>"), std::string::npos)
          << files.summary;
    }
  }
}

// Status 2 with empty stdout and an empty m_log shows that each mistake is caught before any fake
// engine is called.
TEST_F(CliJobs, SetupErrorsStopBeforeAnyWorkerStarts) {
  writeText("a/Report", "x", "x");
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } rows[] = {
      {{"verify", "-j", "2", "../suite/a/Missing.spec"},
       "mxdiff: test file or folder '../suite/a/Missing.spec' does not exist in '" +
           fs::current_path().string() +
           "' (relative paths start from the folder mxdiff runs in; -C DIR changes it)\n"},
      {{"verify", "-j", "2", "-f", "nope", "../suite"},
       "mxdiff: unknown format 'nope'; valid formats: text, bin, cgs, prp\n"
       "Try 'mxdiff --help' for more information.\n"},
      {{"verify", "-j", "0", "../suite"},
       "mxdiff: -j needs a number of processes from 1 to 1024 or 'auto', not '0'\n"
       "Try 'mxdiff --help' for more information.\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    const CliRun run = runCli(row.arguments, m_catalogue);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, row.message);
    EXPECT_TRUE(m_log.empty()) << m_log.front();
  }
}

// With the tests sorted, the test at zero-based index i goes to shard i mod N + 1. For 1/3 that is
// indexes 0, 3 and 6, so A, D and G; 7/7 gets only index 6, G.
TEST_F(CliJobs, ShardsSplitTheSortedTestsRoundRobin) {
  // Written out of order: the shards follow the sorted order.
  for (const char* report : {"g/G", "c/C", "a/A", "e/E", "b/B", "f/F", "d/D"}) writeBin(report, "x", "x");
  const struct {
    std::string shard;
    std::vector<std::string> reports;
  } rows[] = {
      {"1/3", {"a/A", "d/D", "g/G"}},
      {"2/3", {"b/B", "e/E"}},
      {"3/3", {"c/C", "f/F"}},
      {"1/1", {"a/A", "b/B", "c/C", "d/D", "e/E", "f/F", "g/G"}},
      {"7/7", {"g/G"}},
  };
  for (const auto& row : rows) {
    for (const char* jobs : {"1", "2"}) {
      SCOPED_TRACE("--shard " + row.shard + " -j " + jobs);
      const CliRun run =
          runCli({"verify", "-f", "bin", "--shard", row.shard, "-j", jobs, "../suite"}, m_catalogue);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      std::vector<std::string> expected;
      for (const std::string& report : row.reports) {
        const std::string name = report.substr(2);
        // The areas are single letters, so substr(0, 2) yields "a/". With only bin selected the
        // format column is "bin" and two spaces, whereas runs that also select text pad it to four
        // characters first.
        expected.push_back("PASS  bin  ../suite/" + report.substr(0, 2) + "Masters/" + name);
        expected.back() += ".bin vs ../webcontent/bi/v5DebugBIN/" + name + ".bin";
      }
      expected.push_back(std::to_string(row.reports.size()) + " passed, 0 failed");
      EXPECT_EQ(linesOf(run.out), expected);
    }
  }
}

// Two tests fill shards 1 and 2 only, so shard 3 of 4 is empty: a warning and status 0, not an
// error.
TEST_F(CliJobs, EmptyShardPassesWithAWarning) {
  writeBin("a/A", "x", "x");
  writeBin("b/B", "x", "x");
  const CliRun run = runCli({"verify", "--shard", "3/4", "-j", "2", "../suite"}, m_catalogue);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "0 passed, 0 failed\n");
  EXPECT_EQ(run.err, "mxdiff: warning: shard 3/4 holds no test: the suite has fewer than 3 tests\n");
}

}  // namespace
