#include "mxdiff/engines/MxDiffPrpFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFmDir.h"

MxDiffPrpFileEngine::MxDiffPrpFileEngine(const char* subFolder, const char* outputDirectoryTypeName,
                                         const char* masterSubDirectory)
    : MxDiffTextFileTypeEngine(subFolder) {
  KEL_ASSERT(outputDirectoryTypeName);
  m_outputDirectoryTypeName = outputDirectoryTypeName;
  if (masterSubDirectory) m_masterSubDirectory = masterSubDirectory;
  addCleansingPatterns(MxDiffEngineDefinition::getPatterns(MxDiffEngineDefinitions::prpPatterns));
}

MxDiffPrpFileEngine::~MxDiffPrpFileEngine() = default;

std::string MxDiffPrpFileEngine::getOutputDirectoryTypeName() const { return m_outputDirectoryTypeName; }

std::string MxDiffPrpFileEngine::getMasterFileGlobExpression(const std::string& testName) const {
  std::string glob = getMasterFileDirectory(testName);
  if (!m_masterSubDirectory.empty()) KELFmDir::joinPath(glob, m_masterSubDirectory);
  KELFmDir::joinPath(glob, getReportName(testName) + "*.prp");
  return glob;
}
