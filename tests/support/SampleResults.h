#pragma once

#include <memory>
#include <string>

class MxDiffResult;

/// The five result classes, in the order of their tables.
enum class ResultKind { Pass, Fail, FailDiff, FailDiffNormalized, FailFileMissing };

/// What a test wants delivered: one result of `kind` for a master and an
/// actual path. Only a normalized failure uses the two texts (copied into the
/// result; null for none); a missing-file failure names the actual path.
struct PlannedResult {
  ResultKind kind;
  std::string masterName;
  std::string actualName;
  const char* normalizedMaster = "";
  const char* normalizedActual = "";
};

std::unique_ptr<MxDiffResult> makeResult(const PlannedResult& planned);

/// A NUL-terminated copy of `text` in an array of its exact size; null for null.
std::unique_ptr<char[]> copyText(const char* text);
