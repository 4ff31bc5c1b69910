/*
 * Turns a document comparison's three-way verdict into a result object. compare hands both files
 * and the optional in-memory output to compareTextPair. The callback receives the master and
 * actual bytes with their lengths and asks the subclass's compareDocuments for a verdict. Equal
 * becomes a pass, and Different becomes a content difference that carries the verdict's reason.
 * Everything else becomes an error that carries the reason.
 */
#include "mxdiff/engines/MxDiffDocumentFileEngine.h"

#include "mxdiff/detail/MxDiffTextPair.h"
#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/engine/MxDiffResultPass.h"

MxDiffDocumentFileEngine::MxDiffDocumentFileEngine(const char* subFolder,
                                                   const MxDiffEngineDefinition& definition)
    : MxDiffDefinedFileEngine(subFolder, definition) {}

MxDiffDocumentFileEngine::~MxDiffDocumentFileEngine() = default;

std::unique_ptr<MxDiffResult> MxDiffDocumentFileEngine::compare(const std::string& masterFile,
                                                                const std::string& actualFile,
                                                                std::stringstream* actualStream) {
  return compareTextPair(
      masterFile, actualFile, actualStream,
      [&](const char* master, std::size_t masterLength, const char* actual,
          std::size_t actualLength) -> std::unique_ptr<MxDiffResult> {
        const MxDiffComparisonVerdict verdict = compareDocuments(master, masterLength, actual, actualLength);
        switch (verdict.kind) {
          case MxDiffComparisonVerdict::Kind::Equal:
            return std::make_unique<MxDiffResultPass>(masterFile, actualFile);
          case MxDiffComparisonVerdict::Kind::Different:
            return std::make_unique<MxDiffResultFailDiff>(masterFile, actualFile, verdict.reason);
          // Unreadable leaves the switch and falls through to the error result below. So does any
          // kind value outside the three cases.
          case MxDiffComparisonVerdict::Kind::Unreadable:
            break;
        }
        return std::make_unique<MxDiffResultFailError>(masterFile, actualFile, verdict.reason);
      });
}
