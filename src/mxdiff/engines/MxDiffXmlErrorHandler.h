#pragma once

#include <xercesc/sax/ErrorHandler.hpp>

#include "mxdiff/mxdiff_export.h"

/// The error handler of the XML engines' parsers: errors and fatal errors end
/// the parse by throwing a copy of their SAXParseException, which the engine
/// reports; warnings are ignored. It has no state, so one instance may serve
/// every parser.
class MXDIFF_API MxDiffXmlErrorHandler : public xercesc::ErrorHandler {
 public:
  MxDiffXmlErrorHandler();
  ~MxDiffXmlErrorHandler() override;

  void warning(const xercesc::SAXParseException& exception) override;
  void error(const xercesc::SAXParseException& exception) override;
  /// Throws, except for Xerces's report of a UTF data format exception (a
  /// message beginning "An exception occurred! Type:UTFDataFormatException"):
  /// parsing then goes on.
  void fatalError(const xercesc::SAXParseException& exception) override;
  void resetErrors() override;
};
