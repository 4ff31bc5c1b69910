#include "mxdiff/engines/MxDiffXmlValidator.h"

#include <sys/types.h>

#include <cstdio>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/compare/MxFileHandle.h"
#include "mxdiff/engine/MxDiffResultFail.h"
#include "mxdiff/engines/MxDiffXmlParseMessages.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELDowncastSize.h"
#include "mxdiff/platform/VAVIVIR_Document.h"
#include "mxdiff/platform/XercesProcess.h"

namespace {

// An external entity that is not read: the parser finds no stream behind it.
class RefusedInputSource : public xercesc::InputSource {
 public:
  explicit RefusedInputSource(const XMLCh* systemId)
      : InputSource(systemId, XercesProcess::getMemoryManager()) {}
  xercesc::BinInputStream* makeStream() const override { return nullptr; }
};

// Lets the parser load schema documents from their locations and refuses every
// other external entity, an external DTD above all: an output must not make the
// parser read other files or reach the network. A parser that does not
// validate then skips an external DTD; a validating one, which loads external
// DTDs whatever its load-external-DTD flag says, reports that it cannot open
// it. Stateless, so one instance serves every parser.
class SchemaOnlyEntityResolver : public xercesc::XMLEntityResolver {
 public:
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override {
    switch (resource->getResourceIdentifierType()) {
      case xercesc::XMLResourceIdentifier::SchemaGrammar:
      case xercesc::XMLResourceIdentifier::SchemaImport:
      case xercesc::XMLResourceIdentifier::SchemaInclude:
      case xercesc::XMLResourceIdentifier::SchemaRedefine:
        return nullptr;
      default:
        return new RefusedInputSource(resource->getSystemId());
    }
  }
};

SchemaOnlyEntityResolver g_entityResolver;

// After slurpFile the stream stands at its end, so its position counts exactly
// the bytes read, even when the file changed size meanwhile: the parser is
// never handed bytes that were not read.
std::uint64_t countOfBytesRead(std::FILE* stream) {
  const off_t position = ftello(stream);
  return position > 0 ? static_cast<std::uint64_t>(position) : 0;
}

}  // namespace

MxDiffXmlValidator::MxDiffXmlValidator(const MxDiffXmlEngineDefinition& definition)
    : m_definition(definition) {
  KEL_ASSERT(definition.errorHandler);
  m_parser.cacheGrammarFromParse(true);
  m_parser.useCachedGrammarInParse(true);
  m_parser.setDoNamespaces(true);
  m_parser.setLoadExternalDTD(false);
  m_parser.setXMLEntityResolver(&g_entityResolver);
  const bool validatesSchema = definition.schemaLocation != nullptr;
  if (validatesSchema) m_parser.setExternalSchemaLocation(definition.schemaLocation);
  m_parser.setValidationScheme(validatesSchema ? xercesc::XercesDOMParser::Val_Always
                                               : xercesc::XercesDOMParser::Val_Never);
  m_parser.setDoSchema(validatesSchema);
  m_parser.setErrorHandler(definition.errorHandler);
}

MxDiffXmlValidator::~MxDiffXmlValidator() = default;

std::unique_ptr<MxDiffResult> MxDiffXmlValidator::validate(const std::string& fileName,
                                                           std::stringstream* actualStream) {
  if (actualStream && m_definition.parsesInMemoryOutput) {
    // The whole text, embedded NUL bytes included.
    const std::string text = actualStream->str();
    return parse(fileName, text.data(), text.size());
  }
  MxFileHandle handle(fileName.c_str(), "rt");
  if (std::unique_ptr<MxDiffResult> missing = MxDiffLib::checkOpenFiles(fileName, fileName, handle, handle)) {
    return missing;
  }
  const std::unique_ptr<char[]> bytes = MxDiffLib::slurpFile(handle);
  return parse(fileName, bytes.get(), countOfBytesRead(handle));
}

std::unique_ptr<MxDiffResult> MxDiffXmlValidator::parse(const std::string& fileName, const char* bytes,
                                                        std::uint64_t length) {
  try {
    const xercesc::MemBufInputSource source(
        reinterpret_cast<const XMLByte*>(bytes),
        KELDowncastSize::uint32(length, m_definition.engineName, __LINE__), "", false,
        XercesProcess::getMemoryManager());
    m_parser.parse(source);
    const VAVIVIR_Document document(m_parser.adoptDocument());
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
  return std::make_unique<MxDiffResultFail>(fileName, fileName);
}

void MxDiffXmlValidator::resetParser() {
  m_parser.resetEntities();
  m_parser.resetDocumentPool();
  m_parser.resetErrors();
  m_parser.reset();
}
