// Symbolic links that loop below a test folder: discovery does not follow
// folder links below the folders it was given, so it lists each test once and
// ends; a looping argument is a set-up error; and the command verifies a
// suite whose masters folders loop without hanging, reporting a masters
// folder that is a link to itself as an error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CliRun.h"
#include "cli/base/StartupError.h"
#include "cli/run/TestDiscovery.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

using mxcli::discoverTests;

namespace {

class CliSymlinkLoop : public testing::Test {
 protected:
  CliSymlinkLoop() {
    m_workspace.writeFile("../suite/a/First.spec", "a report\n");
    m_workspace.writeFile("../suite/a/b/Second.spec", "a report\n");
    fs::create_directory_symlink(".", "../suite/a/self");
    fs::create_directory_symlink("..", "../suite/a/b/up");
    fs::create_directory_symlink("../../..", "../suite/a/b/top");
    fs::create_directory_symlink("loop2", "../suite/loop1");
    fs::create_directory_symlink("loop1", "../suite/loop2");
  }

  TempWorkspace m_workspace;
};

TEST_F(CliSymlinkLoop, DiscoveryListsEachTestOnceWhateverLinksLoopBelow) {
  EXPECT_EQ(discoverTests({"../suite"}, "*.spec"),
            (std::vector<std::string>{"../suite/a/First.spec", "../suite/a/b/Second.spec"}));
  // A link given as the argument is followed, the links below it are not.
  EXPECT_EQ(discoverTests({"../suite/a/self"}, "*.spec"),
            (std::vector<std::string>{"../suite/a/self/First.spec", "../suite/a/self/b/Second.spec"}));
}

TEST_F(CliSymlinkLoop, LoopingArgumentIsASetupError) {
  try {
    discoverTests({"../suite/loop1"}, "*.spec");
    ADD_FAILURE() << "no error";
  } catch (const mxcli::StartupError& error) {
    EXPECT_EQ(std::string(error.what()), "test file or folder '../suite/loop1' does not exist in '" +
                                             fs::current_path().string() +
                                             "' (relative paths start from the folder mxdiff runs in; -C DIR "
                                             "changes it)");
    EXPECT_FALSE(error.isUsageError());
  }
}

TEST_F(CliSymlinkLoop, CommandVerifiesASuiteWhoseMastersFoldersLoop) {
  m_workspace.writeFile("../suite/a/Masters/First.html", "<p>same</p>\n");
  m_workspace.writeFile("../webcontent/bi/v5DebugHTML/First.html", "<p>same</p>\n");
  fs::create_directory_symlink("Masters", "../suite/a/b/Masters");
  fs::create_directory_symlink(".", "../suite/a/Masters/again");

  const Finished run = runExecutable(std::getenv("MXDIFF_EXE"), {"verify", "-f", "html", "../suite"});

  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(
      run.out,
      "PASS  html  ../suite/a/Masters/First.html vs ../webcontent/bi/v5DebugHTML/First.html\n"
      "ERROR  html  ../suite/a/b/Masters/Second*.html vs ../webcontent/bi/v5DebugHTML/Second*.html: could "
      "not compare: cannot list ../suite/a/b/Masters: Too many levels of symbolic links\n"
      "1 passed, 1 failed\n");
}

}  // namespace
