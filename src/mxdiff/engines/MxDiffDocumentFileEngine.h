#pragma once

#include <cstddef>

#include "mxdiff/compare/MxDiffComparisonVerdict.h"
#include "mxdiff/engines/MxDiffDefinedFileEngine.h"

/// A file engine whose comparison reads both files whole and judges them as
/// documents (pictures, JSON, CSV): equal is a pass, different a difference in
/// contents with the comparison's reason, and a document that cannot be read
/// an error with why, never a pass or a difference.
class MXDIFF_API MxDiffDocumentFileEngine : public MxDiffDefinedFileEngine {
 public:
  ~MxDiffDocumentFileEngine() override;

 protected:
  /// `subFolder` may be null; `definition` must outlive the engine.
  MxDiffDocumentFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition);

  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) final;
  /// Judges the bytes of the master and the actual output. Must not throw for bad input.
  virtual MxDiffComparisonVerdict compareDocuments(const char* master, std::size_t masterLength,
                                                   const char* actual, std::size_t actualLength) const = 0;
};
