#include "mxdiff/engines/MxDiffXmlErrorHandler.h"

#include <cstring>
#include <xercesc/sax/SAXParseException.hpp>

#include "mxdiff/platform/I18NString.h"

MxDiffXmlErrorHandler::MxDiffXmlErrorHandler() = default;

MxDiffXmlErrorHandler::~MxDiffXmlErrorHandler() = default;

void MxDiffXmlErrorHandler::warning(const xercesc::SAXParseException& /*exception*/) {}

void MxDiffXmlErrorHandler::error(const xercesc::SAXParseException& exception) { throw exception; }

void MxDiffXmlErrorHandler::fatalError(const xercesc::SAXParseException& exception) {
  const I18NString message(exception.getMessage());
  if (std::strstr(message.c_str(), "Type:UTFDataFormatException")) return;
  throw exception;
}

void MxDiffXmlErrorHandler::resetErrors() {}
