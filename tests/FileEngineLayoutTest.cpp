/*
 * Pins the folder and file-name layout a file engine derives from a test spec name, using
 * FakeFileEngine built with an optional sub-folder. The spec's directory plus Masters gives the
 * masters folder, ../webcontent/bi/v5DebugNAO plus a suffix gives the output folder, and the
 * sub-folder is appended to both. An actual file is the output folder plus the master file's own
 * name. Name extraction and file existence are checked as well, the latter against a temporary
 * workspace.
 */
#include <gtest/gtest.h>

#include <string>

#include "mxdiff/mxdiff.h"
#include "support/FakeFileEngine.h"
#include "support/TempWorkspace.h"

namespace {

// Its directory suite/finance and report name Q1Sales feed every derived path below.
const std::string kTestName = "suite/finance/Q1Sales.spec";

TEST(FileEngineLayout, WorkedExample) {
  const struct {
    const char* name;
    const char* subFolder;
    const char* suffix;
    const char* outputFolder;
    const char* mastersFolder;
    const char* glob;
    const char* master;
    const char* actual;
  } rows[] = {
      {"no sub-folder, empty suffix", nullptr, "", "../webcontent/bi/v5DebugNAO", "suite/finance/Masters",
       "suite/finance/Masters/Q1Sales*.nao", "suite/finance/Masters/Q1Sales_p2.nao",
       "../webcontent/bi/v5DebugNAO/Q1Sales_p2.nao"},
      {"suffix _fr", nullptr, "_fr", "../webcontent/bi/v5DebugNAO_fr", "suite/finance/Masters",
       "suite/finance/Masters/Q1Sales*.nao", "suite/finance/Masters/Q1Sales_p2.nao",
       "../webcontent/bi/v5DebugNAO_fr/Q1Sales_p2.nao"},
      {"sub-folder batch1, suffix _fr", "batch1", "_fr", "../webcontent/bi/v5DebugNAO_fr/batch1",
       "suite/finance/Masters/batch1", "suite/finance/Masters/batch1/Q1Sales*.nao",
       "suite/finance/Masters/batch1/Q1Sales_p2.nao", "../webcontent/bi/v5DebugNAO_fr/batch1/Q1Sales_p2.nao"},
  };
  // The suffix goes on the output folder only, for example v5DebugNAO_fr, while the masters folder
  // never carries it; the sub-folder batch1 is added after the suffix.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FakeFileEngine engine(row.subFolder);
    engine.setMasterAndOutputFoldersSuffix(row.suffix);
    EXPECT_EQ(engine.getMasterAndOutputFoldersSuffix(), row.suffix);
    EXPECT_EQ(engine.getOutputDirectory(), row.outputFolder);
    EXPECT_EQ(engine.getMasterFileDirectory(kTestName), row.mastersFolder);
    EXPECT_EQ(engine.getMasterFileGlobExpression(kTestName), row.glob);
    EXPECT_EQ(engine.getActualFile(row.master), row.actual);
  }
}

// A null sub-folder and an empty one both add no path component.
TEST(FileEngineLayout, NullAndEmptySubFoldersAreTheSame) {
  const FakeFileEngine none(nullptr);
  const FakeFileEngine empty("");
  EXPECT_EQ(none.getOutputDirectory(), empty.getOutputDirectory());
  EXPECT_EQ(none.getMasterFileDirectory(kTestName), empty.getMasterFileDirectory(kTestName));
}

// The engine copies the text at construction, so changing the caller's string afterwards leaves
// the path at batch1.
TEST(FileEngineLayout, SubFolderTextIsCopied) {
  std::string subFolder = "batch1";
  const FakeFileEngine engine(subFolder.c_str());
  subFolder = "changed";
  EXPECT_EQ(engine.getOutputDirectory(), "../webcontent/bi/v5DebugNAO/batch1");
}

TEST(FileEngineLayout, NamesComeFromTheFileNames) {
  const FakeFileEngine engine(nullptr);
  // The report name drops the directory and the extension; Plain has neither and comes back
  // unchanged.
  EXPECT_EQ(engine.getReportName(kTestName), "Q1Sales");
  EXPECT_EQ(engine.getReportName("Plain"), "Plain");
  // With no directory in the spec name the masters folder is just Masters, with no leading slash.
  EXPECT_EQ(engine.getMasterFileDirectory("Q1Sales.spec"), "Masters");
  // Only the master's directory is replaced; the file name keeps its inner dots.
  EXPECT_EQ(engine.getActualFile("Masters/page.v2.nao"), "../webcontent/bi/v5DebugNAO/page.v2.nao");
  // The base glob ends in .pdf, whereas the masters glob above ends in .nao.
  EXPECT_EQ(engine.getBaseGlobExpression(kTestName), "suite/finance/Masters/Q1Sales*.pdf");
}

TEST(FileEngineLayout, OnlyReadableRegularFilesExist) {
  TempWorkspace workspace;
  workspace.writeFile("dir/file.txt", "x");
  const FakeFileEngine engine(nullptr);
  EXPECT_TRUE(engine.doesFileExist("dir/file.txt"));
  // A directory does not count as an existing file, and neither does a missing path.
  EXPECT_FALSE(engine.doesFileExist("dir"));
  EXPECT_FALSE(engine.doesFileExist("dir/none.txt"));
}

}  // namespace
