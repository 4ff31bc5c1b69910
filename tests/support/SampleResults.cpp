/*
 * Turns a planned result into the matching result object, copying the normalized texts into owned
 * NUL-terminated arrays.
 */
#include "support/SampleResults.h"

#include <cstring>

#include "mxdiff/mxdiff.h"

std::unique_ptr<char[]> copyText(const char* text) {
  if (!text) return nullptr;
  // The size counts the terminator, so "ab" takes 3 bytes.
  const std::size_t size = std::strlen(text) + 1;
  std::unique_ptr<char[]> copy(new char[size]);
  std::memcpy(copy.get(), text, size);
  return copy;
}

std::unique_ptr<MxDiffResult> makeResult(const PlannedResult& planned) {
  const std::string& master = planned.masterName;
  const std::string& actual = planned.actualName;
  // Only a normalized failure gets the two texts, as fresh copies, plus a 0. A missing-file
  // failure gets the actual path as its missing file.
  switch (planned.kind) {
    case ResultKind::Pass:
      return std::make_unique<MxDiffResultPass>(master, actual);
    case ResultKind::Fail:
      return std::make_unique<MxDiffResultFail>(master, actual);
    case ResultKind::FailDiff:
      return std::make_unique<MxDiffResultFailDiff>(master, actual);
    case ResultKind::FailDiffNormalized:
      return std::make_unique<MxDiffResultFailDiffNormalized>(
          master, actual, copyText(planned.normalizedMaster), copyText(planned.normalizedActual), 0);
    case ResultKind::FailFileMissing:
      return std::make_unique<MxDiffResultFailFileMissing>(master, actual, actual);
  }
  // Reached only for a value outside the enum.
  return nullptr;
}
