/*
 * Checks the listener that saves the two normalized texts of a normalized-difference result beside
 * the actual output, as files with the suffixes .normalized_master and .normalized_actual. Each
 * test builds a result from a PlannedResult, lets that result notify the listener, and then reads
 * back what landed in a TempWorkspace. The cases cover byte-exact copies, ignoring every other
 * result kind, replacing earlier files, null texts, a missing folder, symbolic links at the target
 * names and a full disk. Write errors are not thrown; they are collected, and takeFailures hands
 * them out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/SampleResults.h"
#include "support/SmallFileSystem.h"
#include "support/TempWorkspace.h"

namespace {

// Builds the concrete result with makeResult and hands it the listener, so the test sees whatever
// that result calls on it.
void deliver(const PlannedResult& planned, MxDiffListener& listener) {
  makeResult(planned)->notifyListener(listener);
}

// Returns bare names, not paths, in whatever order the directory yields them, so callers compare
// only a one-entry list or a count.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(LogNormalized, WritesBothTextsByteForByteBesideTheActualOutput) {
  TempWorkspace workspace;
  // The actual output is written first so the test can show it stays untouched, and that nothing
  // is created under the masters path.
  workspace.writeFile("out/Html/report.html", "actual output");
  MxDiffLogNormalized log;
  // The texts hold a tab, a newline, a carriage return and bytes outside ASCII, some of them not
  // valid UTF-8, so any text-mode or encoding conversion would show up in the comparison.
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
  // The empty a.txt is the only entry expected afterwards; a suffixed file created for any of
  // these kinds would lengthen the listing.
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
  // The second texts are shorter than the first, so a write that did not truncate would leave a
  // tail of the first texts in the files.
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
  // A null pointer stands for a missing text; each null side must give an empty file and no
  // exception, just as an empty string does.
  const Row rows[] = {{"both null", nullptr, nullptr},
                      {"master null", nullptr, "actual"},
                      {"actual null", "master", nullptr},
                      {"both empty", "", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets a fresh workspace, so no row reads files left by the row before it.
    TempWorkspace workspace;
    // Stale files from an earlier failure must not survive.
    workspace.writeFile("a.txt.normalized_master", "stale");
    workspace.writeFile("a.txt.normalized_actual", "stale");
    MxDiffLogNormalized log;
    ASSERT_NO_THROW(
        deliver({ResultKind::FailDiffNormalized, "m/a.txt", "a.txt", row.master, row.actual}, log));
    // The expectation maps null to an empty string, so the rows differ only in which side was
    // missing.
    EXPECT_EQ(workspace.readFile("a.txt.normalized_master"), row.master ? row.master : "");
    EXPECT_EQ(workspace.readFile("a.txt.normalized_actual"), row.actual ? row.actual : "");
  }
}

TEST(LogNormalized, MissingFolderIsSkippedAndRecorded) {
  TempWorkspace workspace;
  MxDiffLogNormalized log;
  // The actual output's folder does not exist: the listener must neither create it nor throw, and
  // it records one message per file with the system's error text.
  EXPECT_NO_THROW(deliver({ResultKind::FailDiffNormalized, "m/a.txt", "missing/a.txt", "x", "y"}, log));
  EXPECT_FALSE(workspace.exists("missing"));
  EXPECT_EQ(log.takeFailures(),
            (std::vector<std::string>{
                "cannot write 'missing/a.txt.normalized_master': No such file or directory",
                "cannot write 'missing/a.txt.normalized_actual': No such file or directory"}));
  EXPECT_EQ(log.takeFailures(), std::vector<std::string>{}) << "each failure is told once";
}

TEST(LogNormalized, PlantedLinkIsReplacedNeverWrittenThrough) {
  TempWorkspace workspace;
  workspace.writeFile("precious.txt", "precious");
  workspace.writeFile("out/a.txt", "actual");
  // One link points at a file outside out and the other at a name that does not exist, so writing
  // through either would change precious.txt or create no-such-file.
  std::filesystem::create_symlink("../precious.txt", "out/a.txt.normalized_master");
  std::filesystem::create_symlink("../no-such-file", "out/a.txt.normalized_actual");
  MxDiffLogNormalized log;
  deliver({ResultKind::FailDiffNormalized, "m/a.txt", "out/a.txt", "master text", "actual text"}, log);

  EXPECT_EQ(workspace.readFile("precious.txt"), "precious");
  EXPECT_FALSE(workspace.exists("no-such-file"));
  for (const char* written : {"out/a.txt.normalized_master", "out/a.txt.normalized_actual"}) {
    // symlink_status inspects the entry itself without following it, so this holds only if each
    // link was replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(written))) << written;
  }
  EXPECT_EQ(workspace.readFile("out/a.txt.normalized_master"), "master text");
  EXPECT_EQ(workspace.readFile("out/a.txt.normalized_actual"), "actual text");
  // Replacing a link counts as a normal write, so no failures are recorded.
  EXPECT_EQ(log.takeFailures(), std::vector<std::string>{});
}

TEST(LogNormalized, TextThatDoesNotFitIsRecordedAndLeavesNothingHalfWritten) {
  TempWorkspace workspace;
  // A small filesystem is mounted at out; where mounting is not possible, the test is skipped
  // instead of failing.
  const SmallFileSystem disk("out", 4);
  if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
  workspace.writeFile("out/a.txt", "actual");
  workspace.writeFile("out/a.txt.normalized_actual", "an earlier text");
  // After fill(1) the short master text still fits, but a text three kPage long does not.
  disk.fill(1);
  const std::string longText(3 * SmallFileSystem::kPage, 'x');
  MxDiffLogNormalized log;
  deliver({ResultKind::FailDiffNormalized, "m/a.txt", "out/a.txt", "short", longText.c_str()}, log);

  EXPECT_EQ(workspace.readFile("out/a.txt.normalized_master"), "short");
  // The earlier text survives whole, so a failed write must neither truncate nor partly overwrite
  // the existing file.
  EXPECT_EQ(workspace.readFile("out/a.txt.normalized_actual"), "an earlier text");
  EXPECT_EQ(log.takeFailures(),
            std::vector<std::string>{"cannot write 'out/a.txt.normalized_actual': No space left on device"});
  // The expected count includes a.txt and both suffixed files, so any further entry is a leftover
  // from the failed write.
  EXPECT_EQ(filesIn("out").size(), 4u) << "a temporary file was left behind";
}

}  // namespace
