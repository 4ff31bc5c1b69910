#pragma once

/// What every match of a normalization pattern is known to look like, written
/// beside the pattern in the catalogue. With it a rule asks ICU for a match
/// only where one can start, and stops as soon as none can follow; the matches
/// found stay exactly those of ICU's replace-all. A hint must hold for every
/// possible match of its pattern: a wrong hint changes results.
///
/// Rows are written with the builders, for example
/// `MxDiffPatternHints::startingWith("<script").floating().containing("</script>")`.
struct MxDiffPatternHints {
  /// What follows the anchor, as far as it tells whether later anchors can match.
  enum Continuation {
    /// Nothing is known.
    FIXED,
    /// `.*?` or `.*` without DOTALL: when the pattern (without its leading
    /// word boundary) fails at an anchor, it fails at every later anchor before
    /// the next line terminator, since the `.*` of an earlier anchor could
    /// have absorbed the difference.
    FLOATING_IN_LINE,
    /// The same with DOTALL: it fails at every later anchor.
    FLOATING
  };

  /// Every match starts with this text, after the leading run if there is
  /// one; null when unknown (every position may start a match).
  const char* anchor = nullptr;
  /// Every match contains this text, all of it after the anchor (after the
  /// match start when there is no anchor); null when unknown.
  const char* required = nullptr;
  /// A match starts at most this many code units before the first
  /// `required` text it contains; -1 when unknown.
  int requiredLead = -1;
  /// A match ends at most this many code units after the end of the last
  /// `required` text it contains; -1 when unknown.
  int requiredTail = -1;
  /// Not 0: the pattern begins with this character and "+", and the anchor
  /// (which begins with another character) follows that run.
  char leadingRun = 0;
  /// Not 0: the pattern ends with this character and "*".
  char trailingRun = 0;
  /// The pattern begins with "\b", right before the anchor.
  bool leadingBoundary = false;
  Continuation continuation = FIXED;
  /// The pattern is the anchor text itself, without any metacharacter.
  bool literal = false;
  /// Not 0: in a text without carriage returns, the matches are exactly the
  /// occurrences of this character, one by one.
  char eachWithoutCarriageReturns = 0;
  /// A beginning of the anchor that neighbouring rules' anchors share, or
  /// null. The search looks for it rather than for the whole anchor, so that
  /// one list of where it occurs serves all these rules.
  const char* sharedScan = nullptr;

  /// Nothing is known: ICU searches the whole text.
  static constexpr MxDiffPatternHints none() { return MxDiffPatternHints(); }
  /// Every match starts with `anchor`.
  static constexpr MxDiffPatternHints startingWith(const char* anchor) {
    return none().with(&MxDiffPatternHints::anchor, anchor);
  }
  /// The pattern is exactly `text`, with no metacharacter: every occurrence is a match.
  static constexpr MxDiffPatternHints literalText(const char* text) {
    return startingWith(text).with(&MxDiffPatternHints::literal, true);
  }
  /// Every match contains `text` after its anchor.
  constexpr MxDiffPatternHints containing(const char* text) const {
    return with(&MxDiffPatternHints::required, text);
  }
  /// Every match contains `text`; there is no anchor.
  static constexpr MxDiffPatternHints anywhereContaining(const char* text) { return none().containing(text); }
  /// A match starts at most `units` code units before its first required text.
  constexpr MxDiffPatternHints startingAtMostBefore(int units) const {
    return with(&MxDiffPatternHints::requiredLead, units);
  }
  /// A match ends at most `units` code units after its last required text.
  constexpr MxDiffPatternHints endingAtMostAfter(int units) const {
    return with(&MxDiffPatternHints::requiredTail, units);
  }
  /// The pattern begins with `c` "+" before the anchor.
  constexpr MxDiffPatternHints afterRunOf(char c) const { return with(&MxDiffPatternHints::leadingRun, c); }
  /// The pattern ends with `c` "*".
  constexpr MxDiffPatternHints followedByRunOf(char c) const {
    return with(&MxDiffPatternHints::trailingRun, c);
  }
  /// The pattern begins with "\b" before the anchor.
  constexpr MxDiffPatternHints afterWordBoundary() const {
    return with(&MxDiffPatternHints::leadingBoundary, true);
  }
  /// See FLOATING_IN_LINE.
  constexpr MxDiffPatternHints floatingInLine() const {
    return with(&MxDiffPatternHints::continuation, FLOATING_IN_LINE);
  }
  /// In a text without carriage returns, every occurrence of `c` is a match, and nothing else is.
  constexpr MxDiffPatternHints matchingEachWithoutCarriageReturns(char c) const {
    return with(&MxDiffPatternHints::eachWithoutCarriageReturns, c);
  }
  /// The anchor begins with `prefix`, and so do the anchors of the rules next to this one.
  constexpr MxDiffPatternHints sharingScanFor(const char* prefix) const {
    return with(&MxDiffPatternHints::sharedScan, prefix);
  }
  /// See FLOATING.
  constexpr MxDiffPatternHints floating() const { return with(&MxDiffPatternHints::continuation, FLOATING); }

 private:
  /// A copy of these hints with `field` set to `value`.
  template <class Field>
  constexpr MxDiffPatternHints with(Field MxDiffPatternHints::*field, Field value) const {
    MxDiffPatternHints hints = *this;
    hints.*field = value;
    return hints;
  }
};
