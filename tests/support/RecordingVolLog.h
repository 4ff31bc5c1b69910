#pragma once

#include <string>
#include <vector>

#include "mxdiff/logs/MxDiffVolLog.h"

class VOLTestHarness;

/// An MxDiffVolLog that records every check it is asked to log and hands out
/// a chosen harness (the process's harness by default).
class RecordingVolLog : public MxDiffVolLog {
 public:
  struct Check {
    std::string description;
    bool passed;
    bool operator==(const Check& other) const {
      return description == other.description && passed == other.passed;
    }
  };

  explicit RecordingVolLog(bool useProcessHarness = true) : m_useProcessHarness(useProcessHarness) {}

  void logCheck(const char* description, bool passed) override { checks.push_back({description, passed}); }
  VOLTestHarness* getTestHarness() override;

  std::vector<Check> checks;

 private:
  bool m_useProcessHarness;
};
