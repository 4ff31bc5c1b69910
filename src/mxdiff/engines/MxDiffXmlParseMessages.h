#pragma once

#include <string>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "mxdiff/mxdiff_export.h"

/// The blocks that the XML engines write to standard output when an actual
/// output cannot be parsed, framed by lines of 57 plus signs. `fileName` is the
/// actual output's path.
class MXDIFF_API MxDiffXmlParseMessages {
 public:
  /// An error of the parser itself.
  static void printXmlException(const std::string& fileName, const xercesc::XMLException& exception);
  /// A document that is not well-formed, or not valid against its schema.
  static void printSchemaValidationError(const std::string& fileName,
                                         const xercesc::SAXParseException& exception);
  /// An error while the document tree was built.
  static void printDomException(const std::string& fileName, const xercesc::DOMException& exception);
};
