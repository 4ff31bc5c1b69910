#include "review/PairReviewer.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "mxdiff/compare/MxDiffFirstDifference.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"
#include "mxdiff/compare/MxDiffTracedNormalization.h"
#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "review/DiffExcerpt.h"

namespace mxcli {
namespace {

TextPlace placeOf(const MxDiffTextPosition& position) { return {position.line, position.column}; }

FirstDifference placesOf(const MxDiffFirstDifference& first) {
  return {placeOf(first.master), placeOf(first.actual)};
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

  const std::optional<std::string> master = MxDiffFirstDifference::readStored(record.master);
  const std::optional<std::string> actual = MxDiffFirstDifference::readStored(record.actual);
  if (!master || !actual) return;
  const MxDiffNormalizationPatternList rules(comparison->rules.begin(), comparison->rules.end());
  const MxDiffTracedNormalization masterTrace(rules, *master);
  const MxDiffTracedNormalization actualTrace(rules, *actual);
  // The files may have changed since they were compared; a trace that does
  // not end in the compared texts explains nothing.
  const std::optional<MxDiffFirstDifference> first =
      MxDiffFirstDifference::traced(masterTrace, actualTrace, *master, *actual, normalizedMaster,
                                    normalizedActual, result.getDiffPosition());
  if (!first) return;
  review.firstDifference = placesOf(*first);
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
  const std::optional<std::string> master = MxDiffFirstDifference::readStored(record.master);
  const std::optional<std::string> actual = MxDiffFirstDifference::readStored(record.actual);
  if (!master || !actual || !MxDiffFirstDifference::looksLikeText(*master) ||
      !MxDiffFirstDifference::looksLikeText(*actual))
    return;
  record.review.diff = TextDiff::between(*master, *actual);
  if (vmd) {
    // Their texts differ in many figures that are not compared: the first
    // byte that differs says nothing, the compared figures say why.
    record.review.figures = MxDiffVmdFigure::compare(*master, *actual, *vmd);
    return;
  }
  record.review.firstDifference = placesOf(MxDiffFirstDifference::between(*master, *actual));
}

}  // namespace mxcli
