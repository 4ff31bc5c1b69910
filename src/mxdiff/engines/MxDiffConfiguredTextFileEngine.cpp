#include "mxdiff/engines/MxDiffConfiguredTextFileEngine.h"

#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFmDir.h"

// Stores the configured folder name, master sub-directory, name suffix and extension as strings,
// and builds each test's master glob from them. The cleansing patterns come from the given ids.
MxDiffConfiguredTextFileEngine::MxDiffConfiguredTextFileEngine(
    const char* subFolder, const char* outputDirectoryTypeName, const char* masterSubDirectory,
    const char* fileNameSuffix, const char* extension, const MxDiffNormalizationPatternIds& patterns)
    : MxDiffTextFileTypeEngine(subFolder), m_extension(extension) {
  KEL_ASSERT(outputDirectoryTypeName);
  m_outputDirectoryTypeName = outputDirectoryTypeName;
  // A null value leaves the member empty, and the glob builder treats an empty value as none.
  if (masterSubDirectory) m_masterSubDirectory = masterSubDirectory;
  if (fileNameSuffix) m_fileNameSuffix = fileNameSuffix;
  addCleansingPatterns(MxDiffEngineDefinition::getPatterns(patterns));
}

MxDiffConfiguredTextFileEngine::~MxDiffConfiguredTextFileEngine() = default;

std::string MxDiffConfiguredTextFileEngine::getOutputDirectoryTypeName() const {
  return m_outputDirectoryTypeName;
}

std::string MxDiffConfiguredTextFileEngine::getMasterFileGlobExpression(const std::string& testName) const {
  std::string glob = getMasterFileDirectory(testName);
  if (!m_masterSubDirectory.empty()) KELFmDir::joinPath(glob, m_masterSubDirectory);
  KELFmDir::joinPath(glob, getReportName(testName));
  // Example: with report "R", sub-directory "Cgs", suffix "x" and extension ".cgs", the glob is
  // the masters directory joined with Cgs then R, followed by "*_x.cgs". With both left empty it
  // ends in R*.cgs.
  glob += "*";
  if (!m_fileNameSuffix.empty()) glob += "_" + m_fileNameSuffix;
  return glob + m_extension;
}
