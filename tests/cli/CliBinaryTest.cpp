// The built mxdiff executable (MXDIFF_EXE): exit statuses, the split between
// standard output and standard error, and no terminal codes in a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

namespace {

struct Finished {
  int status = -1;
  std::string out;
  std::string err;
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Runs the executable with `arguments` in the current folder, standard
/// output and error going to files (so not to a terminal).
Finished runMxdiff(const std::vector<std::string>& arguments) {
  const char* executable = std::getenv("MXDIFF_EXE");
  if (!executable) throw std::runtime_error("MXDIFF_EXE is not set");
  const std::string outPath = fs::temp_directory_path() / ("mxdiff-out-" + std::to_string(getpid()));
  const std::string errPath = outPath + ".err";
  std::vector<char*> argv = {const_cast<char*>(executable)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(executable, argv.data());
    _exit(127);
  }
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  Finished finished;
  finished.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  finished.out = readAll(outPath);
  finished.err = readAll(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return finished;
}

TEST(CliBinary, VersionAndHelp) {
  const Finished version = runMxdiff({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("mxdiff ", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");

  const Finished help = runMxdiff({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: mxdiff verify [options] TEST...\n", 0), 0u) << help.out;
  for (const char* option : {"-C, --directory DIR", "-f, --format LIST", "--tests GLOB", "--suffix S",
                             "--sub-folder NAME", "--cgs-type NAME", "--cgs-master-dir DIR", "--cgs-suffix S",
                             "--prp-type NAME", "--prp-master-dir DIR", "--summary FILE", "--junit FILE",
                             "--normalized", "--accept", "--python CMD", "NO_COLOR"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

TEST(CliBinary, UsageAndSetupErrorsExitTwoWithAMessageOnStandardError) {
  TempWorkspace workspace;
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
    EXPECT_EQ(finished.err.rfind(row.firstLine, 0), 0u) << finished.err;
  }
}

TEST(CliBinary, VerifyWithoutMastersPassesAndWritesItsJUnitReport) {
  TempWorkspace workspace;
  workspace.writeFile("../suite/a/Report.spec", "a report\n");
  const Finished finished = runMxdiff({"verify", "--junit", "../junit.xml", "../suite"});
  EXPECT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(finished.out, "0 passed, 0 failed\n");
  EXPECT_EQ(finished.err, "mxdiff: warning: no masters found for the selected formats\n");
  EXPECT_NE(workspace.readFile("../junit.xml").find("<testsuite name=\"../suite/a/Report.spec\""),
            std::string::npos);
}

TEST(CliBinary, FormatsListsEveryFormatOfThisBuild) {
  const Finished finished = runMxdiff({"formats"});
  EXPECT_EQ(finished.status, 0);
  EXPECT_EQ(finished.out.rfind("FORMAT  ", 0), 0u) << finished.out;
  EXPECT_EQ(finished.err, "");
}

}  // namespace
