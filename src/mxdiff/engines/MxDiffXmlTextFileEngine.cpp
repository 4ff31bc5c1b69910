#include "mxdiff/engines/MxDiffXmlTextFileEngine.h"

#include "mxdiff/engine/MxDiffResult.h"

MxDiffXmlTextFileEngine::MxDiffXmlTextFileEngine(const char* subFolder,
                                                 const MxDiffEngineDefinition& definition,
                                                 const MxDiffXmlEngineDefinition& xmlDefinition)
    : MxDiffDefinedTextFileEngine(subFolder, definition), m_validator(xmlDefinition) {}

MxDiffXmlTextFileEngine::~MxDiffXmlTextFileEngine() = default;

std::unique_ptr<MxDiffResult> MxDiffXmlTextFileEngine::performDiff(const std::string& masterFile,
                                                                   const std::string& actualFile,
                                                                   std::stringstream* actualStream) {
  if (std::unique_ptr<MxDiffResult> failure = m_validator.validate(actualFile, actualStream)) return failure;
  return MxDiffDefinedTextFileEngine::performDiff(masterFile, actualFile, actualStream);
}
