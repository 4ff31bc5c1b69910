// --accept: only failing masters are replaced, each by writing beside it and
// renaming; what cannot be accepted is said; atomic writes keep permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "CliRun.h"
#include "FakeFormats.h"
#include "cli/AtomicFile.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

namespace {

class CliAccept : public testing::Test {
 protected:
  CliAccept() : m_catalogue(fakeFormatRows(m_log)) {}

  void writePair(const std::string& name, const std::string& master, const char* actual) {
    m_workspace.writeFile("../suite/a/" + name + ".spec", "a report\n");
    m_workspace.writeFile("../suite/a/Masters/" + name + ".bin", master);
    if (actual) m_workspace.writeFile("../webcontent/bi/v5DebugBIN/" + name + ".bin", actual);
  }
  std::string master(const std::string& name) const {
    return m_workspace.readFile("../suite/a/Masters/" + name + ".bin");
  }

  /// Files in the masters folder, to show that no temporary file is left behind.
  static std::vector<std::string> mastersFolder() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("../suite/a/Masters"))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempWorkspace m_workspace;
  std::vector<std::string> m_log;
  mxcli::FormatCatalogue m_catalogue;
};

TEST_F(CliAccept, ReplacesOnlyFailingMastersAndListsThem) {
  writePair("Changed", "old", "new");
  writePair("Same", "same", "same");
  writePair("Other", "1", "2");
  const auto passingBefore = fs::last_write_time("../suite/a/Masters/Same.bin");
  struct stat passingInode {};
  stat("../suite/a/Masters/Same.bin", &passingInode);

  const CliRun run = runCli({"verify", "-f", "bin", "--accept", "../suite"}, m_catalogue);

  EXPECT_EQ(run.status, 1) << "the run itself failed";
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = linesOf(run.out);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{
                "accepted ../suite/a/Masters/Changed.bin (from ../webcontent/bi/v5DebugBIN/Changed.bin)",
                "accepted ../suite/a/Masters/Other.bin (from ../webcontent/bi/v5DebugBIN/Other.bin)",
                "2 masters replaced", "1 passed, 2 failed"}));
  EXPECT_EQ(master("Changed"), "new");
  EXPECT_EQ(master("Other"), "2");
  EXPECT_EQ(master("Same"), "same");
  struct stat passingAfter {};
  stat("../suite/a/Masters/Same.bin", &passingAfter);
  EXPECT_EQ(passingAfter.st_ino, passingInode.st_ino);
  EXPECT_EQ(fs::last_write_time("../suite/a/Masters/Same.bin"), passingBefore);
  EXPECT_EQ(mastersFolder(), (std::vector<std::string>{"Changed.bin", "Other.bin", "Same.bin"}));

  const CliRun again = runCli({"verify", "-f", "bin", "../suite"}, m_catalogue);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(linesOf(again.out).back(), "3 passed, 0 failed");
}

TEST_F(CliAccept, SaysWhatCannotBeAccepted) {
  writePair("NoActual", "kept", nullptr);
  writePair("Invalid", "kept too", "INVALID");
  writePair("Unreadable", "UNREADABLE", "fresh");

  const CliRun run = runCli({"verify", "-f", "bin", "--accept", "../suite"}, m_catalogue);

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.err,
      "mxdiff: cannot accept ../webcontent/bi/v5DebugBIN/Invalid.bin: the output is not equivalent and names "
      "no master\n"
      "mxdiff: cannot accept ../suite/a/Masters/NoActual.bin: its actual output "
      "../webcontent/bi/v5DebugBIN/NoActual.bin is missing\n");
  const std::vector<std::string> lines = linesOf(run.out);
  EXPECT_EQ(
      std::vector<std::string>(lines.end() - 3, lines.end()),
      (std::vector<std::string>{
          "accepted ../suite/a/Masters/Unreadable.bin (from ../webcontent/bi/v5DebugBIN/Unreadable.bin)",
          "1 master replaced, 2 could not be accepted", "0 passed, 3 failed"}));
  EXPECT_EQ(master("NoActual"), "kept");
  EXPECT_EQ(master("Invalid"), "kept too");
  EXPECT_EQ(master("Unreadable"), "fresh");
}

TEST_F(CliAccept, ReplacesByRenamingSoThatAnOldLinkKeepsTheOldContents) {
  writePair("Report", "old contents", "new contents");
  ASSERT_EQ(link("../suite/a/Masters/Report.bin", "../old-link.bin"), 0);

  runCli({"verify", "-f", "bin", "--accept", "../suite"}, m_catalogue);

  EXPECT_EQ(master("Report"), "new contents");
  EXPECT_EQ(m_workspace.readFile("../old-link.bin"), "old contents") << "the master was rewritten in place";
}

TEST(CliAtomicFile, KeepsPermissionsAndLeavesNoTemporaryFile) {
  TempWorkspace workspace;
  workspace.writeFile("target.txt", "old");
  ASSERT_EQ(chmod("target.txt", 0640), 0);

  mxcli::writeFileAtomically("target.txt", "new");

  EXPECT_EQ(workspace.readFile("target.txt"), "new");
  struct stat status {};
  stat("target.txt", &status);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST(CliAtomicFile, FailureLeavesTheTargetAsItWas) {
  TempWorkspace workspace;
  workspace.writeFile("target.txt", "old");

  EXPECT_THROW(mxcli::replaceFileAtomically("target.txt", "missing-source.txt"), std::system_error);
  EXPECT_THROW(mxcli::writeFileAtomically("no-folder/target.txt", "new"), std::system_error);
  fs::create_directories("a-folder/inside");
  EXPECT_THROW(mxcli::writeFileAtomically("a-folder", "new"), std::system_error);

  EXPECT_EQ(workspace.readFile("target.txt"), "old");
  EXPECT_TRUE(fs::is_directory("a-folder/inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST(CliAtomicFile, CopiesAnEmptySource) {
  TempWorkspace workspace;
  workspace.writeFile("target.txt", "old");
  workspace.writeFile("empty.txt", "");
  mxcli::replaceFileAtomically("target.txt", "empty.txt");
  EXPECT_EQ(workspace.readFile("target.txt"), "");
}

}  // namespace
