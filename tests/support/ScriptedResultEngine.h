#pragma once

#include <vector>

#include "mxdiff/engine/MxDiffEngine.h"
#include "support/SampleResults.h"

/// An engine whose outcomes are given in advance. Each verification creates
/// the given results in order and, as the comparison driver does, delivers
/// each to every listener and destroys it before creating the next.
class ScriptedResultEngine : public MxDiffEngine {
 public:
  explicit ScriptedResultEngine(std::vector<PlannedResult> results);

  void verifyOutput(const MxDiffListenerSet& listeners, const char* testName, MxTestInfo* testInfo) override;

 private:
  std::vector<PlannedResult> m_results;
};
