// The traced cleansing that explains a failure: its text equals the
// comparison's cleansed text, and each byte of it maps back to the byte of
// the original it came from, checked against a slow trace that carries the
// origin of every single unit through carriage return removal, line-break
// removal, deletions and replacements that shorten or lengthen the text.
#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "mxdiff/platform/I18NConverter.h"
#include "support/PlainCleanser.h"
#include "support/ReportTextGenerator.h"

namespace {

// UTF-16 surrogate ranges: a high unit starts a pair and a low unit ends it.
bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

/// The byte offset in UTF-8 of each unit that starts a character of `text`,
/// each character converted on its own; npos for the second unit of a pair.
std::vector<std::size_t> byteOffsets(const std::u16string& text) {
  const I18NConverter utf8("UTF-8");
  // One entry per unit plus one for the end. For u"é😀" the result is {0, 2, npos, 6}: é takes two
  // bytes and the pair four.
  std::vector<std::size_t> offsets(text.size() + 1, std::string::npos);
  std::size_t bytes = 0;
  for (std::size_t at = 0; at < text.size();) {
    // A high surrogate not followed by a low one counts as a single unit.
    const std::size_t units =
        isHighSurrogate(text[at]) && at + 1 < text.size() && isLowSurrogate(text[at + 1]) ? 2 : 1;
    offsets[at] = bytes;
    bytes += utf8.fromUnicode(text.data() + at, units).size();
    at += units;
  }
  offsets[text.size()] = bytes;
  return offsets;
}

/// The slow reference: the cleansed text with, for every unit, the unit of
/// the original it came from, and each rule's matches.
struct UnitTrace {
  std::u16string text;
  // For each unit of text, the index of the unit of the original it came from.
  std::vector<std::size_t> origin;
  // One match count per rule applied, in rule order.
  std::vector<std::size_t> matches;
};

UnitTrace traceUnitByUnit(const MxDiffNormalizationPatternList& rules, const std::u16string& original) {
  UnitTrace trace;
  for (std::size_t at = 0; at < original.size(); ++at) {
    // Every CR is dropped, not only those before a line feed, and the kept units remember their
    // index.
    if (original[at] == u'\r') continue;
    trace.text += original[at];
    trace.origin.push_back(at);
  }
  for (const MxDiffNormalizationPattern* rule : rules) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(rule->getPatternText()), 0, status));
    const icu::UnicodeString input(trace.text.data(), static_cast<int32_t>(trace.text.size()));
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    // A stack limit of zero lets ICU backtrack without bound, as the library's own rules run.
    matcher->setStackLimit(0, status);
    const icu::UnicodeString replacement(rule->getReplacementText().data(),
                                         static_cast<int32_t>(rule->getReplacementText().size()));
    UnitTrace next;
    std::size_t matches = 0;
    std::size_t copiedFrom = 0;
    icu::UnicodeString output;
    while (matcher->find(status)) {
      const auto start = static_cast<std::size_t>(matcher->start(status));
      const auto end = static_cast<std::size_t>(matcher->end(status));
      // Units between the previous match and this one are copied unchanged, with their origins.
      for (std::size_t at = copiedFrom; at < start; ++at) {
        next.text += trace.text[at];
        next.origin.push_back(trace.origin[at]);
      }
      // appendReplacement first appends that same gap to output, so the replacement's own units
      // begin this far in.
      const int32_t writtenFrom = output.length() + static_cast<int32_t>(start - copiedFrom);
      matcher->appendReplacement(output, replacement, status);
      // Every unit a replacement writes takes the origin of the match's first unit. An empty match
      // at the end takes one past the last kept unit, or the original's length when nothing is
      // left. With ([0-9]),([0-9]) on "1,2", both units of "12" map to the "1".
      const std::size_t origin = start < trace.text.size() ? trace.origin[start]
                                 : trace.text.empty()      ? original.size()
                                                           : trace.origin.back() + 1;
      for (int32_t at = writtenFrom; at < output.length(); ++at) {
        next.text += static_cast<char16_t>(output.charAt(at));
        next.origin.push_back(origin);
      }
      ++matches;
      copiedFrom = end;
    }
    EXPECT_TRUE(U_SUCCESS(status)) << rule->getPatternText();
    // Text after the last match is kept as is.
    for (std::size_t at = copiedFrom; at < trace.text.size(); ++at) {
      next.text += trace.text[at];
      next.origin.push_back(trace.origin[at]);
    }
    // Counts carry forward, so matches ends with one entry per rule.
    next.matches = std::move(trace.matches);
    next.matches.push_back(matches);
    trace = std::move(next);
  }
  return trace;
}

void expectSameTrace(const MxDiffNormalizationPatternList& rules, const std::string& name,
                     const std::string& text) {
  SCOPED_TRACE(name);
  const MxDiffTracedNormalization traced(rules, text);
  // The trace's text must equal what the plain cleanser produces for the comparison before any
  // offset is checked.
  ASSERT_EQ(traced.normalized(), PlainCleanser(rules).cleanse(text))
      << "the trace cleanses as the comparison";

  const std::u16string original = I18NConverter("UTF-8").toUnicode(text.data(), text.size());
  const UnitTrace reference = traceUnitByUnit(rules, original);
  const std::vector<std::size_t> originalBytes = byteOffsets(original);
  const std::vector<std::size_t> normalizedBytes = byteOffsets(reference.text);
  // Converting each character alone must add up to the engine's byte length, so both sides count
  // the same bytes.
  ASSERT_EQ(normalizedBytes.back(), traced.normalized().size());
  for (std::size_t unit = 0; unit < reference.text.size(); ++unit) {
    // Skips the second unit of a surrogate pair, which starts no byte of its own.
    if (normalizedBytes[unit] == std::string::npos) continue;
    // The byte where each character starts must map back to the byte where its origin unit starts
    // in the original.
    ASSERT_EQ(traced.originalOffset(normalizedBytes[unit]), originalBytes[reference.origin[unit]])
        << "unit " << unit << " of the cleansed text";
  }
  // The end of the cleansed text maps to the end of the original.
  EXPECT_EQ(traced.originalOffset(traced.normalized().size()), text.size());

  ASSERT_EQ(traced.effects().size(), rules.size());
  // Bytes removed are signed: a lengthening rule adds a negative count, such as -13 for each
  // "<td>" widened to the 17 bytes of "<td class=\"cell\">". So removed CRs plus all rules must
  // sum to the drop in length.
  std::int64_t removed = static_cast<std::int64_t>(traced.carriageReturnsRemoved());
  for (std::size_t rule = 0; rule < rules.size(); ++rule) {
    EXPECT_EQ(traced.effects()[rule].matches, reference.matches[rule]) << rule;
    removed += traced.effects()[rule].bytesRemoved;
  }
  EXPECT_EQ(removed,
            static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(traced.normalized().size()));
}

TEST(TracedNormalization, MapsEveryByteBackLikeTheUnitByUnitTraceForEveryRuleList) {
  const MxDiffNormalizationPatternsHolder holder;
  // Generated report pages and three seeded mixtures are checked against every rule list the
  // engine definitions declare, with the holder keeping the catalogue built throughout.
  std::vector<ReportTextGenerator::NamedText> texts = ReportTextGenerator::pages(1500, 7);
  ReportTextGenerator generator(11);
  for (int mixture = 0; mixture < 3; ++mixture)
    texts.push_back({"mixture " + std::to_string(mixture), generator.mixture(1500)});
  for (const MxDiffEngineDefinitions::NamedPatternIds& list : MxDiffEngineDefinitions::patternLists()) {
    const MxDiffNormalizationPatternList rules = MxDiffEngineDefinition::getPatterns(*list.ids);
    for (const ReportTextGenerator::NamedText& text : texts)
      expectSameTrace(rules, list.name + (" " + text.name), text.text);
  }
}

TEST(TracedNormalization, ReplacementsThatShortenLengthenOrUseGroupsMapToTheirMatch) {
  const MxDiffNormalizationPattern joinDigits("([0-9]),([0-9])", "$1$2");
  const MxDiffNormalizationPattern lineBreak("\n", " ");
  const MxDiffNormalizationPattern widenCells("<td>", "<td class=\"cell\">");
  const MxDiffNormalizationPattern dropIds(" id=\"[a-z0-9]+\"", nullptr);
  // lineBreak runs first, so in the CR LF case each CR is already gone and each LF is a space
  // before the id and digit rules see the text.
  const MxDiffNormalizationPatternList rules = {&lineBreak, &dropIds, &joinDigits, &widenCells};
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"lines ended by CR LF", "<tr id=\"r1\">\r\n<td>1,250</td>\r\n<td>2,5</td>\r\n</tr>\r\n"},
      {"characters of two, three and four bytes", "<td>é 1,2 €</td>\n<td id=\"x\">😀 3,4</td>"},
      {"bytes that are not UTF-8", "<td>\xff 1,2\xc3</td>\n\xe2\x82 id=\"q\"<td>"},
      {"nothing to do", "plain"},
      {"everything removed", " id=\"a\" id=\"b\""},
      {"empty", ""},
  };
  for (const auto& example : cases) expectSameTrace(rules, example.name, example.text);
}

TEST(TextPosition, CountsLinesAndCharactersFromOne) {
  const struct {
    std::string text;
    std::size_t offset;
    std::size_t line;
    std::size_t column;
  } cases[] = {
      {"abc", 0, 1, 1},
      {"abc", 2, 1, 3},
      {"ab\ncd", 3, 2, 1},
      {"ab\ncd", 4, 2, 2},
      {"\xc3\xa9x", 2, 1, 2},  // é is one character of two bytes
      {"\xf0\x9f\x98\x80x", 4, 1, 2},
      {"\x80\x80x", 2, 1, 3},      // continuation bytes without a lead count one each
      {"\xc3\xa9\xa9x", 3, 1, 3},  // and so does one too many
      {"a\nb", 99, 2, 2},          // beyond the end: the end
  };
  for (const auto& example : cases) {
    const MxDiffTextPosition position = MxDiffTextPosition::of(example.text, example.offset);
    EXPECT_EQ(position.line, example.line) << example.text << " @" << example.offset;
    EXPECT_EQ(position.column, example.column) << example.text << " @" << example.offset;
  }
}

}  // namespace
