// The demo suite under examples/: its layout data is valid against its
// schema, the scripts and the schema are where the engines look for them from
// the run folder, and, once this build has engines, `mxdiff verify` on it
// gives every expected result and the one regression, and a JUnit report
// that CI servers accept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "CliRun.h"
#include "JUnitSchema.h"
#include "cli/ci/EnvironmentShard.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;
using namespace xercesc;

namespace {

const std::string kExamples = std::string(MXDIFF_SOURCE_DIR) + "/examples";
const std::string kRunFolder = kExamples + "/workspace/run";
const std::string kLayoutDataNamespace = "http://www.example.com/xmlns/prod/zenith/layoutData/201310";
const std::string kSchemaFromRun = "../../src/hub/prod/templates/hub/wsdl/layoutDataXMLV3.xsd";

/// The formats the demo produces outputs for (as scripts/demo selects them).
const char* const kDemoFormats = "html,html-png,mht,csv,vmd,layout-data,pdf,xlsx";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Turns validation errors into exceptions; the default handler throws only on fatal ones.
class ThrowingHandler : public HandlerBase {
 public:
  // Xerces reports schema violations through error(); rethrowing the exception here makes parse()
  // leave with it instead of carrying on. Warnings keep the base class's behaviour.
  void error(const SAXParseException& exception) override { throw exception; }
};

class CliDemoSchema : public testing::Test {
 protected:
  // Xerces is set up once for the suite and shut down after its last test; every parser in
  // validate() is local, so each one is destroyed before Terminate runs.
  static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
  static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }

  /// Validates `file` as the layout-data engine does; throws SAXParseException when it is not valid.
  static void validate(const std::string& file) {
    XercesDOMParser parser;
    ThrowingHandler throwingHandler;
    parser.setDoNamespaces(true);
    parser.setDoSchema(true);
    // Val_Always validates even a document that names no schema itself, so the file cannot slip
    // through unchecked.
    parser.setValidationScheme(XercesDOMParser::Val_Always);
    // The external location is a namespace and a path separated by a blank. The path is the run
    // folder joined with the relative path the engines use, so it fails here if the schema is not
    // where the engines would find it.
    parser.setExternalSchemaLocation(
        (kLayoutDataNamespace + " " + kRunFolder + "/" + kSchemaFromRun).c_str());
    parser.setErrorHandler(&throwingHandler);
    parser.parse(file.c_str());
  }
};

// The first path is a master and the second the engine output it is compared with; both must pass,
// so the schema accepts what the demo ships on either side.
TEST_F(CliDemoSchema, AcceptsTheDemoLayoutDataAndRejectsABrokenOne) {
  for (const char* file : {"/workspace/suite/finance/Masters/DataXML/Budget.xml",
                           "/workspace/webcontent/bi/v5DebugDataXML/Budget.xml"}) {
    SCOPED_TRACE(file);
    EXPECT_NO_THROW(validate(kExamples + file));
  }

  TempWorkspace workspace;
  std::string broken = readFile(kExamples + "/workspace/suite/finance/Masters/DataXML/Budget.xml");
  // The broken copy drops the first <coord> element of a valid file, so a rejection can only come
  // from the schema missing that element.
  const std::string::size_type coord = broken.find("<coord>");
  // The erase length runs to the end of the closing tag, whose eight characters the 8 adds: with
  // "<coord>" at 100 and "</coord>" at 150, bytes 100 to 157 go.
  broken.erase(coord, broken.find("</coord>") + 8 - coord);
  workspace.writeFile("broken.xml", broken);
  EXPECT_THROW(validate(workspace.path() + "/broken.xml"), SAXParseException);
}

TEST(CliDemoLayout, ScriptsAndSchemaLieWhereTheEnginesLookFromTheRunFolder) {
  for (const char* path :
       {"../../src/lumen/testdata/Scripts/diffpdf/diffPdfFiles.py",
        "../../src/lumen/testdata/Scripts/DiffXlsx/DiffXlsx.py",
        "../../src/hub/prod/templates/hub/wsdl/layoutDataXMLV3.xsd", "../suite", "../webcontent/bi"}) {
    SCOPED_TRACE(path);
    // Every path is checked relative to the run folder, as the engines resolve it after `verify
    // -C` moves there.
    EXPECT_TRUE(fs::exists(kRunFolder + "/" + path));
  }
}

/// A copy of the demo in a temporary folder, verified by the built executable.
class CliDemoRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(m_executable, nullptr);
    // The listing is one header line followed by one line per format row.
    const std::string formats = runExecutable(m_executable, {"formats"}).out;
    // If the first newline is the last character, the listing is the header alone, so no format
    // can run and the demo's results cannot be produced.
    if (formats.find('\n') + 1 == formats.size())
      GTEST_SKIP() << "this build has no engines in its format table";
    fs::copy(kExamples, "../examples", fs::copy_options::recursive);  // follows the links to the scripts
  }

  /// The demo's arguments to verify, `options` among them.
  static std::vector<std::string> demoArguments(const std::vector<std::string>& options = {}) {
    // -C makes the run folder the base for the relative paths, so "../suite" and the scripts'
    // "../../src/..." paths resolve inside the copied demo.
    std::vector<std::string> arguments = {
        "verify", "-C", "../examples/workspace/run", "--python", "/usr/bin/python3", "-f", kDemoFormats};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // The suite stays the last argument, after any options a test adds.
    arguments.emplace_back("../suite");
    return arguments;
  }

  // Member initializers run before SetUp, which stops the test when MXDIFF_EXE is unset and getenv
  // gives null.
  const char* m_executable = std::getenv("MXDIFF_EXE");
  TempWorkspace m_workspace;
};

TEST_F(CliDemoRun, EveryReportPassesExceptTheRegression) {
  const Finished run = runExecutable(m_executable, demoArguments());

  // Status 1 is expected because exactly one of the nine comparisons fails.
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  // The expected lines are written in byte order: FAIL before PASS, then by format name.
  EXPECT_EQ(resultLines(run.out),
            (std::vector<std::string>{
                // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): long lines are split in two literals
                "FAIL html ../suite/sales/Masters/QuarterlyTotals.html vs "
                "../webcontent/bi/v5DebugHTML/QuarterlyTotals.html: contents differ after normalization: "
                "master line 12:24, actual line 12:24",
                "PASS csv ../suite/sales/Masters/CSV/RegionalSales.csv vs "
                "../webcontent/bi/v5DebugCSV/RegionalSales.csv",
                "PASS html ../suite/sales/Masters/RegionalSales.html vs "
                "../webcontent/bi/v5DebugHTML/RegionalSales.html",
                "PASS html-png ../suite/sales/Masters/RegionalSales_chart1.png vs "
                "../webcontent/bi/v5DebugHTML/RegionalSales_chart1.png",
                "PASS layout-data ../suite/finance/Masters/DataXML/Budget.xml vs "
                "../webcontent/bi/v5DebugDataXML/Budget.xml",
                "PASS mht ../suite/finance/Masters/Budget.mht vs ../webcontent/bi/v5DebugMHT/Budget.mht",
                "PASS pdf ../suite/sales/Masters/PDF/RegionalSales.pdf vs "
                "../webcontent/bi/v5DebugPDF/RegionalSales.pdf",
                "PASS vmd ../suite/operations/Masters/vmd/MemoryUsage.vmd vs "
                "../webcontent/bi/v5DebugVMD/MemoryUsage.vmd",
                "PASS xlsx ../suite/sales/Masters/XLS2007/RegionalSales.xlsx vs "
                "../webcontent/bi/v5DebugXLS2007/RegionalSales.xlsx"}));
  // The excerpt shows master and actual under the failing line, indented six blanks and cut in
  // front with "...", around the swapped digits 150 and 510.
  EXPECT_NE(run.out.find("      master: ...</tr><tr><td>Q2</td><td>773,150</td></tr>"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("      actual: ...</tr><tr><td>Q2</td><td>773,510</td></tr>"), std::string::npos)
      << run.out;
  // The summary's counts match the nine result lines: eight PASS and one FAIL.
  EXPECT_EQ(linesOf(run.out).back(), "8 passed, 1 failed");
}

TEST_F(CliDemoRun, JUnitReportIsValidAndSaysWhereTheRegressionLies) {
  // The report is checked against a JUnit schema file; without it the test has nothing to validate
  // against and is skipped.
  if (!fs::exists(junitSchemaPath())) GTEST_SKIP() << junitSchemaPath() << " is absent";
  const std::string junit = m_workspace.path() + "/junit.xml";
  const Finished run = runExecutable(m_executable, demoArguments({"--junit", junit}));
  // Writing the report must not change the exit status of the run.
  ASSERT_EQ(run.status, 1) << run.out << run.err;

  // This fixture does not set up Xerces for the suite, so the schema check is wrapped in its own
  // Initialize and Terminate.
  XMLPlatformUtils::Initialize();
  EXPECT_EQ(junitSchemaError(junit), "");
  XMLPlatformUtils::Terminate();
  const std::string report = readFile(junit);
  // The classname is the report's area folder and its name, taken from
  // ../suite/sales/Masters/QuarterlyTotals.html.
  EXPECT_NE(report.find("classname=\"sales.QuarterlyTotals\""), std::string::npos) << report;
  EXPECT_NE(report.find("of the normalized texts, master line 12:24, actual line 12:24: "
                        "../suite/sales/Masters/QuarterlyTotals.html vs"),
            std::string::npos)
      << report;
}

TEST_F(CliDemoRun, ShardsFromEachSystemsVariablesTogetherGiveTheVerdictsOfOneRun) {
  const Finished whole = runExecutable(m_executable, demoArguments());
  ASSERT_EQ(whole.status, 1) << whole.out << whole.err;
  // The variables of every known system and the status file variable are removed from the
  // inherited environment, so shard settings the test itself runs under cannot change which slice
  // a run takes.
  std::vector<std::string> cleared = {mxcli::EnvironmentShard::kStatusFileVariable};
  for (const auto& variables : mxcli::EnvironmentShard::known()) {
    cleared.emplace_back(variables.index);
    cleared.emplace_back(variables.count);
  }
  const std::vector<std::string> inherited = environmentWithout(cleared);
  constexpr std::size_t kShards = 3;  // the demo's four tests cannot split evenly

  for (const auto& variables : mxcli::EnvironmentShard::known()) {
    SCOPED_TRACE(variables.system);
    std::vector<std::string> together;
    for (std::size_t shard = 0; shard < kShards; ++shard) {
      std::vector<std::string> environment = inherited;
      environment.push_back(std::string(variables.index) + "=" +
                            std::to_string(shard + variables.firstIndex));
      environment.push_back(std::string(variables.count) + "=" + std::to_string(kShards));
      // Each system and shard gets its own status file, so a file left by one run cannot satisfy
      // the check on another.
      const std::string statusFile =
          m_workspace.path() + "/status-" + variables.system + std::to_string(shard);
      environment.push_back(std::string(mxcli::EnvironmentShard::kStatusFileVariable) + "=" + statusFile);

      const Finished run = runExecutable(m_executable, demoArguments({"--shard", "auto"}), environment);
      // A shard exits 1 only if it holds the regression and 0 otherwise; anything else is a setup
      // error.
      EXPECT_TRUE(run.status == 0 || run.status == 1) << run.out << run.err;
      // A message naming --shard auto would mean the variables were not picked up or were refused.
      EXPECT_EQ(run.err.find("--shard auto"), std::string::npos) << run.err;
      EXPECT_TRUE(fs::exists(statusFile));
      const std::vector<std::string> results = resultLines(run.out);
      // With three shards over four tests, every shard gets at least one test and so prints at
      // least one result.
      EXPECT_FALSE(results.empty()) << "shard " << shard;
      together.insert(together.end(), results.begin(), results.end());
    }
    // The shards' lines are sorted before comparing because each shard prints its results in its
    // own order.
    std::sort(together.begin(), together.end());
    EXPECT_EQ(together, resultLines(whole.out));
  }
}

}  // namespace
