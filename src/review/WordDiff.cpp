#include "review/WordDiff.h"

#include <dtl/dtl.hpp>
#include <vector>

namespace mxcli {
namespace {

using Words = std::vector<std::string_view>;

bool isWordByte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 0x80 || (value >= '0' && value <= '9') || (value >= 'A' && value <= 'Z') ||
         (value >= 'a' && value <= 'z') || value == '_';
}

bool isBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }

/// Signs that stay inside a word between two word bytes: 1,527,060 and 3.14 and 2026-12-13.
bool joinsWords(char byte) { return byte == ',' || byte == '.' || byte == '-' || byte == ':'; }

Words splitWords(std::string_view text) {
  Words words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start + 1;
    if (isWordByte(text[start])) {
      while (end < text.size() && (isWordByte(text[end]) || (joinsWords(text[end]) && end + 1 < text.size() &&
                                                             isWordByte(text[end + 1]))))
        ++end;
    } else if (isBlank(text[start])) {
      while (end < text.size() && isBlank(text[end])) ++end;
    }
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

/// The words of one side, each with whether it changed.
using Side = std::vector<std::pair<std::string_view, bool>>;

bool isBlankWord(std::string_view word) { return !word.empty() && isBlank(word.front()); }

/// Appends `text` to the last span of `spans` when that is as changed, else as a span of its own.
void append(std::vector<WordSpan>& spans, std::string_view text, bool changed) {
  if (text.empty()) return;
  if (spans.empty() || spans.back().changed != changed) spans.push_back({std::string(), changed});
  spans.back().text += text;
}

/// `side` as spans: each stretch of changed words one span, blanks between
/// changed words inside it, blanks at its ends outside.
std::vector<WordSpan> spansOf(Side side) {
  for (std::size_t at = 1; at + 1 < side.size(); ++at) {
    if (isBlankWord(side[at].first) && side[at - 1].second && side[at + 1].second) side[at].second = true;
  }
  std::vector<WordSpan> spans;
  for (std::size_t at = 0; at < side.size();) {
    if (!side[at].second) {
      append(spans, side[at++].first, false);
      continue;
    }
    std::size_t end = at;
    while (end < side.size() && side[end].second) ++end;
    std::size_t last = end;
    while (at < last && isBlankWord(side[at].first)) append(spans, side[at++].first, false);
    while (last > at && isBlankWord(side[last - 1].first)) --last;
    for (; at < last; ++at) append(spans, side[at].first, true);
    for (; at < end; ++at) append(spans, side[at].first, false);
  }
  return spans;
}

}  // namespace

MarkedChange markChangedWords(std::string_view master, std::string_view actual) {
  dtl::Diff<std::string_view, Words> script(splitWords(master), splitWords(actual));
  script.onHuge();
  script.compose();
  Side masterSide;
  Side actualSide;
  for (const auto& [word, info] : script.getSes().getSequence()) {
    if (info.type != dtl::SES_ADD) masterSide.emplace_back(word, info.type == dtl::SES_DELETE);
    if (info.type != dtl::SES_DELETE) actualSide.emplace_back(word, info.type == dtl::SES_ADD);
  }
  return {spansOf(std::move(masterSide)), spansOf(std::move(actualSide))};
}

}  // namespace mxcli
