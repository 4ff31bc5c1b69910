#pragma once

#include <memory>
#include <string>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/detail/MxDiffPatternHints.h"

class MxDiffMatchFinder;
class MxDiffUnicodeLiteral;
class MxDiffUnicodeText;

/// The working part of one normalization rule: its compiled search and its
/// replacement, and what the cleanser needs to know of them. One rule must
/// not rewrite two texts at once.
class MxDiffCompiledRule {
 public:
  /// Compiles `pattern` (ICU syntax, default flags); raises KELAssertError
  /// "Regular expression compiled" when it does not compile, and "Pattern
  /// hints do not fit the pattern" when `hints` contradict it. `name` and
  /// `limits`: see MxDiffMatchFinder.
  MxDiffCompiledRule(const std::u16string& pattern, const MxDiffPatternHints& hints,
                     const std::string& name = std::string(), const MxDiffMatchLimits& limits = {});
  ~MxDiffCompiledRule();
  MxDiffCompiledRule(const MxDiffCompiledRule&) = delete;
  MxDiffCompiledRule& operator=(const MxDiffCompiledRule&) = delete;

  /// Empty: matches are deleted.
  void setReplacement(std::u16string replacement);
  const std::u16string& replacement() const { return m_replacement; }
  /// Not 0: applied to a text without carriage returns, the rule deletes
  /// every occurrence of this code unit and does nothing else.
  char16_t unitDeletedWithoutCarriageReturns() const {
    return m_replacement.empty() ? m_eachWithoutCarriageReturns : char16_t{0};
  }
  /// The literal that the search tries a match at every occurrence of; a text
  /// that lists where it occurs spares the search a scan. Empty when the
  /// search works otherwise.
  const MxDiffUnicodeLiteral& surveyedLiteral() const;

  /// Rewrites `text` while the search goes on and returns how many matches
  /// it replaced. `scratch` is working room reused between rules; its
  /// contents are undefined afterwards, and so are the text's on failure.
  /// Replacements that refer to capture groups are counted only when
  /// `countMatches` asks for it, at the cost of a second search.
  std::size_t rewrite(MxDiffUnicodeText& text, std::u16string& scratch, bool countMatches = false) const;

 private:
  std::unique_ptr<MxDiffMatchFinder> m_finder;
  std::u16string m_replacement;
  char16_t m_eachWithoutCarriageReturns;
  /// The replacement refers to no capture group and escapes nothing, so it
  /// is copied as it is.
  bool m_replacementIsLiteral = true;
};

/// The library's own way into a normalization pattern: building one with
/// hints, and reaching its compiled rule.
struct MxDiffPatternInternals {
  /// As MxDiffNormalizationPattern(pattern, replacement), with what is known
  /// about every match.
  static std::unique_ptr<MxDiffNormalizationPattern> make(const char* pattern, const char* replacement,
                                                          const MxDiffPatternHints& hints);
  static const MxDiffCompiledRule& rule(const MxDiffNormalizationPattern& pattern) { return *pattern.m_rule; }
};
