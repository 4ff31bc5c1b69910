/*
 * Validates a JUnit report against the shared schema with a Xerces DOM parser, returning the first
 * problem as text. The parser validates always, with namespaces and full schema checking. A
 * FirstError handler keeps only the earliest message with its line. If the parser counted errors
 * that never reached the handler, a fixed text is returned, so an invalid report never yields an
 * empty string.
 */
#include "JUnitSchema.h"

#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLString.hpp>

using namespace xercesc;

namespace {

/// Keeps the first warning, error or fatal error, whichever comes first.
class FirstError : public ErrorHandler {
 public:
  void warning(const SAXParseException& exception) override { keep(exception); }
  void error(const SAXParseException& exception) override { keep(exception); }
  void fatalError(const SAXParseException& exception) override { keep(exception); }
  void resetErrors() override {}

  const std::string& text() const { return m_text; }

 private:
  void keep(const SAXParseException& exception) {
    if (!m_text.empty()) return;
    char* message = XMLString::transcode(exception.getMessage());
    m_text = "line " + std::to_string(exception.getLineNumber()) + ": " + message;
    XMLString::release(&message);
  }

  std::string m_text;
};

}  // namespace

std::string junitSchemaPath() { return std::string(MXDIFF_SHARED_DIR) + "/ci/junit-10.xsd"; }

std::string junitSchemaError(const std::string& file) {
  XercesDOMParser parser;
  FirstError errors;
  parser.setErrorHandler(&errors);
  parser.setDoNamespaces(true);
  parser.setDoSchema(true);
  parser.setValidationSchemaFullChecking(true);
  parser.setValidationScheme(XercesDOMParser::Val_Always);
  // The no-namespace location applies the schema to reports whose elements carry no namespace.
  parser.setExternalNoNamespaceSchemaLocation(junitSchemaPath().c_str());
  parser.parse(file.c_str());
  if (errors.text().empty() && parser.getErrorCount() > 0) return "invalid, without a message";
  return errors.text();
}
