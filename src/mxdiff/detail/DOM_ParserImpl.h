#pragma once

#include <cstddef>
#include <string>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXParseException.hpp>

/// The XML engines' DOM parser: Xerces's own, with no validator of its own,
/// Xerces's default memory manager and no shared grammar pool. Constructing
/// one initialises Xerces for the process first.
///
/// Where Xerces is lenient it is strict: an element named with the reserved
/// prefix "xmlns" is not well-formed, and a document whose elements are nested
/// deeper than kMaxElementDepth levels is refused as soon as the parse reaches
/// that depth, before Xerces, whose work grows with the square of the depth,
/// spends minutes on it. Both end the parse with the SAXParseException of
/// notWellFormed, whatever the error handler does.
class DOM_ParserImpl : public xercesc::XercesDOMParser {
 public:
  /// The deepest nesting of elements a document may have; the root is at depth 1.
  static constexpr std::size_t kMaxElementDepth = 10000;

  DOM_ParserImpl();
  ~DOM_ParserImpl() override;
  DOM_ParserImpl(const DOM_ParserImpl&) = delete;
  DOM_ParserImpl& operator=(const DOM_ParserImpl&) = delete;

  /// The error a parse raises for a document that is not well-formed in a way
  /// that Xerces does not see: `message` (UTF-8) at `line` and `column`.
  static xercesc::SAXParseException notWellFormed(const std::string& message, XMLFileLoc line,
                                                  XMLFileLoc column);

  // Events of the document handler, counting how deep the parse is.
  void startDocument() override;
  void startElement(const xercesc::XMLElementDecl& elemDecl, unsigned int urlId, const XMLCh* elemPrefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, XMLSize_t attrCount, bool isEmpty,
                    bool isRoot) override;
  void endElement(const xercesc::XMLElementDecl& elemDecl, unsigned int urlId, bool isRoot,
                  const XMLCh* elemPrefix) override;

 private:
  [[noreturn]] void refuse(const std::string& message) const;

  std::size_t m_depth = 0;  // elements open in the current parse
};
