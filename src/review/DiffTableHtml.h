#pragma once

#include <string>
#include <vector>

#include "review/TextDiff.h"
#include "review/WordDiff.h"

namespace mxcli {

/// `diff` as HTML: a line saying how many differences it holds between which
/// texts and what was left out, and the side-by-side table of its rows, with
/// line numbers where the unit is lines, the changed words of each changed
/// row marked (see markChangedWords) and each stretch of unchanged units one
/// row with their count. `normalized` says that the texts compared were the
/// normalized ones.
std::string diffTableHtml(const TextDiff& diff, bool normalized);

/// One side of a changed line as HTML, each changed span inside <`tag`>.
std::string markedHtml(const std::vector<WordSpan>& spans, const char* tag);

}  // namespace mxcli
