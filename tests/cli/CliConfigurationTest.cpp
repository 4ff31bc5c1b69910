// The configuration file mxdiff.toml: its errors, the option defaults it
// gives and the command line overrides, formats and ignored masters per test,
// the user's own cleansing rules (bounded when they backtrack without end),
// `mxdiff rules` and `mxdiff config`, and the demo run it configures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "CliRun.h"
#include "FakeFormats.h"
#include "cli/CommandLine.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;
using mxcli::FormatCatalogue;

namespace {

const std::string kExamples = std::string(MXDIFF_SOURCE_DIR) + "/examples";

/// A run folder with fake formats ("text", "bin", "cgs", "prp"), tests and their pairs.
class CliConfigurationFake : public testing::Test {
 protected:
  CliConfigurationFake() : m_catalogue(fakeFormatRows(m_log)) {}

  /// Writes the master and actual output of `report` ("area/Name"), equal.
  void writePair(const std::string& report, const std::string& extension, const std::string& typeName) {
    const std::string area = report.substr(0, report.find('/'));
    const std::string name = report.substr(report.find('/') + 1);
    m_workspace.writeFile("../suite/" + report + ".spec", "a report\n");
    m_workspace.writeFile("../suite/" + area + "/Masters/" + name + extension, "same\n");
    m_workspace.writeFile("../webcontent/bi/" + typeName + "/" + name + extension, "same\n");
  }

  CliRun run(const std::vector<std::string>& arguments) { return runCli(arguments, m_catalogue); }

  TempWorkspace m_workspace;
  std::vector<std::string> m_log;
  FormatCatalogue m_catalogue;
};

TEST_F(CliConfigurationFake, EachTestIsVerifiedWithItsFormatsAndIgnoredMastersAreLeftOut) {
  writePair("finance/Budget", ".txt", "v5DebugTXT");
  writePair("hr/Staff", ".bin", "v5DebugBIN");
  writePair("hr/Staff_draft", ".bin", "v5DebugBIN");
  m_workspace.writeFile("../suite/hr/Masters/Staff_draft.bin", "changed\n");
  m_workspace.writeFile("mxdiff.toml", R"toml([[tests]]
pattern = "*/finance/*"
formats = ["text"]

[[tests]]
pattern = "*/hr/*"
formats = ["bin"]
ignore = ["*_draft.bin"]
)toml");
  const std::vector<std::string> expected = {
      "PASS  text  ../suite/finance/Masters/Budget.txt vs ../webcontent/bi/v5DebugTXT/Budget.txt",
      "PASS  bin   ../suite/hr/Masters/Staff.bin vs ../webcontent/bi/v5DebugBIN/Staff.bin",
      "WARN  ../suite/hr/Staff_draft.spec: no masters", "2 passed, 0 failed"};

  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    const CliRun plain = run({"verify", "-j", jobs, "../suite"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(linesOf(plain.out), expected);
  }

  // -f wins over the formats of the file: the finance test has no bin master.
  const CliRun named = run({"verify", "-f", "bin", "../suite/finance"});
  EXPECT_EQ(linesOf(named.out), (std::vector<std::string>{"WARN  ../suite/finance/Budget.spec: no masters",
                                                          "0 passed, 0 failed"}));
}

TEST_F(CliConfigurationFake, DefaultsApplyUntilTheCommandLineSaysOtherwise) {
  writePair("finance/Budget", ".txt", "v5DebugTXT");
  writePair("finance/Budget", ".bin", "v5DebugBIN");
  m_workspace.writeFile("elsewhere/settings.toml", R"toml([defaults]
formats = ["bin"]
jobs = 3
new-outputs = "warn"
python = "/opt/python"
script-timeout = 30
)toml");

  const CliRun byFile = run({"verify", "--config", "elsewhere/settings.toml", "../suite"});
  EXPECT_EQ(linesOf(byFile.out),
            (std::vector<std::string>{
                "PASS  bin  ../suite/finance/Masters/Budget.bin vs ../webcontent/bi/v5DebugBIN/Budget.bin",
                "1 passed, 0 failed"}));
  const CliRun byCommandLine =
      run({"verify", "--config", "elsewhere/settings.toml", "-f", "text", "../suite"});
  EXPECT_EQ(linesOf(byCommandLine.out),
            (std::vector<std::string>{
                "PASS  text  ../suite/finance/Masters/Budget.txt vs ../webcontent/bi/v5DebugTXT/Budget.txt",
                "1 passed, 0 failed"}));

  mxcli::VerifyOptions defaults;
  defaults.jobs = 3;
  defaults.newOutputs = mxcli::NewOutputPolicy::Warn;
  defaults.python = "/opt/python";
  const mxcli::CommandLine line =
      mxcli::CommandLine::parse({"verify", "-j", "2", "--python", "python3", "suite"}, defaults);
  EXPECT_EQ(line.verify.jobs, 2u);
  EXPECT_EQ(line.verify.python, "python3");
  EXPECT_EQ(line.verify.newOutputs, mxcli::NewOutputPolicy::Warn);
}

TEST_F(CliConfigurationFake, ConfigPrintsTheConfigurationInEffectAsTomlThatReadsBack) {
  m_workspace.writeFile("mxdiff.toml", R"toml([defaults]
jobs = 4

[[tests]]
pattern = "*/hr/*"
formats = ["bin"]
ignore = ["*draft*", "*old*"]
)toml");

  const CliRun printed = run({"config"});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(printed.out.find("jobs = 4\n"), std::string::npos) << printed.out;
  EXPECT_NE(printed.out.find("new-outputs = 'fail'\n"), std::string::npos) << printed.out;
  EXPECT_NE(printed.out.find("script-timeout = 600\n"), std::string::npos) << printed.out;
  EXPECT_NE(printed.out.find("formats = [ 'text', 'bin', 'cgs', 'prp' ]\n"), std::string::npos)
      << printed.out;
  EXPECT_NE(printed.out.find("ignore = [ '*draft*', '*old*' ]\n"), std::string::npos) << printed.out;

  m_workspace.writeFile("printed.toml", printed.out);
  const CliRun reread = run({"config", "--config", "printed.toml"});
  EXPECT_EQ(reread.status, 0) << reread.err;
  EXPECT_EQ(reread.out, printed.out);
}

/// Runs with this build's own formats in a copy of the demo workspace.
class CliConfigurationDemo : public testing::Test {
 protected:
  CliConfigurationDemo() : m_workspace("examples/workspace/run") {
    fs::copy(kExamples + "/workspace/suite", "../suite", fs::copy_options::recursive);
    fs::copy(kExamples + "/workspace/webcontent", "../webcontent", fs::copy_options::recursive);
  }

  CliRun run(const std::vector<std::string>& arguments) {
    return runCli(arguments, FormatCatalogue::standard());
  }

  /// Adds `line` before the end of the body of a demo page, its master or its output.
  void addToPage(const std::string& path, const std::string& line) {
    std::string page = m_workspace.readFile(path);
    page.insert(page.rfind("</body>"), line);
    m_workspace.writeFile(path, page);
  }

  TempWorkspace m_workspace;
};

const char* const kFooterRule = R"toml([[rules]]
name = "footer-time"
pattern = 'Printed \d{4}-\d\d-\d\d \d\d:\d\d'
replacement = "Printed (time)"
formats = ["html"]
)toml";

TEST_F(CliConfigurationDemo, AFooterTimeStampPassesWithOneRuleAndFailsWithout) {
  addToPage("../suite/sales/Masters/RegionalSales.html", "<p>Printed 2026-03-01 09:15</p>");
  addToPage("../webcontent/bi/v5DebugHTML/RegionalSales.html", "<p>Printed 2026-12-13 17:42</p>");
  const std::vector<std::string> arguments = {"verify", "-f", "html", "../suite/sales/RegionalSales.spec"};

  const CliRun without = run(arguments);
  EXPECT_EQ(without.status, 1) << without.out << without.err;
  EXPECT_NE(without.out.find("FAIL  html  ../suite/sales/Masters/RegionalSales.html"), std::string::npos)
      << without.out;

  m_workspace.writeFile("mxdiff.toml", kFooterRule);
  const CliRun with = run(arguments);
  EXPECT_EQ(with.status, 0) << with.out << with.err;
  EXPECT_EQ(linesOf(with.out).back(), "1 passed, 0 failed");
}

TEST_F(CliConfigurationDemo, ARuleThatBacktracksWithoutEndIsStoppedAndReportedForItsPairOnly) {
  addToPage("../webcontent/bi/v5DebugHTML/RegionalSales.html", std::string(40, 'a') + "b");
  m_workspace.writeFile("mxdiff.toml", R"toml([[rules]]
name = "runaway"
pattern = "(a+)+$"
formats = ["html"]
)toml");

  const CliRun run = this->run({"verify", "-f", "html", "../suite/sales"});

  EXPECT_EQ(run.status, 1);
  // An error of the library is reported on standard error, for the test and format it stopped.
  EXPECT_EQ(linesOf(run.err).front(),
            "ERROR  html  ../suite/sales/RegionalSales.spec: Rule 'runaway' stopped: a match took "
            "longer than its time limit allows")
      << run.err;
  // The other page of the test folder is compared as without the rule.
  EXPECT_NE(run.out.find("FAIL  html  ../suite/sales/Masters/QuarterlyTotals.html"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("PASS"), std::string::npos) << run.out;
}

TEST_F(CliConfigurationDemo, RulesListsEveryRuleWithTheFormatsThatApplyIt) {
  m_workspace.writeFile("mxdiff.toml", std::string(kFooterRule) + R"toml(
[[rules]]
name = "session-id"
pattern = 'session=[0-9a-f]+'
replacement = "session=$0"
formats = ["single-xls", "html", "nao"]
)toml");

  const CliRun rules = run({"rules"});

  EXPECT_EQ(rules.status, 0) << rules.err;
  EXPECT_NE(rules.out.find("coords-attribute\n  pattern:     "), std::string::npos) << rules.out;
  EXPECT_NE(rules.out.find("footer-time (user)\n"
                           "  pattern:     Printed \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d\n"
                           "  replacement: Printed (time)\n"
                           "  formats:     html\n"),
            std::string::npos)
      << rules.out;
  // Formats in table order, whatever order the file names them in.
  EXPECT_NE(rules.out.find("session-id (user)\n"
                           "  pattern:     session=[0-9a-f]+\n"
                           "  replacement: session=$0\n"
                           "  formats:     html, single-xls, nao\n"),
            std::string::npos)
      << rules.out;
}

TEST_F(CliConfigurationDemo, EveryConfigurationErrorNamesFileLineAndColumnAndNothingIsVerified) {
  const struct {
    const char* name;
    const char* file;
    std::string message;
  } rows[] = {
      {"Syntax", "[defaults]\njobs = \n",
       "2:8: Error while parsing key-value pair: expected value, saw '\\n'"},
      {"UnknownKey", "[defaults]\njobs = 2\nthreads = 4\n", "3:1: unknown key 'threads' in [defaults]"},
      {"UnknownSection", "\n[options]\n", "2:2: unknown key 'options'"},
      {"UnknownRuleKey", "[[rules]]\nname = \"a\"\npattern = \"a\"\nformats = [\"html\"]\nflags = \"i\"\n",
       "5:1: unknown key 'flags' in [[rules]]"},
      {"UnknownTestKey", "[[tests]]\npattern = \"*\"\nformat = [\"html\"]\n",
       "3:1: unknown key 'format' in [[tests]]"},
      {"WrongType", "[defaults]\njobs = \"two\"\n", "2:8: jobs must be an integer"},
      {"OutOfRange", "[defaults]\njobs = 0\n", "2:8: jobs must be from 1 to 1024, not 0"},
      {"NotAList", "[defaults]\nformats = \"html\"\n", "2:11: formats must be an array of strings"},
      {"BadPolicy", "[defaults]\nnew-outputs = \"never\"\n",
       "2:15: new-outputs must be \"fail\", \"warn\" or \"ignore\", not \"never\""},
      {"RulesNotAnArray", "[rules]\nname = \"a\"\n", "1:1: rules must be an array of tables ([[rules]])"},
      {"RefusedExpression", "[[rules]]\nname = \"a\"\npattern = \"(unclosed\"\nformats = [\"html\"]\n",
       "3:11: rule 'a': ICU does not accept the regular expression '(unclosed'"},
      {"UnknownRuleFormat", "[[rules]]\nname = \"a\"\npattern = \"a\"\nformats = [\"html\", \"htm\"]\n",
       "4:20: unknown format 'htm'; valid formats: " + FormatCatalogue::standard().nameList()},
      {"UnknownTestFormat", "[[tests]]\npattern = \"*\"\nformats = [\"pfd\"]\n",
       "3:12: unknown format 'pfd'; valid formats: " + FormatCatalogue::standard().nameList()},
      {"RuleWithoutPattern", "[[rules]]\nname = \"a\"\nformats = [\"html\"]\n",
       "1:1: rule 'a' needs the key 'pattern'"},
      {"RuleNamedTwice",
       "[[rules]]\nname = \"a\"\npattern = \"a\"\nformats = [\"html\"]\n"
       "[[rules]]\nname = \"a\"\npattern = \"b\"\nformats = [\"html\"]\n",
       "6:8: rule 'a' is defined twice"},
      {"BuiltInRuleName", "[[rules]]\nname = \"id-attribute\"\npattern = \"a\"\nformats = [\"html\"]\n",
       "2:8: rule 'id-attribute' has the name of a built-in rule"},
      {"RuleOnFormatWithoutRules", "\n[[rules]]\nname = \"a\"\npattern = \"a\"\nformats = [\"csv\"]\n",
       "2:1: rule 'a' names format 'csv', which does not cleanse texts"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    m_workspace.writeFile("mxdiff.toml", row.file);
    const CliRun run = this->run({"verify", "-f", "html", "../suite"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "mxdiff: mxdiff.toml:" + row.message + "\n");
  }

  fs::remove("mxdiff.toml");
  const CliRun missing = run({"verify", "--config", "missing.toml", "../suite"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "mxdiff: cannot read configuration file 'missing.toml': no such file\n");
}

/// The lines of `text` that report a result, with runs of blanks made one, sorted.
std::vector<std::string> resultLines(const std::string& text) {
  std::vector<std::string> results;
  for (const std::string& line : linesOf(text)) {
    if (line.rfind("PASS", 0) != 0 && line.rfind("FAIL", 0) != 0 && line.rfind("ERROR", 0) != 0 &&
        line.rfind("WARN", 0) != 0)
      continue;
    std::string squeezed;
    for (char c : line) {
      if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
    }
    results.push_back(squeezed);
  }
  std::sort(results.begin(), results.end());
  return results;
}

TEST(CliConfigurationDemoRun, APlainRunChecksWhatTheFileNamesForEachTestAsTheDemoDoes) {
  const char* executable = std::getenv("MXDIFF_EXE");
  ASSERT_NE(executable, nullptr);
  TempWorkspace workspace;
  fs::copy(kExamples, "../examples", fs::copy_options::recursive);  // follows the links to the scripts
  const std::vector<std::string> common = {"verify", "-C", "../examples/workspace/run", "--python",
                                           "/usr/bin/python3"};
  auto withArguments = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = common;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };

  const Finished named = runExecutable(
      executable, withArguments({"-f", "html,html-png,mht,csv,vmd,layout-data,pdf,xlsx", "../suite"}));
  ASSERT_EQ(named.status, 1) << named.out << named.err;
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    const Finished plain = runExecutable(executable, withArguments({"-j", jobs, "../suite"}));
    EXPECT_EQ(plain.status, 1) << plain.err;
    EXPECT_EQ(resultLines(plain.out), resultLines(named.out));
    EXPECT_EQ(linesOf(plain.out).back(), "8 passed, 1 failed");
  }
}

}  // namespace
