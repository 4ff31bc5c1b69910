// The format table: its rules, lookup, the `mxdiff formats` listing, and the
// rows of this build's own table.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CliRun.h"
#include "FakeFormats.h"
#include "cli/config/ConfiguredFormats.h"
#include "cli/config/EngineRules.h"
#include "cli/config/FormatCatalogue.h"
#include "mxdiff/mxdiff.h"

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

// The fake rows name no comparison: their column stays empty. The rows of
// this build and of the configuration file name theirs (CliConfigurationTest).
TEST(CliFormatCatalogue, FormatsCommandListsNamesEnginesAndOutputFolderTypes) {
  std::vector<std::string> log;
  const CliRun run = runCli({"formats"}, FormatCatalogue(fakeFormatRows(log)));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "FORMAT  ENGINE            COMPARISON  OUTPUT FOLDER TYPE\n"
            "text    FakeLayoutEngine              v5DebugTXT\n"
            "bin     FakeLayoutEngine              v5DebugBIN\n"
            "cgs     FakeLayoutEngine              v5DebugCGS\n"
            "prp     FakeLayoutEngine              v5DebugPRP\n");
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

// The command asks an engine for more than its comparisons (its cleansing
// rules, its VMD tolerances, its script) through what the row that built it
// says, never by its class at run time: every row, built in or the user's own,
// and wrapped by the configuration's rules and tolerances, says the truth.
TEST(CliFormatCatalogue, EveryRowSaysWhatItsEngineOffersBeyondComparing) {
  using Comparison = mxcli::FormatSetting::Comparison;
  mxcli::Configuration configuration;
  configuration.tolerances.vmdPageOuts = 7;
  for (const Comparison comparison :
       {Comparison::Text, Comparison::Bytes, Comparison::XmlWellFormed, Comparison::XmlSchema,
        Comparison::Numbers, Comparison::Vmd, Comparison::Script}) {
    mxcli::FormatSetting format;
    format.name = std::string("user-") + mxcli::nameOf(comparison);
    format.outputFolderType = "v5DebugUSER";
    format.filePattern = "*.user";
    format.comparison = comparison;
    if (comparison == Comparison::Text) format.builtInRules = {"id-attribute"};
    if (comparison == Comparison::Script) format.script = {"cmp"};
    configuration.userFormats.push_back(format);
  }
  configuration.rules.push_back({"clock", "\\d\\d:\\d\\d", "", {"html", "user-text"}, {}});
  const FormatCatalogue catalogue = mxcli::configuredFormats(FormatCatalogue::standard(), configuration);

  std::vector<mxcli::BuiltEngine> engines;  // built together, as a run builds them
  for (const FormatRow& row : catalogue.rows()) {
    SCOPED_TRACE(row.name);
    engines.push_back(row.makeEngine(mxcli::EngineSettings()));
    const mxcli::BuiltEngine& built = engines.back();
    MxDiffEngine* const engine = built.engine.get();
    EXPECT_EQ(built.fileEngine, dynamic_cast<MxDiffFileEngine*>(engine));
    EXPECT_EQ(built.rules, dynamic_cast<MxDiffCleansingRuleHolder*>(engine));
    EXPECT_EQ(row.makeEngine.holdsCleansingRules(), built.rules != nullptr) << "known before it is built";
    EXPECT_EQ(built.vmdEngine, dynamic_cast<MxDiffVmdFileEngine*>(engine));
    EXPECT_EQ(built.scriptEngine, dynamic_cast<const MxDiffScriptFileEngine*>(engine));
    if (built.vmdEngine) {
      EXPECT_EQ(built.vmdEngine->getTolerances().pageOuts, 7u);
    }
    if (row.name == "html" || row.name == "user-text") {
      ASSERT_NE(built.rules, nullptr);
      EXPECT_EQ(built.rules->getCleansingPatterns().back()->getName(), "clock");
    }
  }
  EXPECT_EQ(mxcli::cleansingRulesOf(engines.front()), &engines.front().rules->getCleansingPatterns());
}

}  // namespace
