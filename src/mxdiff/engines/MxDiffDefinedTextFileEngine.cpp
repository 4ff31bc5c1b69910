/*
 * Gives the text engine family the same table-driven setup as MxDiffDefinedFileEngine. The folder
 * name and glob come from the row, the row's patterns seed the cleansing list, and the stream
 * filter runs before the text engine's own diff.
 */
#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/engines/MxDiffEngineDefinition.h"

MxDiffDefinedTextFileEngine::MxDiffDefinedTextFileEngine(const char* subFolder,
                                                         const MxDiffEngineDefinition& definition)
    : MxDiffTextFileTypeEngine(subFolder), m_definition(definition) {
  // The row's patterns are added in the constructor, so rules added later through addRule() run
  // after them.
  addCleansingPatterns(MxDiffEngineDefinition::getPatterns(definition.patternIds));
}

MxDiffDefinedTextFileEngine::~MxDiffDefinedTextFileEngine() = default;

std::string MxDiffDefinedTextFileEngine::getOutputDirectoryTypeName() const {
  return m_definition.outputDirectoryTypeName;
}

std::string MxDiffDefinedTextFileEngine::getMasterFileGlobExpression(const std::string& testName) const {
  return m_definition.buildMasterGlob(getMasterFileDirectory(testName), getReportName(testName),
                                      getMasterAndOutputFoldersSuffix());
}

std::unique_ptr<MxDiffResult> MxDiffDefinedTextFileEngine::performDiff(const std::string& masterFile,
                                                                       const std::string& actualFile,
                                                                       std::stringstream* actualStream) {
  // Unlike MxDiffDefinedFileEngine, this override is not final, and it calls the text engine's
  // performDiff rather than a compare() hook.
  return MxDiffTextFileTypeEngine::performDiff(masterFile, actualFile,
                                               m_definition.selectActualStream(actualStream));
}
