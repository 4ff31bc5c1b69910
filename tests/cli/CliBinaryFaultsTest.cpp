// The built mxdiff executable (MXDIFF_EXE) under faults of its process:
// standard descriptors closed at start, a standard output that cannot be
// written, a report where standard output goes, a folder it may not write as
// another user, SIGINT or SIGTERM during a run, with and without workers,
// and a limit on open files too low for worker processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CliRun.h"
#include "support/FolderWatch.h"
#include "support/ForkedChild.h"
#include "support/ParsedXml.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

namespace {

/// A descriptor the started command gets as standard input, output or error;
/// kClosed leaves that one closed.
constexpr int kClosed = -1;

/// Starts `program` with `arguments` in the current folder, with `standard`
/// as its descriptors 0 to 2, and SIGINT and SIGTERM handled as by default
/// (whatever this process does with them). A `descriptorLimit` other than 0
/// limits its open files (RLIMIT_NOFILE), and it then gets no other
/// descriptor of this process.
pid_t start(const std::string& program, const std::vector<std::string>& arguments, const int (&standard)[3],
            rlim_t descriptorLimit = 0) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child != 0) return child;
  int moved[3];
  for (int index = 0; index < 3; ++index)
    moved[index] = standard[index] == kClosed ? kClosed : fcntl(standard[index], F_DUPFD, 10);
  for (int index = 0; index < 3; ++index) {
    if (moved[index] == kClosed) {
      close(index);
    } else {
      dup2(moved[index], index);
      close(moved[index]);
    }
  }
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  if (descriptorLimit != 0) {
    const rlimit limit{descriptorLimit, descriptorLimit};
    if (close_range(3, ~0U, 0) != 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
  }
  execv(program.c_str(), argv.data());
  _exit(127);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The whole summary is well-formed XML and ends with its closing line.
void expectClosedSummary(const std::string& summary) {
  EXPECT_TRUE(ParsedXml(summary).isWellFormed()) << summary;
  EXPECT_EQ(linesOf(summary).back(), "</TestSummary>") << summary;
}

class CliBinaryFaults : public testing::Test {
 protected:
  /// An HTML test "a/<name>" whose actual output differs from its master after normalization.
  void writeFailingTest(const std::string& name) const {
    m_workspace.writeFile("../suite/a/" + name + ".spec", "a report\n");
    m_workspace.writeFile("../suite/a/Masters/" + name + ".html", "<p>" + name + "</p>\n");
    m_workspace.writeFile("../webcontent/bi/v5DebugHTML/" + name + ".html", "<p>" + name + " changed</p>\n");
  }

  /// Runs the command to its end with `standard` as its descriptors 0 to 2.
  ChildEnd run(const std::vector<std::string>& arguments, const int (&standard)[3]) const {
    return waitForChild(start(m_executable, arguments, standard));
  }

  TempWorkspace m_workspace;
  const std::string m_executable = std::getenv("MXDIFF_EXE");
};

TEST_F(CliBinaryFaults, ClosedStandardDescriptorsAreNeverTakenForReports) {
  writeFailingTest("Report");
  const int nowhere = open("/dev/null", O_RDWR);
  const struct {
    const char* name;
    int standard[3];
  } rows[] = {
      {"output closed", {nowhere, kClosed, nowhere}},
      {"output and error closed", {nowhere, kClosed, kClosed}},
      {"all three closed", {kClosed, kClosed, kClosed}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const ChildEnd end =
        run({"verify", "-f", "html", "--summary", "../summary.xml", "--junit", "../junit.xml", "../suite"},
            row.standard);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 1) << "the report failed";
    const std::vector<std::string> summary = linesOf(m_workspace.readFile("../summary.xml"));
    ASSERT_EQ(summary.size(), 3u) << m_workspace.readFile("../summary.xml");
    EXPECT_EQ(summary.front(), "<TestSummary>");
    EXPECT_EQ(summary[1].rfind("<TestCaseFailureDiff>", 0), 0u) << summary[1];
    EXPECT_EQ(summary.back(), "</TestSummary>");
    EXPECT_TRUE(ParsedXml(m_workspace.readFile("../junit.xml")).isWellFormed());
  }
  close(nowhere);
}

TEST_F(CliBinaryFaults, StandardOutputThatCannotBeWrittenStopsTheRunWithExitStatusTwo) {
  for (const char* name : {"Report1", "Report2", "Report3"}) writeFailingTest(name);
  const int full = open("/dev/full", O_WRONLY);
  const int errors = open("../errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const ChildEnd end =
      run({"verify", "-f", "html", "--summary", "../summary.xml", "--junit", "../junit.xml", "../suite"},
          {STDIN_FILENO, full, errors});
  close(errors);
  close(full);

  EXPECT_TRUE(end.exited) << "ended by signal " << end.code;
  EXPECT_EQ(end.code, 2);
  EXPECT_EQ(readFile("../errors.txt"),
            "mxdiff: the run was stopped: standard output cannot be written: 2 of 3 tests not verified\n"
            "mxdiff: cannot write to standard output: No space left on device\n");
  expectClosedSummary(m_workspace.readFile("../summary.xml"));
  const ParsedXml junit(m_workspace.readFile("../junit.xml"));
  EXPECT_TRUE(junit.isWellFormed()) << junit.error();
  EXPECT_EQ(junit.attributesOf("skipped", "message").size(), 2u);
}

// As `mxdiff verify ... | head -1` once head has its line: the pipe's reader
// is gone before the first result is written, so that no timing decides.
TEST_F(CliBinaryFaults, AReaderThatClosedThePipeEndsTheRunQuietlyBySigpipe) {
  for (const char* name : {"Report1", "Report2", "Report3"}) writeFailingTest(name);
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    int readerGone[2];
    ASSERT_EQ(pipe(readerGone), 0);
    close(readerGone[0]);
    const int errors = open("../errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const ChildEnd end = run({"verify", "-f", "html", "-j", jobs, "--summary", "../summary.xml", "--junit",
                              "../junit.xml", "../suite"},
                             {STDIN_FILENO, readerGone[1], errors});
    close(errors);
    close(readerGone[1]);

    EXPECT_FALSE(end.exited) << "exited with " << end.code;
    EXPECT_EQ(end.code, SIGPIPE);
    EXPECT_EQ(readFile("../errors.txt"), "");
    // The run stopped in order before it ended: its reports are whole.
    expectClosedSummary(m_workspace.readFile("../summary.xml"));
    const ParsedXml junit(m_workspace.readFile("../junit.xml"));
    EXPECT_TRUE(junit.isWellFormed()) << junit.error();
  }
}

TEST_F(CliBinaryFaults, AReportWhereStandardOutputGoesIsRefused) {
  writeFailingTest("Report");
  for (const char* option : {"--summary", "--junit"}) {
    SCOPED_TRACE(option);
    const int log = open("../log.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const ChildEnd end =
        run({"verify", "-f", "html", option, "../log.txt", "../suite"}, {STDIN_FILENO, log, log});
    close(log);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 2);
    EXPECT_EQ(readFile("../log.txt"), std::string("mxdiff: cannot write the ") + option +
                                          " file '../log.txt': standard output goes to it\n");
  }
}

TEST_F(CliBinaryFaults, NormalizedTextThatAnotherUserMayNotWriteIsAnError) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the command as nobody";
  if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs setpriv";
  writeFailingTest("Report");
  // The workspace is open to everyone; the output folder may be read, not written.
  fs::permissions(fs::path(m_workspace.path()).parent_path(), fs::perms::all);
  fs::permissions("../webcontent/bi/v5DebugHTML", fs::perms::owner_all | fs::perms::group_read |
                                                      fs::perms::group_exec | fs::perms::others_read |
                                                      fs::perms::others_exec);
  const Finished finished =
      runExecutable("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", m_executable,
                                         "verify", "-f", "html", "--normalized", "../suite"});
  EXPECT_EQ(finished.status, 1);
  EXPECT_EQ(finished.err,
            "ERROR  html  ../suite/a/Report.spec: cannot write "
            "'../webcontent/bi/v5DebugHTML/Report.html.normalized_master': Permission denied\n"
            "ERROR  html  ../suite/a/Report.spec: cannot write "
            "'../webcontent/bi/v5DebugHTML/Report.html.normalized_actual': Permission denied\n");
  EXPECT_EQ(linesOf(finished.out).back(), "0 passed, 3 failed");
}

// Under a limit on open files that leaves no room for worker processes, a
// run with workers says why once and verifies in its own process instead, as
// a run without workers does under the same limit.
TEST_F(CliBinaryFaults, TooFewDescriptorsForWorkersIsSaidOnceAndTheRunGoesOnInOneProcess) {
  constexpr int kTests = 30;
  for (int index = 0; index < kTests; ++index) {
    const std::string name =
        "Report" +
        std::to_string(10 + index);  // two digits: masters are found by their report name as a prefix
    if (index % 3 == 0) {
      writeFailingTest(name);
    } else {
      m_workspace.writeFile("../suite/a/" + name + ".spec", "a report\n");
      m_workspace.writeFile("../suite/a/Masters/" + name + ".html", "<p>" + name + "</p>\n");
      m_workspace.writeFile("../webcontent/bi/v5DebugHTML/" + name + ".html", "<p>" + name + "</p>\n");
    }
  }
  constexpr rlim_t kLimit = 8;
  auto runLimited = [&](const char* jobs) {
    const int output = open("../output.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int errors = open("../errors.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const ChildEnd end = waitForChild(
        start(m_executable, {"verify", "-j", jobs, "-f", "html", "--summary", "../summary.xml", "../suite"},
              {nothing, output, errors}, kLimit));
    close(output);
    close(errors);
    close(nothing);
    EXPECT_TRUE(end.exited) << "ended by signal " << end.code;
    EXPECT_EQ(end.code, 1) << readFile("../errors.txt");
    return Finished{end.code, readFile("../output.txt"), readFile("../errors.txt")};
  };

  const Finished alone = runLimited("1");
  EXPECT_EQ(alone.err, "");
  EXPECT_EQ(linesOf(alone.out).back(), "20 passed, 10 failed");
  const std::string aloneSummary = m_workspace.readFile("../summary.xml");

  const Finished withWorkers = runLimited("4");
  EXPECT_EQ(withWorkers.err,
            "mxdiff: warning: no worker process could be started: too many open files (limit " +
                std::to_string(kLimit) + "); verifying in this process\n");
  EXPECT_EQ(withWorkers.out, alone.out);
  EXPECT_EQ(m_workspace.readFile("../summary.xml"), aloneSummary);
}

// A PDF comparison whose interpreter stands still until released: the
// command is stopped while a test is being verified. Without workers, it
// finishes that test and starts no other; with workers, it ends them.
class CliStopSignals : public CliBinaryFaults {
 protected:
  CliStopSignals() : m_signals(fs::path(m_workspace.path()).parent_path() / "signals") {
    fs::create_directories(m_signals);
    for (const char* name : {"P1", "P2", "P3"}) {
      m_workspace.writeFile(std::string("../suite/b/") + name + ".spec", "a report\n");
      m_workspace.writeFile(std::string("../suite/b/Masters/PDF/") + name + ".pdf", "%PDF\n");
      // Not the master's bytes, which would pass without the script.
      m_workspace.writeFile(std::string("../webcontent/bi/v5DebugPDF/") + name + ".pdf", "%PDF actual\n");
    }
    // Passes the self-check; otherwise says which process started it, then waits for the release.
    m_workspace.writeFile("../signals/interpreter",
                          "#!/bin/sh\n"
                          "[ \"$2\" = --self-check ] && exit 0\n"
                          "echo $PPID >> '" +
                              (m_signals / "started").string() +
                              "'\n"
                              "while [ ! -e '" +
                              (m_signals / "release").string() + "' ]; do sleep 0.05; done\n");
    fs::permissions(m_signals / "interpreter", fs::perms::owner_all);
  }
  ~CliStopSignals() override { release(); }

  void release() const { std::ofstream(m_signals / "release").put('\n'); }

  /// The processes that started an interpreter.
  std::vector<pid_t> starters() const {
    std::vector<pid_t> pids;
    std::ifstream in(m_signals / "started");
    for (pid_t pid; in >> pid;) pids.push_back(pid);
    return pids;
  }

  const fs::path m_signals;
};

TEST_F(CliStopSignals, RunEndsItsWorkersClosesItsReportsAndExitsWith128PlusTheSignal) {
  const struct {
    int signal;
    const char* jobs;
    std::size_t notVerified;  // with workers, every test was still being verified or waiting
  } rows[] = {{SIGINT, "1", 2}, {SIGTERM, "1", 2}, {SIGINT, "2", 3}, {SIGTERM, "2", 3}};
  for (const auto& row : rows) {
    const std::string signalName =
        "signal " + std::to_string(row.signal) + " (" + strsignal(row.signal) + ")";
    SCOPED_TRACE(signalName + ", -j " + row.jobs);
    fs::remove(m_signals / "started");
    fs::remove(m_signals / "release");
    const int errors = open("../errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int output = open("../output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    FolderWatch watch(m_signals.string(), IN_CLOSE_WRITE);
    const pid_t command = start(
        m_executable,
        {"verify", "-f", "pdf", "-j", row.jobs, "--python", (m_signals / "interpreter").string(), "--summary",
         "../summary.xml", "--junit", "../junit.xml", "--json", "../results.json", "../suite"},
        {STDIN_FILENO, output, errors});
    close(errors);
    close(output);
    ASSERT_FALSE(watch.waitFor(1, 30000).empty()) << "no interpreter started";
    kill(command, row.signal);
    // The script being run is stopped with the run, never waited for; should the
    // command wait all the same, the release after a while keeps the test from hanging.
    std::atomic<bool> ended{false};
    std::atomic<bool> waitedForTheScript{false};
    std::thread releaseLater([&] {
      for (int tenths = 0; tenths < 300 && !ended; ++tenths)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!ended) {
        waitedForTheScript = true;
        release();
      }
    });
    const ChildEnd end = waitForChild(command);
    ended = true;
    releaseLater.join();
    EXPECT_FALSE(waitedForTheScript) << "the command waited for the script to end";

    EXPECT_TRUE(end.exited) << "ended by signal " << end.code;
    EXPECT_EQ(end.code, 128 + row.signal);
    for (const pid_t starter : starters()) {
      EXPECT_TRUE(starter == command || (kill(starter, 0) != 0 && errno == ESRCH))
          << "worker " << starter << " outlived the command";
    }
    release();
    EXPECT_EQ(linesOf(readFile("../errors.txt")).back(), "mxdiff: the run was stopped by " + signalName +
                                                             ": " + std::to_string(row.notVerified) +
                                                             " of 3 tests not verified");
    const std::string summary = m_workspace.readFile("../summary.xml");
    expectClosedSummary(summary);
    EXPECT_EQ(linesOf(summary).size(), 2 + 3 - row.notVerified);
    const ParsedXml junit(m_workspace.readFile("../junit.xml"));
    EXPECT_TRUE(junit.isWellFormed()) << junit.error();
    EXPECT_EQ(junit.attributesOf("testsuite", "name").size(), 3u);
    EXPECT_EQ(
        junit.attributesOf("skipped", "message"),
        std::vector<std::string>(row.notVerified, "not verified: the run was stopped by " + signalName));
    std::vector<std::string> notRun;
    const auto results = nlohmann::json::parse(m_workspace.readFile("../results.json"));
    for (const auto& result : results["results"]) {
      if (result["kind"] == "not-run") notRun.push_back(result["reason"].get<std::string>());
    }
    EXPECT_EQ(notRun, std::vector<std::string>(row.notVerified,
                                               "not verified: the run was stopped by " + signalName));
  }
}

}  // namespace
