// The files `mxdiff verify` writes, run in-process against fake engines: what
// --summary, --junit and --json may name (a FIFO or a device is written as it is, a
// link stays a link, anything else is refused before the run, and so are two
// reports in one file); a report or a normalized text that cannot be written
// completely; a console that cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "CliRun.h"
#include "FakeFormats.h"
#include "cli/app/MxdiffCommand.h"
#include "mxdiff/platform/KELCheckedFileBuffer.h"
#include "support/ParsedXml.h"
#include "support/SmallFileSystem.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

namespace {

/// A FIFO that this test holds open for reading and writing, so that a writer
/// neither waits for a reader nor sees one go; what was written is read back
/// without waiting.
class HeldFifo {
 public:
  // Opening a FIFO read-write does not wait for a peer on Linux. This descriptor holds both ends,
  // so a writer never blocks or gets SIGPIPE.
  explicit HeldFifo(const std::string& path) {
    mkfifo(path.c_str(), 0666);
    m_descriptor = open(path.c_str(), O_RDWR | O_NONBLOCK);
  }
  ~HeldFifo() { close(m_descriptor); }
  HeldFifo(const HeldFifo&) = delete;
  HeldFifo& operator=(const HeldFifo&) = delete;

  // Reads until read returns 0 or -1. Since this descriptor keeps a writer open and is
  // non-blocking, an emptied FIFO returns -1 with EAGAIN instead of waiting, which ends the loop.
  std::string written() const {
    std::string text;
    char bytes[4096];
    for (ssize_t count; (count = read(m_descriptor, bytes, sizeof bytes)) > 0;) text.append(bytes, count);
    return text;
  }

 private:
  int m_descriptor;
};

// symlink_status does not follow the link, so a dangling link still counts as a link.
bool isLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

// The type of the path itself, never of a link's target; sockets, devices and folders all give
// "other".
std::string fileType(const std::string& path) {
  const fs::file_status status = fs::symlink_status(path);
  if (fs::is_symlink(status)) return "link";
  if (fs::is_fifo(status)) return "fifo";
  if (fs::is_regular_file(status)) return "file";
  return "other";
}

class CliReportFiles : public testing::Test {
 protected:
  // m_log is declared before m_catalogue, so the fake rows receive an already constructed log to
  // record their calls in.
  CliReportFiles() : m_catalogue(fakeFormatRows(m_log)) {}

  /// Test "a/<name>": a text master and an actual output; they differ unless `actual` equals `master`.
  void writeTest(const std::string& name, const std::string& master, const std::string& actual) const {
    m_workspace.writeFile("../suite/a/" + name + ".spec", "a report\n");
    m_workspace.writeFile("../suite/a/Masters/" + name + ".txt", master);
    m_workspace.writeFile("../webcontent/bi/v5DebugTXT/" + name + ".txt", actual);
  }

  CliRun verify(std::vector<std::string> arguments) {
    // Each run is "verify -f text <arguments> ../suite", so every row names only its report
    // options.
    arguments.insert(arguments.begin(), {"verify", "-f", "text"});
    arguments.push_back("../suite");
    return runCli(arguments, m_catalogue);
  }

  // True if any fake engine was asked to verify; rfind(..., 0) == 0 is a starts-with test on the
  // logged call.
  bool anythingVerified() const {
    return std::any_of(m_log.begin(), m_log.end(),
                       [](const std::string& call) { return call.rfind("verify ", 0) == 0; });
  }

  TempWorkspace m_workspace;
  std::vector<std::string> m_log;
  mxcli::FormatCatalogue m_catalogue;
};

TEST_F(CliReportFiles, SetUpRefusesWhatCannotTakeAReport) {
  writeTest("Report", "same", "same");
  m_workspace.writeFile("../existing.xml", "existing");
  fs::create_directory("../reports");
  fs::create_symlink("existing.xml", "../alias.xml");
  fs::create_symlink("no-such-file.xml", "../dangling.xml");
  // A bound Unix socket leaves a socket node at ../socket, which is what the first row must
  // refuse.
  const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "../socket");
  ASSERT_EQ(bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  // Two rows detect the same file by path alone: "../reports/../new.xml" normalizes to
  // "../new.xml", and alias.xml is a link to existing.xml.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } rows[] = {
      {{"--summary", "../socket"}, "mxdiff: cannot write the --summary file '../socket': it is a socket"},
      {{"--junit", "../dangling.xml"},
       "mxdiff: cannot write the --junit file '../dangling.xml': it is a link that leads nowhere (No such "
       "file "
       "or directory)"},
      {{"--summary", "../new.xml", "--junit", "../new.xml"},
       "mxdiff: --summary '../new.xml' and --junit '../new.xml' name the same file: each report needs its "
       "own"},
      {{"--summary", "../new.xml", "--junit", "../reports/../new.xml"},
       "mxdiff: --summary '../new.xml' and --junit '../reports/../new.xml' name the same file: each report "
       "needs its own"},
      {{"--summary", "../alias.xml", "--junit", "../existing.xml"},
       "mxdiff: --summary '../alias.xml' and --junit '../existing.xml' name the same file: each report needs "
       "its own"},
      {{"--json", "../reports"}, "mxdiff: cannot write the --json file '../reports': it is a folder"},
      {{"--junit", "../new.xml", "--json", "../new.xml"},
       "mxdiff: --junit '../new.xml' and --json '../new.xml' name the same file: each report needs its own"},
      {{"--summary", "../alias.xml", "--json", "../existing.xml"},
       "mxdiff: --summary '../alias.xml' and --json '../existing.xml' name the same file: each report needs "
       "its own"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    // The log is cleared per row so that anythingVerified reflects only this run.
    m_log.clear();
    const CliRun run = verify(row.arguments);
    // Every row is refused with status 2 and nothing on standard output, before any engine call.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, row.message + "\n");
    EXPECT_FALSE(anythingVerified());
  }
  close(socketDescriptor);
  // A refused run creates no file, leaves an existing one unchanged and does not replace a link.
  EXPECT_FALSE(m_workspace.exists("../new.xml"));
  EXPECT_EQ(m_workspace.readFile("../existing.xml"), "existing");
  EXPECT_TRUE(isLink("../alias.xml"));
}

TEST_F(CliReportFiles, FifosAndDevicesAreWrittenAsTheyAreAndLinksStayLinks) {
  writeTest("Report", "same", "same");
  m_workspace.writeFile("../reports/target.xml", "old");
  fs::create_symlink("target.xml", "../reports/junit-link.xml");
  // The summary goes through this link into /dev/null; the link itself must survive.
  fs::create_symlink("/dev/null", "../reports/null-link.xml");
  // Both FIFOs are held open for reading, so the run can write to them without a separate reader
  // process.
  const HeldFifo summaryFifo("../reports/summary.fifo");
  const HeldFifo junitFifo("../reports/junit.fifo");

  const CliRun toFifos = verify({"--summary", "../reports/summary.fifo", "--junit", "../reports/junit.fifo"});
  EXPECT_EQ(toFifos.status, 0) << toFifos.err;
  const std::string summary = summaryFifo.written();
  // The summary written into the FIFO starts with the root element followed by the one pass entry.
  EXPECT_EQ(summary.rfind("<TestSummary>\n<TestCasePassDiff>", 0), 0u) << summary;
  EXPECT_EQ(linesOf(summary).back(), "</TestSummary>");
  const ParsedXml junit(junitFifo.written());
  EXPECT_TRUE(junit.isWellFormed()) << junit.error();
  EXPECT_EQ(junit.attributesOf("testcase", "name"), std::vector<std::string>{"text: Report.txt"});

  const CliRun throughLinks =
      verify({"--summary", "../reports/null-link.xml", "--junit", "../reports/junit-link.xml"});
  EXPECT_EQ(throughLinks.status, 0) << throughLinks.err;
  // The JUnit report written through junit-link.xml replaced the "old" text in its target with
  // well-formed XML.
  EXPECT_TRUE(ParsedXml(m_workspace.readFile("../reports/target.xml")).isWellFormed());

  for (const char* name : {"summary.fifo", "junit.fifo", "junit-link.xml", "null-link.xml", "target.xml"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("../reports/") + name;
    EXPECT_EQ(fileType(path), fs::path(path).extension() == ".fifo" ? "fifo"
                              : std::string(name) == "target.xml"   ? "file"
                                                                    : "link");
  }
  EXPECT_EQ(fs::read_symlink("../reports/null-link.xml"), "/dev/null");
  // Five entries means no temporary or backup file was left beside a report.
  EXPECT_EQ(std::distance(fs::directory_iterator("../reports"), fs::directory_iterator()), 5)
      << "a file was left beside a report";
}

TEST_F(CliReportFiles, TheJsonReportGoesIntoAFifoAsItIsAndThroughALinkIntoItsFile) {
  writeTest("Report", "same", "same");
  m_workspace.writeFile("../reports/target.json", "old");
  fs::create_symlink("target.json", "../reports/link.json");
  const HeldFifo fifo("../reports/results.fifo");

  for (const char* name : {"results.fifo", "link.json"}) {
    SCOPED_TRACE(name);
    const CliRun run = verify({"--json", std::string("../reports/") + name});
    EXPECT_EQ(run.status, 0) << run.err;
  }
  // Both the FIFO and the link's target received a complete JSON report whose only result passed.
  for (const std::string& written : {fifo.written(), m_workspace.readFile("../reports/target.json")}) {
    EXPECT_EQ(nlohmann::json::parse(written)["results"][0]["kind"], "pass") << written;
  }
  EXPECT_EQ(fileType("../reports/results.fifo"), "fifo");
  EXPECT_EQ(fileType("../reports/link.json"), "link");
  EXPECT_EQ(std::distance(fs::directory_iterator("../reports"), fs::directory_iterator()), 3)
      << "a file was left beside a report";
}

TEST_F(CliReportFiles, AReportThatCannotBeWrittenCompletelyIsExitStatusTwo) {
  // Forty passing tests: their summary outgrows a page.
  for (int index = 0; index < 40; ++index) {
    const std::string name = "Report" + std::to_string(100 + index);
    writeTest(name, "same", "same");
  }
  // Writes to /dev/full fail with ENOSPC, whatever is free on the file system.
  fs::create_symlink("/dev/full", "../full-device.xml");
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::size_t pagesLeft;
    std::string message;
    bool verified;
  } rows[] = {
      {"summary on a full disk",
       {"--summary", "../disk/summary.xml"},
       0,
       "mxdiff: cannot write the summary '../disk/summary.xml': No space left on device",
       false},
      {"summary on a disk that fills up",
       {"--summary", "../disk/summary.xml"},
       1,
       "mxdiff: cannot write the summary '../disk/summary.xml': No space left on device",
       true},
      {"summary on a device that takes nothing",
       {"--summary", "../full-device.xml"},
       1,
       "mxdiff: cannot write the summary '../full-device.xml': No space left on device",
       false},
      {"JUnit report on a full disk",
       {"--junit", "../disk/junit.xml"},
       0,
       "mxdiff: cannot write the JUnit report '../disk/junit.xml': No space left on device",
       true},
      {"JUnit report on a device that takes nothing",
       {"--junit", "../full-device.xml"},
       1,
       "mxdiff: cannot write the JUnit report '../full-device.xml': No space left on device",
       true},
      {"JSON report on a full disk",
       {"--json", "../disk/results.json"},
       0,
       "mxdiff: cannot write the JSON report '../disk/results.json': No space left on device",
       true},
      {"JSON report on a device that takes nothing",
       {"--json", "../full-device.xml"},
       1,
       "mxdiff: cannot write the JSON report '../full-device.xml': No space left on device",
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A small file system is mounted at ../disk for each row, and the row is skipped where that
    // cannot be done. It is filled to leave pagesLeft pages.
    const SmallFileSystem disk("../disk", 4);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    disk.fill(row.pagesLeft);
    m_log.clear();
    const CliRun run = verify(row.arguments);

    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> errors = linesOf(run.err);
    // The write error is reported exactly once, even though the report may fail more than once.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), row.message), 1) << run.err;
    EXPECT_EQ(anythingVerified(), row.verified);
    EXPECT_EQ(run.out.empty(), !row.verified);
    // Whatever reached the disk holds only complete lines: the opening tag and whole pass entries,
    // never a partial entry.
    const std::string summary = m_workspace.readFile("../disk/summary.xml");
    for (const std::string& line : linesOf(summary)) {
      EXPECT_TRUE(line == "<TestSummary>" || line.rfind("<TestCasePassDiff>", 0) == 0) << line;
    }
    EXPECT_TRUE(summary.empty() || summary.back() == '\n') << "an entry was cut short";
    EXPECT_TRUE(isLink("../full-device.xml"));
  }
}

TEST_F(CliReportFiles, NormalizedTextThatCannotBeWrittenIsAnErrorOfItsTestAndFormat) {
  const std::string outputs = "../webcontent/bi/v5DebugTXT/";
  const struct {
    const char* name;
    bool fullDisk;  // otherwise a folder stands where the master's text goes
    std::vector<std::string> unwritten;
    std::string reason;
  } rows[] = {
      {"a folder in its place", false, {"normalized_master"}, "Is a directory"},
      {"a full disk", true, {"normalized_master", "normalized_actual"}, "No space left on device"},
  };
  for (const auto& row : rows) {
    for (const char* jobs : {"1", "2"}) {
      SCOPED_TRACE(std::string(row.name) + ", -j " + jobs);
      std::unique_ptr<SmallFileSystem> disk;
      if (row.fullDisk) {
        // The output folder itself is a small file system, so the normalized texts written there
        // run out of space.
        disk = std::make_unique<SmallFileSystem>(outputs, 2);
        if (!disk->mounted()) GTEST_SKIP() << disk->whyNot();
      } else {
        // A folder where Report.txt.normalized_master should go makes writing it fail with EISDIR;
        // the actual's text can still be written.
        fs::create_directories(outputs + "Report.txt.normalized_master");
      }
      writeTest("Other", "same", "same");
      writeTest("Report", "master", "actual");
      // The disk is filled only after the tests and outputs are written, so the files the run
      // reads are complete.
      if (disk) disk->fill(0);
      const CliRun run = verify({"-j", jobs, "--normalized"});

      // Status 1, not 2: a normalized text that cannot be written is an ERROR of its test and
      // format, not of the run.
      EXPECT_EQ(run.status, 1);
      std::string errors;
      for (const std::string& suffix : row.unwritten) {
        errors += "ERROR  text  ../suite/a/Report.spec: cannot write '" + outputs + "Report.txt." + suffix +
                  "': " + row.reason + "\n";
      }
      EXPECT_EQ(run.err, errors);
      // Other passes; Report fails, and each text that could not be written adds a failure. This
      // gives 2 failed for the folder and 3 for the full disk.
      EXPECT_EQ(linesOf(run.out).back(), "1 passed, " + std::to_string(1 + row.unwritten.size()) + " failed");
      // The small file system is unmounted before ../webcontent is removed, so the next pass
      // starts from an empty folder.
      disk.reset();
      fs::remove_all("../webcontent");
    }
  }
}

TEST_F(CliReportFiles, AConsoleThatCannotBeWrittenStopsTheRunWithExitStatusTwo) {
  for (const char* name : {"Report1", "Report2", "Report3"}) writeTest(name, "master", "actual");
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    // Standard output is a stream on /dev/full, so every line the run prints fails with ENOSPC.
    KELCheckedFileBuffer full("/dev/full");
    std::ostream out(&full);
    std::ostringstream err;
    mxcli::Console console{out, err};
    // outError supplies the error number reported for standard output; here it always gives
    // ENOSPC.
    console.outError = [] { return ENOSPC; };
    const int status = mxcli::runMxdiff({"verify", "-f", "text", "-j", jobs, "--summary", "../summary.xml",
                                         "--junit", "../junit.xml", "../suite"},
                                        m_catalogue, console);

    EXPECT_EQ(status, 2);
    EXPECT_EQ(linesOf(err.str()).back(), "mxdiff: cannot write to standard output: No space left on device");
    // Even after standard output fails, the summary is closed with its root tag and the JUnit
    // report names all three tests.
    EXPECT_EQ(linesOf(m_workspace.readFile("../summary.xml")).back(), "</TestSummary>");
    const ParsedXml junit(m_workspace.readFile("../junit.xml"));
    EXPECT_TRUE(junit.isWellFormed()) << junit.error();
    EXPECT_EQ(junit.attributesOf("testsuite", "name").size(), 3u);
    if (std::string(jobs) == "1") {
      // The first test's lines could not be written: the others were not started.
      EXPECT_EQ(linesOf(err.str()).front(),
                "mxdiff: the run was stopped: standard output cannot be written: 2 of 3 tests not verified");
      EXPECT_EQ(junit.attributesOf("skipped", "message"),
                std::vector<std::string>(
                    2, "not verified: the run was stopped: standard output cannot be written"));
    }
  }
}

}  // namespace
