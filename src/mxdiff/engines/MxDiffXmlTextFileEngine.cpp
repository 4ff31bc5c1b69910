/*
 * Puts an XML check in front of the defined text comparison. The validator is built from the
 * engine's name and definition row, and it parses the actual output first. Only an output it
 * accepts goes on to be compared with its master.
 */
#include "mxdiff/engines/MxDiffXmlTextFileEngine.h"

#include "mxdiff/detail/MxDiffXmlValidator.h"
#include "mxdiff/engine/MxDiffResult.h"

MxDiffXmlTextFileEngine::MxDiffXmlTextFileEngine(const char* subFolder,
                                                 const MxDiffEngineDefinition& definition,
                                                 const char* engineName)
    : MxDiffDefinedTextFileEngine(subFolder, definition),
      m_validator(std::make_unique<MxDiffXmlValidator>(engineName, definition)) {}

MxDiffXmlTextFileEngine::~MxDiffXmlTextFileEngine() = default;

std::unique_ptr<MxDiffResult> MxDiffXmlTextFileEngine::performDiff(const std::string& masterFile,
                                                                   const std::string& actualFile,
                                                                   std::stringstream* actualStream) {
  // A non-null result is the validator's failure and ends the diff without touching the master;
  // null means the output parsed.
  if (std::unique_ptr<MxDiffResult> failure = m_validator->validate(actualFile, actualStream)) return failure;
  return MxDiffDefinedTextFileEngine::performDiff(masterFile, actualFile, actualStream);
}
