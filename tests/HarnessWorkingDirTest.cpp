/*
 * Tests that starting a script moves the process into the folder named by
 * VOL_EFFECTIVE_WORKING_DIR under the workspace, so later bare file names resolve there. Starting
 * a second script leaves it in that same folder. An empty value leaves the working directory at
 * the workspace.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "mxdiff/mxdiff.h"
#include "support/HarnessFixture.h"
#include "support/TempWorkspace.h"

namespace {

using HarnessWorkingDir = HarnessFixture;

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : m_name(name) { setenv(name, value, 1); }
  // This removes the variable whatever value it held before construction; m_name points at the
  // caller's string, so that string must outlive the object, as the literals in these tests do.
  ~ScopedEnvironment() { unsetenv(m_name); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* m_name;
};

TEST_F(HarnessWorkingDir, EffectiveWorkingDirResolvesLaterRelativePaths) {
  TempWorkspace workspace;
  workspace.writeFile("reports/actual.txt", "same");
  workspace.writeFile("reports/expected.txt", "same");
  const std::filesystem::path reports = std::filesystem::path(workspace.path()) / "reports";
  // The variable is set after the files are written and before startScript, which is where it
  // takes effect.
  ScopedEnvironment folder("VOL_EFFECTIVE_WORKING_DIR", "reports");

  harness().startScript(nullptr);
  EXPECT_EQ(std::filesystem::current_path(), reports);
  harness().startTest("Relative", nullptr);
  // The bare names "actual.txt" and "expected.txt" are found only because the working directory is
  // now reports.
  EXPECT_TRUE(harness().check_file("relative names", "actual.txt", "expected.txt"));
  harness().endTest();
  EXPECT_TRUE(harness().endScript(false));

  // The harness of the next script goes to the same folder, not to reports/reports.
  harness().startScript(nullptr);
  EXPECT_EQ(std::filesystem::current_path(), reports);
}

TEST_F(HarnessWorkingDir, EmptyEffectiveWorkingDirIsIgnored) {
  TempWorkspace workspace;
  ScopedEnvironment folder("VOL_EFFECTIVE_WORKING_DIR", "");
  harness().startScript(nullptr);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(workspace.path()));
}

}  // namespace
