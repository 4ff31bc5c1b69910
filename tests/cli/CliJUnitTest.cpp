// The JUnit report: parsed back with Xerces to prove it is well-formed, with
// its counts, test cases, failure kinds and paths; and the XML escaping of
// markup, control bytes and bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include "CliRun.h"
#include "FakeFormats.h"
#include "cli/XmlText.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;
using namespace xercesc;

namespace {

std::string narrow(const XMLCh* text) {
  char* transcoded = XMLString::transcode(text);
  std::string result = transcoded;
  XMLString::release(&transcoded);
  return result;
}

std::string attribute(const DOMElement* element, const char* name) {
  XMLCh* wide = XMLString::transcode(name);
  std::string value = narrow(element->getAttribute(wide));
  XMLString::release(&wide);
  return value;
}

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
  explicit XmlFile(const std::string& path) {
    m_parser.setErrorHandler(&m_errors);
    m_parser.parse(path.c_str());
  }
  const DOMDocument* document() const { return m_parser.getDocument(); }

 private:
  HandlerBase m_errors;  // throws on every error
  mutable XercesDOMParser m_parser;
};

class CliJUnit : public testing::Test {
 protected:
  static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
  static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }

  CliJUnit() : m_catalogue(fakeFormatRows(m_log)) {}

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

TEST_F(CliJUnit, ReportIsWellFormedWithOneTestCasePerMaster) {
  writePair("finance", "Q1Sales", ".txt", "v5DebugTXT", "<b>\"total\" & 10\x01</b>",
            "<b>\"total\" & 12\x01</b>");
  writePair("finance", "Q1Sales", ".bin", "v5DebugBIN", "x", "x");
  writePair("hr", "R&D <\"q\">", ".bin", "v5DebugBIN", "x", nullptr);
  writePair("hr", "Broken", ".txt", "v5DebugTXT", "x", "THROW");
  writePair("odd", "Name\x01\xff", ".bin", "v5DebugBIN", "x", "y");

  const CliRun run = runCli({"verify", "-f", "text,bin", "--junit", "../junit.xml", "../suite"}, m_catalogue);
  ASSERT_EQ(run.status, 1) << run.err;

  const XmlFile report("../junit.xml");
  const DOMElement* root = report.document()->getDocumentElement();
  EXPECT_EQ(narrow(root->getTagName()), "testsuites");
  EXPECT_EQ(attribute(root, "tests"), "5");
  EXPECT_EQ(attribute(root, "failures"), "3");
  EXPECT_EQ(attribute(root, "errors"), "1");

  const std::vector<const DOMElement*> suites = elements(report.document(), "testsuite");
  ASSERT_EQ(suites.size(), 4u);
  EXPECT_EQ(attribute(suites[0], "name"), "../suite/finance/Q1Sales.spec");
  EXPECT_EQ(attribute(suites[0], "tests"), "2");
  EXPECT_EQ(attribute(suites[2], "name"), "../suite/hr/R&D <\"q\">.spec");

  const std::vector<const DOMElement*> cases = elements(report.document(), "testcase");
  ASSERT_EQ(cases.size(), 5u);
  const struct {
    std::string className;
    std::string name;
  } expectedCases[] = {
      {"suite.finance.Q1Sales", "text: Q1Sales.txt"},
      {"suite.finance.Q1Sales", "bin: Q1Sales.bin"},
      {"suite.hr.Broken", "text: error"},
      {"suite.hr.R&D <\"q\">", "bin: R&D <\"q\">.bin"},
      {"suite.odd.Name\\x01\\xFF", "bin: Name\\x01\\xFF.bin"},
  };
  for (std::size_t index = 0; index < cases.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(attribute(cases[index], "classname"), expectedCases[index].className);
    EXPECT_EQ(attribute(cases[index], "name"), expectedCases[index].name);
  }

  const std::vector<const DOMElement*> failures = elements(report.document(), "failure");
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_EQ(attribute(failures[0], "type"), "contents differ after normalization");
  EXPECT_EQ(attribute(failures[0], "message"),
            "contents differ after normalization: ../suite/finance/Masters/Q1Sales.txt vs "
            "../webcontent/bi/v5DebugTXT/Q1Sales.txt");
  EXPECT_NE(narrow(failures[0]->getTextContent()).find("master: <b>\"total\" & 10\\x01</b>"),
            std::string::npos);
  EXPECT_EQ(attribute(failures[1], "type"), "missing actual");
  EXPECT_EQ(attribute(failures[2], "type"), "contents differ");

  const std::vector<const DOMElement*> errors = elements(report.document(), "error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(attribute(errors[0], "message"), "fake engine failure on ../webcontent/bi/v5DebugTXT/Broken.txt");
}

TEST_F(CliJUnit, ReplacesAnOldReportWithoutLeavingTemporaryFiles) {
  writePair("a", "Report", ".bin", "v5DebugBIN", "x", "x");
  fs::create_directories("reports");
  m_workspace.writeFile("reports/junit.xml", "old report");

  const CliRun run = runCli({"verify", "--junit", "reports/junit.xml", "../suite"}, m_catalogue);

  EXPECT_EQ(run.status, 0) << run.err;
  const XmlFile report("reports/junit.xml");
  EXPECT_EQ(attribute(report.document()->getDocumentElement(), "tests"), "1");
  EXPECT_EQ(std::distance(fs::directory_iterator("reports"), fs::directory_iterator()), 1);
}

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
