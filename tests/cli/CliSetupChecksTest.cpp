// The checks made before a run: the default interpreter and writable output paths.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli/OutputPath.h"
#include "cli/PythonCommand.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

namespace {

TEST(CliPythonCommand, PythonWhenOnThePathElsePython3) {
  TempWorkspace workspace;
  workspace.writeFile("with/python", "#!/bin/sh\n");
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

}  // namespace
