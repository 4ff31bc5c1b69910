// Expanding TEST arguments: files as given, folders into their matching test
// files in sorted order, and the set-up errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/base/StartupError.h"
#include "cli/run/TestDiscovery.h"
#include "support/TempWorkspace.h"

using mxcli::discoverTests;

namespace {

// Files are written out of order. The expected list takes a folder's own matching files first,
// sorted, then each sub-folder in name order. So suite/a comes before suite/a.x, although plain
// string order would put '.' before '/'. Masters folders are not searched, and Beta.spec.bak does
// not match *.spec.
TEST(CliTestDiscovery, FoldersGiveTheirMatchingFilesSortedFolderByFolder) {
  TempWorkspace workspace;
  for (const char* file :
       {"suite/b/Report.spec", "suite/a/Zeta.spec", "suite/a/Alpha.spec", "suite/a.x/Dotted.spec",
        "suite/a/Masters/Alpha.html", "suite/a/Masters/Old.spec", "suite/a/notes.txt", "suite/Top.spec",
        "suite/a/deep/B.spec", "suite/a/Beta.spec.bak"}) {
    workspace.writeFile(file, "a test\n");
  }
  EXPECT_EQ(
      discoverTests({"suite"}, "*.spec"),
      (std::vector<std::string>{"suite/Top.spec", "suite/a/Alpha.spec", "suite/a/Zeta.spec",
                                "suite/a/deep/B.spec", "suite/a.x/Dotted.spec", "suite/b/Report.spec"}));
  // The trailing slash of the argument does not double in the results, and the pattern A*.spec
  // narrows the folder to Alpha.spec.
  EXPECT_EQ(discoverTests({"suite/a/"}, "A*.spec"), (std::vector<std::string>{"suite/a/Alpha.spec"}));
}

TEST(CliTestDiscovery, FilesAreTakenAsGivenInArgumentOrder) {
  TempWorkspace workspace;
  workspace.writeFile("suite/b/Report.spec", "a test\n");
  workspace.writeFile("suite/a/Other.test", "a test\n");
  // Files named directly are kept even when the pattern would not match them (Other.test). A file
  // reached twice, once by name and once through its folder, is listed twice.
  EXPECT_EQ(discoverTests({"suite/b/Report.spec", "suite/a/Other.test", "suite/b"}, "*.spec"),
            (std::vector<std::string>{"suite/b/Report.spec", "suite/a/Other.test", "suite/b/Report.spec"}));
}

// A missing relative path's message names the folder it was looked for in, while a missing
// absolute path's message does not. A folder holding no matching file is an error too.
TEST(CliTestDiscovery, MissingArgumentsAndEmptyFoldersAreSetupErrors) {
  TempWorkspace workspace;
  workspace.writeFile("empty/readme.txt", "no tests\n");
  const struct {
    std::string argument;
    std::string message;
  } rows[] = {
      {"nowhere.spec", "test file or folder 'nowhere.spec' does not exist in '" + workspace.path() +
                           "' (relative paths start from the folder mxdiff runs in; -C DIR changes it)"},
      {workspace.path() + "/nowhere",
       "test file or folder '" + workspace.path() + "/nowhere' does not exist"},
      {"empty", "no test file matching '*.spec' below 'empty'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.argument);
    try {
      discoverTests({row.argument}, "*.spec");
      ADD_FAILURE() << "no error";
    } catch (const mxcli::StartupError& error) {
      // Every case throws StartupError, and none of them counts as a usage error.
      EXPECT_EQ(error.what(), row.message);
      EXPECT_FALSE(error.isUsageError());
    }
  }
}

}  // namespace
