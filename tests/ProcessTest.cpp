#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "mxdiff/platform/KELProcess.h"
#include "support/TempWorkspace.h"

namespace {

TEST(KELProcess, ReturnsTheExitStatusOfTheProgram) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int expected;
  } cases[] = {
      {"exit 0", {"sh", "-c", "exit 0"}, 0},
      {"exit 3", {"sh", "-c", "exit 3"}, 3},
      {"signal", {"sh", "-c", "kill -KILL $$"}, 128 + 9},
      {"program not found", {"/nonexistent/program"}, -1},
      {"no program", {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KELProcess::run(c.arguments), c.expected);
  }
  // Every child was reaped.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(KELProcess, HandsEveryArgumentOverUnchangedWithoutAShell) {
  TempWorkspace workspace;
  const std::string hostile = "a \"b\" $(touch pwned) `touch pwned2`; touch pwned3 'c'";
  // The child succeeds only when it received the text exactly as one argument.
  EXPECT_EQ(KELProcess::run({"sh", "-c", "test \"$1\" = \"$2\" && test $# -eq 2", "sh", hostile, hostile}),
            0);
  EXPECT_EQ(KELProcess::run({"test", hostile, "=", hostile}), 0);
  EXPECT_FALSE(workspace.exists("pwned"));
  EXPECT_FALSE(workspace.exists("pwned2"));
  EXPECT_FALSE(workspace.exists("pwned3"));
}

}  // namespace
