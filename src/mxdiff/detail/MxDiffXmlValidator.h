#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "mxdiff/detail/DOM_ParserImpl.h"
#include "mxdiff/detail/MxDiffXmlEntityResolver.h"
#include "mxdiff/engines/MxDiffXmlErrorHandler.h"

class MxDiffResult;
struct MxDiffEngineDefinition;

/// Parses the actual outputs of one XML engine: checks that each is well-formed
/// XML with consistent namespaces and, when the engine's row names a schema,
/// valid against it. Where Xerces is lenient the check is strict: the declared
/// encoding must fit the bytes (MxDiffXmlEncodingCheck), no element may take
/// the prefix xmlns, and elements may not nest deeper than
/// DOM_ParserImpl::kMaxElementDepth. What went wrong is printed through
/// MxDiffXmlParseMessages. Schemas are loaded once and reused for later
/// outputs, and only from the configured schema's folder; external DTDs and
/// other external entities are never read (see MxDiffXmlEntityResolver). One
/// output at a time.
class MxDiffXmlValidator {
 public:
  /// `engineName` names the engine as the source of the errors it raises;
  /// both it and `definition` must outlive the validator.
  MxDiffXmlValidator(const char* engineName, const MxDiffEngineDefinition& definition);
  ~MxDiffXmlValidator();
  MxDiffXmlValidator(const MxDiffXmlValidator&) = delete;
  MxDiffXmlValidator& operator=(const MxDiffXmlValidator&) = delete;

  /// Parses the actual output `fileName`, from `actualStream` when that is not
  /// null and the row parses outputs held in memory, else from the file.
  /// Null when the output passes; otherwise a result naming `fileName` as master
  /// and actual: file-missing when the file to parse does not exist, an error
  /// result when it exists but cannot be read (MxDiffLib::readTextFile, which
  /// also raises for a file too large to compare as text), MxDiffResultFail
  /// when it does not parse.
  std::unique_ptr<MxDiffResult> validate(const std::string& fileName, std::stringstream* actualStream);

 private:
  std::unique_ptr<MxDiffResult> parse(const std::string& fileName, const char* bytes, std::uint64_t length);
  /// Forgets the entities, documents and errors of the last parse.
  void resetParser();

  const char* m_engineName;
  const MxDiffEngineDefinition& m_definition;
  // Before the parser, which points at them.
  MxDiffXmlEntityResolver m_entityResolver;
  MxDiffXmlErrorHandler m_errorHandler;
  DOM_ParserImpl m_parser;
};
