/*
 * Sets the log level, opens a script and a test, then empties the console capture.
 */
#include "support/HarnessFixture.h"

void HarnessFixture::startScriptWithTest(int level, const char* testName) {
  harness().setLogLevel(level);
  harness().startScript(nullptr);
  harness().startTest(testName, nullptr);
  console.take();
}
