/*
 * Answers the engine's folder and glob questions from a referenced table row. Each diff passes
 * through the row's stream choice before it reaches the subclass's compare().
 */
#include "mxdiff/engines/MxDiffDefinedFileEngine.h"

#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/engines/MxDiffEngineDefinition.h"

MxDiffDefinedFileEngine::MxDiffDefinedFileEngine(const char* subFolder,
                                                 const MxDiffEngineDefinition& definition)
    : MxDiffFileEngine(subFolder), m_definition(definition) {}

MxDiffDefinedFileEngine::~MxDiffDefinedFileEngine() = default;

std::string MxDiffDefinedFileEngine::getOutputDirectoryTypeName() const {
  return m_definition.outputDirectoryTypeName;
}

std::string MxDiffDefinedFileEngine::getMasterFileGlobExpression(const std::string& testName) const {
  // The row builds the glob from the test's master directory, its report name and the shared
  // master and output folder suffix.
  return m_definition.buildMasterGlob(getMasterFileDirectory(testName), getReportName(testName),
                                      getMasterAndOutputFoldersSuffix());
}

std::unique_ptr<MxDiffResult> MxDiffDefinedFileEngine::performDiff(const std::string& masterFile,
                                                                   const std::string& actualFile,
                                                                   std::stringstream* actualStream) {
  // Because performDiff is final, every subclass sees the in-memory stream only when the row
  // allows it.
  return compare(masterFile, actualFile, m_definition.selectActualStream(actualStream));
}
