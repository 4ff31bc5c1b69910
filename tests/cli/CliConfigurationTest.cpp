// The configuration file mxdiff.toml: its errors, the option defaults it
// gives and the command line overrides, formats of the user's own and
// built-in ones given a comparison that reads the data, ignored masters per test,
// the user's own cleansing rules (bounded when they backtrack without end),
// `mxdiff rules` and `mxdiff config`, and the demo run it configures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "CliRun.h"
#include "FakeFormats.h"
#include "cli/app/CommandLine.h"
#include "support/PngPicture.h"
#include "support/TempWorkspace.h"
#include "support/VmdText.h"

namespace fs = std::filesystem;
using mxcli::FormatCatalogue;

namespace {

// The demo's sources come from the source tree named by the build macro MXDIFF_SOURCE_DIR, not
// from the workspace.
const std::string kExamples = std::string(MXDIFF_SOURCE_DIR) + "/examples";

/// A run folder with fake formats ("text", "bin", "cgs", "prp"), tests and their pairs.
class CliConfigurationFake : public testing::Test {
 protected:
  // m_log is declared before m_catalogue, so it exists when fakeFormatRows records it.
  CliConfigurationFake() : m_catalogue(fakeFormatRows(m_log)) {}

  /// Writes the master and actual output of `report` ("area/Name"), equal.
  void writePair(const std::string& report, const std::string& extension, const std::string& typeName) {
    // For "finance/Budget", area is "finance" and name is "Budget". A report without '/' gives the
    // whole string to both, since find returns npos and npos + 1 wraps to 0.
    const std::string area = report.substr(0, report.find('/'));
    const std::string name = report.substr(report.find('/') + 1);
    // The .spec makes a test. The master and the output get the same contents, so the pair passes
    // unless a case changes one of them.
    m_workspace.writeFile("../suite/" + report + ".spec", "a report\n");
    m_workspace.writeFile("../suite/" + area + "/Masters/" + name + extension, "same\n");
    m_workspace.writeFile("../webcontent/bi/" + typeName + "/" + name + extension, "same\n");
  }

  CliRun run(const std::vector<std::string>& arguments) { return runCli(arguments, m_catalogue); }

  TempWorkspace m_workspace;
  std::vector<std::string> m_log;
  FormatCatalogue m_catalogue;
};

// [[tests]] tables choose formats per test by pattern and leave out masters by ignore pattern. -f
// on the command line replaces a table's formats.
TEST_F(CliConfigurationFake, EachTestIsVerifiedWithItsFormatsAndIgnoredMastersAreLeftOut) {
  writePair("finance/Budget", ".txt", "v5DebugTXT");
  writePair("hr/Staff", ".bin", "v5DebugBIN");
  writePair("hr/Staff_draft", ".bin", "v5DebugBIN");
  // The draft's master now differs from its output. The test still shows no FAIL, which proves
  // that the ignored master was never compared: its test is left with no masters and warns.
  m_workspace.writeFile("../suite/hr/Masters/Staff_draft.bin", "changed\n");
  m_workspace.writeFile("mxdiff.toml", R"toml([[tests]]
pattern = "*/finance/*"
formats = ["text"]

[[tests]]
pattern = "*/hr/*"
formats = ["bin"]
ignore = ["*_draft.bin"]
)toml");
  // The format column is padded to four characters, the width of "text", so "bin" is followed by
  // an extra blank.
  const std::vector<std::string> expected = {
      "PASS  text  ../suite/finance/Masters/Budget.txt vs ../webcontent/bi/v5DebugTXT/Budget.txt",
      "PASS  bin   ../suite/hr/Masters/Staff.bin vs ../webcontent/bi/v5DebugBIN/Staff.bin",
      "WARN  ../suite/hr/Staff_draft.spec: no masters", "2 passed, 0 failed"};

  // One process and two worker processes must give the same lines.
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

// [defaults] of a file named with --config set the options of a run. A command line option
// replaces one default, while the defaults it does not name stay.
TEST_F(CliConfigurationFake, DefaultsApplyUntilTheCommandLineSaysOtherwise) {
  writePair("finance/Budget", ".txt", "v5DebugTXT");
  writePair("finance/Budget", ".bin", "v5DebugBIN");
  // python names no interpreter that exists, but text and bin run no script, so nothing checks it.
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

  // CommandLine::parse takes the defaults as its starting point: -j and --python replace jobs and
  // python, while newOutputs, which the line does not name, keeps Warn.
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

// `mxdiff config` prints every setting, the built-in ones included: 'fail', 600 and all four fake
// formats. The printed text is valid TOML that gives the same output when read back.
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
  // The same but for the first line, which names the file read.
  EXPECT_EQ(reread.out.substr(reread.out.find('\n')), printed.out.substr(printed.out.find('\n')));
}

TEST_F(CliConfigurationFake, ConfigNamesTheFileItReadAndShowsTheBuiltInTolerances) {
  // The run folder is the current folder, so every path in the first line is absolute.
  const std::string runFolder = fs::current_path().string();
  // The file sets only vmd-page-outs; the other two tolerances must still show their built-in
  // values (14 and 20).
  m_workspace.writeFile("settings/other.toml", "[tolerances]\nvmd-page-outs = 5\n");
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string firstLine;
    std::string tolerances;
  } rows[] = {
      {"NoFile",
       {"config"},
       "# The configuration in effect: no configuration file (no " + runFolder +
           "/mxdiff.toml), the built-in defaults",
       "[tolerances]\nsignificant-digits = 14\nvmd-cumulative-objects = 20\nvmd-page-outs = 2\n"},
      {"FileOfTheRunFolder",
       {"config", "-C", "settings", "--config", "other.toml"},
       "# The configuration in effect: " + runFolder +
           "/settings/other.toml, with the built-in defaults of what it leaves out",
       "[tolerances]\nsignificant-digits = 14\nvmd-cumulative-objects = 20\nvmd-page-outs = 5\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const CliRun printed = run(row.arguments);
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(linesOf(printed.out).front(), row.firstLine);
    EXPECT_NE(printed.out.find(row.tolerances), std::string::npos) << printed.out;
  }
}

// After -C, the config file, the suite and every written file resolve against the named run
// folder, not against the folder the command started in.
TEST_F(CliConfigurationFake, RelativePathsAreThoseOfTheRunFolderAsWithGitC) {
  writePair("finance/Budget", ".txt", "v5DebugTXT");
  writePair("finance/Budget", ".bin", "v5DebugBIN");
  m_workspace.writeFile("settings/bin-only.toml", "[defaults]\nformats = [\"bin\"]\n");
  const std::string passedBoth = "2 passed, 0 failed";
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string writtenInRunFolder;  ///< a file the option writes, relative to the run folder
    std::string lastLine;
  } rows[] = {
      {"Config", {"--config", "settings/bin-only.toml"}, "", "1 passed, 0 failed"},
      {"ConfigAttached", {"--config=settings/bin-only.toml"}, "", "1 passed, 0 failed"},
      {"Summary", {"--summary", "out-summary.xml"}, "out-summary.xml", passedBoth},
      {"JUnit", {"--junit", "out-junit.xml"}, "out-junit.xml", passedBoth},
      {"Json", {"--json", "out.json"}, "out.json", passedBoth},
      {"Report", {"--report", "out-report"}, "out-report/index.html", passedBoth},
  };
  // Started one folder above the run folder, which -C names.
  fs::current_path("..");
  // Each row writes into run/ and is checked there and not in the starting folder, which is one
  // level above.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments = {"verify", "-C", "run"};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    // The suite path is relative to the run folder as well; from the starting folder it would
    // point elsewhere.
    arguments.emplace_back("../suite");
    const CliRun verified = run(arguments);
    EXPECT_EQ(verified.err, "");
    EXPECT_EQ(linesOf(verified.out).back(), row.lastLine) << verified.out;
    if (!row.writtenInRunFolder.empty()) {
      EXPECT_TRUE(fs::exists("run/" + row.writtenInRunFolder));
      EXPECT_FALSE(fs::exists(row.writtenInRunFolder));
    }
  }
  // Goes back to the run folder the fixture started in, since the loop uses EXPECT only and always
  // reaches this line.
  fs::current_path("run");
}

/// Runs with this build's own formats in a copy of the demo workspace.
class CliConfigurationDemo : public testing::Test {
 protected:
  // Gives a run folder under examples/workspace and copies the demo's suite and webcontent next to
  // it, so ../suite and ../webcontent resolve as in the demo.
  CliConfigurationDemo() : m_workspace("examples/workspace/run") {
    fs::copy(kExamples + "/workspace/suite", "../suite", fs::copy_options::recursive);
    fs::copy(kExamples + "/workspace/webcontent", "../webcontent", fs::copy_options::recursive);
  }

  CliRun run(const std::vector<std::string>& arguments) {
    // Uses this build's formats, not the fakes.
    return runCli(arguments, FormatCatalogue::standard());
  }

  /// Adds `line` before the end of the body of a demo page, its master or its output.
  void addToPage(const std::string& path, const std::string& line) {
    std::string page = m_workspace.readFile(path);
    // Inserts before the last "</body>". A page without one makes rfind return npos, and insert
    // then throws std::out_of_range.
    page.insert(page.rfind("</body>"), line);
    m_workspace.writeFile(path, page);
  }

  TempWorkspace m_workspace;
};

/// A format of the user's own without its comparison, which each use adds.
const char* const kLogFormat = R"toml([[formats]]
name = "log"
output-folder-type = "v5DebugLOG"
file-pattern = "*.log"
)toml";

// The pattern is a TOML literal string in single quotes, so its backslashes reach the regular
// expression unchanged.
const char* const kFooterRule = R"toml([[rules]]
name = "footer-time"
pattern = 'Printed \d{4}-\d\d-\d\d \d\d:\d\d'
replacement = "Printed (time)"
formats = ["html"]
)toml";

// Every [[tests]] pattern must match some test of the whole suite, and every --accept-only pattern
// some master. Otherwise the run stops with the file position and the nearest path. The check uses
// the whole suite, not only the tests a shard or a narrower path selects.
TEST(CliConfigurationPatterns, APatternThatMatchesNoTestOrMasterOfTheSuiteStopsTheRun) {
  TempWorkspace workspace;
  // Three areas of one report each, every pair equal in html.
  for (const char* report : {"finance/Budget", "hr/Staff", "reports/Summary"}) {
    const std::string area = fs::path(report).parent_path().string();
    const std::string name = fs::path(report).filename().string();
    workspace.writeFile("../suite/" + std::string(report) + ".spec", "a report\n");
    workspace.writeFile("../suite/" + area + "/Masters/" + name + ".html", "<p>same</p>\n");
    workspace.writeFile("../webcontent/bi/v5DebugHTML/" + name + ".html", "<p>same</p>\n");
  }
  const std::string defaults = "[defaults]\nformats = [\"html\"]\n\n";
  const std::string mistyped = defaults +
                               "[[tests]]\npattern = \"*/finance/*\"\nignore = [\"*_draft.html\"]\n\n" +
                               "[[tests]]\npattern = \"reports/*\"\nignore = [\"*_draft.html\"]\n";
  const std::string forEachArea = defaults +
                                  "[[tests]]\npattern = \"*/finance/*\"\nignore = [\"*_draft.html\"]\n\n" +
                                  "[[tests]]\npattern = \"*/hr/*\"\nignore = [\"*_draft.html\"]\n";
  const struct {
    const char* name;
    std::string config;
    std::vector<std::string> arguments;  ///< after "verify"
    int status;
    std::string err;
  } cases[] = {
      {"a mistyped pattern",
       mistyped,
       {"-q", "../suite"},
       2,
       "mxdiff: mxdiff.toml:9:11: pattern 'reports/*' matches no test (nearest: "
       "../suite/reports/Summary.spec)\n"},
      {"a pattern of tests that another shard verifies", forEachArea, {"--shard", "1/3", "../suite"}, 0, ""},
      {"a mistyped pattern of tests that another shard verifies",
       mistyped,
       {"--shard", "1/3", "../suite"},
       2,
       "mxdiff: mxdiff.toml:9:11: pattern 'reports/*' matches no test (nearest: "
       "../suite/reports/Summary.spec)\n"},
      {"a run over one area of the suite", forEachArea, {"../suite/hr"}, 0, ""},
      {"a run over one test", forEachArea, {"../suite/finance/Budget.spec"}, 0, ""},
      {"an --accept-only pattern that matches no master",
       forEachArea,
       {"--accept", "--accept-only", "*/Masters/Budjet.html", "../suite"},
       2,
       "mxdiff: --accept-only pattern '*/Masters/Budjet.html' matches no master (nearest: "
       "../suite/finance/Masters/Budget.html)\n"},
      {"an --accept-only pattern of a master that another shard verifies",
       forEachArea,
       {"--accept", "--accept-only", "*/Masters/Staff.html", "--shard", "1/3", "../suite"},
       0,
       ""},
  };
  // Each case overwrites mxdiff.toml, so no case sees another's file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    workspace.writeFile("mxdiff.toml", c.config);
    std::vector<std::string> arguments = {"verify"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CliRun result = runCli(arguments, FormatCatalogue::standard());
    EXPECT_EQ(result.status, c.status) << result.out;
    EXPECT_EQ(result.err, c.err);
  }
}

// Master and output differ only in a printed time stamp. Without a rule the pair fails; with
// kFooterRule, which replaces both stamps with the same text, it passes.
TEST_F(CliConfigurationDemo, AFooterTimeStampPassesWithOneRuleAndFailsWithout) {
  addToPage("../suite/sales/Masters/RegionalSales.html", "<p>Printed 2026-03-01 09:15</p>");
  addToPage("../webcontent/bi/v5DebugHTML/RegionalSales.html", "<p>Printed 2026-12-13 17:42</p>");
  const std::vector<std::string> arguments = {"verify", "-f", "html", "../suite/sales/RegionalSales.spec"};

  const CliRun without = run(arguments);
  EXPECT_EQ(without.status, 1) << without.out << without.err;
  EXPECT_NE(without.out.find("FAIL  html  ../suite/sales/Masters/RegionalSales.html"), std::string::npos)
      << without.out;

  // Worker processes apply the rule as the command's own process does.
  m_workspace.writeFile("mxdiff.toml", kFooterRule);
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    std::vector<std::string> withJobs = arguments;
    // -j and its value go right after "verify".
    withJobs.insert(withJobs.begin() + 1, {"-j", jobs});
    const CliRun with = run(withJobs);
    EXPECT_EQ(with.status, 0) << with.out << with.err;
    EXPECT_EQ(linesOf(with.out).back(), "1 passed, 0 failed");
  }
}

// The rule "(a+)+$" meets a run of 40 a's followed by a b. The b makes $ fail and the nested
// repetition backtracks far beyond any practical time. The engine must stop the rule, report an
// ERROR for that pair alone, and still compare the next page.
TEST_F(CliConfigurationDemo, ARuleThatBacktracksWithoutEndIsStoppedAndReportedForItsPairOnly) {
  addToPage("../webcontent/bi/v5DebugHTML/RegionalSales.html", std::string(40, 'a') + "b");
  // A second page of the same report, after the first: the stopped rule must not skip it.
  for (const char* notes : {"../suite/sales/Masters/RegionalSales_notes.html",
                            "../webcontent/bi/v5DebugHTML/RegionalSales_notes.html"}) {
    // The notes pages hold no run of a's, so the same rule finishes on them and they pass.
    m_workspace.writeFile(notes, "<html><body><p>No runs of that letter here.</p></body></html>\n");
  }
  m_workspace.writeFile("mxdiff.toml", R"toml([[rules]]
name = "runaway"
pattern = "(a+)+$"
formats = ["html"]
)toml");

  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    // The local run hides the member function, so the member is called through this.
    const CliRun run = this->run({"verify", "-j", jobs, "-f", "html", "../suite/sales/RegionalSales.spec"});

    // An error counts as failed: status 1, and nothing on standard error.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(
        linesOf(run.out),
        (std::vector<std::string>{
            // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): long lines are split in two literals
            "ERROR  html  ../suite/sales/Masters/RegionalSales.html vs "
            "../webcontent/bi/v5DebugHTML/RegionalSales.html: could not compare: Rule 'runaway' stopped: a "
            "match took longer than its time limit allows",
            "PASS  html  ../suite/sales/Masters/RegionalSales_notes.html vs "
            "../webcontent/bi/v5DebugHTML/RegionalSales_notes.html",
            // The report's PNG, CSV, PDF and XLSX masters, which -f left out.
            "NOTE  masters of formats left out with -f, not verified: 4", "1 passed, 1 failed"}));
  }
}

// `mxdiff rules` lists built-in rules by name and the file's rules marked "(user)", with pattern,
// replacement and formats. Formats follow the catalogue's order, not the file's.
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
  // coords-attribute is a built-in rule; its entry has no "(user)".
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

// A pattern or replacement that holds control characters is shown with escapes by `mxdiff rules`.
// `mxdiff config` prints it so that the output holds no control character but line ends and still
// reads back to the same rules.
TEST_F(CliConfigurationDemo, RulesAndConfigShowControlCharactersEscaped) {
  const struct {
    const char* name;
    const char* inFile;     ///< the pattern as a TOML basic string holds it
    const char* ruleShows;  ///< by mxdiff rules, as ICU reads it
  } rows[] = {
      {"LineBreak", R"("a\nb")", R"(a\nb)"},
      {"CarriageReturnAndTab", R"("a\r\tb")", R"(a\r\tb)"},
      {"OtherControls", R"("a\u0001\u001bb\u007f")", R"(a\x01\x1bb\x7f)"},
      {"BackslashesAsTheyAre", R"('a\d+\n')", R"(a\d+\n)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The replacement "x\ny" in a TOML basic string holds a real line break, which must be shown
    // as x\ny.
    m_workspace.writeFile("mxdiff.toml", std::string("[[rules]]\nname = \"r\"\npattern = ") + row.inFile +
                                             "\nreplacement = \"x\\ny\"\nformats = [\"html\"]\n");
    const CliRun rules = run({"rules"});
    EXPECT_EQ(rules.status, 0) << rules.err;
    EXPECT_NE(rules.out.find(std::string("r (user)\n  pattern:     ") + row.ruleShows +
                             "\n  replacement: x\\ny\n  formats:     html\n"),
              std::string::npos)
        << rules.out;

    // The printed configuration holds no control character but its line ends, and reads back.
    const CliRun config = run({"config"});
    EXPECT_EQ(config.status, 0) << config.err;
    // Counts bytes below 0x20 other than '\n', and 0x7f. The cast keeps bytes from 0x80 up, such
    // as UTF-8, from turning negative where char is signed and being counted.
    EXPECT_EQ(std::count_if(
                  config.out.begin(), config.out.end(),
                  [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f; }),
              0)
        << config.out;
    m_workspace.writeFile("printed.toml", config.out);
    // The same rules must come back from the printed file, which proves the escapes read back to
    // the original characters.
    const CliRun rulesOfPrinted = run({"rules", "--config", "printed.toml"});
    EXPECT_EQ(rulesOfPrinted.out, rules.out);
  }
}

// Raises the output's page outs by 3. The master already had one fewer, so the difference becomes
// 4. Built-in tolerance 2 fails; a file tolerance of 4 passes; 3 fails even with another vmd
// tolerance widened.
TEST_F(CliConfigurationDemo, VmdTolerancesOfTheFileWidenTheBuiltInOnes) {
  const std::string actualPath = "../webcontent/bi/v5DebugVMD/MemoryUsage.vmd";
  std::string actual = m_workspace.readFile(actualPath);
  // 11 is the length of "Page Outs: ", so pageOuts is the first digit of the count.
  const std::string::size_type pageOuts = actual.find("Page Outs: ") + 11;
  const std::string::size_type end = actual.find_first_not_of("0123456789", pageOuts);
  // Replaces the digit run with its value plus 3, so it works whatever the count's width.
  actual.replace(pageOuts, end - pageOuts,
                 std::to_string(std::stoul(actual.substr(pageOuts, end - pageOuts)) + 3));
  m_workspace.writeFile(actualPath, actual);
  // The master's page outs are one fewer than the output's: now four.
  const std::vector<std::string> arguments = {"verify", "-f", "vmd", "../suite/operations"};

  EXPECT_EQ(run(arguments).status, 1);
  m_workspace.writeFile("mxdiff.toml", "[tolerances]\nvmd-page-outs = 4\n");
  EXPECT_EQ(run(arguments).status, 0);
  m_workspace.writeFile("mxdiff.toml", "[tolerances]\nvmd-page-outs = 3\nvmd-cumulative-objects = 100\n");
  EXPECT_EQ(run(arguments).status, 1);
}

// Each bad file gives status 2, nothing on standard output, and one message of the form "mxdiff:
// mxdiff.toml:line:column: ...". Afterwards, a missing --config file, a FIFO and a dangling
// symbolic link are refused in the same way.
TEST_F(CliConfigurationDemo, EveryConfigurationErrorNamesFileLineAndColumnAndNothingIsVerified) {
  const struct {
    const char* name;
    std::string file;
    std::string message;
  } rows[] = {
      {"Syntax", "[defaults]\njobs = \n",
       "2:8: Error while parsing key-value pair: expected value, saw '\\n'"},
      {"UnknownKey", "[defaults]\njobs = 2\nthreads = 4\n", "3:1: unknown key 'threads' in [defaults]"},
      {"UnknownSection", "\n[options]\n", "2:2: unknown key 'options'"},
      {"UnknownRuleKey", "[[rules]]\nname = \"a\"\npattern = \"a\"\nformats = [\"html\"]\nflags = \"i\"\n",
       "5:1: unknown key 'flags' in [[rules]]"},
      {"UnknownTestKey", "[[tests]]\npattern = \"*\"\nformat = [\"html\"]\n",
       "3:1: unknown key 'format' in [[tests]] (did you mean formats?)"},
      {"KeyNearlyRight", "[tolerances]\nvmd-page-out = 3\n",
       "2:1: unknown key 'vmd-page-out' in [tolerances] (did you mean vmd-page-outs?)"},
      {"SectionNearlyRight", "[tolerance]\n", "1:2: unknown key 'tolerance' (did you mean tolerances?)"},
      {"PolicyNearlyRight", "[defaults]\nnew-outputs = \"warm\"\n",
       "2:15: new-outputs must be \"fail\", \"warn\" or \"ignore\", not \"warm\" (did you mean warn?)"},
      {"FormatInOtherCase", "[defaults]\nformats = [\"HTML\"]\n",
       "2:12: unknown format 'HTML' (did you mean html?); valid formats: " +
           FormatCatalogue::standard().nameList()},
      {"WrongType", "[defaults]\njobs = \"two\"\n", "2:8: jobs must be an integer"},
      {"OutOfRange", "[defaults]\njobs = 0\n", "2:8: jobs must be from 1 to 1024, not 0"},
      {"NotAList", "[defaults]\nformats = \"html\"\n", "2:11: formats must be an array of strings"},
      {"NoFormat", "[[tests]]\npattern = \"*\"\nformats = []\n",
       "3:11: a test's formats must name at least one format"},
      {"BadPolicy", "[defaults]\nnew-outputs = \"never\"\n",
       "2:15: new-outputs must be \"fail\", \"warn\" or \"ignore\", not \"never\""},
      {"RulesNotAnArray", "[rules]\nname = \"a\"\n", "1:1: rules must be an array of tables ([[rules]])"},
      {"RefusedExpression", "[[rules]]\nname = \"a\"\npattern = \"(unclosed\"\nformats = [\"html\"]\n",
       "3:11: rule 'a': ICU does not accept the regular expression '(unclosed': U_REGEX_MISMATCHED_PAREN at "
       "character 9"},
      {"RefusedRepeat", "[[rules]]\nname = \"a\"\npattern = 'ab{2,1}c'\nformats = [\"html\"]\n",
       "3:11: rule 'a': ICU does not accept the regular expression 'ab{2,1}c': U_REGEX_MAX_LT_MIN at "
       "character 8"},
      {"RefusedOnItsSecondLine", "[[rules]]\nname = \"a\"\npattern = \"x\\n[z-a]\"\nformats = [\"html\"]\n",
       "3:11: rule 'a': ICU does not accept the regular expression 'x\\n[z-a]': U_REGEX_INVALID_RANGE at "
       "character 4 of line 2"},
      {"ReplacementNamesAMissingGroup",
       "[[rules]]\nname = \"a\"\npattern = '(x)'\nreplacement = '$9'\nformats = [\"html\"]\n",
       "4:15: rule 'a': the replacement '$9' names capture group 9; the pattern has 1"},
      {"BackslashInABasicString",
       "[[rules]]\nname = \"a\"\npattern = \"Printed \\d{4}\"\nformats = [\"html\"]\n",
       "3:21: Error while parsing string: unknown escape sequence '\\d' (a backslash in \"...\" starts an "
       "escape; "
       "write a pattern in single quotes, as a literal string that keeps every backslash: pattern = '\\d+')"},
      {"UnknownRuleFormat", "[[rules]]\nname = \"a\"\npattern = \"a\"\nformats = [\"html\", \"htm\"]\n",
       "4:20: unknown format 'htm' (did you mean html?); valid formats: " +
           FormatCatalogue::standard().nameList()},
      {"UnknownTestFormat", "[[tests]]\npattern = \"*\"\nformats = [\"pfd\"]\n",
       "3:12: unknown format 'pfd' (did you mean pdf?); valid formats: " +
           FormatCatalogue::standard().nameList()},
      {"UnknownFormatFarFromAny", "[[tests]]\npattern = \"*\"\nformats = [\"spreadsheet\"]\n",
       "3:12: unknown format 'spreadsheet'; valid formats: " + FormatCatalogue::standard().nameList()},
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
      {"UnknownTolerance", "[tolerances]\nvmd-page-ins = 3\n",
       "2:1: unknown key 'vmd-page-ins' in [tolerances]"},
      {"NegativeTolerance", "[tolerances]\nvmd-page-outs = -1\n",
       "2:17: vmd-page-outs must be from 0 to 999999999, not -1"},
      {"TooManyDigits", "[tolerances]\nsignificant-digits = 18\n",
       "2:22: significant-digits must be from 1 to 17, not 18"},
      {"FormatWithoutComparison",
       "[[formats]]\nname = \"log\"\noutput-folder-type = \"v5DebugLOG\"\nfile-pattern = \"*.log\"\n",
       "1:1: format 'log' needs the key 'comparison'"},
      {"UnknownComparison", kLogFormat + std::string("comparison = \"lines\"\n"),
       "5:14: comparison must be text, bytes, xml-well-formed, xml-schema, numbers, vmd, script, pixels, "
       "json "
       "or csv, not 'lines'"},
      {"ComparisonNearlyRight", kLogFormat + std::string("comparison = \"byte\"\n"),
       "5:14: comparison must be text, bytes, xml-well-formed, xml-schema, numbers, vmd, script, pixels, "
       "json "
       "or csv, not 'byte' (did you mean bytes?)"},
      {"KeyOfAnotherComparison", kLogFormat + std::string("comparison = \"bytes\"\nsignificant-digits = 3\n"),
       "6:22: significant-digits does not apply to comparison 'bytes'"},
      {"FormatNamedAsABuiltInOne",
       "[[formats]]\nname = \"csv\"\noutput-folder-type = \"v5DebugCSV2\"\nfile-pattern = \"*.csv\"\n"
       "comparison = \"bytes\"\n",
       "5:14: built-in format 'csv' may be given comparison pixels, json or csv, not 'bytes'"},
      {"BuiltInFormatKeepsItsFolders",
       "[[formats]]\nname = \"csv\"\ncomparison = \"csv\"\nfile-pattern = \"*.txt\"\n",
       "4:16: file-pattern does not apply to built-in format 'csv', which keeps its folders"},
      {"BuiltInFormatTwice",
       "[[formats]]\nname = \"csv\"\ncomparison = \"csv\"\n[[formats]]\nname = \"csv\"\n",
       "5:8: built-in format 'csv' is given another comparison already"},
      {"BuiltInFormatThatFindsItsFilesItsOwnWay", "[[formats]]\nname = \"cgs\"\ncomparison = \"csv\"\n",
       "1:1: built-in format 'cgs' finds its files its own way and keeps its comparison"},
      {"ChannelToleranceBeyond255",
       kLogFormat + std::string("comparison = \"pixels\"\nchannel-tolerance = 256\n"),
       "6:21: channel-tolerance must be from 0 to 255"},
      {"MaxDifferingPixelsWithoutPercent",
       kLogFormat + std::string("comparison = \"pixels\"\nmax-differing-pixels = \"0.1\"\n"),
       "6:24: max-differing-pixels must be a count or a percentage from 0% to 100% such as \"0.1%\", not "
       "'0.1'"},
      {"MaxDifferingPixelsBeyondAll",
       kLogFormat + std::string("comparison = \"pixels\"\nmax-differing-pixels = \"100.5%\"\n"),
       "6:24: max-differing-pixels must be a count or a percentage from 0% to 100% such as \"0.1%\", not "
       "'100.5%'"},
      {"NegativeMaxDifferingPixels",
       kLogFormat + std::string("comparison = \"pixels\"\nmax-differing-pixels = -1\n"),
       "6:24: max-differing-pixels must be from 0 to 999999999, not -1"},
      {"RedactionThatIsNoPointer",
       kLogFormat + std::string("comparison = \"json\"\nredact = [\"/a\", \"meta\"]\n"),
       "6:17: redact 'meta': a JSON Pointer starts with \"/\" (or \"**\" for any depth)"},
      {"RedactionOnCsv", kLogFormat + std::string("comparison = \"csv\"\nredact = [\"/a\"]\n"),
       "6:10: redact does not apply to comparison 'csv'"},
      {"HeaderThatIsNoBoolean", kLogFormat + std::string("comparison = \"csv\"\nheader = \"yes\"\n"),
       "6:10: header must be true or false"},
      {"ColumnNamedWithoutHeader",
       kLogFormat + std::string("comparison = \"csv\"\nignore-columns = [2, \"Printed\"]\n"),
       "6:22: column 'Printed' can be named only with header = true"},
      {"ColumnNumberZero", kLogFormat + std::string("comparison = \"csv\"\nignore-columns = [0]\n"),
       "6:19: a column number must be from 1 to 2147483647, not 0"},
      {"ColumnOfAnotherType", kLogFormat + std::string("comparison = \"csv\"\nignore-columns = [1.5]\n"),
       "6:19: ignore-columns holds column names (strings) and numbers from 1"},
      {"ChannelToleranceOnJson", kLogFormat + std::string("comparison = \"json\"\nchannel-tolerance = 1\n"),
       "6:21: channel-tolerance does not apply to comparison 'json'"},
      {"FolderOutsideTheRun",
       kLogFormat + std::string("comparison = \"bytes\"\nmasters-folder = \"../..\"\n"),
       "1:1: format 'log': folders and patterns stay below the run's folders, not '../..'"},
      {"MissingSchema", kLogFormat + std::string("comparison = \"xml-schema\"\nschema = \"none.xsd\"\n"),
       "6:10: schema 'none.xsd' is not a file (relative to the configuration file's folder)"},
      {"UnknownBuiltInRule",
       kLogFormat + std::string("comparison = \"text\"\nrules = [\"id-attribute\", \"ids\"]\n"),
       "6:26: unknown built-in rule 'ids' (see mxdiff rules)"},
      {"BuiltInRuleNearlyRight",
       kLogFormat + std::string("comparison = \"text\"\nrules = [\"id-atribute\"]\n"),
       "6:10: unknown built-in rule 'id-atribute' (did you mean id-attribute?) (see mxdiff rules)"},
      {"BuiltInRulesOnBytes",
       kLogFormat + std::string("comparison = \"bytes\"\nrules = [\"id-attribute\"]\n"),
       "6:9: rules does not apply to comparison 'bytes'"},
      {"EmptyScript", kLogFormat + std::string("comparison = \"script\"\nscript = []\n"),
       "6:10: script needs at least the program to run"},
      {"ServeOnText", kLogFormat + std::string("comparison = \"text\"\nserve = true\n"),
       "6:9: serve does not apply to comparison 'text'"},
      {"ServeNotTrueOrFalse",
       kLogFormat + std::string("comparison = \"script\"\nscript = [\"./c\"]\nserve = \"yes\"\n"),
       "7:9: serve must be true or false"},
  };
  // Every row runs the same verify over the demo suite, so only the file decides the outcome.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    m_workspace.writeFile("mxdiff.toml", row.file);
    const CliRun run = this->run({"verify", "-f", "html", "../suite"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "mxdiff: mxdiff.toml:" + row.message + "\n");
  }

  // Without mxdiff.toml, a --config file that does not exist is still an error, unlike a missing
  // default file.
  fs::remove("mxdiff.toml");
  const CliRun missing = run({"verify", "--config", "missing.toml", "../suite"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "mxdiff: cannot read configuration file 'missing.toml': no such file\n");

  // A configuration file that is no file is refused, never waited on or taken as empty.
  ASSERT_EQ(mkfifo("mxdiff.toml", 0600), 0);
  const CliRun fifo = run({"verify", "-f", "html", "../suite"});
  EXPECT_EQ(fifo.status, 2);
  EXPECT_EQ(fifo.err, "mxdiff: cannot read configuration file 'mxdiff.toml': not a regular file\n");
  fs::remove("mxdiff.toml");
  // A link whose target is missing is reported as no such file, even though the default file name
  // is present as a link.
  fs::create_symlink("nowhere.toml", "mxdiff.toml");
  const CliRun dangling = run({"verify", "-f", "html", "../suite"});
  EXPECT_EQ(dangling.status, 2);
  EXPECT_EQ(dangling.err, "mxdiff: cannot read configuration file 'mxdiff.toml': no such file\n");
}

/// A test with one pair of a format of the user's own, "user", compared by this build's engines.
class CliUserFormats : public testing::Test {
 protected:
  // One pair of the format "user". configuration is appended after the format's keys, so keys
  // before any new table header belong to [[formats]], and a later [tolerances] or [[rules]]
  // starts its own table.
  struct Row {
    const char* name;
    std::string extension;
    std::string configuration;  ///< what follows the format's name and folders: its comparison, ...
    std::string master;
    std::string actual;
    std::string result;  ///< the console line of the pair, from the word after the format on
  };

  // Writes the test, its master under Masters/USER (the masters-folder), its output under
  // v5DebugUSER and the configuration, then returns the console lines of a run limited to "user".
  std::vector<std::string> verify(const Row& row) {
    m_workspace.writeFile("../suite/app/Run.spec", "a report\n");
    m_workspace.writeFile("../suite/app/Masters/USER/Run" + row.extension, row.master);
    m_workspace.writeFile("../webcontent/bi/v5DebugUSER/Run" + row.extension, row.actual);
    m_workspace.writeFile("mxdiff.toml",
                          "[[formats]]\nname = \"user\"\noutput-folder-type = \"v5DebugUSER\"\n"
                          "masters-folder = \"USER\"\nfile-pattern = \"*" +
                              row.extension + "\"\n" + row.configuration);
    return linesOf(runCli({"verify", "-f", "user", "../suite"}, FormatCatalogue::standard()).out);
  }

  TempWorkspace m_workspace;
};

TEST_F(CliUserFormats, EachComparisonPairsAndReportsAsTheBuiltInEnginesDo) {
  // Both "%s" stand for the row's extension and are replaced per row.
  const std::string pair = "../suite/app/Masters/USER/Run%s vs ../webcontent/bi/v5DebugUSER/Run%s";
  const std::string schema =
      R"xml(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">
  <xs:element name="a" type="xs:int"/>
</xs:schema>
)xml";
  m_workspace.writeFile("schemas/t.xsd", schema);
  // The script exits 0 when cmp finds the files equal. Otherwise it writes its reason on standard
  // error and exits 1, which the run reports as the difference.
  m_workspace.writeFile("same.sh",
                        "#!/bin/sh\ncmp -s \"$1\" \"$2\" && exit 0\necho files differ >&2\nexit 1\n");
  // Sets owner read, write and execute so the script can run; the other permission bits are
  // cleared.
  fs::permissions("same.sh", fs::perms::owner_all);
  // Serves pair after pair, printing on standard error, which never reaches the console.
  m_workspace.writeFile("serve.sh",
                        "#!/bin/sh\n[ \"$1\" = --serve ] || exit 9\nwhile IFS= read -r request; do\n"
                        "  echo 'noise \033[2J on standard error' >&2\n"
                        "  printf '%s\\n' '{\"status\": 1, \"reason\": \"served: files differ\"}'\ndone\n");
  fs::permissions("serve.sh", fs::perms::owner_all);
  const std::string vmd = wellFormedVmdText();
  const auto grey = [](std::uint32_t, std::uint32_t) { return 0x808080FFu; };
  const std::string picture = pngPicture(3, 4, grey);
  // Same pixel function with another last argument; the row comparing it with picture expects
  // PASS.
  const std::string pictureAnew = pngPicture(3, 4, grey, 0);
  // One pixel, at x 1 and y 2, has a red channel of 0xFF instead of 0x80: a difference of 127 in 1
  // of 3 x 4 = 12 pixels.
  const std::string pictureChanged = pngPicture(
      3, 4, [](std::uint32_t x, std::uint32_t y) { return x == 1 && y == 2 ? 0xFF8080FFu : 0x808080FFu; });
  std::string vmdFourMorePageOuts = vmd;
  // "Page Outs: 5" is 12 characters long; the output now has 4 more page outs than the master.
  vmdFourMorePageOuts.replace(vmd.find("Page Outs: 5"), 12, "Page Outs: 9");

  const Row rows[] = {
      {"NumbersWithinTheFilesTolerance", ".log",
       "comparison = \"numbers\"\n[tolerances]\nsignificant-digits = 6\n", "t=1.234567 s\n",
       "took 1.2345672 seconds\n", "PASS  user  " + pair},
      {"NumbersBeyondTheFormatsOwnTolerance", ".log",
       "comparison = \"numbers\"\nsignificant-digits = 8\n[tolerances]\nsignificant-digits = 6\n",
       "t=1.234567 s\n", "t=1.2345672 s\n",
       "FAIL  user  " + pair +
           ": contents differ: number 1, master line 1:3, actual line 1:3: 1.234567 vs 1.2345672 differ by "
           "2e-07, more than the tolerance 1e-08 at 8 significant digits"},
      {"TextWithARuleOfTheFile", ".txt",
       "comparison = \"text\"\n[[rules]]\nname = \"clock\"\npattern = '\\d\\d:\\d\\d'\nformats = "
       "[\"user\"]\n",
       "run at 10:00\n", "run at 11:30\n", "PASS  user  " + pair},
      {"TextWithABuiltInRuleByName", ".txt", "comparison = \"text\"\nrules = [\"id-attribute\"]\n",
       "<p id=\"r1\">a</p>\n", "<p id=\"r7\">a</p>\n", "PASS  user  " + pair},
      {"TextWithoutTheRule", ".txt", "comparison = \"text\"\n", "run at 10:00\n", "run at 11:30\n",
       "FAIL  user  " + pair + ": contents differ: master line 1:9, actual line 1:9"},
      {"BytesKeepCarriageReturns", ".dat", "comparison = \"bytes\"\n", "a\r\n", "a\n",
       "FAIL  user  " + pair + ": contents differ: master line 1:2, actual line 1:2"},
      {"XmlWellFormed", ".xml", "comparison = \"xml-well-formed\"\n", "<a/>", "<a>",
       "FAIL  user  ../webcontent/bi/v5DebugUSER/Run.xml vs ../webcontent/bi/v5DebugUSER/Run.xml: not "
       "equivalent"},
      {"XmlValidAgainstTheSchema", ".xml",
       "comparison = \"xml-schema\"\nschema = \"schemas/t.xsd\"\nschema-namespace = \"urn:t\"\n",
       "<a xmlns=\"urn:t\">5</a>", "<a xmlns=\"urn:t\">5</a>", "PASS  user  " + pair},
      {"XmlInvalidAgainstTheSchema", ".xml",
       "comparison = \"xml-schema\"\nschema = \"schemas/t.xsd\"\nschema-namespace = \"urn:t\"\n",
       "<a xmlns=\"urn:t\">5</a>", "<a xmlns=\"urn:t\">five</a>",
       "FAIL  user  ../webcontent/bi/v5DebugUSER/Run.xml vs ../webcontent/bi/v5DebugUSER/Run.xml: not "
       "equivalent"},
      {"VmdWithinTheFilesTolerance", ".vmd", "comparison = \"vmd\"\n[tolerances]\nvmd-page-outs = 4\n", vmd,
       vmdFourMorePageOuts, "PASS  user  " + pair},
      {"VmdBeyondTheBuiltInTolerance", ".vmd", "comparison = \"vmd\"\n", vmd, vmdFourMorePageOuts,
       "FAIL  user  " + pair + ": contents differ: page outs 5 vs 9 (tolerance 2)"},
      {"ScriptSaysEqual", ".bin", "comparison = \"script\"\nscript = [\"./same.sh\"]\n", "x", "x",
       "PASS  user  " + pair},
      {"ScriptSaysDifferent", ".bin", "comparison = \"script\"\nscript = [\"./same.sh\"]\n", "x", "y",
       "FAIL  user  " + pair + ": contents differ: files differ"},
      {"ServedScriptSaysDifferent", ".bin",
       "comparison = \"script\"\nscript = [\"./serve.sh\"]\nserve = true\n", "x", "y",
       "FAIL  user  " + pair + ": contents differ: served: files differ"},
      {"SameBytesPassWithoutTheScript", ".bin",
       "comparison = \"script\"\nscript = [\"./serve.sh\"]\nserve = true\n", "x", "x", "PASS  user  " + pair},
      {"PixelsOfAPictureEncodedAnew", ".png", "comparison = \"pixels\"\n", picture, pictureAnew,
       "PASS  user  " + pair},
      {"PixelsThatDiffer", ".png", "comparison = \"pixels\"\n", picture, pictureChanged,
       "FAIL  user  " + pair +
           ": contents differ: 1 of 12 pixels differ (max 127), within x 1\u20131, y 2\u20132"},
      {"PixelsWithinTheFilesTolerances", ".png",
       "comparison = \"pixels\"\nchannel-tolerance = 126\nmax-differing-pixels = \"8.4%\"\n", picture,
       pictureChanged, "PASS  user  " + pair},
      {"PixelsOfNoPicture", ".png", "comparison = \"pixels\"\n", picture, "GIF89a and more",
       "ERROR  user  " + pair +
           ": could not compare: the actual output is not a PNG that can be decoded: end of stream"},
      {"JsonWithKeysInAnotherOrderAndARedaction", ".json",
       "comparison = \"json\"\nredact = [\"**/generated\"]\n", R"({"a":1,"meta":{"generated":"10:00"}})",
       R"({"meta":{"generated":"11:30"},"a":1.0})", "PASS  user  " + pair},
      {"JsonNumbersBeyondTheFilesTolerance", ".json",
       "comparison = \"json\"\n[tolerances]\nsignificant-digits = 3\n", R"({"rows":[{"amount":1523.4}]})",
       R"({"rows":[{"amount":1524.9}]})",
       "FAIL  user  " + pair + ": contents differ: /rows/0/amount: 1523.4 vs 1524.9"},
      {"JsonThatDoesNotParse", ".json", "comparison = \"json\"\n", "{}", "{\"a\":}",
       "ERROR  user  " + pair +
           ": could not compare: the actual output is not JSON: parse error at line 1, column 6: syntax "
           "error while "
           "parsing value - unexpected '}'; expected '[', '{', or a literal"},
      {"CsvWithAnIgnoredColumn", ".csv",
       "comparison = \"csv\"\nheader = true\nignore-columns = [\"Printed\"]\n",
       "Region,Printed\nNorth,10:00\n", "Region,Printed\nNorth,11:30\n", "PASS  user  " + pair},
      {"CsvCellThatDiffers", ".csv", "comparison = \"csv\"\nheader = true\n",
       "Region,Revenue\nNorth,\"773,150\"\n", "Region,Revenue\nNorth,\"773,510\"\n",
       "FAIL  user  " + pair + ": contents differ: row 2, column \"Revenue\" (2): 773,150 vs 773,510"},
      {"CsvWithAnUnclosedQuote", ".csv", "comparison = \"csv\"\n", "a\n", "\"a\n",
       "ERROR  user  " + pair +
           ": could not compare: the actual output is not CSV: line 2: a quoted cell is not closed at the "
           "end"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string expected = row.result;
    // Replaces every "%s", both sides of the pair.
    for (std::string::size_type at; (at = expected.find("%s")) != std::string::npos;)
      expected.replace(at, 2, row.extension);
    // The result's line, after the parser's messages of an XML engine.
    const std::vector<std::string> lines = verify(row);
    // XML engines may print parser messages first, so the result is the first line that starts
    // with PASS, FAIL or ERROR; rfind(..., 0) == 0 is a prefix test.
    const auto result = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("PASS", 0) == 0 || line.rfind("FAIL", 0) == 0 || line.rfind("ERROR", 0) == 0;
    });
    // ASSERT ends the whole test here, so the rows after it go unchecked.
    ASSERT_NE(result, lines.end());
    EXPECT_EQ(*result, expected);
  }
}

// A numbers comparison that fails names its numbers, and the output can be
// accepted as the new master like any other difference in contents.
TEST_F(CliUserFormats, ANumbersFailureSaysWhyAndCanBeAccepted) {
  const std::string pair = "../suite/app/Masters/USER/Run.log vs ../webcontent/bi/v5DebugUSER/Run.log";
  const struct {
    const char* name;
    std::string actual;
    std::string reason;
  } rows[] = {
      {"a value beyond the tolerance", "total 1524.9 EUR\n",
       "number 1, master line 1:7, actual line 1:7: 1523.4 vs 1524.9 differ by 1.5, more than the tolerance "
       "1 "
       "at 3 significant digits"},
      {"a number more", "total 1523.4 EUR in 2 parts\n",
       "master has 1 number, actual 2: actual's number 2, 2 at line 1:21, has no counterpart"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The result field is not used; verify returns every line and the expectation is built below.
    const Row format{
        row.name,   ".log", "comparison = \"numbers\"\nsignificant-digits = 3\n", "total 1523.4 EUR\n",
        row.actual, ""};
    EXPECT_EQ(verify(format),
              (std::vector<std::string>{"FAIL  user  " + pair + ": contents differ: " + row.reason,
                                        "0 passed, 1 failed"}));

    // Runs again over the files verify left behind, now with --accept, which replaces the master
    // with the output.
    const CliRun accepted =
        runCli({"verify", "-f", "user", "--accept", "../suite"}, FormatCatalogue::standard());
    EXPECT_EQ(accepted.err, "");
    EXPECT_NE(accepted.out.find("accepted ../suite/app/Masters/USER/Run.log"), std::string::npos)
        << accepted.out;
    // The master now holds the output's bytes, whichever reason made the pair fail.
    EXPECT_EQ(m_workspace.readFile("../suite/app/Masters/USER/Run.log"), row.actual);
  }
}

TEST_F(CliUserFormats, FormatsListsThemAfterTheBuiltInOnes) {
  m_workspace.writeFile("mxdiff.toml",
                        "[[formats]]\nname = \"app-log\"\noutput-folder-type = \"v5DebugLOG\"\n"
                        "file-pattern = \"*.log\"\ncomparison = \"numbers\"\n");
  const CliRun formats = runCli({"formats"}, FormatCatalogue::standard());
  ASSERT_EQ(formats.status, 0) << formats.err;
  const std::vector<std::string> lines = linesOf(formats.out);
  // One line more than a format per row is what the later test sees with no format added; the
  // second extra line is the user's format, which comes last.
  EXPECT_EQ(lines.size(), FormatCatalogue::standard().rows().size() + 2);
  EXPECT_EQ(lines.back().substr(0, lines.back().find(' ')), "app-log");
  EXPECT_NE(lines.back().find("MxDiffNumbersFileEngine"), std::string::npos) << lines.back();
  // The last blank-separated word is the output folder type.
  EXPECT_EQ(lines.back().substr(lines.back().rfind(' ') + 1), "v5DebugLOG");
}

// A built-in format given a comparison that reads the data keeps its folders
// and its place; its byte comparison, meanwhile, says when only the encoding
// of a picture differs. `mxdiff formats` and `mxdiff config` show the change.
TEST_F(CliConfigurationDemo, BuiltInFormatsGivenAComparisonThatReadsTheData) {
  // Both pictures get the same pixels from this function and differ only in the last argument
  // passed to pngPicture.
  const auto pixel = [](std::uint32_t x, std::uint32_t y) { return 0x20406080u + x * 3 + y * 5; };
  m_workspace.writeFile("../suite/sales/Masters/RegionalSales_chart1.png", pngPicture(48, 40, pixel, 9));
  m_workspace.writeFile("../webcontent/bi/v5DebugHTML/RegionalSales_chart1.png",
                        pngPicture(48, 40, pixel, 1));
  std::string csv = m_workspace.readFile("../webcontent/bi/v5DebugCSV/RegionalSales.csv");
  // Changes the first 271300 in the output only, so the csv pair differs in one cell.
  csv.replace(csv.find("271300"), 6, "271400");
  m_workspace.writeFile("../webcontent/bi/v5DebugCSV/RegionalSales.csv", csv);
  const std::vector<std::string> arguments = {"verify", "-f", "html-png,csv",
                                              "../suite/sales/RegionalSales.spec"};
  const std::string chart =
      "html-png ../suite/sales/Masters/RegionalSales_chart1.png vs "
      "../webcontent/bi/v5DebugHTML/RegionalSales_chart1.png";
  const std::string table =
      "csv ../suite/sales/Masters/CSV/RegionalSales.csv vs ../webcontent/bi/v5DebugCSV/RegionalSales.csv";

  // With the built-in byte comparisons, both pairs fail. The picture's failure says that its
  // pixels are identical and names the setting that would compare them.
  const CliRun bytes = run(arguments);
  EXPECT_EQ(resultLines(bytes.out),
            (std::vector<std::string>{
                "FAIL " + table + ": contents differ: master line 3:17, actual line 3:17",
                "FAIL " + chart + ": contents differ: pixels identical: set comparison = \"pixels\""}));

  // Gives two built-in formats a comparison that reads the data; they keep their folders, so the
  // same pairs are compared.
  m_workspace.writeFile("mxdiff.toml",
                        "[[formats]]\nname = \"html-png\"\ncomparison = \"pixels\"\n\n"
                        "[[formats]]\nname = \"csv\"\ncomparison = \"csv\"\nheader = true\n");
  const CliRun data = run(arguments);
  EXPECT_EQ(resultLines(data.out),
            (std::vector<std::string>{
                "FAIL " + table + ": contents differ: row 3, column \"Q2\" (3): 271300 vs 271400",
                "PASS " + chart}));

  const std::vector<std::string> formats = linesOf(run({"formats"}).out);
  // Only the comparisons change; no row is added to `mxdiff formats`.
  EXPECT_EQ(formats.size(), FormatCatalogue::standard().rows().size() + 1) << "no format added";
  // The columns of a row, blanks between them collapsed.
  const auto rowOf = [&](const std::string& name) {
    // Takes the first line that starts with the name and a blank, then joins its words with single
    // blanks.
    const std::string line = *std::find_if(formats.begin(), formats.end(), [&](const std::string& row) {
      return row.rfind(name + " ", 0) == 0;
    });
    std::istringstream words(line);
    std::string word;
    std::string columns;
    while (words >> word) columns += (columns.empty() ? "" : " ") + word;
    return columns;
  };
  EXPECT_EQ(rowOf("html-png"), "html-png MxDiffPixelsFileEngine pixels v5DebugHTML");
  EXPECT_EQ(rowOf("csv"), "csv MxDiffCsvCellsFileEngine csv v5DebugCSV");
  // json is not named in the file and keeps its byte comparison.
  EXPECT_EQ(rowOf("json"), "json MxDiffJsonFileEngine bytes v5DebugJSON");

  const CliRun printed = run({"config"});
  // The printed [[formats]] table shows its keys in alphabetical order, not in the file's order.
  EXPECT_NE(printed.out.find("[[formats]]\ncomparison = 'csv'\nheader = true\nname = 'csv'\n"),
            std::string::npos)
      << printed.out;
  m_workspace.writeFile("printed.toml", printed.out);
  const CliRun reread = run({"config", "--config", "printed.toml"});
  EXPECT_EQ(reread.out.substr(reread.out.find('\n')), printed.out.substr(printed.out.find('\n')));
}

// Runs the real executable named by MXDIFF_EXE over a copy of the demo. A run whose formats come
// from the demo's mxdiff.toml must give the same result lines as one that names all eight formats
// with -f, for one process and for two.
TEST(CliConfigurationDemoRun, APlainRunChecksWhatTheFileNamesForEachTestAsTheDemoDoes) {
  const char* executable = std::getenv("MXDIFF_EXE");
  ASSERT_NE(executable, nullptr);
  TempWorkspace workspace;
  fs::copy(kExamples, "../examples", fs::copy_options::recursive);  // follows the links to the scripts
  // -C points into the copied demo, so its mxdiff.toml and scripts are found relative to that run
  // folder.
  const std::vector<std::string> common = {"verify", "-C", "../examples/workspace/run", "--python",
                                           "/usr/bin/python3"};
  auto withArguments = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = common;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };

  const Finished named = runExecutable(
      executable, withArguments({"-f", "html,html-png,mht,csv,vmd,layout-data,pdf,xlsx", "../suite"}));
  // The named run fails on purpose: the demo holds one pair that differs.
  ASSERT_EQ(named.status, 1) << named.out << named.err;
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    const Finished plain = runExecutable(executable, withArguments({"-j", jobs, "../suite"}));
    EXPECT_EQ(plain.status, 1) << plain.err;
    // Both runs must print the same result lines, so the file's per-test formats select what -f
    // selected.
    EXPECT_EQ(resultLines(plain.out), resultLines(named.out));
    EXPECT_EQ(linesOf(plain.out).back(), "8 passed, 1 failed");
  }
}

}  // namespace
