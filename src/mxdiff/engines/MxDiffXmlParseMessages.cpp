#include "mxdiff/engines/MxDiffXmlParseMessages.h"

#include <iostream>

#include "mxdiff/platform/I18NString.h"

namespace {

constexpr char kSeparator[] = "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++";
static_assert(sizeof(kSeparator) == 57 + 1, "the separator is 57 plus signs");

// Xerces messages are NUL-terminated UTF-16.
std::string printable(const XMLCh* message) { return I18NString(message).c_str(); }

}  // namespace

void MxDiffXmlParseMessages::printXmlException(const std::string& fileName,
                                               const xercesc::XMLException& exception) {
  std::cout << kSeparator << std::endl
            << "XML Exception error for file: " << fileName << std::endl
            << "XML Exception error message: " << printable(exception.getMessage()) << std::endl
            << kSeparator << std::endl;
}

void MxDiffXmlParseMessages::printSchemaValidationError(const std::string& fileName,
                                                        const xercesc::SAXParseException& exception) {
  std::cout << kSeparator << std::endl
            << "Schema validation error for file: " << fileName << std::endl
            << "Schema validation error message: " << printable(exception.getMessage()) << std::endl
            << "Schema validation error at line " << exception.getLineNumber() << std::endl
            << "Schema validation error at column number " << exception.getColumnNumber() << std::endl
            << kSeparator << std::endl;
}

void MxDiffXmlParseMessages::printDomException(const std::string& fileName,
                                               const xercesc::DOMException& exception) {
  std::cout << kSeparator << std::endl
            << "DOM Exception error for file: " << fileName << std::endl
            << "DOM Exception error message: " << printable(exception.msg) << std::endl
            << kSeparator << std::endl;
}
