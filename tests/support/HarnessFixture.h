#pragma once

#include <gtest/gtest.h>

#include "mxdiff/harness/VOLTestHarness.h"
#include "support/ConsoleCapture.h"

/// A test of the process-wide harness: the console is captured, and the
/// script is ended afterwards so that the next test starts with a fresh harness.
class HarnessFixture : public ::testing::Test {
 protected:
  void TearDown() override { VOLTestHarness::getInstance()->endScript(false); }

  static VOLTestHarness& harness() { return *VOLTestHarness::getInstance(); }
  /// Opens a script at `level` with one current test case; discards the banner.
  void startScriptWithTest(int level, const char* testName = "Checks");

  ConsoleCapture console;
};
