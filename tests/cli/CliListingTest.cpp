// `mxdiff verify` with the library's HTML (text) and CSV (byte) engines on
// what listing masters and outputs finds: outputs that no master checks
// (NEW), under each --new-outputs policy, and the outputs other tests own,
// also outside the shard; tests without masters (WARN, a skipped JUnit test
// case); masters and output folders that cannot be listed; test folders that
// cannot be read; and the same output from worker processes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "CliRun.h"
#include "support/TempWorkspace.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;
using mxcli::FormatCatalogue;

namespace {

// The output folders of the library's HTML and CSV engines; writePair takes one of these as its
// outputFolder.
const std::string kHtmlOutputs = "../webcontent/bi/v5DebugHTML/";
const std::string kCsvOutputs = "../webcontent/bi/v5DebugCSV/";

class CliListing : public testing::Test {
 protected:
  /// Writes the test "area/Name".
  void writeTest(const std::string& test) {
    m_workspace.writeFile("../suite/" + test + ".spec", "a report\n");
  }
  /// Writes a master below the suite ("area/Masters/...") and the same contents as its output.
  void writePair(const std::string& master, const std::string& outputFolder) {
    // The master and its output get identical contents, so each pair passes and only new or
    // unlistable files make results differ.
    m_workspace.writeFile("../suite/" + master, "<p>same</p>\n");
    // Only the master's file name is kept: "a/Masters/CSV/R.csv" yields kCsvOutputs + "R.csv".
    m_workspace.writeFile(outputFolder + fs::path(master).filename().string(), "<p>same</p>\n");
  }

  CliRun verify(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "verify");
    // The standard catalogue is used here, so these runs go through the library's real HTML and
    // CSV engines.
    return runCli(arguments, FormatCatalogue::standard());
  }

  /// Lets the user nobody into the workspace, for runs without privileges.
  void openWorkspace() const {
    // The folder above the workspace gets read and search rights for group and others, so that
    // nobody can reach the suite. Individual folders are then closed with owner_all to provoke
    // EACCES.
    fs::permissions(fs::path(m_workspace.path()).parent_path(),
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec);
  }

  /// Runs verify as nobody: the exit status, then what it printed on each stream.
  std::string verifyUnprivileged(const std::vector<std::string>& arguments) {
    // The result is one string: the status on its own line, then standard output, a "--- standard
    // error" marker and standard error. This lets a whole unprivileged run be compared in one
    // EXPECT_EQ.
    return runUnprivileged([&] {
      const CliRun run = verify(arguments);
      return std::to_string(run.status) + "\n" + run.out + "--- standard error\n" + run.err;
    });
  }

  TempWorkspace m_workspace;
};

TEST_F(CliListing, OutputsThatNoMasterChecksFailOrWarnOrAreIgnored) {
  writeTest("a/R");
  writePair("a/Masters/R.html", kHtmlOutputs);
  writePair("a/Masters/CSV/R.csv", kCsvOutputs);
  // R_chart.html and R_2.csv match test R's output pattern but have no master, so each is a NEW
  // result after the pass in its format.
  m_workspace.writeFile(kHtmlOutputs + "R_chart.html", "<p>new</p>\n");
  m_workspace.writeFile(kCsvOutputs + "R_2.csv", "1,2\n");
  const std::vector<std::string> verified = {
      "PASS  html  ../suite/a/Masters/R.html vs ../webcontent/bi/v5DebugHTML/R.html",
      "NEW  html  ../webcontent/bi/v5DebugHTML/R_chart.html: no master",
      "PASS  csv   ../suite/a/Masters/CSV/R.csv vs ../webcontent/bi/v5DebugCSV/R.csv",
      "NEW  csv   ../webcontent/bi/v5DebugCSV/R_2.csv: no master"};

  const struct {
    const char* policy;
    int status;
    std::vector<std::string> lines;
    std::string junitCounts;
  } rows[] = {
      {"fail", 1, verified, "tests=\"4\" failures=\"2\" errors=\"0\""},
      {"warn", 0, verified, "tests=\"4\" failures=\"0\" errors=\"0\" skipped=\"2\""},
      {"ignore", 0, {verified[0], verified[2]}, "tests=\"2\" failures=\"0\" errors=\"0\""},
  };
  // The policy decides three things: whether NEW counts as a failure (fail), appears as a skipped
  // JUnit case (warn), or is neither printed nor counted (ignore). With ignore the test has two
  // cases instead of four.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.policy);
    const CliRun run =
        verify({"-f", "html,csv", "--new-outputs", row.policy, "--junit", "../junit.xml", "../suite"});
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines = row.lines;
    // The closing count line depends on the policy: the two NEW outputs count as failures only
    // under fail.
    lines.push_back(row.status == 1 ? "2 passed, 2 failed" : "2 passed, 0 failed");
    EXPECT_EQ(linesOf(run.out), lines);
    const std::string junit = m_workspace.readFile("../junit.xml");
    EXPECT_NE(junit.find("<testsuite name=\"../suite/a/R.spec\" " + row.junitCounts + " time=\""),
              std::string::npos)
        << junit;
  }
  // The default is to fail.
  EXPECT_EQ(verify({"-f", "html,csv", "../suite"}).status, 1);
  // Quiet, the new outputs are shown still, and those that count are listed with the failures.
  const CliRun quiet = verify({"-f", "html,csv", "--quiet", "../suite"});
  // With --quiet the PASS lines are hidden but the NEW lines still print. Under fail they are
  // repeated, indented, in the Failures list after a blank line.
  EXPECT_EQ(linesOf(quiet.out),
            (std::vector<std::string>{verified[1], verified[3], "", "Failures:", "  " + verified[1],
                                      "  " + verified[3], "2 passed, 2 failed"}));
  const CliRun quietWarning = verify({"-f", "html,csv", "--quiet", "--new-outputs=warn", "../suite"});
  // Under warn there is no Failures section, because the NEW outputs do not count.
  EXPECT_EQ(linesOf(quietWarning.out),
            (std::vector<std::string>{verified[1], verified[3], "2 passed, 0 failed"}));
  // --accept makes each such output the master its engine would look for, in a folder it creates if need be.
  const CliRun accepting = verify({"-f", "html,csv", "--accept", "../suite"});
  // The new HTML output becomes a master beside R.html. The count line below reports two created
  // masters, one for each new output.
  EXPECT_NE(accepting.out.find("created ../suite/a/Masters/R_chart.html (from "
                               "../webcontent/bi/v5DebugHTML/R_chart.html)\n"),
            std::string::npos)
      << accepting.out;
  EXPECT_NE(accepting.out.find("0 masters replaced, 2 created\n"), std::string::npos) << accepting.out;
  EXPECT_EQ(m_workspace.readFile("../suite/a/Masters/R_chart.html"),
            m_workspace.readFile("../webcontent/bi/v5DebugHTML/R_chart.html"));
  // After accepting, every output has a master, so the same run now passes.
  EXPECT_EQ(verify({"-f", "html,csv", "../suite"}).status, 0);
}

TEST_F(CliListing, OutputsThatAnotherTestOwnsAreNeverNew) {
  // R's pattern R*.html matches every output here (and compares the master
  // RSummary.html too). RSummary's longer name owns RSummary*.html, and b/R's
  // master owns R_p2.html; also when those tests are not in the shard that
  // verifies a/R.
  writeTest("a/R");
  writePair("a/Masters/R.html", kHtmlOutputs);
  writeTest("a/RSummary");
  writePair("a/Masters/RSummary.html", kHtmlOutputs);
  m_workspace.writeFile(kHtmlOutputs + "RSummary_2.html", "<p>new</p>\n");
  writeTest("b/R");
  writePair("b/Masters/R_p2.html", kHtmlOutputs);

  // The first row expects passRSummary twice: once from a/R, whose R*.html pattern also compares
  // the RSummary.html master, and once from a/RSummary itself.
  const std::string passR = "PASS  html  ../suite/a/Masters/R.html vs ../webcontent/bi/v5DebugHTML/R.html";
  const std::string passRSummary =
      "PASS  html  ../suite/a/Masters/RSummary.html vs ../webcontent/bi/v5DebugHTML/RSummary.html";
  const std::string newRSummary = "NEW  html  ../webcontent/bi/v5DebugHTML/RSummary_2.html: no master";
  const std::string passBR =
      "PASS  html  ../suite/b/Masters/R_p2.html vs ../webcontent/bi/v5DebugHTML/R_p2.html";
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
  } rows[] = {
      {{}, {passR, passRSummary, passRSummary, newRSummary, passBR, "4 passed, 1 failed"}},
      {{"--shard", "1/3"}, {passR, passRSummary, "2 passed, 0 failed"}},
      {{"--shard", "2/3"}, {passRSummary, newRSummary, "1 passed, 1 failed"}},
      {{"--shard", "3/3"}, {passBR, "1 passed, 0 failed"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.arguments.empty() ? "whole suite" : row.arguments[1]);
    std::vector<std::string> arguments = row.arguments;
    // The shard arguments come first and the common ones are appended, so the whole-suite row runs
    // with just "-f html ../suite".
    arguments.insert(arguments.end(), {"-f", "html", "../suite"});
    const CliRun run = verify(arguments);
    EXPECT_EQ(linesOf(run.out), row.lines);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CliListing, TestWithoutMastersIsWarnedAboutAndSkippedInTheJUnitReport) {
  writeTest("a/Empty");
  // Fresh has an output but no master. It gives both a WARN for the test and a NEW for Fresh.html,
  // which has no master to check it.
  writeTest("a/Fresh");
  m_workspace.writeFile(kHtmlOutputs + "Fresh.html", "<p>first run</p>\n");
  writeTest("b/R");
  writePair("b/Masters/R.html", kHtmlOutputs);

  const CliRun run = verify({"-f", "html,csv", "--junit", "../junit.xml", "../suite"});

  // Only the NEW output counts as failed ("1 passed, 1 failed"); the WARN lines are not counted,
  // but the status is still 1.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(linesOf(run.out),
            (std::vector<std::string>{
                "WARN  ../suite/a/Empty.spec: no masters", "WARN  ../suite/a/Fresh.spec: no masters",
                "NEW  html  ../webcontent/bi/v5DebugHTML/Fresh.html: no master",
                "PASS  html  ../suite/b/Masters/R.html vs ../webcontent/bi/v5DebugHTML/R.html",
                "1 passed, 1 failed"}));
  const std::string junit = m_workspace.readFile("../junit.xml");
  // A test without masters appears in JUnit as a suite of one skipped case taking zero time.
  EXPECT_NE(junit.find("  <testsuite name=\"../suite/a/Empty.spec\" tests=\"1\" failures=\"0\" errors=\"0\" "
                       "skipped=\"1\" time=\"0.000\" "),
            std::string::npos)
      << junit;
  EXPECT_NE(junit.find("    <testcase classname=\"a.Empty\" name=\"no masters\" time=\"0.000\">\n"
                       "      <skipped message=\"no masters for the selected formats\"/>\n"
                       "    </testcase>\n"),
            std::string::npos)
      << junit;
  // The JUnit failure names where the output's master would be, "../suite/a/Masters/Fresh.html",
  // which is where --accept writes it.
  EXPECT_NE(
      junit.find("<failure type=\"no master\" message=\"no master: ../webcontent/bi/v5DebugHTML/Fresh.html "
                 "(its master would be ../suite/a/Masters/Fresh.html)\">"),
      std::string::npos)
      << junit;
}

TEST_F(CliListing, MastersFoldersThatCannotBeListedAreErrorsOfTheirTests) {
  writeTest("a/R");
  writePair("a/Masters/R.html", kHtmlOutputs);
  // A single path component one byte longer than NAME_MAX makes listing fail with ENAMETOOLONG.
  const std::string tooLong(NAME_MAX + 1, 'x');

  // --sub-folder is appended to both the masters folder and the output folder. Since no master
  // could be listed, the line shows the pattern R*.html rather than a file.
  const CliRun longName = verify({"-f", "html", "--sub-folder", tooLong, "../suite"});
  const std::string folder = "../suite/a/Masters/" + tooLong;
  EXPECT_EQ(longName.status, 1);
  EXPECT_EQ(linesOf(longName.out),
            (std::vector<std::string>{"ERROR  html  " + folder + "/R*.html vs " + kHtmlOutputs + tooLong +
                                          "/R*.html: could not compare: cannot list " + folder + ": " +
                                          std::strerror(ENAMETOOLONG),
                                      "0 passed, 1 failed"}));

  // The workspace is opened before Masters is closed, so nobody fails only at Masters and gets
  // EACCES there, not higher up.
  openWorkspace();
  fs::permissions("../suite/a/Masters", fs::perms::owner_all);
  // Standard error is empty: a masters folder that cannot be listed is an ERROR of its test, not a
  // setup error.
  EXPECT_EQ(verifyUnprivileged({"-f", "html", "../suite"}),
            "1\nERROR  html  ../suite/a/Masters/R*.html vs ../webcontent/bi/v5DebugHTML/R*.html: could not "
            "compare: cannot list ../suite/a/Masters: " +
                std::string(std::strerror(EACCES)) + "\n0 passed, 1 failed\n--- standard error\n");
}

TEST_F(CliListing, OutputFolderThatCannotBeListedIsAnErrorUnlessNewOutputsAreIgnored) {
  writeTest("a/R");
  m_workspace.writeFile("../suite/a/Masters/R.html", "<p>same</p>\n");
  fs::create_directories("../webcontent/bi");
  // The link is created in ../webcontent/bi and names itself, so every attempt to follow it fails
  // with ELOOP.
  fs::create_directory_symlink("v5DebugHTML", "../webcontent/bi/v5DebugHTML");
  // The output exists, through a link that cannot be followed: not missing, but not readable.
  const std::string missing =
      "ERROR  html  ../suite/a/Masters/R.html vs ../webcontent/bi/v5DebugHTML/R.html: could not compare: "
      "cannot read ../webcontent/bi/v5DebugHTML/R.html: " +
      std::string(std::strerror(ELOOP));

  // Two errors result: reading R.html's output, and listing the output folder to look for new
  // outputs.
  EXPECT_EQ(linesOf(verify({"-f", "html", "../suite"}).out),
            (std::vector<std::string>{
                missing,
                "ERROR  html  ../suite/a/Masters/R*.html vs ../webcontent/bi/v5DebugHTML/R*.html: could not "
                "compare: cannot list ../webcontent/bi/v5DebugHTML: " +
                    std::string(std::strerror(ELOOP)),
                "0 passed, 2 failed"}));
  // With ignore the output folder is never listed, so only the read error remains.
  EXPECT_EQ(linesOf(verify({"-f", "html", "--new-outputs", "ignore", "../suite"}).out),
            (std::vector<std::string>{missing, "0 passed, 1 failed"}));

  // The summary records the error as it records the library's, with one process or several.
  writeTest("b/S");
  const CliRun one = verify({"-f", "html", "--summary", "../summary.xml", "../suite"});
  const std::string summary = m_workspace.readFile("../summary.xml");
  EXPECT_NE(summary.find("../webcontent/bi/v5DebugHTML/S*.html"), std::string::npos) << summary;
  // With two workers, standard output and the summary must be byte-for-byte what one process
  // wrote.
  const CliRun two = verify({"-f", "html", "--summary", "../summary.xml", "-j", "2", "../suite"});
  EXPECT_EQ(two.out, one.out);
  EXPECT_EQ(m_workspace.readFile("../summary.xml"), summary);
}

TEST_F(CliListing, TestFolderThatCannotBeReadIsASetupError) {
  writeTest("a/R");
  writeTest("b/Hidden");
  openWorkspace();
  fs::permissions("../suite/b", fs::perms::owner_all);
  // Status 2 with empty standard output: an unreadable test folder stops the run before anything
  // is verified.
  EXPECT_EQ(verifyUnprivileged({"-f", "html", "../suite"}),
            "2\n--- standard error\nmxdiff: cannot read folder '../suite/b': " +
                std::string(std::strerror(EACCES)) + "\n");
}

TEST_F(CliListing, WorkersPrintWhatOneProcessDoes) {
  writeTest("a/R");
  writePair("a/Masters/R.html", kHtmlOutputs);
  m_workspace.writeFile(kHtmlOutputs + "R_chart.html", "<p>new</p>\n");
  // The FIFO matches R*.html as a master. The run must report it as not a regular file instead of
  // blocking on it.
  ASSERT_EQ(mkfifo("../suite/a/Masters/R_fifo.html", 0644), 0);
  writeTest("b/Empty");
  writeTest("c/Looping");
  // c/Masters is a link to itself, so both the HTML folder and its CSV subfolder fail to list with
  // ELOOP.
  fs::create_directory_symlink("Masters", "../suite/c/Masters");
  writeTest("d/S");
  writePair("d/Masters/CSV/S.csv", kCsvOutputs);
  const std::vector<std::string> arguments = {"-f",        "html,csv",       "--junit", "../junit.xml",
                                              "--summary", "../summary.xml", "../suite"};

  const CliRun one = verify(arguments);
  const std::string junit = m_workspace.readFile("../junit.xml");
  const std::string summary = m_workspace.readFile("../summary.xml");
  const std::string loop = std::strerror(ELOOP);
  ASSERT_EQ(one.status, 1);
  // Results follow the tests' sorted order. Within a/R, the errors and NEW line come after its
  // pass, and within c/Looping the html result precedes the csv one.
  EXPECT_EQ(
      linesOf(one.out),
      (std::vector<std::string>{
          "PASS  html  ../suite/a/Masters/R.html vs ../webcontent/bi/v5DebugHTML/R.html",
          "ERROR  html  ../suite/a/Masters/R_fifo.html vs ../webcontent/bi/v5DebugHTML/R_fifo.html: could "
          "not compare: master is not a regular file (FIFO)",
          "NEW  html  ../webcontent/bi/v5DebugHTML/R_chart.html: no master",
          "WARN  ../suite/b/Empty.spec: no masters",
          "ERROR  html  ../suite/c/Masters/Looping*.html vs ../webcontent/bi/v5DebugHTML/Looping*.html: "
          "could not compare: cannot list ../suite/c/Masters: " +
              loop,
          "ERROR  csv   ../suite/c/Masters/CSV/Looping*.csv vs ../webcontent/bi/v5DebugCSV/Looping*.csv: "
          "could not compare: cannot list ../suite/c/Masters/CSV: " +
              loop,
          "PASS  csv   ../suite/d/Masters/CSV/S.csv vs ../webcontent/bi/v5DebugCSV/S.csv",
          "2 passed, 4 failed"}));

  for (const char* jobs : {"2", "3"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    std::vector<std::string> parallelArguments = arguments;
    parallelArguments.insert(parallelArguments.begin(), {"-j", jobs});
    const CliRun parallel = verify(parallelArguments);
    EXPECT_EQ(parallel.status, one.status);
    EXPECT_EQ(parallel.out, one.out);
    EXPECT_EQ(parallel.err, one.err);
    // JUnit timings differ between runs, so they are removed before comparing; the summary and
    // streams must match exactly.
    EXPECT_EQ(junitWithoutTimes(m_workspace.readFile("../junit.xml")), junitWithoutTimes(junit));
    EXPECT_EQ(m_workspace.readFile("../summary.xml"), summary);
  }
}

}  // namespace
