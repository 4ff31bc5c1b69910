#include "mxdiff/detail/MxDiffMatchFinder.h"

#include <unicode/uregex.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/detail/MxDiffUnicodeText.h"
#include "mxdiff/platform/KELAssert.h"

namespace {

constexpr std::size_t kNone = MxDiffUnicodeLiteral::npos;

// ICU's regular expressions count in 32-bit lengths.
int32_t icuLength(std::size_t length) {
  KEL_ASSERT_NAMED(length <= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()),
                   "Text too long for regular expression normalization");
  return static_cast<int32_t>(length);
}

void checkHint(bool fits) { KEL_ASSERT_NAMED(fits, "Pattern hints do not fit the pattern"); }

// Compiled with ICU's defaults; the backtrack stack may grow as far as a match
// needs, so that a long match succeeds where the default limit would fail it,
// unless `limits` bound it.
template <class RegEx>
RegEx compile(const std::u16string& pattern, const MxDiffMatchLimits& limits = {}) {
  UParseError parseError{};
  UErrorCode status = U_ZERO_ERROR;
  RegEx regEx(uregex_open(pattern.data(), icuLength(pattern.size()), 0, &parseError, &status));
  KEL_ASSERT_NAMED(regEx, "Regular expression compiled");
  uregex_setStackLimit(regEx.get(), limits.stackLimit, &status);
  uregex_setTimeLimit(regEx.get(), limits.timeLimit, &status);
  KEL_ASSERT_NAMED(U_SUCCESS(status), "Regular expression limits set");
  return regEx;
}

std::u16string toUnicode(const char* text) {
  return text ? MxDiffNormalizationPattern::toUnicode(text) : u"";
}

// The line terminators at which ICU's "." stops.
bool isLineTerminator(char16_t unit) {
  return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

bool startsWith(const std::u16string& text, const std::u16string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// True when `pattern` ends with `c` "*" and that `c` is not escaped.
bool endsWithRun(const std::u16string& pattern, char16_t c) {
  const std::size_t size = pattern.size();
  if (size < 2 || pattern[size - 2] != c || pattern[size - 1] != u'*') return false;
  std::size_t backslashes = 0;
  while (backslashes < size - 2 && pattern[size - 3 - backslashes] == u'\\') ++backslashes;
  return backslashes % 2 == 0;
}

bool hasMetacharacter(const std::u16string& text) {
  return text.find_first_of(u"\\^$.|?*+()[]{}") != std::u16string::npos;
}

// Binds a regular expression to a text for one search. Afterwards the
// expression lets go of the text and gives back its backtrack stack, which a
// long match may have grown.
class TextBinding {
 public:
  TextBinding(URegularExpression* regEx, const char16_t* text, std::size_t length, int32_t stackLimit = 0)
      : m_regEx(regEx), m_stackLimit(stackLimit) {
    if (!m_regEx) return;
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(m_regEx, text, icuLength(length), &status);
    KEL_ASSERT_NAMED(U_SUCCESS(status), "setText failed in normalization");
    // A region short of the text bounds where matches lie, not what
    // lookbehind and word boundaries see.
    uregex_useTransparentBounds(m_regEx, true, &status);
    uregex_useAnchoringBounds(m_regEx, false, &status);
  }
  ~TextBinding() {
    if (!m_regEx) return;
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(m_regEx, u"", 0, &status);
    uregex_setStackLimit(m_regEx, 1, &status);  // shrinks the stack to one frame
    uregex_setStackLimit(m_regEx, m_stackLimit, &status);
  }
  TextBinding(const TextBinding&) = delete;
  TextBinding& operator=(const TextBinding&) = delete;

 private:
  URegularExpression* m_regEx;
  int32_t m_stackLimit;
};

}  // namespace

// One search of one text: the candidates' bookkeeping and the strategies.
class MxDiffMatchFinder::Search {
 public:
  Search(const MxDiffMatchFinder& finder, const MxDiffUnicodeText& text, const MatchSink& sink)
      : m_finder(finder),
        m_facts(text),
        m_text(text.data()),
        m_length(text.size()),
        m_sink(sink),
        m_requiredAt(kNone),
        m_requiredGone(false) {}

  // The pattern is a literal: its occurrences, left to right, are the matches.
  void literalOccurrences() {
    const MxDiffUnicodeLiteral& literal = m_finder.m_anchor;
    std::size_t at = literal.findIn(m_text, m_length, 0);
    while (at != kNone) {
      m_sink(at, at + literal.size());
      at = literal.findIn(m_text, m_length, at + literal.size());
    }
  }

  // ICU's search tries every position in turn; only anchor occurrences can
  // start a match, so the first anchor at which the pattern matches starts
  // the match ICU finds. With a leading run, a match starts at the first
  // blank of the run before its anchor (the run's every blank starts the same
  // match, and no backtracking into the run helps, as the anchor does not
  // begin with a blank): the core without the run is tried at the anchor.
  //
  // With a shared scan, the search looks for the anchor's shared beginning.
  // Where the text lists the occurrences of what is looked for, the search
  // goes through the list instead of scanning the text.
  void anchored() {
    const TextBinding core(m_finder.coreRegEx(), m_text, m_length);
    const TextBinding boundary(m_finder.m_boundaryRegEx.get(), m_text, m_length);
    const MxDiffUnicodeLiteral& anchor = m_finder.m_anchor;
    const MxDiffUnicodeLiteral& scanned = m_finder.scannedLiteral();
    const MxDiffKnownOccurrences::Positions* listed = m_facts.occurrences().find(scanned.getText());
    std::size_t nextListed = 0;
    const auto nextOccurrence = [&](std::size_t from) {
      if (!listed) return scanned.findIn(m_text, m_length, from);
      while (nextListed < listed->size() && (*listed)[nextListed] < from) ++nextListed;
      return nextListed < listed->size() ? std::size_t{(*listed)[nextListed]} : kNone;
    };
    const bool shared = &scanned != &anchor;
    const char16_t leadingRun = m_finder.m_leadingRun;
    const std::size_t runBefore = leadingRun ? 1 : 0;
    std::size_t matchedUpTo = 0;
    std::size_t from = runBefore;
    for (;;) {
      const std::size_t at = nextOccurrence(from);
      if (at == kNone) return;
      if (shared && !anchor.isAt(m_text, m_length, at)) {
        from = at + 1;
        continue;
      }
      if (leadingRun && m_text[at - 1] != leadingRun) {
        from = at + 1;
        continue;
      }
      if (!requiredFollows(at + anchor.size())) return;
      if (!matchesAt(m_finder.coreRegEx(), at)) {
        from = afterFailureAt(at);
        if (from == kNone) return;
        continue;
      }
      std::size_t start = at;
      if (leadingRun) {
        while (start > matchedUpTo && m_text[start - 1] == leadingRun) --start;
      }
      const std::size_t end = withTrailingRun(matchEnd(m_finder.coreRegEx()));
      m_sink(start, end);
      matchedUpTo = end;
      from = end + runBefore;
    }
  }

  // Floating patterns without anchor: every position may start a match, and a
  // failure at one rules out the rest of its line.
  void unanchoredFloating() {
    const TextBinding core(m_finder.coreRegEx(), m_text, m_length);
    std::size_t at = 0;
    while (requiredFollows(at)) {
      if (matchesAt(m_finder.coreRegEx(), at)) {
        const std::size_t end = withTrailingRun(matchEnd(m_finder.coreRegEx()));
        m_sink(at, end);
        at = end;
        continue;
      }
      at = afterFailureAt(at);
      if (at == kNone) return;
    }
  }

  // A match starts at most a few code units before its first required text:
  // ICU tries the starts in that window before each occurrence, in order.
  // No other position can start a match.
  void nearRequired() {
    const TextBinding binding(m_finder.m_regEx.get(), m_text, m_length);
    const MxDiffUnicodeLiteral& required = m_finder.m_required;
    const auto lead = static_cast<std::size_t>(m_finder.m_requiredLead);
    std::size_t from = 0;
    for (;;) {
      const std::size_t next = required.findIn(m_text, m_length, from);
      if (next == kNone) return;
      std::size_t start = std::max(from, next < lead ? 0 : next - lead);
      while (start <= next && !matchesAt(m_finder.m_regEx.get(), start)) ++start;
      if (start > next) {
        from = next + 1;
        continue;
      }
      const std::size_t end = matchEnd(m_finder.m_regEx.get());
      m_sink(start, end);
      from = end;
    }
  }

  // ICU searches, up to the end of the last required text and what may
  // follow it.
  void searchedByIcu() {
    std::size_t limit = m_length;
    const MxDiffUnicodeLiteral& required = m_finder.m_required;
    if (!required.empty()) {
      const std::size_t last = required.findLastIn(m_text, m_length);
      if (last == kNone) return;
      if (m_finder.m_requiredTail >= 0) {
        limit =
            std::min(m_length, last + required.size() + static_cast<std::size_t>(m_finder.m_requiredTail));
      }
    }
    URegularExpression* const regEx = m_finder.m_regEx.get();
    const TextBinding binding(regEx, m_text, m_length, m_finder.m_limits.stackLimit);
    UErrorCode status = U_ZERO_ERROR;
    uregex_setRegion64(regEx, 0, static_cast<int64_t>(limit), &status);
    while (uregex_findNext(regEx, &status)) {
      const int64_t start = uregex_start64(regEx, 0, &status);
      const int64_t end = uregex_end64(regEx, 0, &status);
      m_finder.check(status);
      m_sink(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
    }
    m_finder.check(status);
  }

 private:
  // False when no occurrence of the required text starts at or after `from`.
  bool requiredFollows(std::size_t from) {
    const MxDiffUnicodeLiteral& required = m_finder.m_required;
    if (required.empty()) return true;
    if (m_requiredAt != kNone && m_requiredAt >= from) return true;
    if (m_requiredGone) return false;
    m_requiredAt = required.findIn(m_text, m_length, from);
    m_requiredGone = m_requiredAt == kNone;
    return !m_requiredGone;
  }

  bool matchesAt(URegularExpression* regEx, std::size_t at) const {
    UErrorCode status = U_ZERO_ERROR;
    const bool matched = uregex_lookingAt64(regEx, static_cast<int64_t>(at), &status);
    m_finder.check(status);
    return matched;
  }

  std::size_t matchEnd(URegularExpression* regEx) const {
    UErrorCode status = U_ZERO_ERROR;
    const int64_t end = uregex_end64(regEx, 0, &status);
    m_finder.check(status);
    return static_cast<std::size_t>(end);
  }

  // A greedy run at the very end of a pattern takes every blank there is.
  std::size_t withTrailingRun(std::size_t end) const {
    const char16_t run = m_finder.m_trailingRun;
    while (run && end < m_length && m_text[end] == run) ++end;
    return end;
  }

  // Where to look for the next match after the pattern failed at `at`; kNone
  // when no match can follow.
  std::size_t afterFailureAt(std::size_t at) const {
    const MxDiffPatternHints::Continuation continuation = m_finder.m_continuation;
    if (continuation == MxDiffPatternHints::FIXED) return at + 1;
    // A failing word boundary tells nothing about later positions.
    if (m_finder.m_boundaryRegEx && !matchesAt(m_finder.m_boundaryRegEx.get(), at)) return at + 1;
    if (continuation == MxDiffPatternHints::FLOATING) return kNone;
    std::size_t terminator = at;
    while (terminator < m_length && !isLineTerminator(m_text[terminator])) ++terminator;
    if (terminator == m_length) return kNone;
    return terminator == at ? at + 1 : terminator;
  }

  const MxDiffMatchFinder& m_finder;
  const MxDiffUnicodeText& m_facts;
  const char16_t* m_text;
  std::size_t m_length;
  const MatchSink& m_sink;
  std::size_t m_requiredAt;  ///< an occurrence of the required text, kNone before the first search
  bool m_requiredGone;       ///< no occurrence after the last search's start
};

MxDiffMatchFinder::MxDiffMatchFinder(const std::u16string& pattern, const MxDiffPatternHints& hints,
                                     std::string name, const MxDiffMatchLimits& limits)
    : m_name(std::move(name)),
      m_limits(limits),
      m_regEx(compile<RegEx>(pattern, limits)),
      m_anchor(toUnicode(hints.anchor)),
      m_required(toUnicode(hints.required)),
      m_sharedScan(toUnicode(hints.sharedScan)),
      m_requiredLead(hints.requiredLead),
      m_requiredTail(hints.requiredTail),
      m_leadingRun(static_cast<char16_t>(static_cast<unsigned char>(hints.leadingRun))),
      m_trailingRun(static_cast<char16_t>(static_cast<unsigned char>(hints.trailingRun))),
      m_continuation(hints.continuation),
      m_literal(hints.literal),
      // "(?<" also opens a named group; such patterns are treated alike.
      m_looksFarBehind(pattern.find(u"(?<") != std::u16string::npos) {
  const std::u16string& anchor = m_anchor.getText();
  const bool anchored = !anchor.empty();
  if (m_literal) checkHint(anchored && pattern == anchor && !hasMetacharacter(anchor));
  if (m_leadingRun || m_trailingRun || hints.leadingBoundary) checkHint(anchored);
  if (!m_sharedScan.empty()) {
    checkHint(anchored && !m_leadingRun && !m_literal && startsWith(anchor, m_sharedScan.getText()));
  }
  if (m_continuation != MxDiffPatternHints::FIXED) {
    checkHint(!m_leadingRun && (anchored || !m_required.empty()));
    checkHint(std::none_of(anchor.begin(), anchor.end(), isLineTerminator));
  }
  std::u16string core = pattern;
  if (m_leadingRun) {
    checkHint(startsWith(core, std::u16string{m_leadingRun, u'+'}) && anchor[0] != m_leadingRun);
    core.erase(0, 2);
  }
  if (m_trailingRun) {
    checkHint(endsWithRun(core, m_trailingRun));
    core.erase(core.size() - 2);
  }
  if (hints.leadingBoundary) {
    checkHint(startsWith(pattern, u"\\b"));
    m_boundaryRegEx = compile<RegEx>(u"\\b");
  }
  if (core != pattern) m_strippedRegEx = compile<RegEx>(core);
}

MxDiffMatchFinder::~MxDiffMatchFinder() = default;

void MxDiffMatchFinder::RegExCloser::operator()(URegularExpression* regEx) const noexcept {
  uregex_close(regEx);
}

void MxDiffMatchFinder::findMatches(const MxDiffUnicodeText& text, const MatchSink& sink) const {
  Search search(*this, text, sink);
  if (m_literal) {
    search.literalOccurrences();
  } else if (!m_anchor.empty()) {
    search.anchored();
  } else if (m_continuation != MxDiffPatternHints::FIXED) {
    search.unanchoredFloating();
  } else if (!m_required.empty() && m_requiredLead >= 0) {
    search.nearRequired();
  } else {
    search.searchedByIcu();
  }
}

const MxDiffUnicodeLiteral& MxDiffMatchFinder::surveyedLiteral() const {
  static const MxDiffUnicodeLiteral none;
  return m_literal || m_anchor.empty() ? none : scannedLiteral();
}

void MxDiffMatchFinder::replaceAll(const char16_t* text, std::size_t length,
                                   const std::u16string& replacement, std::u16string& result) const {
  const TextBinding binding(m_regEx.get(), text, length, m_limits.stackLimit);
  // Room for the text as it is first; a rule that lengthens the text gets the
  // room that ICU reports it needs.
  result.resize(length);
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t needed = uregex_replaceAll(m_regEx.get(), replacement.data(), icuLength(replacement.size()),
                                             result.data(), icuLength(result.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && static_cast<std::size_t>(needed) > result.size()) {
      result.resize(static_cast<std::size_t>(needed));
      continue;
    }
    check(status);
    result.resize(static_cast<std::size_t>(needed));
    return;
  }
}

void MxDiffMatchFinder::check(int status) const {
  const auto code = static_cast<UErrorCode>(status);
  if (code == U_REGEX_TIME_OUT) {
    throw MxDiffRuleStoppedError(
        "Rule '" + m_name + "' stopped: a match took longer than its time limit allows", __FILE__, __LINE__);
  }
  if (code == U_REGEX_STACK_OVERFLOW) {
    throw MxDiffRuleStoppedError(
        "Rule '" + m_name + "' stopped: a match needed more backtrack stack than its limit allows", __FILE__,
        __LINE__);
  }
  // A rule of the caller's own says which it is and what ICU found wrong;
  // the library's unnamed rules keep their one message.
  if (U_FAILURE(code) && !m_name.empty()) {
    throw KELAssertError(
        "Rule '" + m_name + "': Replacement using regular expression failed. (" + u_errorName(code) + ")",
        __FILE__, __LINE__);
  }
  KEL_ASSERT_NAMED(U_SUCCESS(code), "Replacement using regular expression failed.");
}
