#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RuntimeException.hpp>

#include "mxdiff/mxdiff.h"
#include "support/ConsoleCapture.h"
#include "support/TempWorkspace.h"

namespace {

const std::string kSeparator(57, '+');

xercesc::SAXParseException parseError(const char16_t* message) {
  return xercesc::SAXParseException(message, u"", u"out.xml", 3, 14, XercesProcess::getMemoryManager());
}

struct HandlerCase {
  const char* name;
  std::unique_ptr<xercesc::ErrorHandler> (*make)();
};

void PrintTo(const HandlerCase& handler, std::ostream* out) { *out << handler.name; }

template <class Handler>
std::unique_ptr<xercesc::ErrorHandler> makeHandler() {
  return std::make_unique<Handler>();
}

class XmlErrorHandler : public ::testing::TestWithParam<HandlerCase> {
 protected:
  std::unique_ptr<xercesc::ErrorHandler> m_handler = GetParam().make();
};

TEST_P(XmlErrorHandler, ErrorsEndTheParseAndWarningsDoNot) {
  EXPECT_NO_THROW(m_handler->warning(parseError(u"a warning")));
  EXPECT_NO_THROW(m_handler->resetErrors());
  try {
    m_handler->error(parseError(u"not valid"));
    FAIL() << "error did not throw";
  } catch (const xercesc::SAXParseException& error) {
    EXPECT_EQ(std::u16string(error.getMessage()), u"not valid");
    EXPECT_EQ(error.getLineNumber(), 3u);
    EXPECT_EQ(error.getColumnNumber(), 14u);
  }
  EXPECT_THROW(m_handler->fatalError(parseError(u"not well-formed")), xercesc::SAXParseException);
}

TEST_P(XmlErrorHandler, FatalUtfDataFormatErrorLetsTheParseGoOn) {
  EXPECT_NO_THROW(m_handler->fatalError(
      parseError(u"An exception occurred! Type:UTFDataFormatException, Message:bad byte")));
  EXPECT_THROW(m_handler->fatalError(parseError(u"Type:UTFDataFormat")), xercesc::SAXParseException);
  // Messages that quote the document may hold the words too: only Xerces's own report counts.
  for (const char16_t* quoting : {u"unable to open DTD document '/Type:UTFDataFormatException'",
                                  u"expected end of tag 'Type:UTFDataFormatException'",
                                  u" An exception occurred! Type:UTFDataFormatException, Message:x"}) {
    EXPECT_THROW(m_handler->fatalError(parseError(quoting)), xercesc::SAXParseException);
  }
}

INSTANTIATE_TEST_SUITE_P(
    XmlEngines, XmlErrorHandler,
    ::testing::Values(HandlerCase{"CtxMetadata", makeHandler<CtxMetadataXmlErrorHandler>},
                      HandlerCase{"AuthoredDThroughTargets",
                                  makeHandler<AuthoredDThroughTargetsXmlErrorHandler>},
                      HandlerCase{"LayoutData", makeHandler<DataXmlErrorHandler>}),
    [](const ::testing::TestParamInfo<HandlerCase>& info) { return std::string(info.param.name); });

TEST(XmlParseMessages, EachKindOfErrorIsOneFramedBlock) {
  ConsoleCapture console;
  XercesProcess::initialize();
  const std::string file = "../webcontent/bi/v5DebugDataXML/Report.xml";

  MxDiffXmlParseMessages::printXmlException(
      file, xercesc::RuntimeException(__FILE__, __LINE__, xercesc::XMLExcepts::Gen_ParseInProgress));
  EXPECT_EQ(console.take(), kSeparator + "\nXML Exception error for file: " + file +
                                "\nXML Exception error message: parsing in progress\n" + kSeparator + "\n");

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

// Xerces counts initialisations: a caller that initialises and terminates it
// itself, around or between the library's use, takes nothing from the library.
TEST(XercesProcess, CallerMayInitializeAndTerminateXercesItself) {
  TempWorkspace workspace;
  ConsoleCapture console;
  workspace.writeFile("../webcontent/bi/v5DebugCtxMetadata/Report.xml", "<ctx/>");
  const auto parsesWell = [] {
    MxDiffCtxMetadataXmlFileEngine engine(nullptr);
    const std::unique_ptr<MxDiffResult> result =
        engine.performDiff("../webcontent/bi/v5DebugCtxMetadata/Report.xml",
                           "../webcontent/bi/v5DebugCtxMetadata/Report.xml", nullptr);
    return result->isPassed();
  };
  xercesc::XMLPlatformUtils::Initialize();
  EXPECT_TRUE(parsesWell());
  xercesc::XMLPlatformUtils::Terminate();
  EXPECT_TRUE(parsesWell());
  xercesc::XMLPlatformUtils::Initialize();
  xercesc::XMLPlatformUtils::Terminate();
  EXPECT_TRUE(parsesWell());
  EXPECT_EQ(console.take(), "");
}

}  // namespace
