#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mxcli {

/// A stretch of one side of a changed line: words that changed, or words that did not.
struct WordSpan {
  std::string text;
  bool changed = false;

  bool operator==(const WordSpan& other) const { return text == other.text && changed == other.changed; }
};

/// The two sides of a changed line, each cut into stretches of changed and
/// unchanged words that together give the side's text.
struct MarkedChange {
  std::vector<WordSpan> master;
  std::vector<WordSpan> actual;
};

/// Compares `master` and `actual` word by word (dtl's diff over words, runs
/// of blanks and single signs; a number keeps its separators, "1,527,060" is
/// one word). Each stretch of changed words is one span, blanks between
/// changed words inside it and blanks at its ends outside.
MarkedChange markChangedWords(std::string_view master, std::string_view actual);

}  // namespace mxcli
