#include "mxdiff/engines/MxDiffAuthoredDThroughTargetsXmlFileEngine.h"

#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/engines/AuthoredDThroughTargetsXmlErrorHandler.h"

namespace {

AuthoredDThroughTargetsXmlErrorHandler g_errorHandler;

constexpr MxDiffXmlEngineDefinition kDefinition{
    "MxDiffAuthoredDThroughTargetsXmlFileEngine",
    "v5DebugVirtualDrillTargets",
    "/VirtualDThroughTargets/",
    "*.xml",
    {MxDiffNormalizationPatterns::COORD_ELEMENT},
    nullptr,  // well-formedness only
    false,    // the file on disk is parsed, also when the output is held in memory
    &g_errorHandler,
};

}  // namespace

MxDiffAuthoredDThroughTargetsXmlFileEngine::MxDiffAuthoredDThroughTargetsXmlFileEngine(const char* subFolder)
    : MxDiffTextFileTypeEngine(subFolder), m_validator(kDefinition) {
  for (const auto id : kDefinition.cleansingPatterns) {
    addCleansingPattern(MxDiffNormalizationPatterns::getPattern(id));
  }
}

MxDiffAuthoredDThroughTargetsXmlFileEngine::~MxDiffAuthoredDThroughTargetsXmlFileEngine() = default;

std::string MxDiffAuthoredDThroughTargetsXmlFileEngine::getOutputDirectoryTypeName() const {
  return kDefinition.outputDirectoryTypeName;
}

std::string MxDiffAuthoredDThroughTargetsXmlFileEngine::getMasterFileGlobExpression(
    const std::string& testName) const {
  return getMasterFileDirectory(testName) + kDefinition.masterFolderText + getReportName(testName) +
         kDefinition.masterFilePattern;
}

std::unique_ptr<MxDiffResult> MxDiffAuthoredDThroughTargetsXmlFileEngine::performDiff(
    const std::string& masterFile, const std::string& actualFile, std::stringstream* actualStream) {
  if (std::unique_ptr<MxDiffResult> failure = m_validator.validate(actualFile, actualStream)) return failure;
  return MxDiffTextFileTypeEngine::performDiff(masterFile, actualFile, actualStream);
}
