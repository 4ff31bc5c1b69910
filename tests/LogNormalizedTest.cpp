#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/SampleResults.h"
#include "support/TempWorkspace.h"

namespace {

void deliver(const PlannedResult& planned, MxDiffListener& listener) {
  makeResult(planned)->notifyListener(listener);
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(LogNormalized, WritesBothTextsByteForByteBesideTheActualOutput) {
  TempWorkspace workspace;
  workspace.writeFile("out/Html/report.html", "actual output");
  MxDiffLogNormalized log;
  deliver({ResultKind::FailDiffNormalized, "Masters/report.html", "out/Html/report.html",
           "<p>caf\xC3\xA9</p>\n\tline two", "<p>cafe</p>\n\xFF\r"},
          log);

  EXPECT_EQ(workspace.readFile("out/Html/report.html.normalized_master"), "<p>caf\xC3\xA9</p>\n\tline two");
  EXPECT_EQ(workspace.readFile("out/Html/report.html.normalized_actual"), "<p>cafe</p>\n\xFF\r");
  EXPECT_EQ(workspace.readFile("out/Html/report.html"), "actual output");
  EXPECT_FALSE(workspace.exists("Masters"));
}

TEST(LogNormalized, IgnoresEveryOtherKind) {
  TempWorkspace workspace;
  workspace.writeFile("out/a.txt", "");
  MxDiffLogNormalized log;
  for (ResultKind kind :
       {ResultKind::Pass, ResultKind::Fail, ResultKind::FailDiff, ResultKind::FailFileMissing}) {
    deliver({kind, "m/a.txt", "out/a.txt"}, log);
  }
  EXPECT_EQ(filesIn("out"), std::vector<std::string>{"a.txt"});
}

TEST(LogNormalized, SecondFailureReplacesBothFiles) {
  TempWorkspace workspace;
  std::filesystem::create_directory("out");
  MxDiffLogNormalized log;
  deliver(
      {ResultKind::FailDiffNormalized, "m/a.txt", "out/a.txt", "first master, rather long", "first actual"},
      log);
  deliver({ResultKind::FailDiffNormalized, "m/a.txt", "out/a.txt", "2nd", "2"}, log);
  EXPECT_EQ(workspace.readFile("out/a.txt.normalized_master"), "2nd");
  EXPECT_EQ(workspace.readFile("out/a.txt.normalized_actual"), "2");
}

TEST(LogNormalized, MissingOrEmptyTextsGiveEmptyFiles) {
  struct Row {
    const char* name;
    const char* master;
    const char* actual;
  };
  const Row rows[] = {{"both null", nullptr, nullptr},
                      {"master null", nullptr, "actual"},
                      {"actual null", "master", nullptr},
                      {"both empty", "", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempWorkspace workspace;
    // Stale files from an earlier failure must not survive.
    workspace.writeFile("a.txt.normalized_master", "stale");
    workspace.writeFile("a.txt.normalized_actual", "stale");
    MxDiffLogNormalized log;
    ASSERT_NO_THROW(
        deliver({ResultKind::FailDiffNormalized, "m/a.txt", "a.txt", row.master, row.actual}, log));
    EXPECT_EQ(workspace.readFile("a.txt.normalized_master"), row.master ? row.master : "");
    EXPECT_EQ(workspace.readFile("a.txt.normalized_actual"), row.actual ? row.actual : "");
  }
}

TEST(LogNormalized, MissingFolderIsSkippedSilently) {
  TempWorkspace workspace;
  MxDiffLogNormalized log;
  EXPECT_NO_THROW(deliver({ResultKind::FailDiffNormalized, "m/a.txt", "missing/a.txt", "x", "y"}, log));
  EXPECT_FALSE(workspace.exists("missing"));
}

}  // namespace
