#include "mxdiff/engines/MxDiffByteIdentityFileEngine.h"

#include <sstream>

#include "mxdiff/compare/MxDiffByteComparison.h"
#include "mxdiff/engine/MxDiffResult.h"

MxDiffByteIdentityFileEngine::MxDiffByteIdentityFileEngine(const char* subFolder,
                                                           const MxDiffEngineDefinition& definition)
    : MxDiffDefinedFileEngine(subFolder, definition) {}

MxDiffByteIdentityFileEngine::~MxDiffByteIdentityFileEngine() = default;

std::unique_ptr<MxDiffResult> MxDiffByteIdentityFileEngine::compare(const std::string& masterFile,
                                                                    const std::string& actualFile,
                                                                    std::stringstream* actualStream) {
  return MxDiffByteComparison::compareFiles(masterFile, actualFile, actualStream);
}
