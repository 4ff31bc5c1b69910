#pragma once

#include <list>
#include <memory>
#include <string>

#include "mxdiff/compare/MxDiffPatternHints.h"
#include "mxdiff/mxdiff_export.h"

class MxDiffMatchFinder;
class MxDiffUnicodeLiteral;
class MxDiffNormalizationPattern;
class MxDiffUnicodeText;

/// Patterns in the order in which they are applied; the list does not own them.
using MxDiffNormalizationPatternList = std::list<const MxDiffNormalizationPattern*>;

/// One normalization rule: an ICU regular expression whose every match in a
/// text is replaced (replace-all, left to right, non-overlapping). Rules work
/// on UTF-16; UTF-8 texts are converted losslessly (invalid bytes survive, see
/// I18NConverter). The compiled expression is reused for every text, so one
/// rule object must not be used by two threads at once.
///
/// Hints about the pattern's matches (see MxDiffPatternHints) let a rule skip
/// the parts of a text where no match can lie; the result is the same as
/// without them. Matches are never cut short by ICU's backtrack stack limit.
class MXDIFF_API MxDiffNormalizationPattern {
 public:
  /// Compiles `pattern` (UTF-8, ICU syntax, default flags); raises
  /// KELAssertError "Regular expression compiled" when it does not compile.
  /// `replacement` (UTF-8, ICU replacement syntax) may be null: matches are deleted.
  MxDiffNormalizationPattern(const char* pattern, const char* replacement);
  /// The same, with what is known about every match; raises KELAssertError
  /// "Pattern hints do not fit the pattern" when the hints contradict the
  /// pattern's text.
  MxDiffNormalizationPattern(const char* pattern, const char* replacement, const MxDiffPatternHints& hints);
  virtual ~MxDiffNormalizationPattern();
  MxDiffNormalizationPattern(const MxDiffNormalizationPattern&) = delete;
  MxDiffNormalizationPattern& operator=(const MxDiffNormalizationPattern&) = delete;

  /// Replaces the replacement text; null means matches are deleted.
  void setReplacementText(const char* replacement);

  /// The pattern as given to the constructor (UTF-8).
  const std::string& getPatternText() const { return m_patternText; }
  /// The replacement text (UTF-16); empty when matches are deleted.
  const std::u16string& getReplacementText() const { return m_replacement; }
  /// Not 0: applied to a text without carriage returns, the rule deletes
  /// every occurrence of this code unit and does nothing else.
  char16_t unitDeletedWithoutCarriageReturns() const {
    return m_replacement.empty() ? m_eachWithoutCarriageReturns : char16_t{0};
  }

  /// The literal that this rule's search tries a match at every occurrence
  /// of; a text that lists where it occurs spares the search a scan. Empty
  /// when the search works otherwise.
  const MxDiffUnicodeLiteral& surveyedLiteral() const;

  /// Rewrites the NUL-terminated UTF-8 text that `buffer` holds (it must hold
  /// one): afterwards `buffer` holds a new array with the result, and the old
  /// array is freed. An empty text keeps its array. On failure the buffer is
  /// left as it was.
  void normalizeText(std::unique_ptr<char[]>& buffer) const;
  /// Rewrites a UTF-16 text. `scratch` is working room that callers applying
  /// many rules reuse between them; its contents are undefined afterwards.
  /// The text is rewritten while the search goes on: on failure its contents
  /// are undefined.
  void normalizeUnicode(std::u16string& text, std::u16string& scratch) const;
  /// The same on a text whose beginning may move (see MxDiffUnicodeText).
  void normalizeUnicode(MxDiffUnicodeText& text, std::u16string& scratch) const;

  /// The UTF-16 form, as rules see it, of a NUL-terminated UTF-8 text.
  static std::u16string toUnicode(const char* utf8Text);
  /// A new NUL-terminated UTF-8 array holding `text`; the inverse of toUnicode.
  static std::unique_ptr<char[]> toUtf8(const std::u16string& text);

 private:
  std::string m_patternText;
  std::unique_ptr<MxDiffMatchFinder> m_finder;
  std::u16string m_replacement;
  char16_t m_eachWithoutCarriageReturns;
  /// The replacement refers to no capture group and escapes nothing, so it
  /// is copied as it is.
  bool m_replacementIsLiteral;
};
