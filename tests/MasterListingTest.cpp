// Listing the masters of a report: every entry the glob matches gives a
// result, a masters folder that exists but cannot be listed is an error and
// never "no masters", a run's directory cache reads each folder once, and the
// layout an engine reports is the one it pairs by.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/FakeFileEngine.h"
#include "support/TempWorkspace.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

// The report name comes from this spec path's stem, so masters are looked for as Report* with the
// engine's extension.
const char* const kTestName = "suite/Report.spec";

/// Records each result as "Class master -> actual", with the reason of an error.
class ResultLog : public MxDiffListener {
 public:
  void comparisonNotification(const MxDiffResultFailError& result) override {
    record("FailError", result, ": " + result.getReason());
  }
  void comparisonNotification(const MxDiffResultFailFileMissing& result) override {
    record("FailFileMissing", result, "");
  }
  void comparisonNotification(const MxDiffResultPass& result) override { record("Pass", result, ""); }
  // Catch-all overload: any result that reaches it is logged as Other instead of being dropped.
  void comparisonNotification(const MxDiffResult& result) override { record("Other", result, ""); }

  // Public, so a test can read the log after verifyOutput returns; entries are kept in the order
  // the notifications arrive.
  std::vector<std::string> entries;

 private:
  // The detail is appended without a separator, so an error's detail supplies its own ": ".
  void record(const char* kind, const MxDiffResult& result, const std::string& detail) {
    entries.push_back(std::string(kind) + " " + result.getMasterName() + " -> " + result.getActualName() +
                      detail);
  }
};

/// An engine that compares bytes and one that compares cleansed text, with
/// where each finds its masters and outputs.
struct EngineRow {
  const char* name;
  // A factory, because each case needs a fresh engine. Both rows pass nullptr, meaning no
  // subfolder; the too-long test passes a name, and it then appears under both folders.
  std::function<std::unique_ptr<MxDiffFileEngine>()> make;
  // Paths are relative to the current directory, the same one TempWorkspace writes into; the
  // output folder lies one level above it.
  std::string mastersFolder;
  std::string outputFolder;
  std::string extension;
};

const EngineRow kEngines[] = {
    {"byte engine (CSV)", [] { return std::make_unique<MxDiffCsvFileEngine>(nullptr); }, "suite/Masters/CSV",
     "../webcontent/bi/v5DebugCSV", ".csv"},
    {"text engine (HTML)", [] { return std::make_unique<MxDiffHtmlFileEngine>(nullptr); }, "suite/Masters",
     "../webcontent/bi/v5DebugHTML", ".html"},
};

// Runs one verification with a single listener and returns what that listener heard, in order;
// every call here passes nullptr as the third argument.
std::vector<std::string> verify(MxDiffFileEngine& engine, const char* testName = kTestName) {
  ResultLog log;
  engine.verifyOutput({&log}, testName, nullptr);
  return log.entries;
}

/// Makes an entry named like a master that is not a regular file.
struct SpecialEntry {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* reason;
};

// Each maker turns a path into one kind of entry that is not a regular file. The link loop is a
// relative link to its own name, and the device is reached through a link to /dev/null, so no
// privilege is needed. The reason is the text expected after ": ".
const SpecialEntry kSpecialEntries[] = {
    {"dangling link", [](const std::string& path) { fs::create_symlink("missing-target", path); },
     "master is not a regular file (dangling link)"},
    {"link loop", [](const std::string& path) { fs::create_symlink(fs::path(path).filename(), path); },
     "master is not a regular file (link loop)"},
    {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
     "master is not a regular file (FIFO)"},
    {"device", [](const std::string& path) { fs::create_symlink("/dev/null", path); },
     "master is not a regular file (character device)"},
    {"folder", [](const std::string& path) { fs::create_directory(path); },
     "master is not a regular file (folder)"},
};

TEST(MasterListing, EveryEntryNamedLikeAMasterThatIsNoRegularFileIsAnError) {
  for (const EngineRow& engineRow : kEngines) {
    for (const SpecialEntry& entry : kSpecialEntries) {
      SCOPED_TRACE(std::string(engineRow.name) + ", " + entry.name);
      TempWorkspace workspace;
      const std::string master = engineRow.mastersFolder + "/Report" + engineRow.extension;
      const std::string actual = engineRow.outputFolder + "/Report" + engineRow.extension;
      // Report_2 matches the Report* glob, so the special entry is listed as a master, and its
      // actual name is derived just as for a regular master.
      const std::string special = engineRow.mastersFolder + "/Report_2" + engineRow.extension;
      workspace.writeFile(master, "same\n");
      workspace.writeFile(actual, "same\n");
      entry.make(special);
      const std::unique_ptr<MxDiffFileEngine> engine = engineRow.make();

      // The Pass for the good pair comes first because results follow byte order: "Report." sorts
      // before "Report_", since '.' is below '_' in ASCII.
      EXPECT_EQ(verify(*engine),
                (std::vector<std::string>{"Pass " + master + " -> " + actual,
                                          "FailError " + special + " -> " + engineRow.outputFolder +
                                              "/Report_2" + engineRow.extension + ": " + entry.reason}));
    }
  }
}

TEST(MasterListing, ListenersThatKnowOnlyTheOlderKindsHearADifference) {
  TempWorkspace workspace;
  fs::create_directories("suite/Masters");
  ASSERT_EQ(mkfifo("suite/Masters/Report.html", 0644), 0);
  MxDiffHtmlFileEngine engine(nullptr);
  // Overrides only the FailDiff overload, yet the FIFO's FailError must still reach it, arriving
  // as a FailDiff.
  struct : MxDiffListener {
    std::vector<std::string> heard;
    void comparisonNotification(const MxDiffResultFailDiff& result) override {
      heard.push_back("FailDiff " + result.getMasterName());
    }
  } older;
  engine.verifyOutput({&older}, kTestName, nullptr);
  EXPECT_EQ(older.heard, std::vector<std::string>{"FailDiff suite/Masters/Report.html"});
}

/// Makes the masters folder of kTestName for `folder` exist but be unreadable.
struct UnreadableFolder {
  const char* name;
  std::function<void(const std::string& folder)> make;
  int error;
};

// Each maker leaves something other than a folder at the masters path. A regular file gives
// ENOTDIR, and a directory link to its own name gives ELOOP. The parent is created first because
// writeFile is not used here.
const UnreadableFolder kUnreadableFolders[] = {
    {"a file",
     [](const std::string& folder) {
       fs::create_directories(fs::path(folder).parent_path());
       std::ofstream(folder) << "not a folder";
     },
     ENOTDIR},
    {"a link to itself",
     [](const std::string& folder) {
       fs::create_directories(fs::path(folder).parent_path());
       fs::create_directory_symlink(fs::path(folder).filename(), folder);
     },
     ELOOP},
};

// Expected wording of a listing error, built with strerror so it matches the platform's message
// text.
std::string listError(const std::string& folder, int error) {
  return "cannot list " + folder + ": " + std::strerror(error);
}

TEST(MasterListing, MastersFolderThatCannotBeListedIsAnErrorNamingIt) {
  for (const EngineRow& engineRow : kEngines) {
    for (const UnreadableFolder& folder : kUnreadableFolders) {
      SCOPED_TRACE(std::string(engineRow.name) + ", " + folder.name);
      TempWorkspace workspace;
      folder.make(engineRow.mastersFolder);
      const std::unique_ptr<MxDiffFileEngine> engine = engineRow.make();
      // Only the masters path is made and no master or output exists, so the single result comes
      // from the failed listing itself and is named by the two globs instead of by a file.
      EXPECT_EQ(verify(*engine),
                (std::vector<std::string>{"FailError " + engineRow.mastersFolder + "/Report*" +
                                          engineRow.extension + " -> " + engineRow.outputFolder + "/Report*" +
                                          engineRow.extension + ": " +
                                          listError(engineRow.mastersFolder, folder.error)}));
    }
  }
}

TEST(MasterListing, MastersFolderWhosePathIsTooLongIsAnError) {
  TempWorkspace workspace;
  fs::create_directories("suite/Masters");
  // NAME_MAX + 1 characters make one path component too long, so listing fails with ENAMETOOLONG
  // instead of ENOENT.
  const std::string subFolder(NAME_MAX + 1, 'x');
  MxDiffHtmlFileEngine engine(subFolder.c_str());
  const std::string folder = "suite/Masters/" + subFolder;
  EXPECT_EQ(verify(engine), (std::vector<std::string>{"FailError " + folder + "/Report*.html -> " +
                                                      "../webcontent/bi/v5DebugHTML/" + subFolder +
                                                      "/Report*.html: " + listError(folder, ENAMETOOLONG)}));
}

TEST(MasterListing, MastersFolderWithoutPermissionToListIsAnError) {
  TempWorkspace workspace;
  workspace.writeFile("suite/Masters/Report.html", "same\n");
  workspace.writeFile("../webcontent/bi/v5DebugHTML/Report.html", "same\n");
  // The workspace's parent is opened to group and others so the unprivileged process can reach the
  // workspace through it.
  fs::permissions(fs::path(workspace.path()).parent_path(),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec);
  // Execute only: the folder can be entered, and Report.html could still be opened by name, but
  // the folder cannot be listed. That must give EACCES, not a Pass and not "no masters".
  fs::permissions("suite/Masters", fs::perms::owner_exec);

  // Run without privileges, since a privileged process could list the folder anyway. The results
  // come back as newline-joined text returned by the lambda.
  const std::string heard = runUnprivileged([] {
    MxDiffHtmlFileEngine engine(nullptr);
    std::string lines;
    for (const std::string& entry : verify(engine)) lines += entry + "\n";
    return lines;
  });

  EXPECT_EQ(heard, "FailError suite/Masters/Report*.html -> ../webcontent/bi/v5DebugHTML/Report*.html: " +
                       listError("suite/Masters", EACCES) + "\n");
}

// Nothing is created, so both folders are absent: a listing that fails with ENOENT counts as no
// masters and gives no results, unlike the unreadable folders above.
TEST(MasterListing, MissingMastersFolderHasNoMasters) {
  TempWorkspace workspace;
  for (const EngineRow& engineRow : kEngines) {
    SCOPED_TRACE(engineRow.name);
    EXPECT_EQ(verify(*engineRow.make()), std::vector<std::string>{});
  }
}

TEST(MasterListing, DirectoryCacheListsEachFolderOnceForTheRun) {
  TempWorkspace workspace;
  for (const char* report : {"First", "Second"}) {
    workspace.writeFile(std::string("suite/Masters/") + report + ".html", "same\n");
    workspace.writeFile(std::string("../webcontent/bi/v5DebugHTML/") + report + ".html", "same\n");
  }
  // The cache is created before the engine uses it and outlives every verification that reads
  // through it.
  MxDirectoryCache cache;
  MxDiffHtmlFileEngine engine(nullptr);
  engine.setDirectoryCache(&cache);
  EXPECT_EQ(
      verify(engine, "suite/First.spec"),
      std::vector<std::string>{"Pass suite/Masters/First.html -> ../webcontent/bi/v5DebugHTML/First.html"});

  // The folder was listed with both masters: one deleted since is missing, one added since is not seen.
  fs::remove("suite/Masters/Second.html");
  workspace.writeFile("suite/Masters/Second_2.html", "same\n");
  EXPECT_EQ(verify(engine, "suite/Second.spec"),
            std::vector<std::string>{"FailFileMissing suite/Masters/Second.html -> "
                                     "../webcontent/bi/v5DebugHTML/Second.html"});

  // Without the cache, each verification reads the folder anew.
  engine.setDirectoryCache(nullptr);
  // A fresh listing now sees Second_2.html, which matches Second*.html and has a master but no
  // output file, so it is the file reported missing; Second.html no longer appears at all.
  EXPECT_EQ(verify(engine, "suite/Second.spec"),
            std::vector<std::string>{"FailFileMissing suite/Masters/Second_2.html -> "
                                     "../webcontent/bi/v5DebugHTML/Second_2.html"});
}

TEST(MasterListing, DirectoryListingMatchesPatternsInByteOrder) {
  TempWorkspace workspace;
  // The files are written out of order, so the unsorted pass shows that matching does not depend
  // on the order in which the folder was read.
  for (const char* name : {"R_b.nao", "R.nao", "Q.nao", "R_a.nao", "RSummary.nao", "S.nao", "R.html"})
    workspace.writeFile(std::string("m/") + name, "x");
  // A folder named like a master still matches, because the listing filters by name only.
  fs::create_directory("m/R_dir.nao");

  MxDirectoryListing listing = MxDirectoryListing::read("m");
  EXPECT_EQ(listing.getError(), 0);
  EXPECT_FALSE(listing.isUnreadable());
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "sorted" : "as read");
    if (sorted) listing.sortNames();
    // Matches come back in byte order in both passes: "R.", "RS" and "R_" rank by '.', 'S' and '_'
    // in ASCII order.
    EXPECT_EQ(listing.getMatchingNames("R*.nao"),
              (std::vector<std::string>{"R.nao", "RSummary.nao", "R_a.nao", "R_b.nao", "R_dir.nao"}));
    EXPECT_EQ(listing.getMatchingNames("R_*.nao"),
              (std::vector<std::string>{"R_a.nao", "R_b.nao", "R_dir.nao"}));
    EXPECT_EQ(listing.getMatchingNames("*.html"), std::vector<std::string>{"R.html"});
    EXPECT_EQ(listing.getMatchingNames("R.nao"), std::vector<std::string>{"R.nao"});
    EXPECT_EQ(listing.getMatchingNames("T*"), std::vector<std::string>{});
    EXPECT_TRUE(listing.contains("R_a.nao"));
    EXPECT_FALSE(listing.contains("R_c.nao"));
  }
  // Read after sortNames has run, so the full list is in byte order; Q.nao and S.nao are listed
  // even though no R pattern matches them.
  EXPECT_EQ(listing.getNames(), (std::vector<std::string>{"Q.nao", "R.html", "R.nao", "RSummary.nao",
                                                          "R_a.nao", "R_b.nao", "R_dir.nao", "S.nao"}));

  const struct {
    const char* path;
    int error;
    bool unreadable;
  } rows[] = {{"missing", ENOENT, false}, {"m/R.nao", ENOTDIR, true}, {"m/missing/deeper", ENOENT, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    const MxDirectoryListing failed = MxDirectoryListing::read(row.path);
    EXPECT_EQ(failed.getError(), row.error);
    EXPECT_EQ(failed.isUnreadable(), row.unreadable);
    EXPECT_TRUE(failed.getNames().empty());
    EXPECT_EQ(failed.getErrorMessage(), listError(row.path, row.error));
  }
}

TEST(MasterListing, ReportLayoutIsWhereTheEnginePairs) {
  FakeFileEngine engine("batch1");
  // The suffix is added only to the output folder, while the engine's subfolder batch1 goes on
  // both sides.
  engine.setMasterAndOutputFoldersSuffix("_fr");
  const MxDiffReportLayout layout = engine.getReportLayout("suite/finance/Q1Sales.spec");
  EXPECT_EQ(layout.masterGlob, "suite/finance/Masters/batch1/Q1Sales*.nao");
  EXPECT_EQ(layout.outputDirectory, "../webcontent/bi/v5DebugNAO_fr/batch1");
  EXPECT_EQ(layout.getMasterFolder(), "suite/finance/Masters/batch1");
  EXPECT_EQ(layout.getNamePattern(), "Q1Sales*.nao");
  EXPECT_EQ(layout.getMasterPath("Q1Sales_p2.nao"), "suite/finance/Masters/batch1/Q1Sales_p2.nao");
  // The layout and the engine must pair the same way, so the output path is checked against
  // getActualFile for the same master.
  EXPECT_EQ(layout.getOutputPath("Q1Sales_p2.nao"),
            engine.getActualFile(layout.getMasterPath("Q1Sales_p2.nao")));
  EXPECT_EQ(layout.getOutputGlob(), "../webcontent/bi/v5DebugNAO_fr/batch1/Q1Sales*.nao");

  // A spec path without a folder puts its masters in a relative Masters folder.
  const MxDiffReportLayout here = FakeFileEngine().getReportLayout("Q1Sales.spec");
  EXPECT_EQ(here.getMasterFolder(), "Masters");
  // Built directly from a glob with no folder part: the master folder becomes ".", yet master
  // paths get no "./" prefix.
  const MxDiffReportLayout bare{"Q1Sales*.nao", "out"};
  EXPECT_EQ(bare.getMasterFolder(), ".");
  EXPECT_EQ(bare.getMasterPath("Q1Sales.nao"), "Q1Sales.nao");
}

}  // namespace
