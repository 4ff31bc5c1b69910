#include "mxdiff/engines/MxDiffCtxMetadataXmlFileEngine.h"

#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/engines/CtxMetadataXmlErrorHandler.h"

namespace {

CtxMetadataXmlErrorHandler g_errorHandler;

constexpr MxDiffXmlEngineDefinition kDefinition{
    "MxDiffCtxMetadataXmlFileEngine",
    "v5DebugCtxMetadata",
    "/CtxMetadata/",
    "*.xml",
    {MxDiffNormalizationPatterns::COORD_ELEMENT},
    nullptr,  // well-formedness only
    false,    // the file on disk is parsed, also when the output is held in memory
    &g_errorHandler,
};

}  // namespace

MxDiffCtxMetadataXmlFileEngine::MxDiffCtxMetadataXmlFileEngine(const char* subFolder)
    : MxDiffTextFileTypeEngine(subFolder), m_validator(kDefinition) {
  for (const auto id : kDefinition.cleansingPatterns) {
    addCleansingPattern(MxDiffNormalizationPatterns::getPattern(id));
  }
}

MxDiffCtxMetadataXmlFileEngine::~MxDiffCtxMetadataXmlFileEngine() = default;

std::string MxDiffCtxMetadataXmlFileEngine::getOutputDirectoryTypeName() const {
  return kDefinition.outputDirectoryTypeName;
}

std::string MxDiffCtxMetadataXmlFileEngine::getMasterFileGlobExpression(const std::string& testName) const {
  return getMasterFileDirectory(testName) + kDefinition.masterFolderText + getReportName(testName) +
         kDefinition.masterFilePattern;
}

std::unique_ptr<MxDiffResult> MxDiffCtxMetadataXmlFileEngine::performDiff(const std::string& masterFile,
                                                                          const std::string& actualFile,
                                                                          std::stringstream* actualStream) {
  if (std::unique_ptr<MxDiffResult> failure = m_validator.validate(actualFile, actualStream)) return failure;
  return MxDiffTextFileTypeEngine::performDiff(masterFile, actualFile, actualStream);
}
