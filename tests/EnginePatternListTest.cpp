/*
 * Checks that each diff engine that compares text carries exactly the expected list of
 * normalization patterns, in order, and that these lists change verdicts in practice.
 * kPatternLists maps engine names, as everyEngine() reports them, to pattern ids, and patternsOf
 * turns ids into the pattern list an engine should hold. The first two tests compare lists
 * directly through EngineProbe and the Nao engine's static getter. The fixture instead registers
 * real engines under their output formats, writes master and actual files into a temporary
 * workspace, and reads the verdict from the single notification a RecordingListener records.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/EngineProbe.h"
#include "support/RecordingListener.h"
#include "support/TempWorkspace.h"

namespace {

using P = MxDiffNormalizationPatterns;
using Ids = std::vector<P::MxNormalizationPatternsEnum>;

// Shared by the Nao and Pnao engines; the first test pins its length at 14, so an edit to it,
// which affects both engines, is noticed.
const Ids kNao = {P::SCRIPT_ELEMENT,   P::CHART_NAME_ATTRIBUTE, P::NEXT_NAME_ID_ATTRIBUTES,
                  P::META_COPYRIGHT,   P::META_GENERATOR_ID,    P::TITLE_ATTRIBUTE,
                  P::META_TRADEMARK,   P::META_X_UA_COMPATIBLE, P::EVENT_HANDLER_ATTRIBUTES,
                  P::CTX_ATTRIBUTE,    P::ID_ATTRIBUTE,         P::NAME_ATTRIBUTE,
                  P::COORDS_ATTRIBUTE, P::LABEL_FOR_TAG};
// Used by both the Mht and Ra engines; it begins with the quoted-printable patterns and
// LINE_BREAK, which the Mht behaviour test below depends on.
const Ids kMht = {P::QP_SOFT_LINE_BREAK,   P::LINE_BREAK,          P::QP_ENCODED_EQUALS, P::SCRIPT_ELEMENT,
                  P::CHART_NAME_ATTRIBUTE, P::IMG_SRC_PREFIX,      P::META_COPYRIGHT,    P::META_GENERATOR_ID,
                  P::META_TRADEMARK,       P::META_X_UA_COMPATIBLE};
// Unlike the Xhtml list it holds ID_ATTRIBUTE, which is why the fixture test expects HTML to pass
// an id change that XHTML reports; its length is pinned at 17.
const Ids kHtml = {P::LINE_BREAK,
                   P::SCRIPT_ELEMENT,
                   P::CHART_NAME_ATTRIBUTE,
                   P::NEXT_NAME_ID_ATTRIBUTES,
                   P::META_COPYRIGHT,
                   P::META_GENERATOR_ID,
                   P::META_TRADEMARK,
                   P::META_X_UA_COMPATIBLE,
                   P::EVENT_HANDLER_ATTRIBUTES,
                   P::PROMPT_ID_ATTRIBUTE,
                   P::COORDS_ATTRIBUTE,
                   P::ARIA_LABELLEDBY_HIDDENSPAN,
                   P::ID_ATTRIBUTE,
                   P::ARIA_LABELLEDBY_HEADERS,
                   P::CTX_ATTRIBUTE,
                   P::FOR_ATTRIBUTE,
                   P::NAME_ATTRIBUTE};

// Engines that compare text, with their cleansing patterns in order.
const std::map<std::string, Ids> kPatternLists = {
    {"MxDiffNaoFileEngine", kNao},
    {"MxDiffPnaoFileEngine", kNao},
    {"MxDiffCgsFileEngine", {P::CHART_TMP_NAME, P::REMOVE_REFERENCE_CALL, P::BIN_DIRECTORY}},
    {"MxDiffCgsFileEngine(CGS, chart)", {P::CHART_TMP_NAME, P::REMOVE_REFERENCE_CALL, P::BIN_DIRECTORY}},
    {"MxDiffDrilledReportSpecEngine", {P::COORDS_ATTRIBUTE, P::REPORT_SCHEMA_VERSION}},
    {"MxDiffRefQueryItemEngine", {P::COORDS_ATTRIBUTE}},
    {"MxDiffDrillUpDownStateEngine", {P::COORDS_ATTRIBUTE}},
    {"MxDiffPagedLayoutDataXmlFileEngine", {P::COORD_ELEMENT, P::FILENAME_ELEMENT}},
    {"MxDiffRawXmlFileEngine", {P::COORDS_ATTRIBUTE}},
    {"MxDiffMhtFileEngine", kMht},
    {"MxDiffRaFileEngine", kMht},
    {"MxDiffHtmlFileEngine", kHtml},
    {"MxDiffXhtmlFileEngine", {P::SCRIPT_ELEMENT, P::CHART_NAME_ATTRIBUTE, P::COORDS_ATTRIBUTE}},
    {"MxDiffXmlFileEngine", {}},
    {"MxDiffVizFileEngine", {}},
    {"MxDiffXlsFileEngine", {P::SCRIPT_ELEMENT, P::IMG_SRC_PREFIX}},
    {"MxDiffXlwaFileEngine", {P::SCRIPT_ELEMENT, P::IMG_SRC_PREFIX}},
    {"MxDiffPrpFileEngine", {}},
    {"MxDiffPrpFileEngine(PRP)", {}},
    {"MxDiffSingleXlsFileEngine", {P::SCRIPT_ELEMENT, P::IMG_SRC_PREFIX}},
    {"MxDiffCsiFileEngine", {}},
    {"MxDiffDiTreeFileEngine", {}},
};

// Looks up each id with getPattern in the given order, so comparing with an engine's list checks
// both membership and order; an empty id list gives an empty list.
MxDiffNormalizationPatternList patternsOf(const Ids& ids) {
  MxDiffNormalizationPatternList patterns;
  for (const P::MxNormalizationPatternsEnum id : ids) patterns.push_back(P::getPattern(id));
  return patterns;
}

// Each engine is built with a null argument. An engine whose patterns() is null compares no text
// and must be absent from the table, while a table entry with an empty list, such as
// MxDiffXmlFileEngine, stands for an engine that compares text with no patterns.
TEST(EnginePatternLists, EveryTextEngineHasItsPatternsInOrder) {
  // Created before any pattern is looked up and kept for the whole test.
  MxDiffNormalizationPatternsHolder holder;
  std::size_t textEngines = 0;
  for (const EngineUnderTest& entry : everyEngine()) {
    SCOPED_TRACE(entry.name);
    const std::unique_ptr<EngineProbe> probe = entry.make(nullptr);
    const auto expected = kPatternLists.find(entry.name);
    if (!probe->patterns()) {
      EXPECT_EQ(expected, kPatternLists.end()) << "compares no text";
      continue;
    }
    ++textEngines;
    // ASSERT ends the whole test here, so end() is never dereferenced on the next line.
    ASSERT_NE(expected, kPatternLists.end());
    EXPECT_EQ(*probe->patterns(), patternsOf(expected->second));
  }
  // Every table entry must be matched by one text engine; a stale or misspelled name in the table
  // leaves this count short of the table size.
  EXPECT_EQ(textEngines, kPatternLists.size());
  EXPECT_EQ(kNao.size(), 14u);
  EXPECT_EQ(kHtml.size(), 17u);
}

// getNormalizationPatterns adds to the list it is given rather than replacing it: starting from
// AREA_TAG and CSS_WIDTH, the result is those two followed by the 14 Nao ids, 16 in all.
TEST(EnginePatternLists, TheNaoListIsAppendedBehindWhatTheListHolds) {
  MxDiffNormalizationPatternsHolder holder;
  MxDiffNormalizationPatternList patterns = patternsOf({P::AREA_TAG, P::CSS_WIDTH});
  MxDiffNaoFileEngine::getNormalizationPatterns(patterns);
  Ids expected = {P::AREA_TAG, P::CSS_WIDTH};
  expected.insert(expected.end(), kNao.begin(), kNao.end());
  EXPECT_EQ(patterns, patternsOf(expected));
}

/// Engines registered under their formats, verified through the registry.
class PatternListBehaviour : public ::testing::Test {
 protected:
  // Each format gets exactly one engine, so every verify call below is answered by a single
  // engine.
  PatternListBehaviour() {
    m_registry.addListener(&m_listener);
    m_registry.registerDiffEngine(MX_OUTPUT_HTML, &m_html);
    m_registry.registerDiffEngine(MX_OUTPUT_XHTML, &m_xhtml);
    m_registry.registerDiffEngine(MX_OUTPUT_SINGLE_XLS, &m_singleXls);
    m_registry.registerDiffEngine(MX_OUTPUT_XLS, &m_xls);
    m_registry.registerDiffEngine(MX_OUTPUT_MHT, &m_mht);
    m_registry.registerDiffEngine(MX_OUTPUT_XML, &m_xml);
    m_registry.registerDiffEngine(MX_OUTPUT_VIZ, &m_viz);
    m_registry.registerDiffEngine(MX_OUTPUT_PRP, &m_prp);
  }

  /// The result of comparing `master` with `actual` as outputs of `format`,
  /// both written where the engine looks for them.
  std::string verify(MxOutputFormat format, const std::string& masterFolder, const std::string& outputFolder,
                     const std::string& fileName, const std::string& master, const std::string& actual) {
    // The master path is a plain concatenation, so masterFolder must end in a slash; the actual
    // file goes under ../webcontent/bi/ plus the engine's output folder.
    m_workspace.writeFile(masterFolder + fileName, master);
    m_workspace.writeFile("../webcontent/bi/" + outputFolder + "/" + fileName, actual);
    // Cleared so that the check below counts only this comparison's notification.
    m_listener.calls.clear();
    // The spec name puts the masters under suite/, matching the suite/Masters/ folders the tests
    // pass, and gives the report name Q1Sales used in every file name.
    m_registry.verifyOutput(format, "suite/Q1Sales.spec", nullptr);
    EXPECT_EQ(m_listener.calls.size(), 1u);
    const std::string call = m_listener.calls.empty() ? "" : m_listener.calls.front();
    // Returns the text before the first colon, such as Pass or FailDiffNormalized; with no colon
    // the whole call is returned, and with no call the result is empty.
    return call.substr(0, call.find(':'));
  }

  TempWorkspace m_workspace;
  RecordingListener m_listener;
  MxDiffEngineRegistry m_registry;
  MxDiffHtmlFileEngine m_html{nullptr};
  MxDiffXhtmlFileEngine m_xhtml{nullptr};
  MxDiffSingleXlsFileEngine m_singleXls{nullptr};
  MxDiffXlsFileEngine m_xls{nullptr};
  MxDiffMhtFileEngine m_mht{nullptr};
  MxDiffXmlFileEngine m_xml{nullptr};
  MxDiffVizFileEngine m_viz{nullptr};
  // Unlike the other engines, the PRP engine is also given its output folder and a format name;
  // v5DebugPRP is the folder the PRP tests pass to verify.
  MxDiffPrpFileEngine m_prp{nullptr, "v5DebugPRP", "PRP"};
};

// The files differ only in the id value. HTML strips ID_ATTRIBUTE and passes, while XHTML's list
// lacks it and reports FailDiffNormalized, the verdict an engine with patterns gives when text
// still differs after cleansing.
TEST_F(PatternListBehaviour, AnIdAttributeIsIgnoredInHtmlButNotInXhtml) {
  const std::string master = "<table>\n<tr><td id=\"cell17\">42</td></tr>\n</table>";
  const std::string actual = "<table>\n<tr><td id=\"cell18\">42</td></tr>\n</table>";
  EXPECT_EQ(verify(MX_OUTPUT_HTML, "suite/Masters/", "v5DebugHTML", "Q1Sales.html", master, actual), "Pass");
  EXPECT_EQ(verify(MX_OUTPUT_XHTML, "suite/Masters/", "v5DebugXHTML", "Q1Sales.xml", master, actual),
            "FailDiffNormalized");
  // Here the cell text 42 becomes 43 as well as losing its line breaks; LINE_BREAK and
  // ID_ATTRIBUTE cannot hide the changed number, so HTML fails too.
  EXPECT_EQ(verify(MX_OUTPUT_HTML, "suite/Masters/", "v5DebugHTML", "Q1Sales.html", master,
                   "<table><tr><td id=\"cell18\">43</td></tr></table>"),
            "FailDiffNormalized");
}

// Master and actual differ only inside the script element, in its text and its line breaks;
// neither spreadsheet list has LINE_BREAK, so the pass depends on SCRIPT_ELEMENT removing those
// breaks along with the script.
TEST_F(PatternListBehaviour, AScriptElementIsIgnoredInSpreadsheets) {
  const std::string master = "<table><script>\nvar generated = 1;\n</script><tr><td>42</td></tr></table>";
  const std::string actual = "<table><script>var generated = 2;</script><tr><td>42</td></tr></table>";
  EXPECT_EQ(verify(MX_OUTPUT_SINGLE_XLS, "suite/Masters/singleXLS/", "v5DebugSingleXLS", "Q1Sales.html",
                   master, actual),
            "Pass");
  EXPECT_EQ(verify(MX_OUTPUT_XLS, "suite/Masters/XLS/", "v5DebugXLS", "Q1Sales.html", master, actual),
            "Pass");
  // The cell value 43 lies outside the script, so that change survives cleansing and is reported.
  EXPECT_EQ(verify(MX_OUTPUT_SINGLE_XLS, "suite/Masters/singleXLS/", "v5DebugSingleXLS", "Q1Sales.html",
                   master, "<table><script></script><tr><td>43</td></tr></table>"),
            "FailDiffNormalized");
}

// The master is quoted-printable text: =3D encodes an equals sign and =\r\n is a soft line break
// joining sal and es. The actual holds the decoded text with no line breaks, so the pass needs
// QP_ENCODED_EQUALS, QP_SOFT_LINE_BREAK and LINE_BREAK together.
TEST_F(PatternListBehaviour, MhtSoftLineBreaksAndEncodedEqualsSignsAreUndone) {
  const std::string master = "<p class=3D\"total\">Quarterly sal=\r\nes</p>\r\n<p>=3D=3D</p>\r\n";
  const std::string actual = "<p class=\"total\">Quarterly sales</p><p>==</p>";
  EXPECT_EQ(verify(MX_OUTPUT_MHT, "suite/Masters/", "v5DebugMHT", "Q1Sales.mht", master, actual), "Pass");
  // Dropping one letter, sale for sales, must still fail, so undoing the encoding does not hide
  // real text changes.
  EXPECT_EQ(verify(MX_OUTPUT_MHT, "suite/Masters/", "v5DebugMHT", "Q1Sales.mht", master,
                   "<p class=\"total\">Quarterly sale</p><p>==</p>"),
            "FailDiffNormalized");
}

// The XML, Viz and PRP engines carry empty lists, so an id change is not cleansed and the verdict
// is FailDiff rather than FailDiffNormalized.
TEST_F(PatternListBehaviour, EnginesWithoutPatternsReportAPlainDifference) {
  const std::string master = "<report id=\"1\"/>\r\n";
  const std::string actual = "<report id=\"2\"/>\n";
  EXPECT_EQ(verify(MX_OUTPUT_XML, "suite/Masters/XML/", "v5DebugXML", "Q1Sales.xml", master, actual),
            "FailDiff");
  EXPECT_EQ(verify(MX_OUTPUT_VIZ, "suite/Masters/Viz/", "v5DebugViz", "Q1Sales.xml", master, actual),
            "FailDiff");
  EXPECT_EQ(verify(MX_OUTPUT_PRP, "suite/Masters/PRP/", "v5DebugPRP", "Q1Sales.prp", master, actual),
            "FailDiff");
  // Only the line ending differs here, CRLF in the master and LF in the actual, and the PRP engine
  // still passes.
  EXPECT_EQ(verify(MX_OUTPUT_PRP, "suite/Masters/PRP/", "v5DebugPRP", "Q1Sales.prp", master,
                   "<report id=\"1\"/>\n"),
            "Pass");
}

}  // namespace
