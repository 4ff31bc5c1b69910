// The formats of the mxdiff command: one row per format users can select,
// with the name they type, the registry key, the engine class and its factory.
// Rows are verified and listed in this order.
#include <map>
#include <string>

#include "cli/config/FileEngineFactory.h"
#include "cli/config/FormatCatalogue.h"
#include "mxdiff/mxdiff.h"

namespace mxcli {
namespace {

/// How each built-in engine class compares, by the name the configuration
/// file gives that comparison; the others compare cleansed texts.
std::string builtInComparisonOf(const std::string& engineClass) {
  static const std::map<std::string, std::string> comparisons = {
      {"MxDiffHtmlPngFileEngine", "bytes"},
      {"MxDiffXhtmlPngFileEngine", "bytes"},
      {"MxDiffRawXmlPngFileEngine", "bytes"},
      {"MxDiffLayoutDataXmlPngFileEngine", "bytes"},
      {"MxDiffPagedLayoutDataXmlPngFileEngine", "bytes"},
      {"MxDiffCsvFileEngine", "bytes"},
      {"MxDiffJsonFileEngine", "bytes"},
      {"MxDiffLayoutDataXmlFileEngine", "xml-schema"},
      {"MxDiffCtxMetadataXmlFileEngine", "xml-well-formed"},
      {"MxDiffAuthoredDThroughTargetsXmlFileEngine", "xml-well-formed"},
      {"MxDiffPdfFileEngine", "script"},
      {"MxDiffXlsxFileEngine", "script"},
      {"MxDiffVmdFileEngine", "vmd"},
  };
  // A single map lookup. Only an exact spelling of the class name matches; any other string falls
  // through to "text".
  const auto found = comparisons.find(engineClass);
  return found == comparisons.end() ? "text" : found->second;
}

// Takes the rows by value and overwrites every row's comparison from its engineClass string. A
// comparison written into the row literals below would be replaced. The rows keep their order.
std::vector<FormatRow> withBuiltInComparisons(std::vector<FormatRow> rows) {
  for (FormatRow& row : rows) row.comparison = builtInComparisonOf(row.engineClass);
  return rows;
}

}  // namespace

// Each row holds, in order: the name users type, the MX_OUTPUT_* registry key, the engine class as
// a string, and a factory taking EngineSettings. The string is not checked against the factory's
// template argument. It is only what builtInComparisonOf looks up, so it has to match the map's
// spelling for the comparison to be found.
std::vector<FormatRow> standardFormatRows() {
  // The xlsx and pdf rows chain servingScript onto their engine with then(). They are also the
  // only rows whose classes the map gives "script".
  return withBuiltInComparisons({
      {"html", MX_OUTPUT_HTML, "MxDiffHtmlFileEngine", subFolderEngine<MxDiffHtmlFileEngine>()},
      {"html-png", MX_OUTPUT_HTML_PNG, "MxDiffHtmlPngFileEngine", subFolderEngine<MxDiffHtmlPngFileEngine>()},
      {"xhtml", MX_OUTPUT_XHTML, "MxDiffXhtmlFileEngine", subFolderEngine<MxDiffXhtmlFileEngine>()},
      {"xhtml-png", MX_OUTPUT_XHTML_PNG, "MxDiffXhtmlPngFileEngine",
       subFolderEngine<MxDiffXhtmlPngFileEngine>()},
      {"xml", MX_OUTPUT_XML, "MxDiffXmlFileEngine", subFolderEngine<MxDiffXmlFileEngine>()},
      {"raw-xml", MX_OUTPUT_RAW_XML, "MxDiffRawXmlFileEngine", subFolderEngine<MxDiffRawXmlFileEngine>()},
      {"raw-xml-png", MX_OUTPUT_RAW_XML_PNG, "MxDiffRawXmlPngFileEngine",
       subFolderEngine<MxDiffRawXmlPngFileEngine>()},
      {"layout-data", MX_OUTPUT_LAYOUT_DATA_XML, "MxDiffLayoutDataXmlFileEngine",
       subFolderEngine<MxDiffLayoutDataXmlFileEngine>()},
      {"layout-data-png", MX_OUTPUT_LAYOUT_DATA_XML_PNG, "MxDiffLayoutDataXmlPngFileEngine",
       subFolderEngine<MxDiffLayoutDataXmlPngFileEngine>()},
      {"paged-layout-data", MX_OUTPUT_PAGED_LAYOUT_DATA_XML, "MxDiffPagedLayoutDataXmlFileEngine",
       subFolderEngine<MxDiffPagedLayoutDataXmlFileEngine>()},
      {"paged-layout-data-png", MX_OUTPUT_PAGED_LAYOUT_DATA_XML_PNG, "MxDiffPagedLayoutDataXmlPngFileEngine",
       subFolderEngine<MxDiffPagedLayoutDataXmlPngFileEngine>()},
      {"viz", MX_OUTPUT_VIZ, "MxDiffVizFileEngine", subFolderEngine<MxDiffVizFileEngine>()},
      {"ctx-metadata", MX_OUTPUT_CTX_METADATA, "MxDiffCtxMetadataXmlFileEngine",
       subFolderEngine<MxDiffCtxMetadataXmlFileEngine>()},
      {"drill-through-targets", MX_OUTPUT_AUTHORED_DTHROUGH_TARGETS,
       "MxDiffAuthoredDThroughTargetsXmlFileEngine",
       subFolderEngine<MxDiffAuthoredDThroughTargetsXmlFileEngine>()},
      {"drilled-report-spec", MX_OUTPUT_DRILLED_REPORT_SPEC, "MxDiffDrilledReportSpecEngine",
       subFolderEngine<MxDiffDrilledReportSpecEngine>()},
      {"ref-query-items", MX_OUTPUT_REF_QUERY_ITEMS, "MxDiffRefQueryItemEngine",
       subFolderEngine<MxDiffRefQueryItemEngine>()},
      {"drill-up-down-state", MX_OUTPUT_DRILL_UP_DOWN_STATE, "MxDiffDrillUpDownStateEngine",
       subFolderEngine<MxDiffDrillUpDownStateEngine>()},
      {"mht", MX_OUTPUT_MHT, "MxDiffMhtFileEngine", subFolderEngine<MxDiffMhtFileEngine>()},
      {"ra", MX_OUTPUT_RA, "MxDiffRaFileEngine", subFolderEngine<MxDiffRaFileEngine>()},
      {"xls", MX_OUTPUT_XLS, "MxDiffXlsFileEngine", subFolderEngine<MxDiffXlsFileEngine>()},
      {"xlwa", MX_OUTPUT_XLWA, "MxDiffXlwaFileEngine", subFolderEngine<MxDiffXlwaFileEngine>()},
      {"single-xls", MX_OUTPUT_SINGLE_XLS, "MxDiffSingleXlsFileEngine",
       subFolderEngine<MxDiffSingleXlsFileEngine>()},
      {"xlsx", MX_OUTPUT_XLSX, "MxDiffXlsxFileEngine",
       subFolderEngine<MxDiffXlsxFileEngine>().then(servingScript)},
      {"pdf", MX_OUTPUT_PDF, "MxDiffPdfFileEngine",
       subFolderEngine<MxDiffPdfFileEngine>().then(servingScript)},
      {"csv", MX_OUTPUT_CSV, "MxDiffCsvFileEngine", subFolderEngine<MxDiffCsvFileEngine>()},
      {"json", MX_OUTPUT_JSON, "MxDiffJsonFileEngine", subFolderEngine<MxDiffJsonFileEngine>()},
      {"nao", MX_OUTPUT_NAO, "MxDiffNaoFileEngine", subFolderEngine<MxDiffNaoFileEngine>()},
      {"prompt-nao", MX_OUTPUT_PROMPT_NAO, "MxDiffPnaoFileEngine", subFolderEngine<MxDiffPnaoFileEngine>()},
      {"cgs", MX_OUTPUT_CGS, "MxDiffCgsFileEngine",
       [](const EngineSettings& settings) {
         // The cgs engine takes three settings beyond the sub folder: the output directory type
         // name, the master sub directory and the file-name suffix. That is why it is built here
         // rather than through subFolderEngine. All four values are passed as C strings taken from
         // `settings`.
         return makeFileEngine<MxDiffCgsFileEngine>(
             settings, settings.subFolder.c_str(), settings.cgsOutputDirectoryTypeName.c_str(),
             settings.cgsMasterSubDirectory.c_str(), settings.cgsFileNameSuffix.c_str());
       }},
      {"prp", MX_OUTPUT_PRP, "MxDiffPrpFileEngine",
       [](const EngineSettings& settings) {
         // Like cgs, prp needs its own output directory type name and master sub directory, but
         // takes no file-name suffix.
         return makeFileEngine<MxDiffPrpFileEngine>(settings, settings.subFolder.c_str(),
                                                    settings.prpOutputDirectoryTypeName.c_str(),
                                                    settings.prpMasterSubDirectory.c_str());
       }},
      {"csi", MX_OUTPUT_CSI, "MxDiffCsiFileEngine", subFolderEngine<MxDiffCsiFileEngine>()},
      {"di", MX_OUTPUT_DI, "MxDiffDiTreeFileEngine", subFolderEngine<MxDiffDiTreeFileEngine>()},
      {"vmd", MX_OUTPUT_VMD, "MxDiffVmdFileEngine", subFolderEngine<MxDiffVmdFileEngine>()},
  });
}

}  // namespace mxcli
