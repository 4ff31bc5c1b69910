#include "mxdiff/engines/MxDiffLayoutDataXmlFileEngine.h"

#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/engines/DataXmlErrorHandler.h"
#include "mxdiff/platform/KELAssert.h"

namespace {

DataXmlErrorHandler g_errorHandler;

constexpr MxDiffXmlEngineDefinition kDefinition{
    "MxDiffLayoutDataXmlFileEngine",
    "v5DebugDataXML",
    "/DataXML/",
    "*.xml",
    {MxDiffNormalizationPatterns::COORD_ELEMENT, MxDiffNormalizationPatterns::FILENAME_ELEMENT},
    "http://" MXDIFF_LAYOUT_DATA_NS_HOST
    "/xmlns/prod/zenith/layoutData/201310"
    " ../../src/hub/prod/templates/hub/wsdl/layoutDataXMLV3.xsd",
    true,  // an output held in memory is validated from memory
    &g_errorHandler,
};

}  // namespace

MxDiffLayoutDataXmlFileEngine::MxDiffLayoutDataXmlFileEngine(const char* subFolder)
    : MxDiffTextFileTypeEngine(subFolder), m_validator(kDefinition) {
  for (const auto id : kDefinition.cleansingPatterns) {
    addCleansingPattern(MxDiffNormalizationPatterns::getPattern(id));
  }
}

MxDiffLayoutDataXmlFileEngine::~MxDiffLayoutDataXmlFileEngine() = default;

void MxDiffLayoutDataXmlFileEngine::addCleansingPattern(const MxDiffNormalizationPattern* pattern) {
  KEL_ASSERT(pattern);
  MxDiffTextFileTypeEngine::addCleansingPattern(pattern);
}

std::string MxDiffLayoutDataXmlFileEngine::getOutputDirectoryTypeName() const {
  return kDefinition.outputDirectoryTypeName;
}

std::string MxDiffLayoutDataXmlFileEngine::getMasterFileGlobExpression(const std::string& testName) const {
  return getMasterFileDirectory(testName) + kDefinition.masterFolderText + getReportName(testName) +
         kDefinition.masterFilePattern;
}

std::unique_ptr<MxDiffResult> MxDiffLayoutDataXmlFileEngine::performDiff(const std::string& masterFile,
                                                                         const std::string& actualFile,
                                                                         std::stringstream* actualStream) {
  if (std::unique_ptr<MxDiffResult> failure = m_validator.validate(actualFile, actualStream)) return failure;
  return MxDiffTextFileTypeEngine::performDiff(masterFile, actualFile, actualStream);
}
