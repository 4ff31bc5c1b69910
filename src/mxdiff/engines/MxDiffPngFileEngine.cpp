#include "mxdiff/engines/MxDiffPngFileEngine.h"

#include <sstream>
#include <typeinfo>

#include "mxdiff/compare/MxDiffPixelComparison.h"
#include "mxdiff/detail/MxDiffTextPair.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engines/MxDiffEngineDefinitions.h"

namespace {

/// Said when the bytes of two pictures differ but not their pixels.
constexpr const char* kPixelsIdentical = "pixels identical: set comparison = \"pixels\"";

}  // namespace

MxDiffPngFileEngine::MxDiffPngFileEngine(const char* subFolder)
    : MxDiffPngFileEngine(subFolder, MxDiffEngineDefinitions::ownPng) {}

MxDiffPngFileEngine::MxDiffPngFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition)
    : MxDiffByteIdentityFileEngine(subFolder, definition) {}

MxDiffPngFileEngine::~MxDiffPngFileEngine() = default;

std::unique_ptr<MxDiffResult> MxDiffPngFileEngine::compare(const std::string& masterFile,
                                                           const std::string& actualFile,
                                                           std::stringstream* actualStream) {
  std::unique_ptr<MxDiffResult> bytes =
      MxDiffByteIdentityFileEngine::compare(masterFile, actualFile, actualStream);
  // Only a plain difference in contents is looked at again; a missing or unreadable file stays as it is.
  const MxDiffResult& byteResult = *bytes;
  if (typeid(byteResult) != typeid(MxDiffResultFailDiff)) return bytes;
  bool samePixels = false;
  compareTextPair(masterFile, actualFile, actualStream,
                  [&](const char* master, std::size_t masterLength, const char* actual,
                      std::size_t actualLength) -> std::unique_ptr<MxDiffResult> {
                    samePixels =
                        MxDiffPixelComparison().compare(master, masterLength, actual, actualLength).kind ==
                        MxDiffComparisonVerdict::Kind::Equal;
                    return nullptr;  // the result is the byte comparison's, or the one below
                  });
  if (!samePixels) return bytes;
  return std::make_unique<MxDiffResultFailDiff>(masterFile, actualFile, kPixelsIdentical);
}
