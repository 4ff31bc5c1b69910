/*
 * Formats three kinds of XML parse failure as blocks framed by separator lines. All of them are
 * written to one shared stream, which is standard output unless redirect has set another. Every
 * block passes the file name and the parser's message through MxConsoleText::shown. Xerces's
 * UTF-16 messages are converted through I18NString before that.
 */
#include "mxdiff/engines/MxDiffXmlParseMessages.h"

#include <iostream>

#include "mxdiff/platform/I18NString.h"
#include "mxdiff/platform/MxConsoleText.h"

namespace {

constexpr char kSeparator[] = "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++";
static_assert(sizeof(kSeparator) == 57 + 1, "the separator is 57 plus signs");

// Null means standard output. redirect swaps this pointer, and output() reads it afresh on every
// print call.
std::ostream* redirectedOutput = nullptr;

std::ostream& output() { return redirectedOutput ? *redirectedOutput : std::cout; }

std::string shown(const std::string& text) { return MxConsoleText::shown(text); }

// Xerces messages are NUL-terminated UTF-16.
std::string shown(const XMLCh* message) { return MxConsoleText::shown(I18NString(message).toString()); }

}  // namespace

std::ostream* MxDiffXmlParseMessages::redirect(std::ostream* output) {
  // Returning the previous target lets a caller restore it afterwards. For example, a caller can
  // redirect to a string stream for one check, then pass the returned pointer back to redirect.
  std::ostream* previous = redirectedOutput;
  redirectedOutput = output;
  return previous;
}

void MxDiffXmlParseMessages::printXmlException(const std::string& fileName,
                                               const xercesc::XMLException& exception) {
  output() << kSeparator << std::endl
           << "XML Exception error for file: " << shown(fileName) << std::endl
           << "XML Exception error message: " << shown(exception.getMessage()) << std::endl
           << kSeparator << std::endl;
}

void MxDiffXmlParseMessages::printSchemaValidationError(const std::string& fileName,
                                                        const xercesc::SAXParseException& exception) {
  // The line and column are written as the exception's plain numbers; only the file name and the
  // message go through shown.
  output() << kSeparator << std::endl
           << "Schema validation error for file: " << shown(fileName) << std::endl
           << "Schema validation error message: " << shown(exception.getMessage()) << std::endl
           << "Schema validation error at line " << exception.getLineNumber() << std::endl
           << "Schema validation error at column number " << exception.getColumnNumber() << std::endl
           << kSeparator << std::endl;
}

void MxDiffXmlParseMessages::printDomException(const std::string& fileName,
                                               const xercesc::DOMException& exception) {
  output() << kSeparator << std::endl
           << "DOM Exception error for file: " << shown(fileName) << std::endl
           << "DOM Exception error message: " << shown(exception.msg) << std::endl
           << kSeparator << std::endl;
}
