/*
 * A Xerces DOM parser that refuses two kinds of document Xerces accepts: elements nested deeper
 * than kMaxElementDepth, and elements with the prefix "xmlns". startDocument resets the depth
 * counter, each startElement raises it and each endElement lowers it, so the counter holds the
 * number of open elements. A refusal throws the SAXParseException built by notWellFormed, placed
 * at the scanner's current line and column.
 */
#include "mxdiff/detail/DOM_ParserImpl.h"

#include <string_view>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/internal/XMLScanner.hpp>

#include "mxdiff/platform/I18NString.h"
#include "mxdiff/platform/XercesProcess.h"

namespace {

// The prefix must equal this exactly, so a prefix such as "xmlnsx" is not refused.
constexpr std::u16string_view kReservedPrefix = u"xmlns";

// Converts a Xerces string to UTF-8 for messages; a null pointer gives an empty string.
std::string utf8(const XMLCh* text) {
  return text ? I18NString(reinterpret_cast<const char16_t*>(text)).toString("UTF-8") : std::string();
}

}  // namespace

DOM_ParserImpl::DOM_ParserImpl()
    : xercesc::XercesDOMParser(nullptr, XercesProcess::getMemoryManager(), nullptr) {}

DOM_ParserImpl::~DOM_ParserImpl() = default;

xercesc::SAXParseException DOM_ParserImpl::notWellFormed(const std::string& message, XMLFileLoc line,
                                                         XMLFileLoc column) {
  // The UTF-8 message becomes UTF-16, which the exception takes as XMLCh. The public and system
  // ids are left empty.
  const std::u16string text = I18NString(message.c_str(), "UTF-8").getUnicode();
  return xercesc::SAXParseException(reinterpret_cast<const XMLCh*>(text.c_str()), u"", u"", line, column,
                                    XercesProcess::getMemoryManager());
}

void DOM_ParserImpl::startDocument() {
  // Reset at every document, so a parser reused after a refused parse, whose count was never
  // brought back down, starts again at zero.
  m_depth = 0;
  XercesDOMParser::startDocument();
}

void DOM_ParserImpl::startElement(const xercesc::XMLElementDecl& elemDecl, unsigned int urlId,
                                  const XMLCh* elemPrefix,
                                  const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, XMLSize_t attrCount,
                                  bool isEmpty, bool isRoot) {
  // The count is raised before the check, so the root is at depth 1. With a limit of 10000, the
  // 10001st nested element is refused.
  if (++m_depth > kMaxElementDepth) {
    refuse("elements are nested deeper than " + std::to_string(kMaxElementDepth) + " levels");
  }
  if (elemPrefix && std::u16string_view(reinterpret_cast<const char16_t*>(elemPrefix)) == kReservedPrefix) {
    refuse("element '" + utf8(elemDecl.getFullName()) +
           "' has the prefix 'xmlns', which is reserved for namespace declarations");
  }
  // Calls endElement at once for an empty element.
  XercesDOMParser::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
}

void DOM_ParserImpl::endElement(const xercesc::XMLElementDecl& elemDecl, unsigned int urlId, bool isRoot,
                                const XMLCh* elemPrefix) {
  // Balances the increment made in startElement, so an element that has been closed no longer
  // counts toward the limit.
  --m_depth;
  XercesDOMParser::endElement(elemDecl, urlId, isRoot, elemPrefix);
}

void DOM_ParserImpl::refuse(const std::string& message) const {
  // The locator gives the position the scanner has reached, which is just past the element being
  // refused.
  const xercesc::Locator* where = getScanner()->getLocator();
  throw notWellFormed(message, where->getLineNumber(), where->getColumnNumber());
}
