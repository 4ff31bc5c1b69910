/*
 * Checks one XML engine's outputs, one at a time, with a single configured Xerces DOM parser.
 * validate() picks the bytes, from the in-memory stream or from the file, and parse() runs the
 * encoding check and then the parser over them. After each parse the parser is reset so the next
 * output starts clean. The entity resolver and error handler are members the parser points at, and
 * grammars loaded during one parse stay cached for later parses.
 */
#include "mxdiff/detail/MxDiffXmlValidator.h"

#include <optional>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/detail/MxDiffXmlEncodingCheck.h"
#include "mxdiff/engine/MxDiffResultFail.h"
#include "mxdiff/engines/MxDiffEngineDefinition.h"
#include "mxdiff/engines/MxDiffXmlParseMessages.h"
#include "mxdiff/platform/KELDowncastSize.h"
#include "mxdiff/platform/VAVIVIR_Document.h"
#include "mxdiff/platform/XercesProcess.h"

namespace {

// The path part of a "namespace path" schema location; empty for none.
std::string schemaPathOf(const char* schemaLocation) {
  // A null location (no schema) and a location without a blank both give an empty path, so the
  // resolver then reads no schema document; "urn:a xsd/a.xsd" gives "xsd/a.xsd".
  if (!schemaLocation) return {};
  const std::string location = schemaLocation;
  const std::size_t blank = location.find(' ');
  return blank == std::string::npos ? std::string() : location.substr(blank + 1);
}

}  // namespace

MxDiffXmlValidator::MxDiffXmlValidator(const char* engineName, const MxDiffEngineDefinition& definition)
    : m_engineName(engineName),
      m_definition(definition),
      m_entityResolver(schemaPathOf(definition.schemaLocation).c_str()) {
  // Together with the next line, a schema read for one output is kept and used for later outputs
  // instead of being loaded anew.
  m_parser.cacheGrammarFromParse(true);
  m_parser.useCachedGrammarInParse(true);
  m_parser.setDoNamespaces(true);
  m_parser.setLoadExternalDTD(false);
  m_parser.setXMLEntityResolver(&m_entityResolver);
  const bool validatesSchema = definition.schemaLocation != nullptr;
  // The whole "namespace path" pair goes to the parser, while only its path part went to the
  // resolver.
  if (validatesSchema) m_parser.setExternalSchemaLocation(definition.schemaLocation);
  m_parser.setValidationScheme(validatesSchema ? xercesc::XercesDOMParser::Val_Always
                                               : xercesc::XercesDOMParser::Val_Never);
  m_parser.setDoSchema(validatesSchema);
  m_parser.setErrorHandler(&m_errorHandler);
}

MxDiffXmlValidator::~MxDiffXmlValidator() = default;

std::unique_ptr<MxDiffResult> MxDiffXmlValidator::validate(const std::string& fileName,
                                                           std::stringstream* actualStream) {
  // A null stream, or a row that does not parse outputs in memory, falls through to reading the
  // file.
  if (actualStream && m_definition.parsedOutput == MxDiffEngineDefinition::IN_MEMORY_OR_ON_DISK) {
    // The whole text, embedded NUL bytes included.
    const std::string text = actualStream->str();
    return parse(fileName, text.data(), text.size());
  }
  // Exactly the bytes read are parsed, even when the file changed size meanwhile.
  std::unique_ptr<char[]> bytes;
  std::size_t length = 0;
  // A non-null result from readTextFile is the failure to report and is passed on unchanged.
  if (std::unique_ptr<MxDiffResult> unread =
          MxDiffLib::readTextFile(fileName, fileName, fileName, bytes, length)) {
    return unread;
  }
  return parse(fileName, bytes.get(), length);
}

std::unique_ptr<MxDiffResult> MxDiffXmlValidator::parse(const std::string& fileName, const char* bytes,
                                                        std::uint64_t length) {
  try {
    // The source does not adopt the bytes (false); they belong to validate(), which keeps them
    // alive until parse() returns.
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes),
                                            KELDowncastSize::uint32(length, m_engineName, __LINE__), "",
                                            false, XercesProcess::getMemoryManager());
    if (const std::optional<MxDiffXmlEncodingCheck::Contradiction> contradiction =
            MxDiffXmlEncodingCheck::find(bytes, length)) {
      throw DOM_ParserImpl::notWellFormed(contradiction->message, contradiction->line, contradiction->column);
    }
    m_parser.parse(source);
    const VAVIVIR_Document document(m_parser.adoptDocument());
    // The adopted document is freed when `document` leaves this block, after this reset; when
    // parsing throws, the catch that reports the error resets instead.
    resetParser();
    return nullptr;
  } catch (const xercesc::XMLException& exception) {
    MxDiffXmlParseMessages::printXmlException(fileName, exception);
    resetParser();
  } catch (const xercesc::SAXParseException& exception) {
    MxDiffXmlParseMessages::printSchemaValidationError(fileName, exception);
    resetParser();
  } catch (const xercesc::DOMException& exception) {
    MxDiffXmlParseMessages::printDomException(fileName, exception);
    resetParser();
  } catch (...) {
    // Not a parse error: nothing to report, and the parser's state is not known.
  }
  // Each caught error, reported or not, ends here as a plain fail result naming the file as both
  // master and actual.
  return std::make_unique<MxDiffResultFail>(fileName, fileName);
}

void MxDiffXmlValidator::resetParser() {
  m_parser.resetEntities();
  m_parser.resetDocumentPool();
  m_parser.resetErrors();
  m_parser.reset();
}
