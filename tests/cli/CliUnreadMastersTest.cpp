// `mxdiff verify` on masters that no format selected for their test reads:
// the UNREAD lines and the closing count under each --unread-masters policy
// and its [defaults] key, -q, worker processes; the JUnit report (validated
// against the schema CI servers use), the JSON and the HTML report; shards,
// tests named on the command line and formats left out with -f; and which
// files are masters at all, as the formats of the catalogue say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "CliRun.h"
#include "JUnitSchema.h"
#include "review/ReviewModel.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;
using mxcli::FormatCatalogue;
using Json = nlohmann::json;

namespace {

const std::string kHtmlOutputs = "../webcontent/bi/v5DebugHTML/";
const std::string kJsonOutputs = "../webcontent/bi/v5DebugJSON/";
/// Every test of the suite produces JSON only.
const std::string kJsonOnly = "[[tests]]\npattern = \"*\"\nformats = [\"json\"]\n";

class CliUnreadMasters : public testing::Test {
 protected:
  /// Writes the test "area/Name".
  void writeTest(const std::string& test) const {
    m_workspace.writeFile("../suite/" + test + ".spec", "a report\n");
  }
  /// Writes a master below the suite ("area/Masters/...") and the same contents as its output.
  void writePair(const std::string& master, const std::string& outputFolder) const {
    m_workspace.writeFile("../suite/" + master, "{}\n");
    m_workspace.writeFile(outputFolder + fs::path(master).filename().string(), "{}\n");
  }
  /// The test a/R, whose JSON master is verified and whose HTML master is not, and two files that are no
  /// format's masters.
  void writeReportWithUnreadMaster() const {
    writeTest("a/R");
    writePair("a/Masters/JSON/R.json", kJsonOutputs);
    writePair("a/Masters/R.html", kHtmlOutputs);
    m_workspace.writeFile("../suite/a/Masters/.DS_Store", "");
    m_workspace.writeFile("../suite/a/Masters/notes.txt", "to do\n");
  }

  CliRun verify(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "verify");
    return runCli(arguments, FormatCatalogue::standard());
  }

  TempWorkspace m_workspace;
};

const std::string kPassJson =
    "PASS  json  ../suite/a/Masters/JSON/R.json vs ../webcontent/bi/v5DebugJSON/R.json";
const std::string kUnread = "UNREAD  ../suite/a/Masters/R.html: no selected format reads it";
const std::string kOtherFiles = "NOTE  other files in the masters folders, which no format reads: 2";

TEST_F(CliUnreadMasters, EachPolicyListsCountsOrIgnoresThem) {
  writeReportWithUnreadMaster();
  const std::vector<std::string> warned = {kPassJson, kUnread, kOtherFiles, "1 passed, 0 failed, 1 unread"};
  const std::vector<std::string> failed = {kPassJson, kUnread, kOtherFiles, "1 passed, 1 failed, 1 unread"};
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string defaults;  // of the configuration file
    int status;
    std::vector<std::string> lines;
  } rows[] = {
      {"warn by default", {}, "", 0, warned},
      {"warn", {"--unread-masters", "warn"}, "", 0, warned},
      {"fail", {"--unread-masters=fail"}, "", 1, failed},
      {"ignore", {"--unread-masters", "ignore"}, "", 0, {kPassJson, "1 passed, 0 failed"}},
      {"quiet keeps the count", {"-q"}, "", 0, {"1 passed, 0 failed, 1 unread"}},
      {"quiet lists them as failures when they fail",
       {"-q", "--unread-masters", "fail"},
       "",
       1,
       {kUnread, "", "Failures:", "  " + kUnread, "1 passed, 1 failed, 1 unread"}},
      {"fail from the configuration", {}, "unread-masters = \"fail\"", 1, failed},
      {"the command line wins", {"--unread-masters", "warn"}, "unread-masters = \"fail\"", 0, warned},
      {"ignore from the configuration",
       {},
       "unread-masters = \"ignore\"",
       0,
       {kPassJson, "1 passed, 0 failed"}},
      {"worker processes", {"-j", "2", "--unread-masters", "fail"}, "", 1, failed},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    m_workspace.writeFile("mxdiff.toml",
                          (row.defaults.empty() ? "" : "[defaults]\n" + row.defaults + "\n\n") + kJsonOnly);
    std::vector<std::string> arguments = row.arguments;
    arguments.emplace_back("../suite");
    const CliRun run = verify(arguments);
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(linesOf(run.out), row.lines);
  }
}

TEST_F(CliUnreadMasters, PolicyOutsideFailWarnIgnoreIsRefused) {
  writeReportWithUnreadMaster();
  const CliRun line = verify({"--unread-masters", "never", "../suite"});
  EXPECT_EQ(line.status, 2);
  EXPECT_EQ(linesOf(line.err).front(), "mxdiff: --unread-masters needs fail, warn or ignore, not 'never'");
  m_workspace.writeFile("mxdiff.toml", "[defaults]\nunread-masters = \"never\"\n");
  const CliRun file = verify({"../suite"});
  EXPECT_EQ(file.status, 2);
  EXPECT_NE(file.err.find("unread-masters must be \"fail\", \"warn\" or \"ignore\", not \"never\""),
            std::string::npos)
      << file.err;
  // The policy in effect is part of the configuration mxdiff config prints.
  m_workspace.writeFile("mxdiff.toml", "[defaults]\nunread-masters = \"fail\"\n");
  EXPECT_NE(runCli({"config"}, FormatCatalogue::standard()).out.find("unread-masters = 'fail'"),
            std::string::npos);
}

TEST_F(CliUnreadMasters, JUnitReportHasThemAsSkippedOrFailedTestCasesOfTheirTest) {
  writeReportWithUnreadMaster();
  m_workspace.writeFile("mxdiff.toml", kJsonOnly);
  const struct {
    const char* policy;
    std::string counts;
    std::string testCase;
  } rows[] = {
      {"warn", "tests=\"2\" failures=\"0\" errors=\"0\" skipped=\"1\"",
       "<testcase classname=\"a.R\" name=\"html: R.html\" time=\"0.000\">\n"
       "      <skipped message=\"no selected format reads it: ../suite/a/Masters/R.html\"/>\n"
       "    </testcase>\n"},
      {"fail", "tests=\"2\" failures=\"1\" errors=\"0\"",
       "<testcase classname=\"a.R\" name=\"html: R.html\" time=\"0.000\">\n"
       "      <failure type=\"unread master\" message=\"no selected format reads it: "
       "../suite/a/Masters/R.html\">master: ../suite/a/Masters/R.html&#10;read by: html&#10;</failure>\n"
       "    </testcase>\n"},
  };
  xercesc::XMLPlatformUtils::Initialize();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.policy);
    verify({"--unread-masters", row.policy, "--junit", "../junit.xml", "../suite"});
    const std::string junit = m_workspace.readFile("../junit.xml");
    EXPECT_NE(junit.find("<testsuite name=\"../suite/a/R.spec\" " + row.counts + " time=\""),
              std::string::npos)
        << junit;
    EXPECT_NE(junit.find(row.testCase), std::string::npos) << junit;
    if (fs::exists(junitSchemaPath())) {
      EXPECT_EQ(junitSchemaError("../junit.xml"), "");
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
}

TEST_F(CliUnreadMasters, JsonAndHtmlReportsListThemApart) {
  writeReportWithUnreadMaster();
  m_workspace.writeFile("mxdiff.toml", kJsonOnly);
  const CliRun run = verify({"--json", "../results.json", "--report", "../review", "../suite"});
  ASSERT_EQ(run.status, 0) << run.err;

  const Json results = Json::parse(m_workspace.readFile("../results.json"));
  EXPECT_EQ(results["run"]["unread_masters"], Json::parse(R"([{"test": "../suite/a/R.spec", "test_index": 0,
      "master": "../suite/a/Masters/R.html", "formats": ["html"]}])"));
  EXPECT_EQ(results["run"]["masters_of_formats_left_out"], 0);
  EXPECT_EQ(results["run"]["other_files_in_masters_folders"], 2);
  // Not results: the run's results and counts are those of the masters it compared.
  EXPECT_EQ(results["results"].size(), 1U);

  const std::string page = m_workspace.readFile("../review/index.html");
  EXPECT_NE(page.find("Every master passed. 1 master not read."), std::string::npos) << page;
  EXPECT_NE(page.find("<h2>Masters that no selected format reads</h2>"), std::string::npos) << page;
  EXPECT_NE(page.find("<tr><td>../suite/a/R.spec</td><td><code>../suite/a/Masters/R.html</code></td>"
                      "<td>html</td></tr>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<p>Other files in the masters folders, which no format reads: 2</p>"),
            std::string::npos)
      << page;
}

/// The lines about what the run did not read, and the closing line.
std::vector<std::string> unreadLines(const std::string& out) {
  std::vector<std::string> lines;
  for (const std::string& line : linesOf(out)) {
    if (line.rfind("UNREAD", 0) == 0 || line.rfind("NOTE", 0) == 0) lines.push_back(line);
  }
  return lines;
}

class CliUnreadMastersOfSuite : public CliUnreadMasters {
 protected:
  /// a/R and a/RSummary, whose longer name owns RSummary.html although R's pattern R*.html matches it,
  /// and b/S; every test produces JSON only.
  void SetUp() override {
    writeTest("a/R");
    writePair("a/Masters/JSON/R.json", kJsonOutputs);
    writePair("a/Masters/R.html", kHtmlOutputs);
    writeTest("a/RSummary");
    writePair("a/Masters/RSummary.html", kHtmlOutputs);
    m_workspace.writeFile("../suite/a/Masters/.DS_Store", "");
    writeTest("b/S");
    writePair("b/Masters/JSON/S.json", kJsonOutputs);
    writePair("b/Masters/S.html", kHtmlOutputs);
    m_workspace.writeFile("mxdiff.toml", kJsonOnly);
  }
};

const std::string kUnreadR = "UNREAD  ../suite/a/Masters/R.html: no selected format reads it";
const std::string kUnreadRSummary = "UNREAD  ../suite/a/Masters/RSummary.html: no selected format reads it";
const std::string kUnreadS = "UNREAD  ../suite/b/Masters/S.html: no selected format reads it";
const std::string kOneOtherFile = "NOTE  other files in the masters folders, which no format reads: 1";

TEST_F(CliUnreadMastersOfSuite, EachIsReportedByOneShardAndOnlyForTestsOfTheRun) {
  const struct {
    std::vector<std::string> arguments;
    int status;  // under --unread-masters fail
    std::vector<std::string> lines;
  } rows[] = {
      {{"../suite"}, 1, {kUnreadR, kUnreadRSummary, kUnreadS, kOneOtherFile}},
      // The shards hold a/R, a/RSummary and b/S; a/Masters is a/R's shard's to count.
      {{"--shard", "1/3", "../suite"}, 1, {kUnreadR, kOneOtherFile}},
      {{"--shard", "2/3", "../suite"}, 1, {kUnreadRSummary}},
      {{"--shard", "3/3", "../suite"}, 1, {kUnreadS}},
      // RSummary.html belongs to a test the command line left out.
      {{"../suite/a/R.spec"}, 1, {kUnreadR, kOneOtherFile}},
      {{"../suite/b"}, 1, {kUnreadS}},
      // Formats left out with -f were chosen not to be verified: counted, never a failure.
      {{"-f", "html", "../suite"},
       0,
       {"NOTE  masters of formats left out with -f, not verified: 2", kOneOtherFile}},
      {{"-f", "csv", "../suite"},
       0,
       {"NOTE  masters of formats left out with -f, not verified: 5", kOneOtherFile}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.arguments));
    std::vector<std::string> arguments = {"--unread-masters", "fail"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const CliRun run = verify(arguments);
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_EQ(unreadLines(run.out), row.lines) << run.out;
  }
}

TEST_F(CliUnreadMastersOfSuite, ShardsMergeToTheWholeRunsList) {
  ASSERT_EQ(verify({"--json", "../whole.json", "../suite"}).status, 0);
  std::vector<std::pair<std::string, std::string>> shards;
  for (const char* shard : {"1/3", "2/3", "3/3"}) {
    const std::string file = "../shard-" + std::string(1, shard[0]) + ".json";
    ASSERT_EQ(verify({"--shard", shard, "--json", file, "../suite"}).status, 0);
    shards.emplace_back(file, m_workspace.readFile(file));
  }
  const mxcli::ReviewModel whole =
      mxcli::ReviewModel::merge({{"whole", m_workspace.readFile("../whole.json")}});
  const mxcli::ReviewModel merged = mxcli::ReviewModel::merge(shards);
  const auto described = [](const mxcli::UnreadMasters& unread) {
    std::vector<std::string> lines;
    for (const mxcli::UnreadMaster& master : unread.masters)
      lines.push_back(master.test + " " + std::to_string(master.testIndex) + " " + master.master);
    lines.push_back("other files: " + std::to_string(unread.otherFiles));
    return lines;
  };
  EXPECT_EQ(described(merged.unread), described(whole.unread));
  EXPECT_EQ(described(whole.unread),
            (std::vector<std::string>{"../suite/a/R.spec 0 ../suite/a/Masters/R.html",
                                      "../suite/a/RSummary.spec 1 ../suite/a/Masters/RSummary.html",
                                      "../suite/b/S.spec 2 ../suite/b/Masters/S.html", "other files: 1"}));

  // mxdiff report shows the merged list.
  std::vector<std::string> report = {"report", "../review"};
  for (const auto& shard : shards) report.push_back(shard.first);
  ASSERT_EQ(runCli(report, FormatCatalogue::standard()).status, 0);
  const std::string page = m_workspace.readFile("../review/index.html");
  for (const char* master :
       {"../suite/a/Masters/R.html", "../suite/a/Masters/RSummary.html", "../suite/b/Masters/S.html"}) {
    EXPECT_NE(page.find(std::string("<code>") + master + "</code>"), std::string::npos) << master;
  }
}

TEST_F(CliUnreadMasters, WhatIsAMasterComesFromTheFormatsOfTheCatalogue) {
  // R_notes.txt is the master of a format of the configuration, when it has one; else no format's.
  writeReportWithUnreadMaster();
  m_workspace.writeFile("../suite/a/Masters/R_notes.txt", "to do\n");
  const std::string notesFormat =
      "[[formats]]\nname = \"notes\"\noutput-folder-type = \"v5DebugNOTES\"\nfile-pattern = \"*.txt\"\n"
      "comparison = \"text\"\n\n";
  const struct {
    const char* name;
    std::string configuration;
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
  } rows[] = {
      {"no such format",
       kJsonOnly,
       {},
       {kUnread, "NOTE  other files in the masters folders, which no format reads: 3"}},
      {"a format of the configuration",
       notesFormat + kJsonOnly,
       {},
       {kUnread, "UNREAD  ../suite/a/Masters/R_notes.txt: no selected format reads it", kOtherFiles}},
      // With --sub-folder, every format looks in Masters/X: what lies in Masters is nobody's concern.
      {"masters in a sub-folder", kJsonOnly, {"--sub-folder", "X"}, {}},
      {"a master where no format looks",
       kJsonOnly,
       {"--sub-folder", "JSON"},
       {"NOTE  other files in the masters folders, which no format reads: 1"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    m_workspace.writeFile("mxdiff.toml", row.configuration);
    std::vector<std::string> arguments = row.arguments;
    arguments.emplace_back("../suite");
    const CliRun run = verify(arguments);
    EXPECT_EQ(unreadLines(run.out), row.lines) << run.out << run.err;
  }
}

}  // namespace
