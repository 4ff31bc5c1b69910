#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffUnicodeText.h"
#include "mxdiff/platform/I18NConverter.h"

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

  /// Cleanses the `length` bytes of UTF-8 in `text`, an array of at least
  /// `length` + 1 bytes, where they stand (NUL bytes are characters like any
  /// other), terminates the result and sets `length` to its length; a result
  /// longer than the text goes into a new array. The working storage is kept
  /// for the next text, so that cleansing a master and then its actual output
  /// allocates it once: large texts then cost no second round of fresh pages.
  void cleanseInPlace(std::unique_ptr<char[]>& text, std::size_t& length);

 private:
  /// Removes carriage returns, then applies the patterns in order.
  void applyRules(MxDiffUnicodeText& unicode, std::u16string& scratch) const;

  const MxDiffNormalizationPatternList& m_patterns;
  const MxDiffNormalizationPattern m_carriageReturn;
  const I18NConverter m_utf8;
  MxDiffUnicodeText m_unicode;
  std::u16string m_scratch;
};
