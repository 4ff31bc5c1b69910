// Symbolic links that loop where the engines look for masters: a masters
// folder that is a link to itself or to its own parent, and master names that
// are looping links. The glob lists the regular files of one folder only, so
// every engine finishes and never hangs, with one result per real master and
// an error for each looping link it cannot follow.
#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/EngineProbe.h"
#include "support/RecordingListener.h"
#include "support/TempWorkspace.h"
#include "support/VmdText.h"

namespace fs = std::filesystem;

namespace {

const char* const kTestName = "suite/Report.spec";

TEST(MasterFolderLinks, GlobListsOnlyRegularFilesThroughLinks) {
  TempWorkspace workspace;
  workspace.writeFile("Masters/Report.html", "master\n");
  fs::create_symlink("Report.html", "Masters/Report_link.html");
  fs::create_symlink("Report_self.html", "Masters/Report_self.html");
  fs::create_symlink("Report_ping.html", "Masters/Report_pong.html");
  fs::create_symlink("Report_pong.html", "Masters/Report_ping.html");
  fs::create_directory("Masters/Report_folder.html");
  fs::create_directory_symlink(".", "Masters/again");
  fs::create_directory_symlink("loop", "loop");

  const struct {
    const char* pattern;
    std::list<std::string> expected;
  } rows[] = {
      {"Masters/Report*.html", {"Masters/Report.html", "Masters/Report_link.html"}},
      {"Masters/again/again/again/Report*.html",
       {"Masters/again/again/again/Report.html", "Masters/again/again/again/Report_link.html"}},
      {"loop/Report*.html", {}},
      {"Masters/Report_self.html/Report*.html", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pattern);
    std::list<std::string> files;
    MxGlob::globFiles(row.pattern, files);
    EXPECT_EQ(files, row.expected);
  }
}

class MastersFolderLinks : public ::testing::Test {
 protected:
  static std::vector<std::string> verify(EngineProbe& probe) {
    RecordingListener listener;
    probe.engine().verifyOutput({&listener}, kTestName, nullptr);
    return listener.calls;
  }

  TempWorkspace m_workspace;
};

// A masters folder that cannot be listed is an error, never a report without masters.
TEST_F(MastersFolderLinks, EveryEngineReportsAMastersFolderThatLinksToItself) {
  fs::create_directories("suite");
  fs::create_directory_symlink("Masters", "suite/Masters");
  for (const EngineUnderTest& entry : everyEngine()) {
    SCOPED_TRACE(entry.name);
    const std::unique_ptr<EngineProbe> probe = entry.make(nullptr);
    m_workspace.writeFile(probe->pairFor(kTestName).actual, "same\n");
    const std::string glob = probe->glob(kTestName);
    const std::string outputGlob = probe->outputDirectory() + glob.substr(glob.rfind('/'));
    EXPECT_EQ(verify(*probe), std::vector<std::string>{"FailError:" + outputGlob});
  }
}

// "suite/Masters" is "suite" itself: "suite/Masters/Masters/..." never ends,
// but the glob reads one folder and does not descend.
TEST_F(MastersFolderLinks, EveryEngineFindsItsMastersThroughALinkToTheParentFolder) {
  m_workspace.writeFile(kTestName, "a report\n");
  fs::create_directory_symlink(".", "suite/Masters");
  for (const EngineUnderTest& entry : everyEngine()) {
    SCOPED_TRACE(entry.name);
    const std::unique_ptr<EngineProbe> probe = entry.make(nullptr);
    const auto [master, actual] = probe->pairFor(kTestName);
    // VMD texts without their statistics lines never pass.
    const std::string same = entry.name == "MxDiffVmdFileEngine" ? wellFormedVmdText() : "same\n";
    m_workspace.writeFile(master, same);
    m_workspace.writeFile(actual, same);
    EXPECT_EQ(verify(*probe), std::vector<std::string>{"Pass:" + actual});
    fs::remove(master);
  }
}

// A master name that is a looping link is no regular file, so an error; an
// output that is one exists but cannot be read, so it was not compared: an error too.
TEST_F(MastersFolderLinks, LoopingLinksAreNeitherMastersNorOutputs) {
  for (const EngineUnderTest& entry : everyEngine()) {
    SCOPED_TRACE(entry.name);
    const std::unique_ptr<EngineProbe> probe = entry.make(nullptr);
    const auto [master, actual] = probe->pairFor(kTestName);
    fs::create_directories(fs::path(master).parent_path());
    fs::create_symlink(fs::path(master).filename(), master);
    EXPECT_EQ(verify(*probe), std::vector<std::string>{"FailError:" + actual});
    fs::remove(master);

    m_workspace.writeFile(master, "same\n");
    fs::create_directories(fs::path(actual).parent_path());
    fs::create_symlink(fs::path(actual).filename(), actual);
    EXPECT_EQ(verify(*probe), std::vector<std::string>{"FailError:" + actual});
    fs::remove(master);
    fs::remove(actual);
  }
}

}  // namespace
