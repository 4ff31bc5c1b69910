#pragma once

#include <string>
#include <string_view>

namespace mxcli {

/// The two sides of a changed line as HTML, escaped, with the words that
/// differ marked: <del> in the master's side, <ins> in the actual's.
struct MarkedChange {
  std::string master;
  std::string actual;
};

/// Compares `master` and `actual` word by word (dtl's diff over words, runs
/// of blanks and single signs; a number keeps its separators, "1,527,060" is
/// one word) and marks each stretch of changed words once.
MarkedChange markChangedWords(std::string_view master, std::string_view actual);

}  // namespace mxcli
