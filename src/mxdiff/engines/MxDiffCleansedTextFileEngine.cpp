#include "mxdiff/engines/MxDiffCleansedTextFileEngine.h"

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/engines/MxDiffEngineDefinition.h"

MxDiffCleansedTextFileEngine::MxDiffCleansedTextFileEngine(const char* subFolder,
                                                           const MxDiffEngineDefinition& definition)
    : MxDiffDefinedFileEngine(subFolder, definition),
      m_cleansingPatterns(MxDiffEngineDefinition::getPatterns(definition.patternIds)) {}

MxDiffCleansedTextFileEngine::~MxDiffCleansedTextFileEngine() = default;

std::unique_ptr<MxDiffResult> MxDiffCleansedTextFileEngine::compare(const std::string& masterFile,
                                                                    const std::string& actualFile,
                                                                    std::stringstream* actualStream) {
  const std::string actualText = actualStream ? actualStream->str() : std::string();
  return MxDiffLib::textFileComparison(masterFile, actualFile, m_cleansingPatterns, false,
                                       actualStream ? actualText.c_str() : nullptr);
}
