#include "review/PairReviewer.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include "mxdiff/compare/MxDiffNormalizationPatterns.h"
#include "mxdiff/compare/MxDiffTracedNormalization.h"
#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/platform/MxFileContents.h"
#include "review/DiffExcerpt.h"

namespace mxcli {
namespace {

// Files larger than this are not read again to explain a failure; their
// diff still shows from the compared texts.
constexpr std::uintmax_t kMaxReviewedFileBytes = std::uintmax_t{64} * 1024 * 1024;
// Bytes at the start of a file that tell whether it is text: a NUL among
// them makes it binary, shown by its reason only.
constexpr std::size_t kTextSniffBytes = 8192;

/// The whole contents of a regular file of reviewable size, or nothing.
std::optional<std::string> readStored(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxReviewedFileBytes) return std::nullopt;
  std::unique_ptr<char[]> buffer;
  std::size_t length = 0;
  if (!MxFileContents::readWhole(path.c_str(), buffer, length)) return std::nullopt;
  return std::string(buffer.get(), length);
}

bool looksLikeText(std::string_view bytes) {
  return bytes.substr(0, kTextSniffBytes).find('\0') == std::string_view::npos;
}

TextPlace placeOf(std::string_view text, std::size_t offset) {
  const MxDiffTextPosition position = MxDiffTextPosition::of(text, offset);
  return {position.line, position.column};
}

std::string ruleName(const MxDiffNormalizationPattern* rule) {
  // The catalogue's rules are named by the catalogue, the others by whoever built them.
  const char* name = MxDiffNormalizationPatterns::nameOf(rule);
  return name ? name : rule->getName();
}

/// A text of a result, NUL-terminated or null, with the length the library
/// recorded for it when that reaches past a NUL byte inside it.
std::string_view comparedText(const char* text, std::size_t recordedLength) {
  if (!text) return {};
  const std::size_t untilNul = std::strlen(text);
  return {text, recordedLength > untilNul ? recordedLength : untilNul};
}

std::size_t removedBytes(std::size_t before, std::size_t after) {
  return before > after ? before - after : 0;
}

}  // namespace

PairReviewer::PairReviewer(bool countRuleMatches, std::size_t excerptWidth)
    : m_recorder(countRuleMatches), m_excerptWidth(excerptWidth) {}

std::optional<MxDiffNormalizationRecorder::Comparison> PairReviewer::comparisonOf(
    const ResultRecord& record) {
  std::optional<MxDiffNormalizationRecorder::Comparison> found;
  for (MxDiffNormalizationRecorder::Comparison& comparison : m_recorder.take()) {
    if (comparison.master == record.master && comparison.actual == record.actual)
      found = std::move(comparison);
  }
  return found;
}

void PairReviewer::addRecorded(Review& review, const MxDiffNormalizationRecorder::Comparison& comparison) {
  review.sizes = NormalizedSizes{
      comparison.masterBytes, removedBytes(comparison.masterBytes, comparison.masterNormalizedBytes),
      comparison.actualBytes, removedBytes(comparison.actualBytes, comparison.actualNormalizedBytes)};
  for (std::size_t rule = 0; rule < comparison.matches.size(); ++rule) {
    RuleMatchCount count = countOf(comparison.rules[rule]);
    count.matches = comparison.matches[rule];
    review.ruleMatches.push_back(std::move(count));
  }
}

const RuleMatchCount& PairReviewer::countOf(const MxDiffNormalizationPattern* rule) {
  // Every pass of a run names the same few rules: their texts are made once,
  // and made again should another rule come to live at the same address.
  RuleMatchCount& known = m_knownRules[rule];
  if (known.pattern.empty() || known.pattern != rule->getPatternText())
    known = {ruleName(rule), rule->getPatternText(), 0};
  return known;
}

void PairReviewer::reviewPass(ResultRecord& record) {
  const auto comparison = comparisonOf(record);
  // Only the reports that count rule matches say anything of a pass; without
  // them a pass carries nothing, not even to the process that gathers results.
  if (comparison && m_recorder.countsMatches()) addRecorded(record.review, *comparison);
}

void PairReviewer::reviewNormalizedFailure(ResultRecord& record,
                                           const MxDiffResultFailDiffNormalized& result) {
  const auto comparison = comparisonOf(record);
  const std::string_view normalizedMaster =
      comparedText(result.getNormalizedMaster(), comparison ? comparison->masterNormalizedBytes : 0);
  const std::string_view normalizedActual =
      comparedText(result.getNormalizedActual(), comparison ? comparison->actualNormalizedBytes : 0);
  record.excerpt = DiffExcerpt::between(normalizedMaster, normalizedActual, m_excerptWidth);
  Review& review = record.review;
  review.diff = TextDiff::between(normalizedMaster, normalizedActual);
  review.diffOfNormalizedTexts = true;
  if (!comparison) return;
  addRecorded(review, *comparison);

  const std::optional<std::string> master = readStored(record.master);
  const std::optional<std::string> actual = readStored(record.actual);
  if (!master || !actual) return;
  const MxDiffNormalizationPatternList rules(comparison->rules.begin(), comparison->rules.end());
  const MxDiffTracedNormalization masterTrace(rules, *master);
  const MxDiffTracedNormalization actualTrace(rules, *actual);
  // The files may have changed since they were compared; a trace that does
  // not end in the compared texts explains nothing.
  if (masterTrace.normalized() != normalizedMaster || actualTrace.normalized() != normalizedActual) return;
  const std::size_t position = result.getDiffPosition();
  review.firstDifference = FirstDifference{placeOf(*master, masterTrace.originalOffset(position)),
                                           placeOf(*actual, actualTrace.originalOffset(position))};
  for (std::size_t rule = 0; rule < masterTrace.effects().size(); ++rule) {
    const MxDiffTracedNormalization::RuleEffect& inMaster = masterTrace.effects()[rule];
    const MxDiffTracedNormalization::RuleEffect& inActual = actualTrace.effects()[rule];
    review.rules.push_back({ruleName(inMaster.rule), inMaster.rule->getPatternText(), inMaster.matches,
                            inMaster.bytesRemoved, inActual.matches, inActual.bytesRemoved});
  }
}

void PairReviewer::reviewFailure(ResultRecord& record, const std::optional<MxDiffVmdTolerances>& vmd) {
  // A comparison that gave its reason (a comparison script) said what differs;
  // a VMD comparison's reason names only the figures beyond their tolerance.
  if (!record.reason.empty() && !vmd) return;
  const std::optional<std::string> master = readStored(record.master);
  const std::optional<std::string> actual = readStored(record.actual);
  if (!master || !actual || !looksLikeText(*master) || !looksLikeText(*actual)) return;
  record.review.diff = TextDiff::between(*master, *actual);
  if (vmd) {
    // Their texts differ in many figures that are not compared: the first
    // byte that differs says nothing, the compared figures say why.
    record.review.figures = MxDiffVmdFigure::compare(*master, *actual, *vmd);
    return;
  }
  const std::size_t shorter = std::min(master->size(), actual->size());
  std::size_t position = 0;
  while (position < shorter && (*master)[position] == (*actual)[position]) ++position;
  record.review.firstDifference = FirstDifference{placeOf(*master, position), placeOf(*actual, position)};
}

}  // namespace mxcli
