#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "mxdiff/mxdiff_export.h"
#include "mxdiff/platform/KELAssertError.h"

class MxDiffCompiledRule;
class MxDiffNormalizationPattern;
struct MxDiffPatternHints;

/// Patterns in the order in which they are applied; the list does not own them.
using MxDiffNormalizationPatternList = std::list<const MxDiffNormalizationPattern*>;

/// Bounds on the work of one rule's search. The library's own rules are
/// unbounded; a rule whose pattern comes from a user may backtrack without
/// end, and a bound turns that into an error instead of a hang.
struct MxDiffMatchLimits {
  /// Steps of ICU's match engine one match attempt may take (a step is of the
  /// order of a millisecond, depending on the processor); 0: no limit.
  std::int32_t timeLimit = 0;
  /// Bytes ICU's backtrack stack may grow to; 0: no limit.
  std::int32_t stackLimit = 0;

  /// The bounds the mxdiff command sets on the rules of its configuration file:
  /// far beyond what a rule that scans a large report needs.
  static constexpr MxDiffMatchLimits forUserRules() { return {10000, 64 * 1024 * 1024}; }
};

/// Raised when a bound of MxDiffMatchLimits stops a rule's search; the
/// message names the rule and the bound. The comparisons that cleanse report
/// it as an error of the pair they were comparing.
class MXDIFF_API MxDiffRuleStoppedError : public KELAssertError {
 public:
  using KELAssertError::KELAssertError;
};

/// One normalization rule: an ICU regular expression whose every match in a
/// text is replaced (replace-all, left to right, non-overlapping). Rules work
/// on UTF-16; UTF-8 texts are converted losslessly (invalid bytes survive, see
/// I18NConverter). The compiled expression is reused for every text, so one
/// rule object must not be used by two threads at once.
///
/// The library's own rules carry hints about their matches that let them skip
/// the parts of a text where no match can lie; the result is the same as
/// without them. Their matches are never cut short by ICU's
/// backtrack stack limit.
class MXDIFF_API MxDiffNormalizationPattern {
 public:
  /// Compiles `pattern` (UTF-8, ICU syntax, default flags); raises
  /// KELAssertError "Regular expression compiled" when it does not compile.
  /// `replacement` (UTF-8, ICU replacement syntax) may be null: matches are deleted.
  MxDiffNormalizationPattern(const char* pattern, const char* replacement);
  /// A rule of the caller's own, as above, called `name` in listings and
  /// errors, whose every match attempt is bounded by `limits`. A search that
  /// a bound stops raises MxDiffRuleStoppedError "Rule 'NAME' stopped: ...".
  MxDiffNormalizationPattern(const char* pattern, const char* replacement, std::string name,
                             const MxDiffMatchLimits& limits);
  virtual ~MxDiffNormalizationPattern();
  MxDiffNormalizationPattern(const MxDiffNormalizationPattern&) = delete;
  MxDiffNormalizationPattern& operator=(const MxDiffNormalizationPattern&) = delete;

  /// Replaces the replacement text; null means matches are deleted.
  void setReplacementText(const char* replacement);

  /// The pattern as given to the constructor (UTF-8).
  const std::string& getPatternText() const { return m_patternText; }
  /// The replacement text (UTF-16); empty when matches are deleted.
  const std::u16string& getReplacementText() const;
  /// The name given to the constructor; empty for an unnamed rule (the
  /// catalogue's rules are named by MxDiffNormalizationPatterns::nameOf).
  const std::string& getName() const { return m_name; }
  /// The bounds of every match attempt; none for the library's own rules.
  const MxDiffMatchLimits& getLimits() const { return m_limits; }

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

  MxDiffNormalizationPattern(const char* pattern, const char* replacement, const MxDiffPatternHints& hints,
                             std::string name, const MxDiffMatchLimits& limits);

  std::string m_patternText;
  std::string m_name;
  MxDiffMatchLimits m_limits;
  std::unique_ptr<MxDiffCompiledRule> m_rule;
};
