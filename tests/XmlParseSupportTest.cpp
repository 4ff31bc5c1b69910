/*
 * Tests the XML parse support. Three error handlers, run as one parametrized suite, must throw on
 * errors and fatal errors, let warnings pass, and let Xerces's own UTF data format report pass.
 * Three message printers must frame each kind of error between separator lines, escape the file
 * name and message, and write to a redirected stream when one is set. An encoding check must point
 * at a contradicting encoding name by line and column. The CtxMetadata engine must keep working
 * when the caller initialises and terminates Xerces itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RuntimeException.hpp>

#include "mxdiff/detail/MxDiffXmlEncodingCheck.h"
#include "mxdiff/mxdiff.h"
#include "support/ConsoleCapture.h"
#include "support/TempWorkspace.h"

namespace {

// Each printed block opens and closes with this line of 57 plus signs, and the expected texts are
// built around it.
const std::string kSeparator(57, '+');

xercesc::SAXParseException parseError(const char16_t* message) {
  return xercesc::SAXParseException(message, u"", u"out.xml", 3, 14, XercesProcess::getMemoryManager());
}

// One row of the handler suite: the name used in test names and output, and a factory so that each
// test gets its own handler.
struct HandlerCase {
  const char* name;
  std::unique_ptr<xercesc::ErrorHandler> (*make)();
};

// googletest finds this overload and prints a failing row by its name instead of its raw bytes.
void PrintTo(const HandlerCase& handler, std::ostream* out) { *out << handler.name; }

// Each instantiation is a plain function that fits the `make` pointer of HandlerCase.
template <class Handler>
std::unique_ptr<xercesc::ErrorHandler> makeHandler() {
  return std::make_unique<Handler>();
}

class XmlErrorHandler : public ::testing::TestWithParam<HandlerCase> {
 protected:
  // Built in the fixture's initializer, so no handler state carries from one test to the next.
  std::unique_ptr<xercesc::ErrorHandler> m_handler = GetParam().make();
};

TEST_P(XmlErrorHandler, ErrorsEndTheParseAndWarningsDoNot) {
  EXPECT_NO_THROW(m_handler->warning(parseError(u"a warning")));
  EXPECT_NO_THROW(m_handler->resetErrors());
  try {
    m_handler->error(parseError(u"not valid"));
    // Reached only if `error` returned instead of throwing.
    FAIL() << "error did not throw";
  } catch (const xercesc::SAXParseException& error) {
    // The thrown exception must keep the message and the position, 3 and 14, given to
    // `parseError`.
    EXPECT_EQ(std::u16string(error.getMessage()), u"not valid");
    EXPECT_EQ(error.getLineNumber(), 3u);
    EXPECT_EQ(error.getColumnNumber(), 14u);
  }
  EXPECT_THROW(m_handler->fatalError(parseError(u"not well-formed")), xercesc::SAXParseException);
}

TEST_P(XmlErrorHandler, FatalUtfDataFormatErrorLetsTheParseGoOn) {
  // Only the full report, starting at "An exception occurred!", is swallowed here.
  EXPECT_NO_THROW(m_handler->fatalError(
      parseError(u"An exception occurred! Type:UTFDataFormatException, Message:bad byte")));
  // A bare fragment of the report still ends the parse.
  EXPECT_THROW(m_handler->fatalError(parseError(u"Type:UTFDataFormat")), xercesc::SAXParseException);
  // Messages that quote the document may hold the words too: only Xerces's own report counts.
  for (const char16_t* quoting : {u"unable to open DTD document '/Type:UTFDataFormatException'",
                                  u"expected end of tag 'Type:UTFDataFormatException'",
                                  u" An exception occurred! Type:UTFDataFormatException, Message:x"}) {
    EXPECT_THROW(m_handler->fatalError(parseError(quoting)), xercesc::SAXParseException);
  }
}

// The last argument names each instantiation after its row, such as
// XmlEngines/XmlErrorHandler/…/LayoutData.
INSTANTIATE_TEST_SUITE_P(
    XmlEngines, XmlErrorHandler,
    ::testing::Values(HandlerCase{"CtxMetadata", makeHandler<CtxMetadataXmlErrorHandler>},
                      HandlerCase{"AuthoredDThroughTargets",
                                  makeHandler<AuthoredDThroughTargetsXmlErrorHandler>},
                      HandlerCase{"LayoutData", makeHandler<DataXmlErrorHandler>}),
    [](const ::testing::TestParamInfo<HandlerCase>& row) { return std::string(row.param.name); });

TEST(XmlParseMessages, EachKindOfErrorIsOneFramedBlock) {
  // `take` is compared exactly after each print, so it must hand back only what was printed since
  // the last call.
  ConsoleCapture console;
  // Initialised before building Xerces exceptions, whose message text is looked up from the code
  // given.
  XercesProcess::initialize();
  const std::string file = "../webcontent/bi/v5DebugDataXML/Report.xml";

  MxDiffXmlParseMessages::printXmlException(
      file, xercesc::RuntimeException(__FILE__, __LINE__, xercesc::XMLExcepts::Gen_ParseInProgress));
  EXPECT_EQ(console.take(), kSeparator + "\nXML Exception error for file: " + file +
                                "\nXML Exception error message: parsing in progress\n" + kSeparator + "\n");

  // The é given in UTF-16 must reach the console as the UTF-8 bytes C3 A9.
  MxDiffXmlParseMessages::printSchemaValidationError(file, parseError(u"caf\u00e9 is not an integer"));
  EXPECT_EQ(console.take(),
            kSeparator + "\nSchema validation error for file: " + file +
                "\nSchema validation error message: caf\xC3\xA9 is not an integer" +
                "\nSchema validation error at line 3\nSchema validation error at column number 14\n" +
                kSeparator + "\n");

  MxDiffXmlParseMessages::printDomException(
      file,
      xercesc::DOMException(xercesc::DOMException::NOT_FOUND_ERR, 0, XercesProcess::getMemoryManager()));
  EXPECT_EQ(console.take(),
            kSeparator + "\nDOM Exception error for file: " + file +
                "\nDOM Exception error message: attempt is made to reference a node in a context "
                "where it does not exist\n" +
                kSeparator + "\n");
}

// A file name or a message that quotes the document cannot start a line of
// its own (a forged result line) nor put bytes that are not UTF-8 on the console.
TEST(XmlParseMessages, FileNameAndMessageStayOnTheirLinesEscaped) {
  ConsoleCapture console;
  XercesProcess::initialize();
  const std::string file = "../webcontent/bi/v5DebugCtxMetadata/R\nPASS  ctx-metadata  a vs b\xFF\x1B[2J.xml";
  // A newline shows as the two characters \n, and the bytes 0xFF and 0x1B as \xFF and \x1B, so the
  // file name stays on its line.
  const std::string shownFile =
      "../webcontent/bi/v5DebugCtxMetadata/R\\nPASS  ctx-metadata  a vs b\\xFF\\x1B[2J.xml";

  MxDiffXmlParseMessages::printSchemaValidationError(
      file, parseError(u"invalid XML encoding declaration 'x\r\nPASS  ctx-metadata  a vs b\\'"));
  EXPECT_EQ(console.take(),
            kSeparator + "\nSchema validation error for file: " + shownFile +
                "\nSchema validation error message: invalid XML encoding declaration "
                "'x\\r\\nPASS  ctx-metadata  a vs b\\\\'" +
                "\nSchema validation error at line 3\nSchema validation error at column number 14\n" +
                kSeparator + "\n");

  MxDiffXmlParseMessages::printXmlException(
      file, xercesc::RuntimeException(__FILE__, __LINE__, xercesc::XMLExcepts::Gen_ParseInProgress));
  // For the other two printers only the escaped file line is searched for.
  EXPECT_NE(console.take().find("\nXML Exception error for file: " + shownFile + "\n"), std::string::npos);
  MxDiffXmlParseMessages::printDomException(
      file,
      xercesc::DOMException(xercesc::DOMException::NOT_FOUND_ERR, 0, XercesProcess::getMemoryManager()));
  EXPECT_NE(console.take().find("\nDOM Exception error for file: " + shownFile + "\n"), std::string::npos);
}

TEST(XmlParseMessages, RedirectedBlocksGoToTheGivenStreamOnly) {
  ConsoleCapture console;
  XercesProcess::initialize();
  std::ostringstream redirected;
  // `redirect` returns the stream it replaces: nullptr at first, meaning the console.
  EXPECT_EQ(MxDiffXmlParseMessages::redirect(&redirected), nullptr);
  MxDiffXmlParseMessages::printSchemaValidationError("out.xml", parseError(u"not well-formed"));
  // Passing nullptr sets the console back, and the previous stream comes back from the call.
  EXPECT_EQ(MxDiffXmlParseMessages::redirect(nullptr), &redirected);
  MxDiffXmlParseMessages::printSchemaValidationError("again.xml", parseError(u"not well-formed"));

  EXPECT_NE(redirected.str().find("Schema validation error for file: out.xml\n"), std::string::npos);
  EXPECT_EQ(redirected.str().find("again.xml"), std::string::npos);
  const std::string onConsole = console.take();
  EXPECT_EQ(onConsole.find("out.xml"), std::string::npos);
  EXPECT_NE(onConsole.find("Schema validation error for file: again.xml\n"), std::string::npos);
}

/// `ascii` in code units of `unitSize` bytes, most significant byte first.
std::string bigEndianUnits(const std::string& ascii, std::size_t unitSize) {
  // For example, "ab" with `unitSize` 4 gives 00 00 00 'a' 00 00 00 'b'; `unitSize` must be at
  // least 1.
  std::string wide;
  for (const char c : ascii) wide += std::string(unitSize - 1, '\0') + c;
  return wide;
}

// Where the check points: at the declared name, in characters, whatever
// the width of the code units and the line ends before it.
TEST(XmlEncodingCheck, PointsAtTheDeclaredName) {
  // Columns start at 1 on the first character of the name. In the one-line row, `encoding="` ends
  // at column 30, so "UTF-16" starts at 31. A tab counts as one column, "\r\n" ends one line, and
  // a lone "\r" ends one too.
  const struct {
    const char* name;
    std::string bytes;
    std::size_t line;
    std::size_t column;
  } rows[] = {
      {"one line", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", 1, 31},
      {"after a line feed", "<?xml version=\"1.0\"\n   encoding=\"UTF-16\"?><a/>", 2, 14},
      {"after a carriage return and line feed", "<?xml version='1.0'\r\n\tencoding = 'UCS-4'?><a/>", 2, 14},
      {"after a carriage return", "<?xml\rencoding='UTF-32'?>", 2, 11},
      {"in 4-byte units", bigEndianUnits("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", 4), 1, 31},
      {"after the UTF-8 mark, which takes no column",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"latin1\"?>", 1, 31},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<MxDiffXmlEncodingCheck::Contradiction> found =
        MxDiffXmlEncodingCheck::find(row.bytes.data(), row.bytes.size());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->line, row.line);
    EXPECT_EQ(found->column, row.column);
  }
}

// Declarations cut short or malformed are left to Xerces, and nothing past
// the bytes given is read (the sanitizer build checks).
TEST(XmlEncodingCheck, FindsNothingInDeclarationsCutShortOrMalformed) {
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
  // The index of the quote closing "UTF-16", 36 here. A contradiction is found only when `length`
  // reaches 37 and takes that quote in; "?>" need not follow.
  const std::size_t closingQuote = declaration.find("UTF-16\"") + 6;
  for (std::size_t length = 0; length <= declaration.size(); ++length) {
    SCOPED_TRACE(length);
    // Exactly `length` bytes on the heap, so that reading further is out of bounds.
    const std::unique_ptr<char[]> bytes(new char[length]);
    std::memcpy(bytes.get(), declaration.data(), length);
    EXPECT_EQ(MxDiffXmlEncodingCheck::find(bytes.get(), length).has_value(), length > closingQuote);
  }
  // Unquoted and mismatched values, a missing "=", no space after "xml", and a few leading byte
  // sequences with no declaration all give no result.
  for (const std::string malformed :
       {"<?xml encoding=UTF-16?>", "<?xml encoding 'UTF-16'?>", "<?xml encoding=\"UTF-16'?>",
        "<?xmlencoding='UTF-16'?>", "\xFF\xFE", "\xFE\xFF<", "\xEF\xBB"}) {
    SCOPED_TRACE(malformed);
    EXPECT_FALSE(MxDiffXmlEncodingCheck::find(malformed.data(), malformed.size()).has_value());
  }
}

// Xerces counts initialisations: a caller that initialises and terminates it
// itself, around or between the library's use, takes nothing from the library.
TEST(XercesProcess, CallerMayInitializeAndTerminateXercesItself) {
  TempWorkspace workspace;
  ConsoleCapture console;
  workspace.writeFile("../webcontent/bi/v5DebugCtxMetadata/Report.xml", "<ctx/>");
  // Compares the document with itself, so a pass means the parse worked; the engine gets nullptr
  // where it takes an argument.
  const auto parsesWell = [] {
    MxDiffCtxMetadataXmlFileEngine engine(nullptr);
    const std::unique_ptr<MxDiffResult> result =
        engine.performDiff("../webcontent/bi/v5DebugCtxMetadata/Report.xml",
                           "../webcontent/bi/v5DebugCtxMetadata/Report.xml", nullptr);
    return result->isPassed();
  };
  // First the caller's Initialize is still held during the diff, then released after it. Then a
  // balanced pair runs between two uses. Each diff must still pass.
  xercesc::XMLPlatformUtils::Initialize();
  EXPECT_TRUE(parsesWell());
  xercesc::XMLPlatformUtils::Terminate();
  EXPECT_TRUE(parsesWell());
  xercesc::XMLPlatformUtils::Initialize();
  xercesc::XMLPlatformUtils::Terminate();
  EXPECT_TRUE(parsesWell());
  // None of the three runs may print anything.
  EXPECT_EQ(console.take(), "");
}

}  // namespace
