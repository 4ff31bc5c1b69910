// The JUnit report: parsed back with Xerces to prove it is well-formed, with
// its counts, test cases, failure kinds and paths; valid against the schema CI
// servers use with every kind of result; times, timestamps, host and file as
// CI servers read them, class names that do not depend on where the suite
// lies, and messages that say why and where; and the XML escaping of markup,
// control bytes and bytes that are not UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include "CliRun.h"
#include "FakeFormats.h"
#include "JUnitSchema.h"
#include "cli/report/JUnitReport.h"
#include "cli/report/XmlText.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;
using namespace xercesc;
using mxcli::DiffExcerpt;
using mxcli::FirstDifference;
using mxcli::JUnitReport;
using mxcli::NewOutputPolicy;
using mxcli::ResultKind;
using mxcli::ResultRecord;
using mxcli::TestOutcome;

namespace {

// Copies the text into a std::string before the Xerces buffer is released, so the result stays
// valid and the buffer does not leak.
std::string narrow(const XMLCh* text) {
  char* transcoded = XMLString::transcode(text);
  std::string result = transcoded;
  XMLString::release(&transcoded);
  return result;
}

// A DOM attribute that is absent reads back as an empty string, so a test that expects "" also
// passes when the report leaves the attribute out.
std::string attribute(const DOMElement* element, const char* name) {
  XMLCh* wide = XMLString::transcode(name);
  std::string value = narrow(element->getAttribute(wide));
  XMLString::release(&wide);
  return value;
}

// The list is copied in document order, so indexes into the result follow the order in which the
// report writes its elements; the pointers belong to the document and last only as long as the
// XmlFile that parsed it.
std::vector<const DOMElement*> elements(const DOMDocument* document, const char* tag) {
  XMLCh* wide = XMLString::transcode(tag);
  DOMNodeList* nodes = document->getElementsByTagName(wide);
  XMLString::release(&wide);
  std::vector<const DOMElement*> found;
  for (XMLSize_t index = 0; index < nodes->getLength(); ++index) {
    found.push_back(static_cast<const DOMElement*>(nodes->item(index)));
  }
  return found;
}

/// Parses a file with Xerces; any error fails the test through the exception.
class XmlFile {
 public:
  // The handler is installed before parse so that every parse error reaches it, and a report that
  // is not well-formed fails the test at construction.
  explicit XmlFile(const std::string& path) {
    m_parser.setErrorHandler(&m_errors);
    m_parser.parse(path.c_str());
  }
  // The document belongs to the parser, so elements taken from it are valid only while this
  // XmlFile lives.
  const DOMDocument* document() const { return m_parser.getDocument(); }

 private:
  HandlerBase m_errors;  // throws on every error
  // Mutable so that the const accessor can call the parser.
  mutable XercesDOMParser m_parser;
};

class CliJUnit : public testing::Test {
 protected:
  // Xerces has to be initialized before any parser exists and terminated once after the suite, so
  // every XmlFile must be built and destroyed inside a test.
  static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
  static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }

  // The catalogue's fake formats log into m_log, which is declared before m_catalogue so that it
  // is constructed first; keep that order.
  CliJUnit() : m_catalogue(fakeFormatRows(m_log)) {}

  // Puts the spec under ../suite/area, the master under its Masters folder and the actual under
  // ../webcontent/bi/typeName, all beside the workspace; a null actual leaves that file missing.
  void writePair(const std::string& area, const std::string& name, const std::string& extension,
                 const std::string& typeName, const std::string& master, const char* actual) {
    m_workspace.writeFile("../suite/" + area + "/" + name + ".spec", "a report\n");
    m_workspace.writeFile("../suite/" + area + "/Masters/" + name + extension, master);
    if (actual) m_workspace.writeFile("../webcontent/bi/" + typeName + "/" + name + extension, actual);
  }

  TempWorkspace m_workspace;
  std::vector<std::string> m_log;
  mxcli::FormatCatalogue m_catalogue;
};

// Five masters across four tests give one pass (Q1Sales.bin), three failures (Q1Sales.txt differs,
// the R&D actual is missing, the odd name differs) and one error (Broken throws), hence tests 5,
// failures 3, errors 1 and exit status 1.
TEST_F(CliJUnit, ReportIsWellFormedWithOneTestCasePerMaster) {
  // The two texts first differ at the digit after "1". Counted from one, '<' is byte 1 and the
  // differing digit is byte 15, which the failure message below reports.
  writePair("finance", "Q1Sales", ".txt", "v5DebugTXT", "<b>\"total\" & 10\x01</b>",
            "<b>\"total\" & 12\x01</b>");
  writePair("finance", "Q1Sales", ".bin", "v5DebugBIN", "x", "x");
  writePair("hr", "R&D <\"q\">", ".bin", "v5DebugBIN", "x", nullptr);
  writePair("hr", "Broken", ".txt", "v5DebugTXT", "x", "THROW");
  // The control byte and the byte that is not UTF-8 come back in the class name and case name as
  // \x01 and \xFF text.
  writePair("odd", "Name\x01\xff", ".bin", "v5DebugBIN", "x", "y");

  // -f text,bin restricts the run to those two formats; any failure or error gives status 1.
  const CliRun run = runCli({"verify", "-f", "text,bin", "--junit", "../junit.xml", "../suite"}, m_catalogue);
  ASSERT_EQ(run.status, 1) << run.err;

  const XmlFile report("../junit.xml");
  const DOMElement* root = report.document()->getDocumentElement();
  EXPECT_EQ(narrow(root->getTagName()), "testsuites");
  EXPECT_EQ(attribute(root, "tests"), "5");
  EXPECT_EQ(attribute(root, "failures"), "3");
  EXPECT_EQ(attribute(root, "errors"), "1");

  // There is one suite per spec, in sorted path order: finance/Q1Sales, hr/Broken, hr/R&D, odd.
  // That is why the R&D suite is index 2.
  const std::vector<const DOMElement*> suites = elements(report.document(), "testsuite");
  ASSERT_EQ(suites.size(), 4u);
  EXPECT_EQ(attribute(suites[0], "name"), "../suite/finance/Q1Sales.spec");
  EXPECT_EQ(attribute(suites[0], "tests"), "2");
  // The parsed name holds the raw &, < and quotes, so the writer's escaping round-trips through a
  // real XML parser.
  EXPECT_EQ(attribute(suites[2], "name"), "../suite/hr/R&D <\"q\">.spec");

  const std::vector<const DOMElement*> cases = elements(report.document(), "testcase");
  ASSERT_EQ(cases.size(), 5u);
  // A test whose engine failed names its format and "error" in place of an output file.
  const struct {
    std::string className;
    std::string name;
  } expectedCases[] = {
      {"finance.Q1Sales", "text: Q1Sales.txt"},
      {"finance.Q1Sales", "bin: Q1Sales.bin"},
      {"hr.Broken", "text: error"},
      {"hr.R&D <\"q\">", "bin: R&D <\"q\">.bin"},
      {"odd.Name\\x01\\xFF", "bin: Name\\x01\\xFF.bin"},
  };
  for (std::size_t index = 0; index < cases.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(attribute(cases[index], "classname"), expectedCases[index].className);
    EXPECT_EQ(attribute(cases[index], "name"), expectedCases[index].name);
  }

  // The failures come in case order: the normalized text difference, the missing actual, then the
  // plain difference of the odd-named binaries.
  const std::vector<const DOMElement*> failures = elements(report.document(), "failure");
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_EQ(attribute(failures[0], "type"), "contents differ after normalization");
  EXPECT_EQ(attribute(failures[0], "message"),
            "contents differ after normalization: first difference at byte 15 of the normalized texts: "
            "../suite/finance/Masters/Q1Sales.txt vs "
            "../webcontent/bi/v5DebugTXT/Q1Sales.txt");
  // The failure body carries the master excerpt with its control byte written as the four
  // characters \x01.
  EXPECT_NE(narrow(failures[0]->getTextContent()).find("master: <b>\"total\" & 10\\x01</b>"),
            std::string::npos);
  EXPECT_EQ(attribute(failures[1], "type"), "missing actual");
  EXPECT_EQ(attribute(failures[2], "type"), "contents differ");

  const std::vector<const DOMElement*> errors = elements(report.document(), "error");
  ASSERT_EQ(errors.size(), 1u);
  // The error message comes from the exception the fake engine raised for the THROW actual.
  EXPECT_EQ(attribute(errors[0], "message"), "fake engine failure on ../webcontent/bi/v5DebugTXT/Broken.txt");
}

// Writing over an existing report must leave only the new file in the directory: no temporary file
// and no copy of the old one.
TEST_F(CliJUnit, ReplacesAnOldReportWithoutLeavingTemporaryFiles) {
  writePair("a", "Report", ".bin", "v5DebugBIN", "x", "x");
  fs::create_directories("reports");
  m_workspace.writeFile("reports/junit.xml", "old report");

  const CliRun run = runCli({"verify", "--junit", "reports/junit.xml", "../suite"}, m_catalogue);

  EXPECT_EQ(run.status, 0) << run.err;
  const XmlFile report("reports/junit.xml");
  EXPECT_EQ(attribute(report.document()->getDocumentElement(), "tests"), "1");
  // The directory holding only junit.xml shows that no temporary file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("reports"), fs::directory_iterator()), 1);
}

TEST_F(CliJUnit, SuitesAndCasesCarryTimeTimestampHostAndFile) {
  writePair("finance", "Q1Sales", ".txt", "v5DebugTXT", "x", "y");
  writePair("finance", "Q1Sales", ".bin", "v5DebugBIN", "x", "x");
  const auto before = std::chrono::system_clock::now();

  const CliRun run = runCli({"verify", "-f", "text,bin", "--junit", "../junit.xml", "../suite"}, m_catalogue);
  ASSERT_EQ(run.status, 1) << run.err;

  const std::string junit = m_workspace.readFile("../junit.xml");
  // The buffer is zeroed and one byte is held back from gethostname, so the name stays terminated
  // even if it is truncated.
  char host[HOST_NAME_MAX + 1] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const XmlFile report("../junit.xml");
  const std::vector<const DOMElement*> suites = elements(report.document(), "testsuite");
  ASSERT_EQ(suites.size(), 1u);
  EXPECT_EQ(attribute(suites[0], "hostname"), host);
  EXPECT_EQ(attribute(suites[0], "file"), "../suite/finance/Q1Sales.spec");
  // Whole seconds in UTC, without a zone: the start lies within the run.
  const std::string timestamp = attribute(suites[0], "timestamp");
  ASSERT_TRUE(std::regex_match(timestamp, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"))) << timestamp;
  std::tm utc{};
  ASSERT_NE(strptime(timestamp.c_str(), "%Y-%m-%dT%H:%M:%S", &utc), nullptr);
  const auto started = std::chrono::system_clock::from_time_t(timegm(&utc));
  // The timestamp is cut to whole seconds, so the lower bound must be floored too. A run that
  // starts 0.4 s into a second is stamped with that second, which would otherwise compare below
  // `before`.
  EXPECT_LE(std::chrono::floor<std::chrono::seconds>(before), started);
  EXPECT_LE(started, std::chrono::system_clock::now());

  const std::regex seconds(R"(\d+\.\d{3})");
  double sum = 0;
  for (const DOMElement* testCase : elements(report.document(), "testcase")) {
    const std::string time = attribute(testCase, "time");
    EXPECT_TRUE(std::regex_match(time, seconds)) << time;
    sum += std::stod(time);
  }
  // Each case time and the suite time are rounded to milliseconds independently. Two cases off by
  // up to 0.0005 each and a suite off by up to 0.0005 allow at most 0.0015.
  EXPECT_NEAR(std::stod(attribute(suites[0], "time")), sum, 0.0015);
  EXPECT_TRUE(std::regex_match(attribute(report.document()->getDocumentElement(), "time"), seconds));
}

TEST_F(CliJUnit, ClassNamesStayTheSameWhereverTheSuiteLies) {
  writePair("finance/q1", "Sales", ".bin", "v5DebugBIN", "x", "x");
  // The report path is absolute so that -C, which changes the folder relative paths start from,
  // does not move the report.
  const auto classNames = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> line = {"verify", "-f", "bin", "--junit", m_workspace.path() + "/../junit.xml"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    const CliRun run = runCli(line, m_catalogue);
    EXPECT_EQ(run.status, 0) << run.err;
    const XmlFile report(m_workspace.path() + "/../junit.xml");
    std::vector<std::string> names;
    for (const DOMElement* testCase : elements(report.document(), "testcase"))
      names.push_back(attribute(testCase, "classname"));
    return names;
  };
  // Resolved before the symlink exists, this gives the suite's real absolute path; the trailing
  // slash added below must not change the class names.
  const std::string absoluteSuite = fs::canonical("../suite").string();
  // The symlink target "suite" is resolved from the link's own folder, so ../another-checkout
  // points at ../suite under another name.
  fs::create_directory_symlink("suite", "../another-checkout");

  const std::vector<std::string> expected = {"finance.q1.Sales"};
  EXPECT_EQ(classNames({"../suite"}), expected);
  EXPECT_EQ(classNames({absoluteSuite + "/"}), expected);
  EXPECT_EQ(classNames({"../another-checkout"}), expected);
  // With -C the suite is reached as ".", and the class name must still not include it.
  EXPECT_EQ(classNames({"-C", "../suite", "."}), expected);
  // Each test below the root that found it; a test given as a file keeps its name.
  EXPECT_EQ(classNames({"../suite/finance", "../suite/finance/q1/Sales.spec"}),
            (std::vector<std::string>{"q1.Sales", "q1.Sales"}));
  // A test named directly as a file has no folder above it, so its class name is the stem alone.
  EXPECT_EQ(classNames({"../suite/finance/q1/Sales.spec"}), (std::vector<std::string>{"Sales"}));
}

/// A result of the kind, paths named after the kind, and the time it took.
ResultRecord result(ResultKind kind, const std::string& name, double seconds) {
  // Only the fields every kind uses are set; each kind's message fields are filled by the caller.
  ResultRecord record;
  record.format = "html";
  record.kind = kind;
  record.master = "../suite/finance/Masters/" + name + ".html";
  record.actual = "../webcontent/bi/v5DebugHTML/" + name + ".html";
  record.seconds = seconds;
  return record;
}

/// A test of each kind of result, a test without masters and one not verified.
JUnitReport reportOfEveryKind(NewOutputPolicy newOutputs) {
  // An excerpt at offset 0 is reported as byte 1, because the messages count from one.
  ResultRecord normalized = result(ResultKind::ContentsDifferNormalized, "Normalized", 0.25);
  normalized.excerpt = DiffExcerpt{0, "1,250", "1,520", 0};  // the very first byte
  normalized.review.firstDifference = FirstDifference{{12, 24}, {12, 25}};
  ResultRecord differ = result(ResultKind::ContentsDiffer, "Differ", 1.5);
  differ.reason = "page 2: text differs";
  differ.review.firstDifference = FirstDifference{{3, 1}, {3, 1}};
  // Could-not-compare results are written as errors that carry their reason; the 0.0004 s rounds
  // to 0.000 in the case time.
  ResultRecord script = result(ResultKind::CouldNotCompare, "Script", 0.0004);
  script.reason = "python3: No module named 'pypdf'";
  // For an error only errorMessage reaches the message attribute; the markup in it tests escaping.
  ResultRecord error = result(ResultKind::Error, "", 0.002);
  error.errorMessage = "cannot open <file> & give up";
  error.errorDetail = "KELFmFile.cpp(10): open";

  // Nine results, one per kind. With one case for the spec without masters and one per format for
  // the test that was not verified, the report holds 12 test cases. The suite time is 0.125 + 0.25
  // + 1.5 + 0.01 + 0.0004 + 0.002 = 1.8874, written as 1.887.
  TestOutcome everyKind{
      "../suite/finance/Q1Sales.spec",
      {result(ResultKind::Pass, "Pass", 0.125), normalized, differ,
       result(ResultKind::MissingMaster, "NoMaster", 0), result(ResultKind::MissingActual, "NoActual", 0),
       result(ResultKind::NotEquivalent, "Invalid", 0.01), script, error,
       result(ResultKind::NewOutput, "Fresh", 0)},
      std::chrono::system_clock::from_time_t(1772357400)};
  JUnitReport report(newOutputs, {"../suite"});
  report.linkTo("/reports/run/index.html");
  report.add(everyKind);
  report.add(TestOutcome{"../suite/hr/Empty.spec", {}, std::chrono::system_clock::from_time_t(1772357401)});
  // A test that was not verified has no start time, so its suite carries an empty timestamp.
  report.addNotVerified("../suite/hr/Late.spec", {"html", "csv"}, "not verified: stopped by SIGINT");
  return report;
}

// Both policies are checked, because new outputs become failures under Fail and not under Warn,
// and each shape must validate.
TEST_F(CliJUnit, EveryKindOfResultIsValidAgainstTheSchemaCiServersUse) {
  if (!fs::exists(junitSchemaPath())) GTEST_SKIP() << junitSchemaPath() << " is absent";
  for (const NewOutputPolicy policy : {NewOutputPolicy::Fail, NewOutputPolicy::Warn}) {
    SCOPED_TRACE(policy == NewOutputPolicy::Fail ? "new outputs fail" : "new outputs warn");
    // The temporary stream is flushed and closed at the end of this statement, before the
    // validator opens the file.
    std::ofstream("report.xml") << reportOfEveryKind(policy).document();
    EXPECT_EQ(junitSchemaError("report.xml"), "");
  }
  // The schema is in force: a suite without its counts is refused.
  std::ofstream("broken.xml") << "<testsuites><testsuite name=\"x\"/></testsuites>\n";
  // Without this check an empty result could come from a validator that never applied the schema.
  EXPECT_NE(junitSchemaError("broken.xml"), "");
}

TEST_F(CliJUnit, MessagesSayWhyAndWhereCountedFromOne) {
  std::ofstream("report.xml") << reportOfEveryKind(NewOutputPolicy::Fail).document();
  const XmlFile report("report.xml");
  std::vector<std::string> messages;
  // Failures are collected first, then errors, each in document order. Could-not-compare therefore
  // follows the new-output failure even though it comes earlier among the records.
  for (const char* tag : {"failure", "error"}) {
    for (const DOMElement* element : elements(report.document(), tag))
      messages.push_back(std::string(tag) + " " + attribute(element, "message"));
  }
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): long lines are split in literals
                "failure contents differ after normalization: first difference at byte 1 of the "
                "normalized texts, master line 12:24, actual line 12:25: "
                "../suite/finance/Masters/Normalized.html vs ../webcontent/bi/v5DebugHTML/Normalized.html",
                "failure contents differ: page 2: text differs: first difference at master line 3:1, "
                "actual line 3:1: ../suite/finance/Masters/Differ.html vs "
                "../webcontent/bi/v5DebugHTML/Differ.html",
                "failure missing master: ../suite/finance/Masters/NoMaster.html vs "
                "../webcontent/bi/v5DebugHTML/NoMaster.html",
                "failure missing actual: ../suite/finance/Masters/NoActual.html vs "
                "../webcontent/bi/v5DebugHTML/NoActual.html",
                "failure not equivalent: ../suite/finance/Masters/Invalid.html vs "
                "../webcontent/bi/v5DebugHTML/Invalid.html",
                "failure no master: ../webcontent/bi/v5DebugHTML/Fresh.html (its master would be "
                "../suite/finance/Masters/Fresh.html)",
                "error could not compare: python3: No module named 'pypdf': "
                "../suite/finance/Masters/Script.html vs ../webcontent/bi/v5DebugHTML/Script.html",
                "error cannot open <file> & give up",
            }));
  // The failure body repeats the byte position with a colon before the excerpt.
  EXPECT_NE(
      narrow(elements(report.document(), "failure")[0]->getTextContent()).find("first difference at byte 1:"),
      std::string::npos);
}

TEST_F(CliJUnit, TimesAddUpAndEachSuiteSaysWhenItsTestStarted) {
  std::ofstream("report.xml") << reportOfEveryKind(NewOutputPolicy::Fail).document();
  const XmlFile report("report.xml");
  std::vector<std::string> caseTimes;
  for (const DOMElement* testCase : elements(report.document(), "testcase"))
    caseTimes.push_back(attribute(testCase, "time"));
  // Times are rounded to three decimals: 0.0004 becomes 0.000. The last three cases belong to the
  // empty spec and the two unverified formats.
  EXPECT_EQ(caseTimes, (std::vector<std::string>{"0.125", "0.250", "1.500", "0.000", "0.000", "0.010",
                                                 "0.000", "0.002", "0.000", "0.000", "0.000", "0.000"}));
  const struct {
    std::string time;
    std::string timestamp;
  } expectedSuites[] = {{"1.887", "2026-03-01T09:30:00"}, {"0.000", "2026-03-01T09:30:01"}, {"0.000", ""}};
  const std::vector<const DOMElement*> suites = elements(report.document(), "testsuite");
  ASSERT_EQ(suites.size(), std::size(expectedSuites));
  for (std::size_t index = 0; index < suites.size(); ++index) {
    SCOPED_TRACE(attribute(suites[index], "name"));
    EXPECT_EQ(attribute(suites[index], "time"), expectedSuites[index].time);
    EXPECT_EQ(attribute(suites[index], "timestamp"), expectedSuites[index].timestamp);
    // Each suite's file attribute is the spec path, the same text as its name.
    EXPECT_EQ(attribute(suites[index], "file"), attribute(suites[index], "name"));
  }
  // The root time is the sum of the suite times: 1.887 + 0 + 0.
  EXPECT_EQ(attribute(report.document()->getDocumentElement(), "time"), "1.887");
}

// The five markup characters become entities. Tab, newline and carriage return become character
// references so that attribute values keep them. NUL and other control bytes that XML cannot hold
// become backslash-x text. Valid UTF-8 passes unchanged, and each byte of an invalid sequence is
// written as \x with two uppercase hex digits.
TEST(CliXmlText, EscapesMarkupAndWhatXmlCannotHold) {
  const struct {
    std::string text;
    std::string expected;
  } rows[] = {
      {"plain text", "plain text"},
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"tab\tline\nreturn\r", "tab&#9;line&#10;return&#13;"},
      {std::string("nul\0bell\x07", 9), "nul\\x00bell\\x07"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"latin1 caf\xe9!", "latin1 caf\\xE9!"},
      {"cut \xe2\x82", "cut \\xE2\\x82"},
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
      {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
      {"not a character \xef\xbf\xbe", "not a character \\xEF\\xBF\\xBE"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(mxcli::xmlEscape(row.text), row.expected);
  }
}

}  // namespace
