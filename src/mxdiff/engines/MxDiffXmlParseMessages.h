#pragma once

#include <iosfwd>
#include <string>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "mxdiff/mxdiff_export.h"

/// The blocks that the XML engines write when an actual output cannot be
/// parsed, framed by lines of 57 plus signs, to standard output unless
/// redirected. `fileName` is the actual output's path. The file name and the
/// parser's message, which may quote the document, are shown as a console line
/// shows them (MxConsoleText): each stays on its own line whatever it holds.
class MXDIFF_API MxDiffXmlParseMessages {
 public:
  /// Writes the blocks to `output` from now on, or to standard output again
  /// when it is null; returns where they went until now. `output` is not
  /// owned and must stay valid until it is replaced.
  static std::ostream* redirect(std::ostream* output);

  /// An error of the parser itself.
  static void printXmlException(const std::string& fileName, const xercesc::XMLException& exception);
  /// A document that is not well-formed, or not valid against its schema.
  static void printSchemaValidationError(const std::string& fileName,
                                         const xercesc::SAXParseException& exception);
  /// An error while the document tree was built.
  static void printDomException(const std::string& fileName, const xercesc::DOMException& exception);
};
