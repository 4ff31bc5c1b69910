/*
 * Parses an in-memory text with Xerces-C once, at construction, and keeps the parser, which owns
 * the DOM document, for later queries. A parse error becomes a message instead of an exception,
 * and every query returns nothing when there was one. Names go to Xerces as UTF-16 and texts come
 * back as UTF-8 through I18NString.
 */
#include "support/ParsedXml.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "mxdiff/platform/I18NString.h"
#include "mxdiff/platform/XercesProcess.h"

namespace {

// A null Xerces string gives an empty text.
std::string utf8(const XMLCh* text) {
  return text ? I18NString(reinterpret_cast<const char16_t*>(text)).toString("UTF-8") : std::string();
}

std::u16string utf16(const std::string& text) { return I18NString(text.c_str(), "UTF-8").getUnicode(); }

// The pointer lives only as long as `text`, so callers use it within the expression that made the
// temporary.
const XMLCh* xml(const std::u16string& text) { return reinterpret_cast<const XMLCh*>(text.c_str()); }

}  // namespace

// The document belongs to the parser, so this pair lives as long as the ParsedXml whose queries
// read it.
struct ParsedXml::Parsed {
  xercesc::XercesDOMParser parser;
  xercesc::HandlerBase errors;  // throws on errors and fatal errors
};

ParsedXml::ParsedXml(const std::string& text) {
  XercesProcess::initialize();
  m_parsed = std::make_unique<Parsed>();
  xercesc::XercesDOMParser& parser = m_parsed->parser;
  // No external DTD is fetched, so the text is judged by itself alone.
  parser.setLoadExternalDTD(false);
  parser.setDoNamespaces(false);
  parser.setErrorHandler(&m_parsed->errors);
  const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                          "parsed-xml");
  try {
    parser.parse(source);
  } catch (const xercesc::SAXParseException& error) {
    m_error = utf8(error.getMessage()) + " at line " + std::to_string(error.getLineNumber()) + ", column " +
              std::to_string(error.getColumnNumber());
  } catch (const xercesc::XMLException& error) {
    m_error = utf8(error.getMessage());
  }
  // A parse that raised nothing but built no document still counts as not well-formed.
  if (m_error.empty() && !parser.getDocument()) m_error = "no document";
}

ParsedXml::~ParsedXml() = default;

std::vector<std::string> ParsedXml::textsOf(const std::string& tag) const {
  std::vector<std::string> texts;
  if (!isWellFormed()) return texts;
  const xercesc::DOMNodeList* elements =
      m_parsed->parser.getDocument()->getElementsByTagName(xml(utf16(tag)));
  for (XMLSize_t i = 0; i < elements->getLength(); ++i)
    texts.push_back(utf8(elements->item(i)->getTextContent()));
  return texts;
}

std::vector<std::string> ParsedXml::attributesOf(const std::string& tag, const std::string& attribute) const {
  std::vector<std::string> values;
  if (!isWellFormed()) return values;
  const std::u16string name = utf16(attribute);
  const xercesc::DOMNodeList* elements =
      m_parsed->parser.getDocument()->getElementsByTagName(xml(utf16(tag)));
  for (XMLSize_t i = 0; i < elements->getLength(); ++i) {
    const auto* element = static_cast<const xercesc::DOMElement*>(elements->item(i));
    // hasAttribute keeps out elements that lack the attribute, while an attribute set to an empty
    // value still adds an empty string.
    if (element->hasAttribute(xml(name))) values.push_back(utf8(element->getAttribute(xml(name))));
  }
  return values;
}
