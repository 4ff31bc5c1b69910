#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/detail/MxDiffUnicodeText.h"
#include "mxdiff/platform/I18NConverter.h"

/// Cleanses texts with one list of patterns: removes every carriage return,
/// then applies the patterns in order. Each text is converted to UTF-16 once,
/// goes through every rule, and is converted back once; the lossless
/// conversion makes this the same as converting around each rule. Carriage
/// returns are left out while converting, and so are the units that the
/// first rules delete one by one once carriage returns are gone (line feeds,
/// for lists that begin by joining lines): each such rule would otherwise
/// cost a pass over the whole text. For the same reason, in a large text the
/// literals that the rules search for are listed while the text is
/// converted, piece by piece in the processor's cache, rather than scanned
/// for by each rule in a text that no longer fits there.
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
  /// `matchesPerRule`, when given, holds one entry per pattern of the list,
  /// to which the number of matches each replaced is added.
  void cleanseInPlace(std::unique_ptr<char[]>& text, std::size_t& length,
                      std::vector<std::uint64_t>* matchesPerRule = nullptr);

 private:
  /// Converts `length` bytes of UTF-8 into `unicode` and applies the rules.
  void cleanseIntoUnicode(const I18NConverter& utf8, const char* text, std::size_t length,
                          MxDiffUnicodeText& unicode, std::u16string& scratch,
                          std::vector<std::uint64_t>* matchesPerRule) const;
  /// Adds to `matchesPerRule` the units that conversion leaves out on behalf
  /// of the first rules, found in the `length` bytes of UTF-8 in `text`.
  void countUnitsLeftOut(const char* text, std::size_t length,
                         std::vector<std::uint64_t>& matchesPerRule) const;

  const MxDiffNormalizationPatternList& m_patterns;
  std::u16string m_leftOutOnConversion;  ///< carriage returns, and the units of the rules below
  MxDiffNormalizationPatternList::const_iterator m_firstRuleApplied;
  std::vector<MxDiffUnicodeLiteral> m_surveyed;  ///< what the rules applied search for
  const I18NConverter m_utf8;
  MxDiffUnicodeText m_unicode;
  std::u16string m_scratch;
};
