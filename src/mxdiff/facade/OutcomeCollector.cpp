/*
 * Collects an Outcome for each comparison result a file engine delivers, and fills in a reason
 * and, when it can, the first difference between master and actual. The verifier calls startFormat
 * before each format and may supply texts through useTexts. Each comparisonNotification overload
 * calls record, which tags the result with the current format and empties the normalization
 * recorder. The difference overloads then read the stored texts again to find where the pair first
 * differs. take hands over the collected outcomes and leaves the collector empty.
 */
#include "mxdiff/facade/OutcomeCollector.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "mxdiff/compare/MxDiffFirstDifference.h"
#include "mxdiff/compare/MxDiffTracedNormalization.h"
#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"

namespace mxdiff::facade {
namespace {

// Copies the library's byte offsets and line and column positions, master first and then actual,
// in the member order of FirstDifference.
FirstDifference toOutcome(const MxDiffFirstDifference& first) {
  return {first.masterOffset,
          first.actualOffset,
          {first.master.line, first.master.column},
          {first.actual.line, first.actual.column}};
}

// Example: atByte(42, " of the normalized texts") gives "first difference at byte 42 of the
// normalized texts".
std::string atByte(std::size_t position, const char* of) {
  return "first difference at byte " + std::to_string(position) + of;
}

// A text of a result with the length the library recorded for it when that
// reaches past a NUL byte inside it.
std::string_view comparedText(const char* text, std::size_t recordedLength) {
  // A null text becomes an empty view.
  if (!text) return {};
  const std::size_t untilNul = std::strlen(text);
  // Takes the longer of the two lengths. For the text "ab\0cd" with a recorded length of 5, strlen
  // gives 2, and the view spans all 5 bytes. A recorded length of 0, passed when no comparison was
  // recorded, falls back to strlen.
  return {text, recordedLength > untilNul ? recordedLength : untilNul};
}

}  // namespace

OutcomeCollector::OutcomeCollector() : m_recorder(false) {}

void OutcomeCollector::startFormat(std::string format) { m_format = std::move(format); }

void OutcomeCollector::useTexts(std::string master, std::string actual) {
  m_masterText = std::move(master);
  m_actualText = std::move(actual);
}

// std::exchange moves the outcomes out and leaves an empty vector, so a second call returns
// nothing.
std::vector<Outcome> OutcomeCollector::take() { return std::exchange(m_outcomes, {}); }

// Appends the outcome and returns a reference to the stored element so the caller can refine its
// reason. The reference stays valid only until the next push_back into m_outcomes.
Outcome& OutcomeCollector::record(Outcome::Kind kind, const MxDiffResult& result, std::string reason) {
  m_recorder.take();  // what cleansing did is needed only until the result is explained
  Outcome outcome;
  outcome.kind = kind;
  outcome.format = m_format;
  outcome.master = result.getMasterName();
  outcome.actual = result.getActualName();
  outcome.reason = std::move(reason);
  // A failure with no reason gets the kind's words, for example "missing actual".
  if (outcome.reason.empty() && kind != Outcome::Kind::Pass) outcome.reason = describe(kind);
  m_outcomes.push_back(std::move(outcome));
  return m_outcomes.back();
}

std::optional<std::string> OutcomeCollector::stored(const std::string& path, bool master) const {
  const std::optional<std::string>& given = master ? m_masterText : m_actualText;
  // A text given through useTexts wins. readStored is used only for a side with no given text. An
  // empty result means the text is unavailable.
  return given ? given : MxDiffFirstDifference::readStored(path);
}

void OutcomeCollector::explainStoredDifference(Outcome& outcome) const {
  const std::optional<std::string> master = stored(outcome.master, true);
  const std::optional<std::string> actual = stored(outcome.actual, false);
  // If either text is unavailable, the outcome keeps the reason that record gave it.
  if (!master || !actual) return;
  const MxDiffFirstDifference first = MxDiffFirstDifference::between(*master, *actual);
  outcome.firstDifference = toOutcome(first);
  const bool text =
      MxDiffFirstDifference::looksLikeText(*master) && MxDiffFirstDifference::looksLikeText(*actual);
  // A pair that looks like text gets the library's line and column description. Any other pair
  // gets only the master's byte offset, for example "first difference at byte 17".
  outcome.reason = text ? first.describe() : atByte(first.masterOffset, "");
}

void OutcomeCollector::comparisonNotification(const MxDiffResultFailFileMissing& result) {
  // Engines that validate their output name the actual file as master too, so
  // a missing file that is the actual one counts as a missing actual first.
  const bool actualMissing = result.getMissingFile() == result.getActualName();
  record(actualMissing ? Outcome::Kind::MissingActual : Outcome::Kind::MissingMaster, result);
}

void OutcomeCollector::comparisonNotification(const MxDiffResultFailDiffNormalized& result) {
  std::optional<MxDiffNormalizationRecorder::Comparison> comparison;
  // take empties the recorder. If several recorded comparisons match this pair, the last match
  // wins.
  for (MxDiffNormalizationRecorder::Comparison& recorded : m_recorder.take()) {
    if (recorded.master == result.getMasterName() && recorded.actual == result.getActualName())
      comparison = std::move(recorded);
  }
  // With no matching comparison, each normalized text is measured up to its first NUL.
  const std::string_view normalizedMaster =
      comparedText(result.getNormalizedMaster(), comparison ? comparison->masterNormalizedBytes : 0);
  const std::string_view normalizedActual =
      comparedText(result.getNormalizedActual(), comparison ? comparison->actualNormalizedBytes : 0);
  // The reason first names only the offset within the normalized texts. It is replaced below if
  // the difference can be traced back to the stored files.
  Outcome& outcome = record(Outcome::Kind::DiffersAfterNormalization, result,
                            atByte(result.getDiffPosition(), " of the normalized texts"));
  // Without the rules that were applied, the offset cannot be mapped back to the originals.
  if (!comparison) return;
  const std::optional<std::string> master = stored(outcome.master, true);
  const std::optional<std::string> actual = stored(outcome.actual, false);
  if (!master || !actual) return;
  // Normalizes both originals again with the recorded rules, so that each normalized byte can be
  // traced to its position in the stored file.
  const MxDiffNormalizationPatternList rules(comparison->rules.begin(), comparison->rules.end());
  const std::optional<MxDiffFirstDifference> first = MxDiffFirstDifference::traced(
      MxDiffTracedNormalization(rules, *master), MxDiffTracedNormalization(rules, *actual), *master, *actual,
      normalizedMaster, normalizedActual, result.getDiffPosition());
  // When traced gives nothing, the byte-offset reason stays.
  if (!first) return;
  outcome.firstDifference = toOutcome(*first);
  outcome.reason = first->describe();
}

void OutcomeCollector::comparisonNotification(const MxDiffResultFailError& result) {
  record(Outcome::Kind::Error, result, result.getReason());
}

void OutcomeCollector::comparisonNotification(const MxDiffResultFailDiff& result) {
  Outcome& outcome = record(Outcome::Kind::Differs, result, result.getReason());
  // A comparison that gave its reason (a script, the VMD figures, the
  // numbers) said what differs; otherwise the stored files tell where.
  if (result.getReason().empty()) explainStoredDifference(outcome);
}

// Any other failing result counts as a plain difference with its own reason, and no file is read.
void OutcomeCollector::comparisonNotification(const MxDiffResultFail& result) {
  record(Outcome::Kind::Differs, result, result.getReason());
}

void OutcomeCollector::comparisonNotification(const MxDiffResultPass& result) {
  record(Outcome::Kind::Pass, result);
}

// A result of no more specific class is sorted by isPassed alone.
void OutcomeCollector::comparisonNotification(const MxDiffResult& result) {
  record(result.isPassed() ? Outcome::Kind::Pass : Outcome::Kind::Differs, result);
}

}  // namespace mxdiff::facade
