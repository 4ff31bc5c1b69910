#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"

/// Cleanses texts with one list of patterns: removes every carriage return,
/// then applies the patterns in order. Each text is converted to UTF-16 once,
/// goes through every rule in two buffers that take turns, and is converted
/// back once; the lossless conversion makes this the same as converting
/// around each rule.
class MxDiffCleanser {
 public:
  /// `patterns` must outlive the cleanser; raises KELAssertError
  /// "KEL_ASSERT(pattern);" for a null entry.
  explicit MxDiffCleanser(const MxDiffNormalizationPatternList& patterns);

  /// The cleansed form of the NUL-terminated UTF-8 `text`, as a new array.
  std::unique_ptr<char[]> cleanse(const char* text) const;
  /// The cleansed form of `length` bytes of UTF-8 `text`, which may hold NUL bytes.
  std::string cleanse(const char* text, std::size_t length) const;

 private:
  /// Removes carriage returns, then applies the patterns in order.
  void applyRules(std::u16string& unicode) const;

  const MxDiffNormalizationPatternList& m_patterns;
  const MxDiffNormalizationPattern m_carriageReturn;
};
