#pragma once

#include <list>
#include <memory>
#include <string>

#include "mxdiff/mxdiff_export.h"

class MxDiffCompiledRule;
class MxDiffNormalizationPattern;
struct MxDiffPatternHints;

/// Patterns in the order in which they are applied; the list does not own them.
using MxDiffNormalizationPatternList = std::list<const MxDiffNormalizationPattern*>;

/// One normalization rule: an ICU regular expression whose every match in a
/// text is replaced (replace-all, left to right, non-overlapping). Rules work
/// on UTF-16; UTF-8 texts are converted losslessly (invalid bytes survive, see
/// I18NConverter). The compiled expression is reused for every text, so one
/// rule object must not be used by two threads at once.
///
/// The library's own rules carry hints about their matches that let them skip
/// the parts of a text where no match can lie; the result is the same as
/// without them. Matches are never cut short by ICU's backtrack stack limit.
class MXDIFF_API MxDiffNormalizationPattern {
 public:
  /// Compiles `pattern` (UTF-8, ICU syntax, default flags); raises
  /// KELAssertError "Regular expression compiled" when it does not compile.
  /// `replacement` (UTF-8, ICU replacement syntax) may be null: matches are deleted.
  MxDiffNormalizationPattern(const char* pattern, const char* replacement);
  virtual ~MxDiffNormalizationPattern();
  MxDiffNormalizationPattern(const MxDiffNormalizationPattern&) = delete;
  MxDiffNormalizationPattern& operator=(const MxDiffNormalizationPattern&) = delete;

  /// Replaces the replacement text; null means matches are deleted.
  void setReplacementText(const char* replacement);

  /// The pattern as given to the constructor (UTF-8).
  const std::string& getPatternText() const { return m_patternText; }
  /// The replacement text (UTF-16); empty when matches are deleted.
  const std::u16string& getReplacementText() const;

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

  /// The UTF-16 form, as rules see it, of a NUL-terminated UTF-8 text.
  static std::u16string toUnicode(const char* utf8Text);
  /// A new NUL-terminated UTF-8 array holding `text`; the inverse of toUnicode.
  static std::unique_ptr<char[]> toUtf8(const std::u16string& text);

 private:
  friend struct MxDiffPatternInternals;

  MxDiffNormalizationPattern(const char* pattern, const char* replacement, const MxDiffPatternHints& hints);

  std::string m_patternText;
  std::unique_ptr<MxDiffCompiledRule> m_rule;
};
