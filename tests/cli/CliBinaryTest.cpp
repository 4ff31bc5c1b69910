// The built mxdiff executable (MXDIFF_EXE): exit statuses, the split between
// standard output and standard error, and no terminal codes in a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "CliRun.h"
#include "support/FakeInterpreter.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

namespace {

// Runs the built mxdiff program, found through the MXDIFF_EXE environment variable, and checks
// what each run leaves in Finished: its exit status and the text of standard output and standard
// error. Tests lay out a suite under relative paths such as ../suite in a TempWorkspace, and the
// verify run adds a FakeInterpreter whose scripts exit 0. Help, version, formats and a run without
// failures exit 0, failed comparisons exit 1, and usage and setup errors exit 2 with nothing on
// standard output.
Finished runMxdiff(const std::vector<std::string>& arguments) {
  return runExecutable(std::getenv("MXDIFF_EXE"), arguments);
}

TEST(CliBinary, VersionAndHelp) {
  const Finished version = runMxdiff({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind from position 0 can only match at the very start, so comparing with 0 is a prefix check
  // that leaves the version number itself free.
  EXPECT_EQ(version.out.rfind("mxdiff ", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");
  // After a command too, with the options given so far.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"verify", "--version"},
                                                    {"verify", "-f", "html", "--version", "../suite"},
                                                    {"formats", "--version"}}) {
    // --version after a command wins even when options or a test come before it, and must print
    // the very same text as the bare --version.
    const Finished asked = runMxdiff(arguments);
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_EQ(asked.out, version.out);
  }

  const Finished help = runMxdiff({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: mxdiff verify [options] TEST...\n", 0), 0u) << help.out;
  // Each verify option, in the spelling the help shows, and the NO_COLOR environment variable must
  // appear somewhere in the help text.
  for (const char* option : {"-C, --directory DIR",
                             "-f, --format LIST",
                             "--tests GLOB",
                             "--suffix S",
                             "--sub-folder NAME",
                             "--cgs-type NAME",
                             "--cgs-master-dir DIR",
                             "--cgs-suffix S",
                             "--prp-type NAME",
                             "--prp-master-dir DIR",
                             "--summary FILE",
                             "--junit FILE",
                             "--json FILE",
                             "--normalized",
                             "--accept",
                             "--python CMD",
                             "--script-timeout SECONDS",
                             "-j, --jobs N",
                             "--shard K/N",
                             "--new-outputs fail|warn|ignore",
                             "NO_COLOR"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

TEST(CliBinary, UsageAndSetupErrorsExitTwoWithAMessageOnStandardError) {
  TempWorkspace workspace;
  // A real test file lets the other rows fail for their own stated cause rather than for a missing
  // suite.
  workspace.writeFile("../suite/a/Report.spec", "a report\n");
  const struct {
    std::vector<std::string> arguments;
    std::string firstLine;
  } rows[] = {
      {{}, "mxdiff: no command given"},
      {{"verify", "--no-such-option", "../suite"}, "mxdiff: unknown option '--no-such-option'"},
      {{"verify", "-f", "no-such-format", "../suite"},
       "mxdiff: unknown format 'no-such-format'; valid formats: "},
      {{"verify", "../suite/a/Missing.spec"},
       "mxdiff: test file or folder '../suite/a/Missing.spec' does not exist"},
      {{"verify", "-C", "/nonexistent-folder", "../suite"},
       "mxdiff: cannot run in folder '/nonexistent-folder': No such file or directory"},
      {{"verify", "--summary", "no/such/folder/summary.xml", "../suite"},
       "mxdiff: cannot write the --summary file 'no/such/folder/summary.xml': folder 'no/such/folder' does "
       "not exist"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.firstLine);
    const Finished finished = runMxdiff(row.arguments);
    EXPECT_EQ(finished.status, 2);
    EXPECT_EQ(finished.out, "");
    // Only the start of standard error is pinned; the unknown format row stops before the list of
    // valid formats, which depends on the build.
    EXPECT_EQ(finished.err.rfind(row.firstLine, 0), 0u) << finished.err;
  }
}

TEST(CliBinary, VerifyWithoutMastersPassesAndWritesItsJUnitReport) {
  TempWorkspace workspace;
  const FakeInterpreter interpreter(workspace, FakeInterpreter::EXITS_0);  // the scripts' self-checks pass
  workspace.writeFile("../suite/a/Report.spec", "a report\n");
  // Report.spec has no masters, so nothing is compared, yet the run still exits 0.
  const Finished finished = runMxdiff({"verify", "--junit", "../junit.xml", "../suite"});
  EXPECT_EQ(finished.status, 0) << finished.err;
  // The per-test WARN line and the tally go to standard output, while the run-wide warning goes to
  // standard error.
  EXPECT_EQ(finished.out, "WARN  ../suite/a/Report.spec: no masters\n0 passed, 0 failed\n");
  EXPECT_EQ(finished.err, "mxdiff: warning: no masters found for the selected formats\n");
  // The JUnit file names its testsuite after the spec path exactly as given on the command line.
  EXPECT_NE(workspace.readFile("../junit.xml").find("<testsuite name=\"../suite/a/Report.spec\""),
            std::string::npos);
}

TEST(CliBinary, FormatsListsEveryFormatOfThisBuild) {
  const Finished finished = runMxdiff({"formats"});
  EXPECT_EQ(finished.status, 0);
  // Only the header prefix is checked, since the rows listed vary with the formats built in.
  EXPECT_EQ(finished.out.rfind("FORMAT  ", 0), 0u) << finished.out;
  EXPECT_EQ(finished.err, "");
}

// An output that exists but cannot be read was not compared: its line says
// ERROR and why, the run fails, and --accept never takes it for a master.
TEST(CliBinary, OutputsThatCannotBeReadAreErrorsAndNeverAccepted) {
  TempWorkspace workspace;
  workspace.writeFile("../suite/a/Report.spec", "a report\n");
  const std::string outputs = "../webcontent/bi/v5DebugCSV/";
  const struct {
    const char* name;
    // Captureless lambdas convert to this plain function pointer; each one creates an unreadable
    // entry at the path it is given.
    void (*plant)(const std::string& actual);
    // The reason expected after "could not compare: "; for the link to /proc/self/mem the read
    // itself is expected to fail with an I/O error.
    std::string because;
  } rows[] = {
      {"Report_fifo.csv", [](const std::string& actual) { mkfifo(actual.c_str(), 0644); },
       outputs + "Report_fifo.csv is not a regular file (FIFO)"},
      {"Report_folder.csv", [](const std::string& actual) { fs::create_directories(actual); },
       outputs + "Report_folder.csv is not a regular file (folder)"},
      {"Report_memory.csv", [](const std::string& actual) { fs::create_symlink("/proc/self/mem", actual); },
       "cannot read " + outputs + "Report_memory.csv: Input/output error"},
  };
  fs::create_directories(outputs);
  for (const auto& row : rows) {
    // Each output gets a master holding a,b, so there is something to compare and something
    // --accept could overwrite.
    workspace.writeFile(std::string("../suite/a/Masters/CSV/") + row.name, "a,b\n");
    row.plant(outputs + row.name);
  }

  // --accept is given so the test can show that unreadable outputs are not copied over their
  // masters.
  const Finished finished = runMxdiff({"verify", "-f", "csv", "--accept", "../suite"});
  EXPECT_EQ(finished.status, 1) << finished.err;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string master = std::string("../suite/a/Masters/CSV/") + row.name;
    EXPECT_NE(finished.out.find("ERROR  csv  " + master + " vs " + outputs + row.name +
                                ": could not compare: " + row.because + "\n"),
              std::string::npos)
        << finished.out;
    // The master still holds a,b, so --accept left it untouched.
    EXPECT_EQ(workspace.readFile(master), "a,b\n");
  }
  // All three errors count as failures and none as passes.
  EXPECT_NE(finished.out.find("0 passed, 3 failed\n"), std::string::npos) << finished.out;
}

}  // namespace
