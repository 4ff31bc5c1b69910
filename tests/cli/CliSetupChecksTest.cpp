// The checks made before a run: the default interpreter, writable output
// paths, and the folder the outputs are looked for in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "CliRun.h"
#include "cli/base/OutputPath.h"
#include "cli/run/PythonCommand.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

namespace {

TEST(CliPythonCommand, PythonWhenOnThePathElsePython3) {
  TempWorkspace workspace;
  workspace.writeFile("with/python", "#!/bin/sh\n");
  // Relative paths like writeFile's; only this one is executable.
  chmod("with/python", 0755);
  workspace.writeFile("not-executable/python", "#!/bin/sh\n");
  chmod("not-executable/python", 0644);
  fs::create_directories("with/folder/python");
  const std::string here = fs::current_path().string();

  const struct {
    std::string path;
    std::string expected;
  } rows[] = {
      {here + "/with", "python"},
      {"/nonexistent:" + here + "/with", "python"},
      {here + "/not-executable", "python3"},
      {here + "/with/folder", "python3"},
      {"", "python3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(mxcli::defaultPythonCommand(row.path.c_str()), row.expected);
  }
  EXPECT_EQ(mxcli::defaultPythonCommand(nullptr), "python3");
}

TEST(CliOutputPath, SaysWhyAPathCannotBeWritten) {
  TempWorkspace workspace;
  workspace.writeFile("reports/old.xml", "old");
  const struct {
    std::string path;
    std::string reason;
  } rows[] = {
      {"new.xml", ""},
      {"reports/old.xml", ""},
      {"reports/new.xml", ""},
      {"reports", "it is a folder"},
      {"missing/new.xml", "folder 'missing' does not exist"},
      {"reports/old.xml/new.xml", "folder 'reports/old.xml' does not exist"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(mxcli::whyNotWritable(row.path), row.reason);
  }
}

TEST(CliOutputRoot, AMissingOutputFolderStopsARunThatHasMastersToCompare) {
  const std::string missing =
      "mxdiff: the output folder ../webcontent/bi (<above>/webcontent/bi) does not exist: mxdiff runs in "
      "<root> "
      "and looks for the outputs in ../webcontent/bi/<output folder type>/ from there; start it in the "
      "folder "
      "the test driver ran in, or name that folder with -C DIR\n";
  const struct {
    const char* name;
    std::vector<std::string> arguments;  ///< after "verify -f html"
    int status;
    std::string err;  ///< "<root>" stands for the workspace's root folder, "<above>" for its parent
  } cases[] = {
      {"started one folder too high: masters to compare", {"-C", "..", "suite"}, 2, missing},
      // The run says that it found no masters, and there is no output it could compare.
      {"started one folder too high: no masters to compare",
       {"-C", "..", "suite/fresh"},
       0,
       "mxdiff: warning: no masters found for the selected formats\n"},
      {"started in the run folder", {"../suite"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The workspace's current folder is root/run, with the suite and webcontent one level up in
    // root.
    TempWorkspace workspace("root/run");
    workspace.writeFile("../suite/area/Q1.spec", "a report\n");
    workspace.writeFile("../suite/area/Masters/Q1.html", "<p>same</p>\n");
    workspace.writeFile("../suite/fresh/New.spec", "a report\n");
    workspace.writeFile("../webcontent/bi/v5DebugHTML/Q1.html", "<p>same</p>\n");
    std::vector<std::string> arguments = {"verify", "-f", "html"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CliRun result = runCli(arguments, mxcli::FormatCatalogue::standard());
    std::string expected = c.err;
    const fs::path root = fs::current_path().parent_path();
    // Replaces the placeholders with the real paths, which depend on where the workspace was made.
    for (const auto& [name, path] : {std::pair{"<root>", root}, std::pair{"<above>", root.parent_path()}}) {
      for (std::size_t at = expected.find(name); at != std::string::npos; at = expected.find(name, at))
        expected.replace(at, std::string(name).size(), path.string());
    }
    EXPECT_EQ(result.status, c.status) << result.out;
    EXPECT_EQ(result.err, expected);
  }
}

}  // namespace
