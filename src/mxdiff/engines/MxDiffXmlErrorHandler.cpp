#include "mxdiff/engines/MxDiffXmlErrorHandler.h"

#include <string_view>
#include <xercesc/sax/SAXParseException.hpp>

namespace {

// How Xerces reports a UTF data format exception that it caught while
// scanning. A report must begin with it: other messages quote parts of the
// document (names, system identifiers), which may hold the same words.
constexpr std::u16string_view kUtfDataFormatReport = u"An exception occurred! Type:UTFDataFormatException";

bool isUtfDataFormatReport(const XMLCh* message) {
  return message && std::u16string_view(reinterpret_cast<const char16_t*>(message))
                            .substr(0, kUtfDataFormatReport.size()) == kUtfDataFormatReport;
}

}  // namespace

MxDiffXmlErrorHandler::MxDiffXmlErrorHandler() = default;

MxDiffXmlErrorHandler::~MxDiffXmlErrorHandler() = default;

void MxDiffXmlErrorHandler::warning(const xercesc::SAXParseException& /*exception*/) {}

void MxDiffXmlErrorHandler::error(const xercesc::SAXParseException& exception) { throw exception; }

void MxDiffXmlErrorHandler::fatalError(const xercesc::SAXParseException& exception) {
  if (isUtfDataFormatReport(exception.getMessage())) return;
  throw exception;
}

void MxDiffXmlErrorHandler::resetErrors() {}
