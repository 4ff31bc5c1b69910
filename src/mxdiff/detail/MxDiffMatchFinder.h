#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/detail/MxDiffPatternHints.h"
#include "mxdiff/detail/MxDiffUnicodeLiteral.h"

class MxDiffUnicodeText;
struct URegularExpression;

/// Finds the matches of one normalization pattern in a UTF-16 text: exactly
/// the matches, left to right and without overlap, that ICU's replace-all
/// finds, but ICU is asked only where the pattern's hints leave a match
/// possible, and blank runs at either end of a match are measured here, so
/// that a long run neither costs time quadratic in its length nor overflows
/// ICU's backtrack stack.
///
/// ICU's backtrack stack may grow as far as a match needs (its default limit
/// makes long matches fail), unless the finder's limits bound it; it is given
/// back after every text.
///
/// Holds ICU regular expressions whose text is set for each search: one
/// finder must not search two texts at once.
class MxDiffMatchFinder {
 public:
  /// Receives each match as [start, end) code-unit indexes.
  using MatchSink = std::function<void(std::size_t start, std::size_t end)>;

  /// Compiles `pattern` (ICU syntax, default flags). Raises KELAssertError
  /// "Regular expression compiled" when it does not compile, and "Pattern
  /// hints do not fit the pattern" when the hints contradict its text.
  /// `limits` bound every match attempt; a search they stop raises
  /// MxDiffRuleStoppedError "Rule '<name>' stopped: ...".
  MxDiffMatchFinder(const std::u16string& pattern, const MxDiffPatternHints& hints,
                    std::string name = std::string(), const MxDiffMatchLimits& limits = {});
  ~MxDiffMatchFinder();
  MxDiffMatchFinder(const MxDiffMatchFinder&) = delete;
  MxDiffMatchFinder& operator=(const MxDiffMatchFinder&) = delete;

  /// Hands every match in `text` to `sink`, in order. Where the text lists
  /// the occurrences of surveyedLiteral(), the search goes through the list.
  /// Raises KELAssertError
  /// "Replacement using regular expression failed." when ICU fails, and the
  /// error named in the constructor when a limit stops the search.
  void findMatches(const MxDiffUnicodeText& text, const MatchSink& sink) const;
  /// ICU's own replace-all of `replacement` (ICU replacement syntax) into
  /// `result`, for replacements that refer to capture groups.
  void replaceAll(const char16_t* text, std::size_t length, const std::u16string& replacement,
                  std::u16string& result) const;
  /// True when, after reporting a match, the search may read more than one
  /// code unit before the match's start: the pattern may hold a lookbehind.
  /// Word boundaries and line anchors look one unit back.
  bool looksFarBehind() const { return m_looksFarBehind; }
  /// The literal at whose every occurrence the search tries a match, worth
  /// listing in advance; empty when the search works otherwise.
  const MxDiffUnicodeLiteral& surveyedLiteral() const;

 private:
  class Search;

  /// Closes an ICU regular expression.
  struct RegExCloser {
    void operator()(URegularExpression* regEx) const noexcept;
  };
  using RegEx = std::unique_ptr<URegularExpression, RegExCloser>;

  /// The pattern without its leading and trailing runs.
  URegularExpression* coreRegEx() const { return m_strippedRegEx ? m_strippedRegEx.get() : m_regEx.get(); }

  /// What the anchored search looks for: the anchor, or its shared beginning.
  const MxDiffUnicodeLiteral& scannedLiteral() const {
    return m_sharedScan.empty() ? m_anchor : m_sharedScan;
  }

  /// Raises the error of a failed search: the limit that stopped it, or ICU's failure.
  void check(int status) const;

  std::string m_name;
  MxDiffMatchLimits m_limits;
  RegEx m_regEx;          ///< the whole pattern
  RegEx m_strippedRegEx;  ///< without its leading and trailing runs, when it has any
  RegEx m_boundaryRegEx;  ///< "\b", when the pattern begins with one
  MxDiffUnicodeLiteral m_anchor;
  MxDiffUnicodeLiteral m_required;
  MxDiffUnicodeLiteral m_sharedScan;
  int m_requiredLead;
  int m_requiredTail;
  char16_t m_leadingRun;
  char16_t m_trailingRun;
  MxDiffPatternHints::Continuation m_continuation;
  bool m_literal;
  bool m_looksFarBehind;
};
