#include "mxdiff/engines/MxDiffCgsFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFmDir.h"

MxDiffCgsFileEngine::MxDiffCgsFileEngine(const char* subFolder, const char* outputDirectoryTypeName,
                                         const char* masterSubDirectory, const char* fileNameSuffix)
    : MxDiffTextFileTypeEngine(subFolder) {
  KEL_ASSERT(outputDirectoryTypeName);
  m_outputDirectoryTypeName = outputDirectoryTypeName;
  if (masterSubDirectory) m_masterSubDirectory = masterSubDirectory;
  if (fileNameSuffix) m_fileNameSuffix = fileNameSuffix;
  addCleansingPatterns(MxDiffEngineDefinition::getPatterns(MxDiffEngineDefinitions::cgsPatterns));
}

MxDiffCgsFileEngine::~MxDiffCgsFileEngine() = default;

void MxDiffCgsFileEngine::verifyOutput(const MxDiffListenerSet& listeners, const char* testName,
                                       MxTestInfo* /*testInfo*/) {
  MxDiffTextFileTypeEngine::verifyOutput(listeners, testName, nullptr);
}

std::string MxDiffCgsFileEngine::getOutputDirectoryTypeName() const { return m_outputDirectoryTypeName; }

std::string MxDiffCgsFileEngine::getMasterFileGlobExpression(const std::string& testName) const {
  std::string glob = getMasterFileDirectory(testName);
  if (!m_masterSubDirectory.empty()) KELFmDir::joinPath(glob, m_masterSubDirectory);
  KELFmDir::joinPath(glob, getReportName(testName));
  glob += "*";
  if (!m_fileNameSuffix.empty()) glob += "_" + m_fileNameSuffix;
  return glob + ".cgs";
}
