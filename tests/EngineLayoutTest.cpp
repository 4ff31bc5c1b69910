/*
 * Checks where each engine looks for its masters and where it writes its outputs. The first test
 * compares, for each engine name from everyEngine, the output folder type name, the master glob
 * and the output directory, first plain and then with sub-folder "batch1" and folder suffix "_fr".
 * Further tests expect configured engines to assert when the type name is null. They also run
 * verifyOutput over masters written to disk, to see which files a glob picks up and where the
 * matching output is looked for.
 */
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>

#include "mxdiff/mxdiff.h"
#include "support/EngineProbe.h"
#include "support/RecordingListener.h"
#include "support/TempWorkspace.h"

namespace {

// The test's folder and base name decide the paths: masters lie under that folder's Masters, and
// every glob is built on Q1Sales.
const char* const kTestName = "suite/finance/Q1Sales.spec";
// Each glob in kExpectedLayouts is checked with this prefix in front of it.
const std::string kMasters = "suite/finance/Masters";

// kExpectedLayouts keys these by engine name. outputDirectoryTypeName is the folder under
// ../webcontent/bi where outputs are written.
struct ExpectedLayout {
  const char* outputDirectoryTypeName;
  /// Glob after the masters folder, without sub-folder and suffix.
  const char* glob;
  /// Glob after the masters folder, with sub-folder "batch1" and suffix "_fr".
  const char* globInSubFolder;
};

// clang-format off
const std::map<std::string, ExpectedLayout> kExpectedLayouts = {
    {"MxDiffNaoFileEngine",                   {"v5DebugNAO",                "/Q1Sales*.nao",                     "/batch1/Q1Sales*.nao"}},
    {"MxDiffPnaoFileEngine",                  {"v5DebugPromptNAO",          "/PromptNAO/Q1Sales*.nao",           "/batch1/PromptNAO/Q1Sales*.nao"}},
    {"MxDiffCgsFileEngine",                   {"v5DebugCGS",                "/Q1Sales*.cgs",                     "/batch1/Q1Sales*.cgs"}},
    {"MxDiffCgsFileEngine(CGS, chart)",       {"v5DebugCGS",                "/CGS/Q1Sales*_chart.cgs",           "/batch1/CGS/Q1Sales*_chart.cgs"}},
    {"MxDiffDrilledReportSpecEngine",         {"v5DebugDrilledReportSpec",  "/DrilledReportSpec/Q1Sales*.xml",   "/batch1/DrilledReportSpec/Q1Sales*.xml"}},
    {"MxDiffRefQueryItemEngine",              {"v5DebugRefQueryItems",      "/RefQueryItems/Q1Sales*.xml",       "/batch1/RefQueryItems/Q1Sales*.xml"}},
    {"MxDiffDrillUpDownStateEngine",          {"v5DebugDrilledUpDownState", "/DrilledUpDownState/Q1Sales*.xml",  "/batch1/DrilledUpDownState/Q1Sales*.xml"}},
    {"MxDiffPagedLayoutDataXmlFileEngine",    {"v5DebugPagedDataXML",       "/PagedDataXML/Q1Sales*.xml",        "/batch1/PagedDataXML/Q1Sales*.xml"}},
    {"MxDiffRawXmlFileEngine",                {"v5DebugRawXml",             "/RawXML/Q1Sales*.xml",              "/batch1/RawXML/Q1Sales*.xml"}},
    {"MxDiffMhtFileEngine",                   {"v5DebugMHT",                "/Q1Sales*.mht",                     "/batch1/Q1Sales*.mht"}},
    {"MxDiffRaFileEngine",                    {"v5DebugRA",                 "/Q1Sales*.mht",                     "/batch1/Q1Sales*.mht"}},
    {"MxDiffHtmlFileEngine",                  {"v5DebugHTML",               "/Q1Sales*.html",                    "/batch1/Q1Sales*.html"}},
    {"MxDiffXhtmlFileEngine",                 {"v5DebugXHTML",              "/Q1Sales*.xml",                     "/batch1/Q1Sales*.xml"}},
    {"MxDiffXmlFileEngine",                   {"v5DebugXML",                "/XML/Q1Sales*.xml",                 "/batch1/XML/Q1Sales*.xml"}},
    {"MxDiffVizFileEngine",                   {"v5DebugViz",                "/Viz/Q1Sales*.xml",                 "/batch1/Viz/Q1Sales*.xml"}},
    {"MxDiffXlsFileEngine",                   {"v5DebugXLS",                "/XLS/Q1Sales*.html",                "/batch1/XLS/Q1Sales*.html"}},
    {"MxDiffXlwaFileEngine",                  {"v5DebugXLWA",               "/XLWA/Q1Sales.mht",                 "/batch1/XLWA/Q1Sales.mht"}},
    {"MxDiffPrpFileEngine",                   {"v5DebugPRP",                "/Q1Sales*.prp",                     "/batch1/Q1Sales*.prp"}},
    {"MxDiffPrpFileEngine(PRP)",              {"v5DebugPRP",                "/PRP/Q1Sales*.prp",                 "/batch1/PRP/Q1Sales*.prp"}},
    {"MxDiffLayoutDataXmlPngFileEngine",      {"v5DebugDataXML",            "/DataXML/Q1Sales*.png",             "/batch1/DataXML/Q1Sales*.png"}},
    {"MxDiffPagedLayoutDataXmlPngFileEngine", {"v5DebugPagedDataXML",       "/PagedDataXML/Q1Sales*.png",        "/batch1/PagedDataXML/Q1Sales*.png"}},
    {"MxDiffRawXmlPngFileEngine",             {"v5DebugRawXml",             "/Q1Sales*.png",                     "/batch1/Q1Sales*.png"}},
    {"MxDiffXhtmlPngFileEngine",              {"v5DebugXHTML",              "/Q1Sales*.png",                     "/batch1/Q1Sales*.png"}},
    {"MxDiffHtmlPngFileEngine",               {"v5DebugHTML",               "/Q1Sales*.png",                     "/batch1/Q1Sales*.png"}},
    {"MxDiffPdfFileEngine",                   {"v5DebugPDF",                "/PDF/Q1Sales*.pdf",                 "/batch1/PDF/Q1Sales*.pdf"}},
    {"MxDiffXlsxFileEngine",                  {"v5DebugXLS2007",            "/XLS2007/Q1Sales*.xlsx",            "/batch1/XLS2007_fr/Q1Sales*.xlsx"}},
    {"MxDiffSingleXlsFileEngine",             {"v5DebugSingleXLS",          "/singleXLS/Q1Sales*.html",          "/batch1/singleXLS/Q1Sales*.html"}},
    {"MxDiffCsvFileEngine",                   {"v5DebugCSV",                "/CSV/Q1Sales*.csv",                 "/batch1/CSV/Q1Sales*.csv"}},
    {"MxDiffJsonFileEngine",                  {"v5DebugJSON",               "/JSON/Q1Sales*.json",               "/batch1/JSON/Q1Sales*.json"}},
    {"MxDiffCsiFileEngine",                   {"v5DebugROM",                "/Q1Sales*.csi",                     "/batch1/Q1Sales*.csi"}},
    {"MxDiffDiTreeFileEngine",                {"v5DebugDI",                 "/Q1Sales*.di",                      "/batch1/Q1Sales*.di"}},
    {"MxDiffVmdFileEngine",                   {"v5DebugVMD",                "/vmd/Q1Sales*.vmd",                 "/batch1/vmd/Q1Sales*.vmd"}},
};
// clang-format on

TEST(EngineLayout, EveryEngineHasItsOutputFolderAndMasterGlob) {
  // Equal sizes plus the lookup below mean that each engine has exactly one expected layout.
  ASSERT_EQ(kExpectedLayouts.size(), everyEngine().size()) << "every engine needs its expected layout";
  for (const EngineUnderTest& engine : everyEngine()) {
    SCOPED_TRACE(engine.name);
    const auto expected = kExpectedLayouts.find(engine.name);
    ASSERT_NE(expected, kExpectedLayouts.end());
    const std::string typeName = expected->second.outputDirectoryTypeName;

    const std::unique_ptr<EngineProbe> plain = engine.make(nullptr);
    EXPECT_EQ(plain->engine().getOutputDirectoryTypeName(), typeName);
    EXPECT_EQ(plain->glob(kTestName), kMasters + expected->second.glob);
    // Without a sub-folder, outputs lie directly in ../webcontent/bi followed by the type name.
    EXPECT_EQ(plain->outputDirectory(), "../webcontent/bi/" + typeName);

    const std::unique_ptr<EngineProbe> placed = engine.make("batch1");
    // The suffix is set after construction, and the glob and outputDirectory calls below are
    // expected to reflect it.
    placed->engine().setMasterAndOutputFoldersSuffix("_fr");
    // "batch1" goes right after the masters folder, before any engine folder. Only the xlsx entry
    // also adds the suffix to its master folder (XLS2007_fr).
    EXPECT_EQ(placed->glob(kTestName), kMasters + expected->second.globInSubFolder);
    // On the output side, the suffix joins the type name and batch1 follows it, for example
    // ../webcontent/bi/v5DebugCSV_fr/batch1.
    EXPECT_EQ(placed->outputDirectory(), "../webcontent/bi/" + typeName + "_fr/batch1");
  }
}

TEST(EngineLayout, ConfiguredEnginesRequireAnOutputFolderTypeName) {
  try {
    // This configured construction is expected to fail the outputDirectoryTypeName assertion, and
    // the message text is compared exactly.
    MxDiffCgsFileEngine engine(nullptr, nullptr, "CGS", "chart");
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(outputDirectoryTypeName);");
  }
  EXPECT_THROW(MxDiffPrpFileEngine(nullptr, nullptr, nullptr), KELAssertError);
}

class EngineMasters : public ::testing::Test {
 protected:
  // No test info is passed, so only files on disk take part.
  std::vector<std::string> verify(MxDiffEngine& engine) {
    RecordingListener listener;
    engine.verifyOutput({&listener}, kTestName, nullptr);
    return listener.calls;
  }

  TempWorkspace m_workspace;
};

TEST_F(EngineMasters, TheXlwaGlobMatchesOnlyTheReportsOwnMaster) {
  m_workspace.writeFile(kMasters + "/XLWA/Q1Sales.mht", "sheet");
  m_workspace.writeFile(kMasters + "/XLWA/Q1Sales_1.mht", "sheet");
  MxDiffXlwaFileEngine engine(nullptr);
  // Only Q1Sales.mht matches, not Q1Sales_1.mht, because the XLWA glob has no wildcard. The single
  // result is FailFileMissing, since no output was written for that master.
  EXPECT_EQ(verify(engine),
            (std::vector<std::string>{"FailFileMissing:../webcontent/bi/v5DebugXLWA/Q1Sales.mht"}));
}

// The RA engine takes its master straight from the Masters folder, as the MHT glob does, but reads
// its output from v5DebugRA. Equal contents give Pass.
TEST_F(EngineMasters, TheRaEngineUsesTheMhtMastersAndItsOwnOutputFolder) {
  m_workspace.writeFile(kMasters + "/Q1Sales.mht", "archive");
  m_workspace.writeFile("../webcontent/bi/v5DebugRA/Q1Sales.mht", "archive");
  MxDiffRaFileEngine engine(nullptr);
  EXPECT_EQ(verify(engine), (std::vector<std::string>{"Pass:../webcontent/bi/v5DebugRA/Q1Sales.mht"}));
}

TEST_F(EngineMasters, ImageMastersOfRawXmlLieInTheMastersFolderItself) {
  m_workspace.writeFile(kMasters + "/Q1Sales_chart.png", "\x89PNG");
  m_workspace.writeFile(kMasters + "/RawXML/Q1Sales_other.png", "\x89PNG");
  MxDiffRawXmlPngFileEngine engine(nullptr);
  // The PNG in RawXML is not picked up. Only the master lying directly in the masters folder
  // yields an expected output, and it is reported missing because none was written.
  EXPECT_EQ(verify(engine),
            (std::vector<std::string>{"FailFileMissing:../webcontent/bi/v5DebugRawXml/Q1Sales_chart.png"}));
}

}  // namespace
