// What the JSON report says to review a run with the library's HTML engine:
// the first difference in the files as stored (through carriage returns,
// line breaks and attributes that normalization removed), the diff, what
// each rule did, the same change keyed alike in two reports, the rules that
// never matched, and passes from which normalization removed most of a text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "CliRun.h"
#include "cli/config/FormatCatalogue.h"
#include "support/TempWorkspace.h"

using Json = nlohmann::json;

namespace {

const char* const kHtmlOutputs = "../webcontent/bi/v5DebugHTML/";

// Lines end with CR LF in the master, LF in the output; ids differ, and so
// does the Q2 amount on line 4 (column 32 in the master, 33 in the output,
// whose id is one character longer).
const char* const kMaster =
    "<html>\r\n<body>\r\n<table id=\"t1\">\r\n<tr><td id=\"c1\">Q2</td><td>773,150</td></tr>\r\n"
    "</table>\r\n</body></html>\r\n";
const char* const kActual =
    "<html>\n<body>\n<table id=\"t22\">\n<tr><td id=\"c19\">Q2</td><td>773,510</td></tr>\n"
    "</table>\n</body></html>\n";

class CliReview : public testing::Test {
 protected:
  CliReview() : m_catalogue({*mxcli::FormatCatalogue::standard().find("html")}) {}

  void writePair(const std::string& test, const std::string& master, const std::string& actual) const {
    m_workspace.writeFile("../suite/" + test + ".spec", "a report\n");
    const std::string name = test.substr(test.find('/') + 1);
    m_workspace.writeFile("../suite/" + test.substr(0, test.find('/')) + "/Masters/" + name + ".html",
                          master);
    m_workspace.writeFile(kHtmlOutputs + name + ".html", actual);
  }

  Json verifyToJson() {
    const CliRun run = runCli({"verify", "--json", "../results.json", "../suite"}, m_catalogue);
    EXPECT_EQ(run.status, 1) << run.err;
    m_out = run.out;
    return Json::parse(m_workspace.readFile("../results.json"));
  }

  TempWorkspace m_workspace{"run"};
  mxcli::FormatCatalogue m_catalogue;
  std::string m_out;
};

const Json& resultOf(const Json& report, const std::string& test) {
  for (const Json& result : report["results"]) {
    if (result["test"] == "../suite/" + test + ".spec") return result;
  }
  static const Json none;
  ADD_FAILURE() << "no result of " << test;
  return none;
}

TEST_F(CliReview, FailureIsPlacedInTheFilesAsStoredAndExplainedRuleByRule) {
  writePair("a/Totals", kMaster, kActual);
  // The same change after a longer page, in another report.
  writePair("b/Moved", std::string("<p>intro</p>\n<p>more</p>\n") + kMaster,
            std::string("<p>intro</p>\n<p>more</p>\n") + kActual);

  const Json report = verifyToJson();
  const Json& totals = resultOf(report, "a/Totals");
  EXPECT_EQ(totals["kind"], "fail-normalized");
  EXPECT_EQ(totals["first_difference"],
            Json::parse(R"({"master": {"line": 4, "column": 32}, "actual": {"line": 4, "column": 33}})"));
  EXPECT_NE(m_out.find("contents differ after normalization: master line 4:32, actual line 4:33"),
            std::string::npos)
      << m_out;

  const Json& diff = totals["diff"];
  EXPECT_EQ(diff["compared"], "normalized");
  EXPECT_EQ(diff["unit"], "tokens");
  EXPECT_EQ(diff["differences"], 1);
  bool changedAmountShown = false;
  for (const Json& row : diff["rows"])
    changedAmountShown |= row["op"] == "changed" && row["master"] == "773,150" && row["actual"] == "773,510";
  EXPECT_TRUE(changedAmountShown) << diff.dump(2);
  EXPECT_EQ(resultOf(report, "b/Moved")["diff"]["key"], diff["key"]) << "the same change, placed elsewhere";

  Json effects = Json::object();
  for (const Json& rule : totals["rules"]) effects[rule["rule"].get<std::string>()] = rule;
  // Six line ends of the master (the carriage returns go before any rule), six of the output.
  EXPECT_EQ(effects["line-break"]["master"], Json::parse(R"({"matches": 6, "bytes_removed": 6})"));
  EXPECT_EQ(effects["line-break"]["actual"], Json::parse(R"({"matches": 6, "bytes_removed": 6})"));
  EXPECT_EQ(effects["id-attribute"]["master"], Json::parse(R"({"matches": 2, "bytes_removed": 16})"));
  EXPECT_EQ(effects["id-attribute"]["actual"], Json::parse(R"({"matches": 2, "bytes_removed": 18})"));
  EXPECT_EQ(effects["script-element"]["master"]["matches"], 0);
}

// A rule of the configuration file is named by its own name, as the built-in ones are.
TEST_F(CliReview, ARuleOfTheFileKeepsItsNameInTheReports) {
  m_workspace.writeFile("mxdiff.toml", R"toml([[rules]]
name = "quarter"
pattern = 'Q\d'
replacement = "Qn"
formats = ["html"]
)toml");
  writePair("a/Totals", kMaster, kActual);

  const CliRun run =
      runCli({"verify", "--json", "../results.json", "--report", "../report", "../suite"}, m_catalogue);
  EXPECT_EQ(run.status, 1) << run.err;
  const Json report = Json::parse(m_workspace.readFile("../results.json"));
  const Json& rules = resultOf(report, "a/Totals")["rules"];
  ASSERT_FALSE(rules.empty());
  EXPECT_EQ(rules.back()["rule"], "quarter") << rules.dump(2);
  EXPECT_EQ(rules.back()["master"]["matches"], 1);
  bool counted = false;
  for (const Json& total : report["run"]["rule_matches"]) counted |= total["rule"] == "quarter";
  EXPECT_TRUE(counted) << report["run"]["rule_matches"].dump(2);
  const std::string page = m_workspace.readFile("../report/index.html");
  EXPECT_NE(page.find("<tr><td>quarter</td><td><code>"), std::string::npos);
}

TEST_F(CliReview, RunListsRuleMatchesAndPassesThatNormalizationMostlyRemoved) {
  writePair("a/Totals", kMaster, kActual);
  const std::string script = "<script>" + std::string(400, 'x') + "</script>";
  writePair("b/Scripted", "<p>1</p>" + script, "<p>1</p>" + script + "\n");
  writePair("c/Plain", "<p>1</p>" + script + "<p>" + std::string(800, 'y') + "</p>",
            "<p>1</p><p>" + std::string(800, 'y') + "</p>");

  const Json report = verifyToJson();
  const Json& warnings = report["run"]["normalization_warnings"];
  ASSERT_EQ(warnings.size(), 1u) << warnings.dump(2);
  EXPECT_EQ(warnings[0]["test"], "../suite/b/Scripted.spec");
  EXPECT_GT(warnings[0]["master_removed"].get<int>() * 2, warnings[0]["master_bytes"].get<int>());

  Json totals = Json::object();
  for (const Json& total : report["run"]["rule_matches"]) {
    EXPECT_EQ(total["format"], "html");
    totals[total["rule"].get<std::string>()] = total["matches"];
  }
  // Two scripts in the passes, four ids in the failure, and no image map coordinates anywhere.
  EXPECT_EQ(totals["script-element"], 3);
  EXPECT_EQ(totals["id-attribute"], 4);
  EXPECT_EQ(totals["coords-attribute"], 0);
  EXPECT_EQ(resultOf(report, "b/Scripted")["kind"], "pass");
  EXPECT_TRUE(resultOf(report, "b/Scripted")["rules"].is_null()) << "passes carry no rule table";
}

/// `text` as an XML or HTML attribute or text holds it.
std::string markupEscaped(std::string text) {
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"&", "&amp;"}, {"\"", "&quot;"}, {"<", "&lt;"}, {">", "&gt;"}}) {
    for (std::string::size_type at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
  }
  return text;
}

// A failing VMD pair says why on the console and in every report: where a
// text is not VMD statistics, or which figures lie beyond their tolerance.
TEST(CliReviewVmd, EveryReportSaysWhyAPairFailed) {
  const auto statistics = [](const std::string& mappingLabel, int referenced) {
    return "Memory statistics\nAfter the sales reports\n" + mappingLabel +
           "Shared Heap\nStatistics since start\n"
           "Mapping Statistics - Virtual Objects (Current/Max/Cumulative): 1/2/15230\n"
           "Paging Statistics - Page Ins: 4 Page Outs: 7\nTotal Objects with reference count > 0 : " +
           std::to_string(referenced) + "\n";
  };
  const std::string valid = statistics("Mapping Mode - ", 96);
  const struct {
    const char* name;
    std::string master;
    std::string actual;
    std::string reason;
  } cases[] = {
      {"master not VMD statistics", statistics("Mapping mode - ", 96), valid,
       R"(master line 3: expected "Mapping Mode - ")"},
      {"actual cut short", valid, "Memory statistics\n",
       "actual ends after line 1, before the paging statistics on line 6"},
      {"a figure beyond its tolerance", valid, statistics("Mapping Mode - ", 999),
       "referenced objects 96 vs 999"},
  };
  const mxcli::FormatCatalogue catalogue({*mxcli::FormatCatalogue::standard().find("vmd")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkspace workspace("run");
    workspace.writeFile("../suite/a/Memory.spec", "a report\n");
    workspace.writeFile("../suite/a/Masters/vmd/Memory.vmd", c.master);
    workspace.writeFile("../webcontent/bi/v5DebugVMD/Memory.vmd", c.actual);

    const CliRun run = runCli({"verify", "--json", "../results.json", "--junit", "../junit.xml", "--report",
                               "../report", "../suite"},
                              catalogue);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("vs ../webcontent/bi/v5DebugVMD/Memory.vmd: contents differ: " + c.reason + "\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(Json::parse(workspace.readFile("../results.json"))["results"][0]["reason"], c.reason);
    EXPECT_NE(
        workspace.readFile("../junit.xml").find("message=\"contents differ: " + markupEscaped(c.reason)),
        std::string::npos);
    EXPECT_NE(workspace.readFile("../report/index.html")
                  .find("<p class=\"reason\">" + markupEscaped(c.reason) + "</p>"),
              std::string::npos);
  }
}

TEST(CliReviewVmd, FailureShowsTheComparedFiguresInsteadOfTheFirstDifferingByte) {
  TempWorkspace workspace("run");
  const mxcli::FormatCatalogue catalogue({*mxcli::FormatCatalogue::standard().find("vmd")});
  const auto statistics = [](int objects, int pageOuts) {
    return "Memory statistics\nAfter the sales reports\nMapping Mode - Shared Heap\nStatistics since start\n"
           "Mapping Statistics - Virtual Objects (Current/Max/Cumulative): 1/2/" +
           std::to_string(objects) +
           "\nPaging Statistics - Page Ins: 4 Page Outs: " + std::to_string(pageOuts) +
           "\nTotal Objects with reference count > 0 : 96\n";
  };
  workspace.writeFile("../suite/a/Memory.spec", "a report\n");
  workspace.writeFile("../suite/a/Masters/vmd/Memory.vmd", statistics(15230, 7));
  workspace.writeFile("../webcontent/bi/v5DebugVMD/Memory.vmd", statistics(15244, 12));

  const CliRun run =
      runCli({"verify", "--json", "../results.json", "--report", "../report", "../suite"}, catalogue);
  EXPECT_EQ(run.status, 1) << run.err;
  // The object counts differ within their tolerance, the page outs beyond it.
  EXPECT_NE(run.out.find("contents differ: page outs 7 vs 12 (tolerance 2)\n"), std::string::npos) << run.out;
  const Json result = Json::parse(workspace.readFile("../results.json"))["results"][0];
  EXPECT_TRUE(result["first_difference"].is_null());
  EXPECT_EQ(result["figures"][1], Json::parse(R"({"figure": "cumulative virtual objects", "master": "15230",
                                                  "actual": "15244", "tolerance": 20, "within": true})"));
  EXPECT_EQ(result["figures"][2]["within"], false);
  const std::string page = workspace.readFile("../report/index.html");
  EXPECT_NE(page.find("<tr class=\"beyond\"><td>page outs</td><td>7</td><td>12</td><td>2</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td>cumulative virtual objects</td><td>15230</td><td>15244</td><td>20</td></tr>"),
            std::string::npos);
  EXPECT_EQ(result["diff"]["differences"], 1);  // two lines in a row
}

}  // namespace
