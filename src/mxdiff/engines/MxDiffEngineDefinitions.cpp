/*
 * Defines every row of the engine table as constant aggregate data, plus the two script
 * definitions and the CGS and PRP rule lists. Each row gives an output folder type name, masters
 * folder text, file pattern, where the actual output is read from, and its ordered cleansing rule
 * ids. The three XML-checking rows add where the output is parsed and the schema. Rows that share
 * a rule list name the same constexpr list. patternLists gathers the non-empty lists under their
 * member names, once, for code that walks every list.
 */
#include "mxdiff/engines/MxDiffEngineDefinitions.h"

#include <algorithm>
#include <iterator>

// Every row is constant data, built before any code runs.

namespace {

using P = MxDiffNormalizationPatterns;
using D = MxDiffEngineDefinitions;
// Short aliases so that each row fits its columns.
constexpr MxDiffEngineDefinition::ActualOutput kMemoryOrDisk = MxDiffEngineDefinition::IN_MEMORY_OR_ON_DISK;
constexpr MxDiffEngineDefinition::ActualOutput kDisk = MxDiffEngineDefinition::ON_DISK;

// clang-format off
constexpr MxDiffNormalizationPatternIds kNaoPatterns = {
    P::SCRIPT_ELEMENT, P::CHART_NAME_ATTRIBUTE, P::NEXT_NAME_ID_ATTRIBUTES, P::META_COPYRIGHT,
    P::META_GENERATOR_ID, P::TITLE_ATTRIBUTE, P::META_TRADEMARK, P::META_X_UA_COMPATIBLE,
    P::EVENT_HANDLER_ATTRIBUTES, P::CTX_ATTRIBUTE, P::ID_ATTRIBUTE, P::NAME_ATTRIBUTE,
    P::COORDS_ATTRIBUTE, P::LABEL_FOR_TAG};

// Soft line breaks first, then every line break, then encoded equals signs.
constexpr MxDiffNormalizationPatternIds kMhtPatterns = {
    P::QP_SOFT_LINE_BREAK, P::LINE_BREAK, P::QP_ENCODED_EQUALS, P::SCRIPT_ELEMENT,
    P::CHART_NAME_ATTRIBUTE, P::IMG_SRC_PREFIX, P::META_COPYRIGHT, P::META_GENERATOR_ID,
    P::META_TRADEMARK, P::META_X_UA_COMPATIBLE};

// Line breaks first, so that every later rule sees the whole page as one line.
constexpr MxDiffNormalizationPatternIds kHtmlPatterns = {
    P::LINE_BREAK, P::SCRIPT_ELEMENT, P::CHART_NAME_ATTRIBUTE, P::NEXT_NAME_ID_ATTRIBUTES,
    P::META_COPYRIGHT, P::META_GENERATOR_ID, P::META_TRADEMARK, P::META_X_UA_COMPATIBLE,
    P::EVENT_HANDLER_ATTRIBUTES, P::PROMPT_ID_ATTRIBUTE, P::COORDS_ATTRIBUTE,
    P::ARIA_LABELLEDBY_HIDDENSPAN, P::ID_ATTRIBUTE, P::ARIA_LABELLEDBY_HEADERS, P::CTX_ATTRIBUTE,
    P::FOR_ATTRIBUTE, P::NAME_ATTRIBUTE};

// Shared by xls, xlwa and singleXls: only the script element and the image source prefix are
// cleansed.
constexpr MxDiffNormalizationPatternIds kSpreadsheetPatterns = {P::SCRIPT_ELEMENT, P::IMG_SRC_PREFIX};
// Rows that use this list are compared without cleansing rules, and patternLists leaves every one
// of them out.
constexpr MxDiffNormalizationPatternIds kNoPatterns = {};

// Namespace URI and schema path joined into one literal at compile time. The leading blank of the
// last piece is the separator the schemaLocation field expects. The host comes from the
// MXDIFF_LAYOUT_DATA_NS_HOST macro, and the path is relative to the working directory.
constexpr const char* kLayoutDataSchema = "http://" MXDIFF_LAYOUT_DATA_NS_HOST
                                          "/xmlns/prod/zenith/layoutData/201310"
                                          " ../../src/hub/prod/templates/hub/wsdl/layoutDataXMLV3.xsd";

}  // namespace

// The RA engine finds its masters as the MHT engine does but has its own output
// folder; the XLWA pattern has no wildcard, so only the report's own master matches.
//                                                       output folder type name      masters folder text     file pattern actual output  cleansing patterns, in order
const MxDiffEngineDefinition D::nao                   = {"v5DebugNAO",                "/",                    "*.nao",     kMemoryOrDisk, kNaoPatterns};
// Rows with five values leave parsedOutput at ON_DISK and schemaLocation null, the member
// defaults. This row has the same cleansing as nao, but its own folder type and masters under
// /PromptNAO/.
const MxDiffEngineDefinition D::promptNao             = {"v5DebugPromptNAO",          "/PromptNAO/",          "*.nao",     kMemoryOrDisk, kNaoPatterns};
const MxDiffEngineDefinition D::drilledReportSpec     = {"v5DebugDrilledReportSpec",  "/DrilledReportSpec/",  "*.xml",     kMemoryOrDisk, {P::COORDS_ATTRIBUTE, P::REPORT_SCHEMA_VERSION}};
const MxDiffEngineDefinition D::refQueryItem          = {"v5DebugRefQueryItems",      "/RefQueryItems/",      "*.xml",     kMemoryOrDisk, {P::COORDS_ATTRIBUTE}};
const MxDiffEngineDefinition D::drillUpDownState      = {"v5DebugDrilledUpDownState", "/DrilledUpDownState/", "*.xml",     kMemoryOrDisk, {P::COORDS_ATTRIBUTE}};
// Same two rules as layoutDataXml, but in the plain text group, so no schema or parse source is
// set.
const MxDiffEngineDefinition D::pagedLayoutDataXml    = {"v5DebugPagedDataXML",       "/PagedDataXML/",       "*.xml",     kMemoryOrDisk, {P::COORD_ELEMENT, P::FILENAME_ELEMENT}};
const MxDiffEngineDefinition D::rawXml                = {"v5DebugRawXml",             "/RawXML/",             "*.xml",     kMemoryOrDisk, {P::COORDS_ATTRIBUTE}};
const MxDiffEngineDefinition D::mht                   = {"v5DebugMHT",                "/",                    "*.mht",     kMemoryOrDisk, kMhtPatterns};
const MxDiffEngineDefinition D::ra                    = {"v5DebugRA",                 "/",                    "*.mht",     kMemoryOrDisk, kMhtPatterns};
const MxDiffEngineDefinition D::html                  = {"v5DebugHTML",               "/",                    "*.html",    kMemoryOrDisk, kHtmlPatterns};
// Three rules, in this order, instead of the longer HTML list.
const MxDiffEngineDefinition D::xhtml                 = {"v5DebugXHTML",              "/",                    "*.xml",     kMemoryOrDisk, {P::SCRIPT_ELEMENT, P::CHART_NAME_ATTRIBUTE, P::COORDS_ATTRIBUTE}};
// Empty rule list, as for viz, so patternLists omits both rows.
const MxDiffEngineDefinition D::xml                   = {"v5DebugXML",                "/XML/",                "*.xml",     kMemoryOrDisk, kNoPatterns};
const MxDiffEngineDefinition D::viz                   = {"v5DebugViz",                "/Viz/",                "*.xml",     kMemoryOrDisk, kNoPatterns};
const MxDiffEngineDefinition D::xls                   = {"v5DebugXLS",                "/XLS/",                "*.html",    kMemoryOrDisk, kSpreadsheetPatterns};
// With masterDirectory "M" and reportName "R", the glob is "M/XLWA/R.mht", one exact file name.
const MxDiffEngineDefinition D::xlwa                  = {"v5DebugXLWA",               "/XLWA/",               ".mht",      kMemoryOrDisk, kSpreadsheetPatterns};

// The actual output is parsed as XML first: from where, and against which schema (none: only well-formed).
//                                                         output folder type name       masters folder text        file pattern actual output  cleansing patterns, in order               parsed output  schema location
const MxDiffEngineDefinition D::ctxMetadata             = {"v5DebugCtxMetadata",         "/CtxMetadata/",            "*.xml",     kMemoryOrDisk, {P::COORD_ELEMENT},                        kDisk,         nullptr};
// Like ctxMetadata, the output is parsed from the file on disk and need only be well-formed.
const MxDiffEngineDefinition D::authoredDThroughTargets = {"v5DebugVirtualDrillTargets", "/VirtualDThroughTargets/", "*.xml",     kMemoryOrDisk, {P::COORD_ELEMENT},                        kDisk,         nullptr};
// The only row that parses the output from memory when the test context holds it, and the only row
// with a schema.
const MxDiffEngineDefinition D::layoutDataXml           = {"v5DebugDataXML",             "/DataXML/",                "*.xml",     kMemoryOrDisk, {P::COORD_ELEMENT, P::FILENAME_ELEMENT},   kMemoryOrDisk, kLayoutDataSchema};

// Same folders as layoutDataXml; only the file pattern differs, so "R*.png" never matches that
// row's "R*.xml" masters.
const MxDiffEngineDefinition D::layoutDataXmlPng      = {"v5DebugDataXML",            "/DataXML/",            "*.png",     kMemoryOrDisk, kNoPatterns};
const MxDiffEngineDefinition D::pagedLayoutDataXmlPng = {"v5DebugPagedDataXML",       "/PagedDataXML/",       "*.png",     kMemoryOrDisk, kNoPatterns};
// Unlike rawXml, its masters lie directly under "/", not under "/RawXML/".
const MxDiffEngineDefinition D::rawXmlPng             = {"v5DebugRawXml",             "/",                    "*.png",     kMemoryOrDisk, kNoPatterns};
const MxDiffEngineDefinition D::xhtmlPng              = {"v5DebugXHTML",              "/",                    "*.png",     kMemoryOrDisk, kNoPatterns};
const MxDiffEngineDefinition D::htmlPng               = {"v5DebugHTML",               "/",                    "*.png",     kMemoryOrDisk, kNoPatterns};
// The output folder type name is empty here; an engine built on this row names its own.
const MxDiffEngineDefinition D::ownPng                = {"",                          "/",                    "*.png",     kMemoryOrDisk, kNoPatterns};

// ON_DISK, so selectActualStream returns null for this row even when the output is held in memory.
const MxDiffEngineDefinition D::pdf                   = {"v5DebugPDF",                "/PDF/",                "*.pdf",     kDisk,         kNoPatterns};
// The only masters folder text with the placeholder: suffix "" gives "/XLS2007/", and suffix "_a"
// gives "/XLS2007_a/".
const MxDiffEngineDefinition D::xlsx                  = {"v5DebugXLS2007",            "/XLS2007{suffix}/",    "*.xlsx",    kDisk,         kNoPatterns};

// Read only from disk, as is json below, with no rules.
const MxDiffEngineDefinition D::csv                   = {"v5DebugCSV",                "/CSV/",                "*.csv",     kDisk,         kNoPatterns};
const MxDiffEngineDefinition D::json                  = {"v5DebugJSON",               "/JSON/",               "*.json",    kDisk,         kNoPatterns};

// Same rules as xls and xlwa, but the output is always read from disk.
const MxDiffEngineDefinition D::singleXls             = {"v5DebugSingleXLS",          "/singleXLS/",          "*.html",    kDisk,         kSpreadsheetPatterns};
// Masters lie directly under "/", read from disk, with no rules.
const MxDiffEngineDefinition D::csi                   = {"v5DebugROM",                "/",                    "*.csi",     kDisk,         kNoPatterns};
const MxDiffEngineDefinition D::diTree                = {"v5DebugDI",                 "/",                    "*.di",      kDisk,         kNoPatterns};

// Compared from memory when the output is held there, with no cleansing rules.
const MxDiffEngineDefinition D::vmd                   = {"v5DebugVMD",                "/vmd/",                "*.vmd",     kMemoryOrDisk, kNoPatterns};

//                                            script path                                                 options                                             report folder
const MxDiffScriptDefinition D::pdfScript  = {"../../src/lumen/testdata/Scripts/diffpdf/diffPdfFiles.py", {},                                                 nullptr};
// Unlike pdfScript, which has no options and a null report folder, this script gets an -o path
// whose file lies inside its report folder.
const MxDiffScriptDefinition D::xlsxScript = {"../../src/lumen/testdata/Scripts/DiffXlsx/DiffXlsx.py",    {"-o", "../temp/lumen/testResults/DiffXlsx.ctr"}, "../temp/lumen/testResults"};

// CGS rules, applied in this order; patternLists lists them under "cgs".
const MxDiffNormalizationPatternIds D::cgsPatterns = {P::CHART_TMP_NAME, P::REMOVE_REFERENCE_CALL, P::BIN_DIRECTORY};
// PRP uses no rules; it is named in patternLists but dropped there as empty.
const MxDiffNormalizationPatternIds D::prpPatterns = kNoPatterns;
// clang-format on

const std::vector<D::NamedPatternIds>& D::patternLists() {
  // Every row and list above, the empty ones too: a new row is added here as well.
  static const NamedPatternIds kEveryList[] = {
      {"nao", &nao.patternIds},
      {"promptNao", &promptNao.patternIds},
      {"drilledReportSpec", &drilledReportSpec.patternIds},
      {"refQueryItem", &refQueryItem.patternIds},
      {"drillUpDownState", &drillUpDownState.patternIds},
      {"pagedLayoutDataXml", &pagedLayoutDataXml.patternIds},
      {"rawXml", &rawXml.patternIds},
      {"mht", &mht.patternIds},
      {"ra", &ra.patternIds},
      {"html", &html.patternIds},
      {"xhtml", &xhtml.patternIds},
      {"xml", &xml.patternIds},
      {"viz", &viz.patternIds},
      {"xls", &xls.patternIds},
      {"xlwa", &xlwa.patternIds},
      {"ctxMetadata", &ctxMetadata.patternIds},
      {"authoredDThroughTargets", &authoredDThroughTargets.patternIds},
      {"layoutDataXml", &layoutDataXml.patternIds},
      {"layoutDataXmlPng", &layoutDataXmlPng.patternIds},
      {"pagedLayoutDataXmlPng", &pagedLayoutDataXmlPng.patternIds},
      {"rawXmlPng", &rawXmlPng.patternIds},
      {"xhtmlPng", &xhtmlPng.patternIds},
      {"htmlPng", &htmlPng.patternIds},
      {"pdf", &pdf.patternIds},
      {"xlsx", &xlsx.patternIds},
      {"csv", &csv.patternIds},
      {"json", &json.patternIds},
      {"singleXls", &singleXls.patternIds},
      {"csi", &csi.patternIds},
      {"diTree", &diTree.patternIds},
      {"vmd", &vmd.patternIds},
      {"cgs", &cgsPatterns},
      {"prp", &prpPatterns}};
  // Initialized once, on the first call; C++11 makes concurrent first calls wait for that single
  // initialization.
  static const std::vector<NamedPatternIds> kLists = [] {
    std::vector<NamedPatternIds> lists;
    // Keeps only non-empty lists, in table order. For example, xml, viz, the png rows, pdf, csv
    // and prp drop out, while nao and promptNao both stay although they share kNaoPatterns.
    std::copy_if(std::begin(kEveryList), std::end(kEveryList), std::back_inserter(lists),
                 [](const NamedPatternIds& list) { return list.ids->size() != 0; });
    return lists;
  }();
  // A reference to the static vector, valid for the rest of the program.
  return kLists;
}
