// The format table: its rules, lookup, the `mxdiff formats` listing, and the
// rows of this build's own table.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CliRun.h"
#include "FakeFormats.h"
#include "cli/config/FormatCatalogue.h"

using mxcli::FormatCatalogue;
using mxcli::FormatRow;

namespace {

TEST(CliFormatCatalogue, RejectsRowsThatWouldMisbehave) {
  std::vector<std::string> log;
  const FormatRow good = fakeFormatRows(log).front();
  auto renamed = [&](const std::string& name, MxOutputFormat format) {
    FormatRow row = good;
    row.name = name;
    row.format = format;
    return row;
  };
  FormatRow noFactory = renamed("nofactory", MX_OUTPUT_JSON);
  noFactory.makeEngine = nullptr;
  const struct {
    const char* name;
    std::vector<FormatRow> rows;
    std::string message;
  } rows[] = {
      {"EmptyName", {renamed("", MX_OUTPUT_CSV)}, "format name '' is empty or holds a comma or blank"},
      {"Comma", {renamed("a,b", MX_OUTPUT_CSV)}, "format name 'a,b' is empty or holds a comma or blank"},
      {"Blank", {renamed("a b", MX_OUTPUT_CSV)}, "format name 'a b' is empty or holds a comma or blank"},
      {"NoFactory", {noFactory}, "format 'nofactory' has no engine factory"},
      {"SameName",
       {renamed("csv", MX_OUTPUT_CSV), renamed("csv", MX_OUTPUT_JSON)},
       "format 'csv' is listed twice"},
      {"SameNameInAnotherCase",
       {renamed("csv", MX_OUTPUT_CSV), renamed("CSV", MX_OUTPUT_JSON)},
       "format 'CSV' is listed twice"},
      {"SameFormat",
       {renamed("csv", MX_OUTPUT_CSV), renamed("csv2", MX_OUTPUT_CSV)},
       "format 'csv2' uses the output format of an earlier row"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      FormatCatalogue catalogue(row.rows);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), row.message);
    }
  }
}

TEST(CliFormatCatalogue, FindsRowsByName) {
  std::vector<std::string> log;
  const FormatCatalogue catalogue(fakeFormatRows(log));
  ASSERT_NE(catalogue.find("bin"), nullptr);
  EXPECT_EQ(catalogue.find("bin")->format, MX_OUTPUT_PDF);
  // Names are typed in any case.
  EXPECT_EQ(catalogue.find("BIN"), catalogue.find("bin"));
  EXPECT_EQ(catalogue.find("Text"), &catalogue.rows().front());
  EXPECT_EQ(catalogue.find("bi"), nullptr);
  EXPECT_EQ(catalogue.nameList(), "text, bin, cgs, prp");
  EXPECT_EQ(catalogue.nearest("bni"), "bin");
  EXPECT_EQ(catalogue.nearest("html"), std::nullopt);
}

TEST(CliFormatCatalogue, FormatsCommandListsNamesEnginesAndOutputFolderTypes) {
  std::vector<std::string> log;
  const CliRun run = runCli({"formats"}, FormatCatalogue(fakeFormatRows(log)));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "FORMAT  ENGINE            OUTPUT FOLDER TYPE\n"
            "text    FakeLayoutEngine  v5DebugTXT\n"
            "bin     FakeLayoutEngine  v5DebugBIN\n"
            "cgs     FakeLayoutEngine  v5DebugCGS\n"
            "prp     FakeLayoutEngine  v5DebugPRP\n");
}

TEST(CliFormatCatalogue, EveryRowOfThisBuildBuildsItsEngine) {
  const FormatCatalogue& catalogue = FormatCatalogue::standard();
  const mxcli::EngineSettings defaults;
  std::vector<mxcli::BuiltEngine> engines;  // built together, as a run builds them
  for (const FormatRow& row : catalogue.rows()) {
    SCOPED_TRACE(row.name);
    engines.push_back(row.makeEngine(defaults));
    EXPECT_NE(engines.back().engine, nullptr);
    EXPECT_EQ(engines.back().outputDirectoryTypeName.rfind("v5Debug", 0), 0u);
    EXPECT_EQ(row.engineClass.rfind("MxDiff", 0), 0u);
  }
}

}  // namespace
