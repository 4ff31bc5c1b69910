/*
 * Repeats the cleansing in UTF-16 while keeping a sorted list of pieces that map each unit of the
 * current text back to the original. Removing carriage returns builds the first list; each rule
 * then runs through ICU, and a new list is assembled from the stretches copied between matches and
 * the replacements written. Byte offsets and unit indexes are turned into each other by recounting
 * UTF-8 bytes unit by unit.
 */
#include "mxdiff/compare/MxDiffTracedNormalization.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "mxdiff/platform/I18NConverter.h"
#include "mxdiff/platform/KELAssert.h"

namespace {

using Piece = MxDiffTracedNormalization::Piece;

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

/// Bytes of UTF-8 that the unit at `at` becomes, as I18NConverter writes
/// it: a lone low surrogate from U+DC80 stands for one invalid byte, a
/// surrogate pair makes four bytes, counted at its first unit.
std::size_t utf8Bytes(const std::u16string& text, std::size_t at) {
  const char16_t unit = text[at];
  if (unit < 0x80) return 1;
  if (unit < 0x800) return 2;
  // A high surrogate followed by a low one is a pair, costing 4 bytes here and 0 at its low unit;
  // alone it costs 3.
  if (isHighSurrogate(unit)) return at + 1 < text.size() && isLowSurrogate(text[at + 1]) ? 4 : 3;
  if (isLowSurrogate(unit)) {
    if (at > 0 && isHighSurrogate(text[at - 1])) return 0;
    return unit >= 0xDC80 && unit <= 0xDCFF ? 1 : 3;
  }
  return 3;
}

std::size_t utf8Bytes(const std::u16string& text, std::size_t begin, std::size_t end) {
  std::size_t bytes = 0;
  for (std::size_t at = begin; at < end; ++at) bytes += utf8Bytes(text, at);
  return bytes;
}

/// The original unit that unit `at` of the current text came from.
std::size_t originOf(const std::vector<Piece>& pieces, std::size_t at) {
  // The piece holding `at` is the last one starting at or before it, so the first piece must start
  // at 0. With pieces {0,0,copied} and {4,9,written}, unit 2 maps to 2 and unit 6 to 9.
  auto piece = std::upper_bound(pieces.begin(), pieces.end(), at,
                                [](std::size_t unit, const Piece& p) { return unit < p.start; });
  KEL_ASSERT(piece != pieces.begin());
  --piece;
  return piece->copied ? piece->origin + (at - piece->start) : piece->origin;
}

/// Appends to `into` the pieces that cover [begin, end) of the text that
/// `pieces` describe, moved to start at `target`.
void copyPieces(const std::vector<Piece>& pieces, std::size_t begin, std::size_t end, std::size_t target,
                std::vector<Piece>& into) {
  if (begin >= end) return;
  auto piece = std::upper_bound(pieces.begin(), pieces.end(), begin,
                                [](std::size_t unit, const Piece& p) { return unit < p.start; });
  // The first piece starts at `target` with the origin of `begin` itself, so a copied stretch
  // entered midway keeps counting from the right unit; later pieces starting before `end` shift by
  // target − begin.
  const bool copied = std::prev(piece)->copied;
  into.push_back({target, originOf(pieces, begin), copied});
  for (; piece != pieces.end() && piece->start < end; ++piece)
    into.push_back({target + (piece->start - begin), piece->origin, piece->copied});
}

icu::UnicodeString icuText(const std::u16string& text) {
  return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
}

std::u16string plainText(const icu::UnicodeString& text) {
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

}  // namespace

MxDiffTextPosition MxDiffTextPosition::of(std::string_view text, std::size_t offset) {
  MxDiffTextPosition position;
  const std::size_t end = std::min(offset, text.size());
  std::size_t continuationsDue = 0;  // of the character whose lead byte came last
  for (std::size_t at = 0; at < end; ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool continuation = (byte & 0xC0) == 0x80;
    if (continuation && continuationsDue > 0) {
      --continuationsDue;
      continue;
    }
    continuationsDue = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    if (byte == '\n') {
      ++position.line;
      position.column = 1;
    } else {
      ++position.column;
    }
  }
  return position;
}

MxDiffTracedNormalization::MxDiffTracedNormalization(const MxDiffNormalizationPatternList& rules,
                                                     std::string_view text) {
  const I18NConverter utf8("UTF-8");
  m_original = utf8.toUnicode(text.data(), text.size());
  for (std::size_t at = 0; at < m_original.size(); ++at) {
    if (m_original[at] == u'\r') {
      ++m_carriageReturns;
    } else {
      // A copied piece begins at the first kept unit and after every carriage return, where the
      // shift grows: for a, CR, LF, b, the LF starts {1,2}, so b at unit 2 maps to 3.
      if (m_pieces.empty() || (at > 0 && m_original[at - 1] == u'\r'))
        m_pieces.push_back({m_current.size(), at, true});
      m_current += m_original[at];
    }
  }
  // A text that is empty or only carriage returns gets one written piece pointing at the
  // original's end, so originOf always finds a piece.
  if (m_pieces.empty()) m_pieces.push_back({0, m_original.size(), false});

  for (const MxDiffNormalizationPattern* rule : rules) {
    KEL_ASSERT(rule);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(rule->getPatternText()), 0, status));
    KEL_ASSERT_NAMED(U_SUCCESS(status), "Regular expression compiled");
    const icu::UnicodeString input = icuText(m_current);
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    // The rule's stack and time limits apply; exceeding one fails the status, which ends the
    // search and trips the assertion after the loop.
    matcher->setStackLimit(rule->getLimits().stackLimit, status);
    matcher->setTimeLimit(rule->getLimits().timeLimit, status);
    KEL_ASSERT_NAMED(U_SUCCESS(status), "Regular expression compiled");
    const icu::UnicodeString replacement = icuText(rule->getReplacementText());

    RuleEffect effect{rule, 0, 0};
    icu::UnicodeString output;
    std::vector<Piece> pieces;
    std::size_t copiedFrom = 0;
    while (matcher->find(status) && U_SUCCESS(status)) {
      const auto start = static_cast<std::size_t>(matcher->start(status));
      const auto end = static_cast<std::size_t>(matcher->end(status));
      // appendReplacement first copies the unchanged gap since the last match, so the replacement
      // begins after it: with 10 units written, copiedFrom 4 and a match at 7, at unit 13.
      const auto replacedAt = static_cast<std::size_t>(output.length()) + (start - copiedFrom);
      copyPieces(m_pieces, copiedFrom, start, static_cast<std::size_t>(output.length()), pieces);
      matcher->appendReplacement(output, replacement, status);
      const std::u16string written = plainText(output.tempSubString(static_cast<int32_t>(replacedAt)));
      // An empty replacement adds no piece, so the removed match maps to nothing; a non-empty one
      // maps every unit it wrote to the match's start.
      if (!written.empty()) pieces.push_back({replacedAt, originOf(m_pieces, start), false});
      ++effect.matches;
      // Counted in UTF-8 on both sides: replacing <b> by nothing adds 3, x by xyz subtracts 2.
      effect.bytesRemoved += static_cast<std::int64_t>(utf8Bytes(m_current, start, end)) -
                             static_cast<std::int64_t>(utf8Bytes(written, 0, written.size()));
      copiedFrom = end;
    }
    KEL_ASSERT_NAMED(U_SUCCESS(status), "Replacement using regular expression failed.");
    copyPieces(m_pieces, copiedFrom, m_current.size(), static_cast<std::size_t>(output.length()), pieces);
    matcher->appendTail(output);
    if (pieces.empty()) pieces.push_back({0, m_original.size(), false});
    m_current = plainText(output);
    m_pieces = std::move(pieces);
    m_effects.push_back(effect);
  }
  m_normalized = utf8.fromUnicode(m_current.data(), m_current.size());
}

std::size_t MxDiffTracedNormalization::originalOffset(std::size_t offset) const {
  std::size_t unit = 0;
  // Finds the unit whose UTF-8 bytes cover `offset`: in aé (bytes 1 and 2) offset 2 stops at unit
  // 1.
  for (std::size_t bytes = 0; unit < m_current.size(); ++unit) {
    bytes += utf8Bytes(m_current, unit);
    if (bytes > offset) break;
  }
  if (unit == m_current.size()) return utf8Bytes(m_original, 0, m_original.size());
  return utf8Bytes(m_original, 0, originOf(m_pieces, unit));
}
