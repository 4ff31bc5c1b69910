/*
 * Marks the words that differ between a master text and an actual text as HTML. Both texts are cut
 * into tokens, and dtl computes the shortest edit script over those tokens. Each side is then
 * rebuilt from the script, with its runs of deleted or inserted tokens wrapped in del or ins.
 * Every stretch passes through htmlEscape, so the added tags are the only markup in the result.
 */
#include "cli/WordDiff.h"

#include <dtl/dtl.hpp>
#include <vector>

namespace mxcli {
namespace {

using Words = std::vector<std::string_view>;

// Bytes from 0x80 up count as word bytes, so the bytes of a UTF-8 character never split a word.
bool isWordByte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 0x80 || (value >= '0' && value <= '9') || (value >= 'A' && value <= 'Z') ||
         (value >= 'a' && value <= 'z') || value == '_';
}

bool isBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }

/// Signs that stay inside a word between two word bytes: 1,527,060 and 3.14 and 2026-12-13.
bool joinsWords(char byte) { return byte == ',' || byte == '.' || byte == '-' || byte == ':'; }

// Cuts `text` into tokens that, joined in order, give `text` back byte for byte. A token is a run
// of word bytes (with joining signs inside it), a run of blanks, or any other single byte.
// Example: "v 1,527,060." gives "v", " ", "1,527,060" and ".", because the last '.' has no word
// byte after it.
Words splitWords(std::string_view text) {
  Words words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start + 1;
    if (isWordByte(text[start])) {
      // A joining sign is taken only when a word byte follows it, so a trailing comma or dot stays
      // a token of its own.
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

/// Appends `words` escaped, inside <`tag`> when `marked`.
void appendStretch(std::string& html, const std::string& stretch, bool marked, const char* tag) {
  // An empty stretch adds nothing, not even an empty tag pair; the first flush of each side meets
  // one.
  if (stretch.empty()) return;
  if (marked) html += std::string("<") + tag + ">";
  html += htmlEscape(stretch);
  if (marked) html += std::string("</") + tag + ">";
}

}  // namespace

// Escapes the five characters that are special in HTML text and attribute values; every other
// byte, UTF-8 included, is copied as it is.
std::string htmlEscape(std::string_view text) {
  std::string html;
  html.reserve(text.size());
  for (const char byte : text) {
    switch (byte) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      default:
        html += byte;
    }
  }
  return html;
}

// Each token lands on the side it belongs to: a common token on both, a deleted one only in
// master, and an added one only in actual.
MarkedChange markChangedWords(std::string_view master, std::string_view actual) {
  dtl::Diff<std::string_view, Words> script(splitWords(master), splitWords(actual));
  // Puts dtl in its mode for large sequences before the script is composed.
  script.onHuge();
  script.compose();
  MarkedChange marked;
  // Consecutive words of one kind are gathered so that a changed stretch is one element.
  std::string masterStretch;
  std::string actualStretch;
  bool masterMarked = false;
  bool actualMarked = false;
  // Writes out the gathered stretch, tagged if it was marked, and empties it for the next run of
  // tokens.
  const auto flush = [&](std::string& html, std::string& stretch, bool marked, const char* tag) {
    appendStretch(html, stretch, marked, tag);
    stretch.clear();
  };
  for (const auto& [word, info] : script.getSes().getSequence()) {
    const bool common = info.type == dtl::SES_COMMON;
    if (common || info.type == dtl::SES_DELETE) {
      // A stretch is flushed only when the kind of token changes. That happens from common to
      // deleted (masterMarked false, common false) or from deleted to common (both true); tokens
      // of one kind keep growing the stretch.
      if (masterMarked == common) flush(marked.master, masterStretch, masterMarked, "del");
      masterMarked = !common;
      masterStretch.append(word);
    }
    if (common || info.type == dtl::SES_ADD) {
      if (actualMarked == common) flush(marked.actual, actualStretch, actualMarked, "ins");
      actualMarked = !common;
      actualStretch.append(word);
    }
  }
  // The last stretch of each side is never followed by a change of kind, so it is written here.
  flush(marked.master, masterStretch, masterMarked, "del");
  flush(marked.actual, actualStretch, actualMarked, "ins");
  return marked;
}

}  // namespace mxcli
