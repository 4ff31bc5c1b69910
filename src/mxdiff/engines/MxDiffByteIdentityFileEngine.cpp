/*
 * Implements the byte-identity engine. MxDiffDefinedFileEngine::performDiff first picks the actual
 * stream from the row, then compare() here delegates to the inherited areFilesIdentical check.
 */
#include "mxdiff/engines/MxDiffByteIdentityFileEngine.h"

#include <sstream>

#include "mxdiff/engine/MxDiffResult.h"

MxDiffByteIdentityFileEngine::MxDiffByteIdentityFileEngine(const char* subFolder,
                                                           const MxDiffEngineDefinition& definition)
    : MxDiffDefinedFileEngine(subFolder, definition) {}

MxDiffByteIdentityFileEngine::~MxDiffByteIdentityFileEngine() = default;

std::unique_ptr<MxDiffResult> MxDiffByteIdentityFileEngine::compare(const std::string& masterFile,
                                                                    const std::string& actualFile,
                                                                    std::stringstream* actualStream) {
  // actualStream is already null unless the row reads outputs from memory, so otherwise the file
  // on disk is what gets compared.
  return areFilesIdentical(masterFile, actualFile, actualStream);
}
