#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mxdiff/compare/MxDiffNormalizationRecorder.h"
#include "mxdiff/engine/MxDiffListener.h"
#include "mxdiff/verify.h"

namespace mxdiff::facade {

/// Turns each result delivered to it into an Outcome whose reason says why it
/// failed, explained from the texts as stored (read again from the master
/// and actual paths, or given) while the library still holds the result.
/// While it lives, it records the cleansing of the comparisons on its thread.
class OutcomeCollector : public MxDiffListener {
 public:
  OutcomeCollector();

  /// Results delivered from now on belong to the format `format`.
  void startFormat(std::string format);
  /// Explains failures from these texts instead of reading their files.
  void useTexts(std::string master, std::string actual);
  void add(Outcome outcome) { m_outcomes.push_back(std::move(outcome)); }
  const std::vector<Outcome>& outcomes() const { return m_outcomes; }
  std::vector<Outcome> take();

  // One override per result class, so that each result is taken once with its own kind.
  void comparisonNotification(const MxDiffResultFailFileMissing& result) override;
  void comparisonNotification(const MxDiffResultFailDiffNormalized& result) override;
  void comparisonNotification(const MxDiffResultFailError& result) override;
  void comparisonNotification(const MxDiffResultFailDiff& result) override;
  void comparisonNotification(const MxDiffResultFail& result) override;
  void comparisonNotification(const MxDiffResultPass& result) override;
  void comparisonNotification(const MxDiffResult& result) override;

 private:
  Outcome& record(Outcome::Kind kind, const MxDiffResult& result, std::string reason = std::string());
  std::optional<std::string> stored(const std::string& path, bool master) const;
  /// The reason and first difference of a pair that differs as stored.
  void explainStoredDifference(Outcome& outcome) const;

  std::string m_format;
  std::optional<std::string> m_masterText;
  std::optional<std::string> m_actualText;
  MxDiffNormalizationRecorder m_recorder;
  std::vector<Outcome> m_outcomes;
};

}  // namespace mxdiff::facade
