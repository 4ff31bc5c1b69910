/*
 * Removes carriage returns and applies a list of normalization rules to UTF-8 texts, with one
 * round trip through UTF-16. The constructor splits the list. The leading run of rules that only
 * delete one code unit is folded into the conversion by adding their units to
 * m_leftOutOnConversion. The distinct literals searched for by the remaining rules are collected
 * into m_surveyed. cleanseIntoUnicode converts the text, surveying it when it is large, then runs
 * the rules from m_firstRuleApplied on. cleanse uses fresh storage on each call, while
 * cleanseInPlace reuses the member converter and buffers.
 */
#include "mxdiff/detail/MxDiffCleanser.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "mxdiff/detail/MxDiffCompiledRule.h"
#include "mxdiff/detail/MxDiffUnicodeLiteral.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELGuard.h"

namespace {

// Texts of this many bytes and more are surveyed while converted. A smaller
// text stays in the processor's cache, where the rules' own scans cost no
// more than the survey, and keeping the lists true would only add to it.
constexpr std::size_t kSurveyedFrom = std::size_t{512} * 1024;

}  // namespace

MxDiffCleanser::MxDiffCleanser(const MxDiffNormalizationPatternList& patterns)
    : m_patterns(patterns),
      m_leftOutOnConversion(u"\r"),
      m_firstRuleApplied(patterns.begin()),
      m_utf8("UTF-8") {
  // Every entry is checked before any is dereferenced below.
  for (const MxDiffNormalizationPattern* pattern : m_patterns) KEL_ASSERT(pattern);
  // Only a leading run is folded: a deletion rule that comes after any other rule still runs as a
  // rule, which keeps the order of the rules.
  while (m_firstRuleApplied != m_patterns.end()) {
    const char16_t deleted =
        MxDiffPatternInternals::rule(**m_firstRuleApplied).unitDeletedWithoutCarriageReturns();
    if (deleted == 0) break;
    m_leftOutOnConversion += deleted;
    ++m_firstRuleApplied;
  }
  // Only rules that are actually applied contribute literals. A literal whose text is already
  // listed is skipped, so rules that search for the same literal share one survey.
  for (auto rule = m_firstRuleApplied; rule != m_patterns.end(); ++rule) {
    const MxDiffUnicodeLiteral& literal = MxDiffPatternInternals::rule(**rule).surveyedLiteral();
    const auto same = [&literal](const MxDiffUnicodeLiteral& other) {
      return other.getText() == literal.getText();
    };
    if (!literal.empty() && std::none_of(m_surveyed.begin(), m_surveyed.end(), same))
      m_surveyed.push_back(literal);
  }
}

std::unique_ptr<char[]> MxDiffCleanser::cleanse(const char* text) const {
  KEL_ASSERT(text);
  // A local converter and local buffers leave the members used by cleanseInPlace untouched, which
  // lets this method be const.
  const I18NConverter utf8("UTF-8");
  MxDiffUnicodeText unicode;
  {
    // Freed before the conversion back needs room.
    std::u16string scratch;
    cleanseIntoUnicode(utf8, text, std::strlen(text), unicode, scratch, nullptr);
  }
  std::u16string cleansed;
  // The cleansed units are moved out of the text, then converted to a new NUL-terminated UTF-8
  // array.
  unicode.moveTo(cleansed);
  return MxDiffNormalizationPattern::toUtf8(cleansed);
}

void MxDiffCleanser::cleanseInPlace(std::unique_ptr<char[]>& text, std::size_t& length,
                                    std::vector<std::uint64_t>* matchesPerRule) {
  KEL_ASSERT(text);
  // One count per pattern, folded rules included, since countUnitsLeftOut fills the entries of the
  // folded rules.
  KEL_ASSERT(!matchesPerRule || matchesPerRule->size() == m_patterns.size());
  cleanseIntoUnicode(m_utf8, text.get(), length, m_unicode, m_scratch, matchesPerRule);
  // First writes into the existing array, within `length` bytes. npos means the result does not
  // fit, for instance when a rule lengthens the text.
  std::size_t written = m_utf8.fromUnicode(m_unicode.data(), m_unicode.size(), text.get(), length);
  if (written == I18NConverter::npos) {
    const std::string longer = m_utf8.fromUnicode(m_unicode.data(), m_unicode.size());
    // The new array leaves room for the terminator; assigning it releases the old array.
    text = KEL_NEW_ARRAY(char, longer.size() + 1);
    std::memcpy(text.get(), longer.data(), longer.size());
    written = longer.size();
  }
  // `written` is at most `length` when the result fits, and the array holds `length` + 1 bytes, so
  // the terminator lands inside it.
  text[written] = '\0';
  length = written;
}

void MxDiffCleanser::cleanseIntoUnicode(const I18NConverter& utf8, const char* text, std::size_t length,
                                        MxDiffUnicodeText& unicode, std::u16string& scratch,
                                        std::vector<std::uint64_t>* matchesPerRule) const {
  // Folded rules never run as rules, so their matches are counted in the raw bytes before
  // conversion removes them.
  if (matchesPerRule) countUnitsLeftOut(text, length, *matchesPerRule);
  std::u16string& converted = unicode.refill();
  // Texts under 512 KiB are converted without a survey; each rule then scans for its literal
  // itself.
  if (length < kSurveyedFrom) {
    utf8.toUnicode(text, length, converted, m_leftOutOnConversion);
  } else {
    MxDiffKnownOccurrences& occurrences = unicode.occurrences();
    occurrences.startSurvey(m_surveyed);
    // Each piece of output is surveyed as it is appended, while it is still in the processor's
    // cache.
    utf8.toUnicode(
        text, length, converted, m_leftOutOnConversion,
        [&occurrences](const std::u16string& grown) { occurrences.survey(grown.data(), grown.size()); });
  }
  // The counts start at the entry of the first applied rule, skipping the folded ones: with two
  // folded rules, they start at index 2.
  auto count = matchesPerRule
                   ? matchesPerRule->begin() + std::distance(m_patterns.begin(), m_firstRuleApplied)
                   : std::vector<std::uint64_t>::iterator();
  for (auto rule = m_firstRuleApplied; rule != m_patterns.end(); ++rule) {
    // A non-null matchesPerRule becomes true here, so even replacements that use capture groups
    // are counted.
    const std::size_t matches =
        MxDiffPatternInternals::rule(**rule).rewrite(unicode, scratch, matchesPerRule);
    if (matchesPerRule) *count++ += matches;
  }
}

void MxDiffCleanser::countUnitsLeftOut(const char* text, std::size_t length,
                                       std::vector<std::uint64_t>& matchesPerRule) const {
  // The first unit left out is the carriage return, which no rule stands for.
  auto count = matchesPerRule.begin();
  // substr(1) skips the carriage return at index 0, so leftover unit i + 1 belongs to rule i and
  // to entry i of the counts.
  for (const char16_t unit : std::u16string_view(m_leftOutOnConversion).substr(1)) {
    const std::string encoded = m_utf8.fromUnicode(&unit, 1);
    const std::string_view bytes(text, length);
    // Each occurrence of the unit's UTF-8 bytes counts as one match, since the folded rule deletes
    // every occurrence.
    for (std::size_t at = bytes.find(encoded); at != std::string_view::npos; at = bytes.find(encoded, at + 1))
      ++*count;
    ++count;
  }
}
