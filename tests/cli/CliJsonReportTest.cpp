// The JSON report (--json), read back with nlohmann: every field of a result
// of each kind, the run's description and counts, names that are not UTF-8,
// and the same document from worker processes. Where the report may be
// written is tested with the other reports in CliReportFilesTest.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "CliRun.h"
#include "FakeFormats.h"
#include "cli/config/FileEngineFactory.h"
#include "mxdiff/mxdiff.h"
#include "review/JsonText.h"
#include "support/FakeInterpreter.h"
#include "support/TempWorkspace.h"

using Json = nlohmann::json;

namespace {

// Output folders of the text and cgs formats; writePair puts each actual output here under its
// master's file name, so "Masters/Pass.txt" is checked against
// "../webcontent/bi/v5DebugTXT/Pass.txt".
const char* const kTextOutputs = "../webcontent/bi/v5DebugTXT/";
const char* const kCgsOutputs = "../webcontent/bi/v5DebugCGS/";

class CliJsonReport : public testing::Test {
 protected:
  // rows() reads m_log, which is declared before m_catalogue and so is already constructed when
  // this initializer runs.
  CliJsonReport() : m_catalogue(rows()) {}

  /// The fake formats "text" and "cgs", the PDF engine (its script run by a
  /// fake interpreter) and the library's CSV engine, which finds new outputs.
  std::vector<mxcli::FormatRow> rows() {
    // Only the first and third fake rows are taken; with the pdf and csv rows they make the four
    // formats that "-f text,cgs,pdf,csv" names in the first test.
    const std::vector<mxcli::FormatRow> fakes = fakeFormatRows(m_log);
    return {fakes[0],
            fakes[2],
            {"pdf", MX_OUTPUT_PDF, "MxDiffPdfFileEngine", mxcli::subFolderEngine<MxDiffPdfFileEngine>()},
            *mxcli::FormatCatalogue::standard().find("csv")};
  }

  /// Writes the test "<area>/<name>".
  void writeTest(const std::string& test) const {
    // The test is just the .spec file below ../suite: writeTest("a/Pass") writes
    // "../suite/a/Pass.spec".
    m_workspace.writeFile("../suite/" + test + ".spec", "a report\n");
  }
  /// Writes `test`, its master at `master` below the test's folder and, unless null, its output in
  /// `outputFolder`.
  void writePair(const std::string& test, const std::string& master, const std::string& outputFolder,
                 const std::string& masterText, const char* actualText) const {
    writeTest(test);
    // The area is the text before the first slash: "b/Differs" gives "b", so the master lands at
    // "../suite/b/Masters/Differs.cgs".
    const std::string area = test.substr(0, test.find('/'));
    m_workspace.writeFile("../suite/" + area + "/" + master, masterText);
    // Only the master's file name is kept: "Masters/PDF/Script.pdf" becomes "Script.pdf" in
    // outputFolder. A null actualText writes no output, which is how d/NoActual becomes
    // missing-actual.
    if (actualText) m_workspace.writeFile(outputFolder + master.substr(master.rfind('/') + 1), actualText);
  }

  /// A test of each kind of result.
  void writeSuiteOfEveryKind() const {
    writePair("a/Pass", "Masters/Pass.txt", kTextOutputs, "same", "same");
    writePair("b/Differs", "Masters/Differs.cgs", kCgsOutputs, "abc", "abd");
    // The texts first differ at index 6 ('2' against '5' in "1,250" and "1,520"), which is the
    // position the expected row gives for this fail-normalized result.
    writePair("c/Normalized", "Masters/Normalized.txt", kTextOutputs, "<td>1,250</td>\n", "<td>1,520</td>\n");
    writePair("d/NoActual", "Masters/NoActual.cgs", kCgsOutputs, "abc", nullptr);
    // The marker contents UNREADABLE, INVALID and THROW lead, as the expected table shows, to
    // missing-master, not-equivalent and engine-error.
    writePair("e/Unreadable", "Masters/Unreadable.cgs", kCgsOutputs, "UNREADABLE", "abc");
    writePair("f/Invalid", "Masters/Invalid.cgs", kCgsOutputs, "abc", "INVALID");
    writePair("g/Broken", "Masters/Broken.txt", kTextOutputs, "abc", "THROW");
    // A test with no master at all gives one no-masters result whose format is null.
    writeTest("h/NoMasters");
    // The PDF engine runs its script through m_interpreter, which exits with status 2, so this
    // pair ends as an error carrying the script's message.
    writePair("i/Script", "Masters/PDF/Script.pdf", "../webcontent/bi/v5DebugPDF/", "%PDF m\n", "%PDF a\n");
    writePair("j/Fresh", "Masters/CSV/Fresh.csv", "../webcontent/bi/v5DebugCSV/", "1,2\n", "1,2\n");
    // No master matches Fresh_2.csv, so the CSV engine reports it as a new output after j/Fresh's
    // pass.
    m_workspace.writeFile("../webcontent/bi/v5DebugCSV/Fresh_2.csv", "3,4\n");
  }

  CliRun verify(const std::vector<std::string>& arguments) {
    std::vector<std::string> line = {"verify"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    // The "verify" subcommand is put first and the fixture's own catalogue is used, so only the
    // four formats from rows() exist.
    return runCli(line, m_catalogue);
  }

  // Json::parse throws on text that is not valid JSON, so a malformed report fails the test with
  // an exception.
  Json readReport(const std::string& path) const { return Json::parse(m_workspace.readFile(path)); }

  TempWorkspace m_workspace{"root/run"};  // the PDF script's path "../../src/..." stays inside it
  std::vector<std::string> m_log;
  mxcli::FormatCatalogue m_catalogue;
  // The PDF script reports that it could not read its files.
  const FakeInterpreter m_interpreter{m_workspace, "echo 'cannot read' >&2; exit 2"};
};

/// A string field, or "null".
std::string textOf(const Json& value) { return value.is_null() ? "null" : value.get<std::string>(); }

TEST_F(CliJsonReport, EveryResultIsAnObjectOfItsKindInConsoleOrder) {
  writeSuiteOfEveryKind();
  const std::vector<std::string> arguments = {"-f", "text,cgs,pdf,csv", "--json", "../results.json",
                                              "../suite"};
  const CliRun run = verify(arguments);
  // Exit status 1 means the run completed but some results failed; a message on standard error is
  // shown if it did not.
  ASSERT_EQ(run.status, 1) << run.err;

  const Json report = readReport("../results.json");
  EXPECT_EQ(report["format"], "mxdiff-results");
  EXPECT_EQ(report["version"], 1);
  const struct {
    std::string test;
    std::string format;
    std::string kind;
    std::string master;
    std::string actual;
    std::string reason;
    std::string position;
  } expected[] = {
      {"a/Pass", "text", "pass", "a/Masters/Pass.txt", "v5DebugTXT/Pass.txt", "null", "null"},
      {"b/Differs", "cgs", "fail", "b/Masters/Differs.cgs", "v5DebugCGS/Differs.cgs", "null", "null"},
      {"c/Normalized", "text", "fail-normalized", "c/Masters/Normalized.txt", "v5DebugTXT/Normalized.txt",
       "null", "6"},
      {"d/NoActual", "cgs", "missing-actual", "d/Masters/NoActual.cgs", "v5DebugCGS/NoActual.cgs", "null",
       "null"},
      {"e/Unreadable", "cgs", "missing-master", "e/Masters/Unreadable.cgs", "v5DebugCGS/Unreadable.cgs",
       "null", "null"},
      // Validation names the output as its own master.
      {"f/Invalid", "cgs", "not-equivalent", "v5DebugCGS/Invalid.cgs", "v5DebugCGS/Invalid.cgs", "null",
       "null"},
      {"g/Broken", "text", "engine-error", "null", "null",
       "fake engine failure on ../webcontent/bi/v5DebugTXT/Broken.txt", "null"},
      {"h/NoMasters", "null", "no-masters", "null", "null", "null", "null"},
      {"i/Script", "pdf", "error", "i/Masters/PDF/Script.pdf", "v5DebugPDF/Script.pdf",
       "the script ended with status 2: cannot read", "null"},
      {"j/Fresh", "csv", "pass", "j/Masters/CSV/Fresh.csv", "v5DebugCSV/Fresh.csv", "null", "null"},
      {"j/Fresh", "csv", "new", "j/Masters/CSV/Fresh_2.csv", "v5DebugCSV/Fresh_2.csv", "null", "null"},
  };
  const Json& results = report["results"];
  // Asserted so that expected[index] below stays in range; the whole list is dumped when the
  // counts differ.
  ASSERT_EQ(results.size(), std::size(expected)) << results.dump(2);
  // Paths below the suite or the output folders are shown from there, to keep the table short.
  const auto shortened = [](const Json& value) {
    std::string text = textOf(value);
    // rfind(prefix, 0) == 0 is a starts-with test, and at most one of the two prefixes can match.
    for (const std::string prefix : {"../suite/", "../webcontent/bi/"}) {
      if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    }
    return text;
  };
  for (std::size_t index = 0; index < results.size(); ++index) {
    const Json& result = results[index];
    const auto& row = expected[index];
    SCOPED_TRACE(result.dump());
    EXPECT_EQ(result["test"], "../suite/" + row.test + ".spec");
    EXPECT_EQ(textOf(result["format"]), row.format);
    EXPECT_EQ(result["kind"], row.kind);
    EXPECT_EQ(shortened(result["master"]), row.master);
    EXPECT_EQ(shortened(result["actual"]), row.actual);
    EXPECT_EQ(textOf(result["reason"]), row.reason);
    // dump() lets a null position compare as "null" and the number 6 as "6".
    EXPECT_EQ(result["position"].dump(), row.position);
    // Only engine-error results carry a detail; every other kind has a null one.
    EXPECT_EQ(result["detail"].is_null(), row.kind != "engine-error");
  }

  const Json& described = report["run"];
  // The recorded command line starts with the program name, then the subcommand, then the
  // arguments exactly as given.
  std::vector<std::string> commandLine = {"mxdiff", "verify"};
  commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
  EXPECT_EQ(described["command_line"].get<std::vector<std::string>>(), commandLine);
  EXPECT_EQ(described["suite_roots"].get<std::vector<std::string>>(), std::vector<std::string>{"../suite"});
  EXPECT_TRUE(described["shard"].is_null());
  // The start time is UTC to the second, written as "YYYY-MM-DDThh:mm:ssZ".
  EXPECT_TRUE(std::regex_match(described["start_time"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
      << described["start_time"];
  EXPECT_GE(described["duration_seconds"].get<double>(), 0.0);
  const Json& byKind = described["counts"]["by_kind"];
  // Eleven kinds are always present; not-run below is checked at zero.
  EXPECT_EQ(byKind.size(), 11u) << "every kind is counted, also when none occurs";
  const std::pair<const char*, int> kindCounts[] = {
      {"pass", 2}, {"fail-normalized", 1}, {"no-masters", 1}, {"new", 1}, {"not-run", 0}};
  for (const auto& [kind, count] : kindCounts) EXPECT_EQ(byKind[kind], count) << kind;
  const Json& byFormat = described["counts"]["by_format"];
  // There is one entry for each format named by -f, each holding every kind, so cgs has a pass
  // count of 0.
  EXPECT_EQ(byFormat.size(), 4u);
  EXPECT_EQ(byFormat["cgs"]["missing-master"], 1);
  EXPECT_EQ(byFormat["cgs"]["pass"], 0);
  EXPECT_EQ(byFormat["pdf"]["error"], 1);
  EXPECT_EQ(byFormat["csv"]["new"], 1);
}

TEST_F(CliJsonReport, ShardIsDescribedAndOnlyItsTestsAreResults) {
  writeSuiteOfEveryKind();
  // Only the cgs format is selected, so this shard is compared through the cgs engine alone.
  const CliRun run = verify({"-f", "cgs", "--shard", "2/3", "--json", "../results.json", "../suite"});
  ASSERT_EQ(run.status, 1) << run.err;

  const Json report = readReport("../results.json");
  EXPECT_EQ(report["run"]["shard"], "2/3");
  std::vector<std::string> tests;
  for (const Json& result : report["results"])
    tests.push_back(result["test"].get<std::string>() + " " + result["kind"].get<std::string>());
  // Tests 2, 5 and 8 of the ten, in sorted order: a failure, a missing master and a test without masters.
  EXPECT_EQ(tests, (std::vector<std::string>{"../suite/b/Differs.spec fail",
                                             "../suite/e/Unreadable.spec missing-master",
                                             "../suite/h/NoMasters.spec no-masters"}));
}

TEST_F(CliJsonReport, WorkerProcessesGiveTheSameReportButForTimings) {
  writeSuiteOfEveryKind();
  const auto reportOf = [&](const char* jobs) {
    const CliRun run = verify({"-j", jobs, "--json", "../results.json", "../suite"});
    EXPECT_EQ(run.status, 1) << run.err;
    Json report = readReport("../results.json");
    // These fields legitimately differ between the two runs (the -j argument, the clock). Each is
    // required to exist and is then removed before the comparison.
    for (const char* varying : {"command_line", "accept_command", "start_time", "duration_seconds"}) {
      EXPECT_TRUE(report["run"].contains(varying)) << varying;
      report["run"].erase(varying);
    }
    return report;
  };

  const Json one = reportOf("1");
  const Json three = reportOf("3");
  // Without -f the run still gives the eleven results of the first test.
  EXPECT_EQ(one["results"].size(), 11u);
  EXPECT_EQ(one, three) << "one process:\n" << one.dump(2) << "\nthree:\n" << three.dump(2);
}

TEST_F(CliJsonReport, NamesThatAreNotUtf8GiveValidJsonThatKeepsEveryByte) {
  const std::string name = "Name\x01\xff\\x41 caf\xc3\xa9";
  // The name holds a control byte, a byte that cannot start UTF-8, a literal backslash sequence
  // and a valid two-byte UTF-8 character.
  writePair("odd/" + name, "Masters/" + name + ".cgs", kCgsOutputs, "abc", "abd");

  const CliRun run = verify({"-f", "cgs", "--json", "../results.json", "../suite"});
  ASSERT_EQ(run.status, 1) << run.err;

  // The parser refuses text that is not UTF-8.
  const Json report = readReport("../results.json");
  // Asserted first so that the [0] lookups below cannot run on an empty array.
  ASSERT_EQ(report["results"].size(), 1u);
  // The control byte and the valid UTF-8 pair are kept as they are, the invalid byte becomes the
  // text "\xFF", and the literal backslash is doubled, so the escapes cannot be confused with real
  // bytes.
  const std::string shown = "Name\x01\\xFF\\\\x41 caf\xc3\xa9";
  EXPECT_EQ(report["results"][0]["test"], "../suite/odd/" + shown + ".spec");
  EXPECT_EQ(report["results"][0]["master"], "../suite/odd/Masters/" + shown + ".cgs");
  // The command line is serialized as well, and here it ends with the suite root.
  EXPECT_EQ(report["run"]["command_line"].back(), "../suite");
}

TEST(CliJsonText, EscapesBackslashesNulAndBytesThatAreNotUtf8) {
  const struct {
    std::string text;
    std::string expected;
  } rows[] = {
      {"plain \"text\" <&>", "plain \"text\" <&>"},
      {"back\\slash \\x41", "back\\\\slash \\\\x41"},
      {std::string("nul\0 tab\t line\n bell\x07", 21), "nul\\x00 tab\t line\n bell\x07"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\x85",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\x85"},
      {"latin1 caf\xe9!", "latin1 caf\\xE9!"},
      {"cut \xe2\x82", "cut \\xE2\\x82"},
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
      {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
      {"beyond \xf4\x90\x80\x80", "beyond \\xF4\\x90\\x80\\x80"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expected);
    const std::string safe = mxcli::jsonSafeText(row.text);
    EXPECT_EQ(safe, row.expected);
    // nlohmann's dump() throws on invalid UTF-8 by default, so this checks that the escaped text
    // is always valid UTF-8.
    EXPECT_NO_THROW(static_cast<void>(Json(safe).dump())) << "not valid UTF-8";
  }
}

}  // namespace
