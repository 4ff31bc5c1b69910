// The formats of the verifier, named as the mxdiff command names them, each
// with its engine built with no sub-folder and the default folder names.
#include "mxdiff/facade/FacadeFormats.h"

#include <type_traits>

#include "mxdiff/engines/MxDiffAuthoredDThroughTargetsXmlFileEngine.h"
#include "mxdiff/engines/MxDiffCgsFileEngine.h"
#include "mxdiff/engines/MxDiffCsiFileEngine.h"
#include "mxdiff/engines/MxDiffCsvFileEngine.h"
#include "mxdiff/engines/MxDiffCtxMetadataXmlFileEngine.h"
#include "mxdiff/engines/MxDiffDiTreeFileEngine.h"
#include "mxdiff/engines/MxDiffDrillUpDownStateEngine.h"
#include "mxdiff/engines/MxDiffDrilledReportSpecEngine.h"
#include "mxdiff/engines/MxDiffEngineDefinitions.h"
#include "mxdiff/engines/MxDiffHtmlFileEngine.h"
#include "mxdiff/engines/MxDiffHtmlPngFileEngine.h"
#include "mxdiff/engines/MxDiffJsonFileEngine.h"
#include "mxdiff/engines/MxDiffLayoutDataXmlFileEngine.h"
#include "mxdiff/engines/MxDiffLayoutDataXmlPngFileEngine.h"
#include "mxdiff/engines/MxDiffMhtFileEngine.h"
#include "mxdiff/engines/MxDiffNaoFileEngine.h"
#include "mxdiff/engines/MxDiffPagedLayoutDataXmlFileEngine.h"
#include "mxdiff/engines/MxDiffPagedLayoutDataXmlPngFileEngine.h"
#include "mxdiff/engines/MxDiffPdfFileEngine.h"
#include "mxdiff/engines/MxDiffPnaoFileEngine.h"
#include "mxdiff/engines/MxDiffPrpFileEngine.h"
#include "mxdiff/engines/MxDiffRaFileEngine.h"
#include "mxdiff/engines/MxDiffRawXmlFileEngine.h"
#include "mxdiff/engines/MxDiffRawXmlPngFileEngine.h"
#include "mxdiff/engines/MxDiffRefQueryItemEngine.h"
#include "mxdiff/engines/MxDiffSingleXlsFileEngine.h"
#include "mxdiff/engines/MxDiffVizFileEngine.h"
#include "mxdiff/engines/MxDiffVmdFileEngine.h"
#include "mxdiff/engines/MxDiffXhtmlFileEngine.h"
#include "mxdiff/engines/MxDiffXhtmlPngFileEngine.h"
#include "mxdiff/engines/MxDiffXlsFileEngine.h"
#include "mxdiff/engines/MxDiffXlsxFileEngine.h"
#include "mxdiff/engines/MxDiffXlwaFileEngine.h"
#include "mxdiff/engines/MxDiffXmlFileEngine.h"

namespace mxdiff::facade {
namespace {

using D = MxDiffEngineDefinitions;

// Builds an Engine from the given arguments. When the class derives from
// MxDiffCleansingRuleHolder, it also records the engine as the row's rule holder; other engines
// leave rules untouched.
template <class Engine, class... Arguments>
BuiltEngine build(Arguments... arguments) {
  auto engine = std::make_unique<Engine>(arguments...);
  BuiltEngine built;
  // The check is resolved at compile time, so engines without the base never need the conversion.
  // rules takes the raw pointer before engine is moved into built, and the pointer stays valid as
  // long as built owns the engine.
  if constexpr (std::is_base_of_v<MxDiffCleansingRuleHolder, Engine>) built.rules = engine.get();
  built.engine = std::move(engine);
  return built;
}

template <class Engine>
BuiltEngine make() {
  // The cast makes Arguments deduce as const char*, so every engine built by make receives a null
  // sub-folder of that type, with the default folder names.
  return build<Engine>(static_cast<const char*>(nullptr));
}

// This engine and the PRP engine are built with their own explicit constructor arguments rather
// than a null sub-folder. Their rows below mark them as comparing in memory without consulting a
// definition row.
BuiltEngine makeCgs() { return build<MxDiffCgsFileEngine>("", "v5DebugCGS", "", ""); }

BuiltEngine makePrp() { return build<MxDiffPrpFileEngine>("", "v5DebugPRP", ""); }

// Whether a row's engine compares an output held in memory; those that check
// XML also parse it from there only when their row says so.
constexpr bool inMemory(const MxDiffEngineDefinition& row) {
  // Only IN_MEMORY_OR_ON_DISK counts; any other actualOutput value gives false.
  return row.actualOutput == MxDiffEngineDefinition::IN_MEMORY_OR_ON_DISK;
}
constexpr bool parsedInMemory(const MxDiffEngineDefinition& row) {
  // Both fields must allow memory. A row that compares in memory but parses its file on disk gives
  // false, so that format is listed as not working in memory.
  return inMemory(row) && row.parsedOutput == MxDiffEngineDefinition::IN_MEMORY_OR_ON_DISK;
}

}  // namespace

const std::vector<FormatRow>& formatRows() {
  // A function-local static, built once on the first call and shared by all later calls. Each row
  // pairs the command's format name with whether its engine works on in-memory output, and with
  // the function that builds a fresh engine. layout-data, ctx-metadata and drill-through-targets
  // use parsedInMemory, and the other rows use inMemory, except cgs and prp, which are fixed to
  // true.
  static const std::vector<FormatRow> rows = {
      {"html", inMemory(D::html), make<MxDiffHtmlFileEngine>},
      {"html-png", inMemory(D::htmlPng), make<MxDiffHtmlPngFileEngine>},
      {"xhtml", inMemory(D::xhtml), make<MxDiffXhtmlFileEngine>},
      {"xhtml-png", inMemory(D::xhtmlPng), make<MxDiffXhtmlPngFileEngine>},
      {"xml", inMemory(D::xml), make<MxDiffXmlFileEngine>},
      {"raw-xml", inMemory(D::rawXml), make<MxDiffRawXmlFileEngine>},
      {"raw-xml-png", inMemory(D::rawXmlPng), make<MxDiffRawXmlPngFileEngine>},
      {"layout-data", parsedInMemory(D::layoutDataXml), make<MxDiffLayoutDataXmlFileEngine>},
      {"layout-data-png", inMemory(D::layoutDataXmlPng), make<MxDiffLayoutDataXmlPngFileEngine>},
      {"paged-layout-data", inMemory(D::pagedLayoutDataXml), make<MxDiffPagedLayoutDataXmlFileEngine>},
      {"paged-layout-data-png", inMemory(D::pagedLayoutDataXmlPng),
       make<MxDiffPagedLayoutDataXmlPngFileEngine>},
      {"viz", inMemory(D::viz), make<MxDiffVizFileEngine>},
      {"ctx-metadata", parsedInMemory(D::ctxMetadata), make<MxDiffCtxMetadataXmlFileEngine>},
      {"drill-through-targets", parsedInMemory(D::authoredDThroughTargets),
       make<MxDiffAuthoredDThroughTargetsXmlFileEngine>},
      {"drilled-report-spec", inMemory(D::drilledReportSpec), make<MxDiffDrilledReportSpecEngine>},
      {"ref-query-items", inMemory(D::refQueryItem), make<MxDiffRefQueryItemEngine>},
      {"drill-up-down-state", inMemory(D::drillUpDownState), make<MxDiffDrillUpDownStateEngine>},
      {"mht", inMemory(D::mht), make<MxDiffMhtFileEngine>},
      {"ra", inMemory(D::ra), make<MxDiffRaFileEngine>},
      {"xls", inMemory(D::xls), make<MxDiffXlsFileEngine>},
      {"xlwa", inMemory(D::xlwa), make<MxDiffXlwaFileEngine>},
      {"single-xls", inMemory(D::singleXls), make<MxDiffSingleXlsFileEngine>},
      {"xlsx", inMemory(D::xlsx), make<MxDiffXlsxFileEngine>},
      {"pdf", inMemory(D::pdf), make<MxDiffPdfFileEngine>},
      {"csv", inMemory(D::csv), make<MxDiffCsvFileEngine>},
      {"json", inMemory(D::json), make<MxDiffJsonFileEngine>},
      {"nao", inMemory(D::nao), make<MxDiffNaoFileEngine>},
      {"prompt-nao", inMemory(D::promptNao), make<MxDiffPnaoFileEngine>},
      {"cgs", true, makeCgs},
      {"prp", true, makePrp},
      {"csi", inMemory(D::csi), make<MxDiffCsiFileEngine>},
      {"di", inMemory(D::diTree), make<MxDiffDiTreeFileEngine>},
      {"vmd", inMemory(D::vmd), make<MxDiffVmdFileEngine>},
  };
  return rows;
}

const FormatRow* formatNamed(std::string_view name) {
  // A linear search in table order: the first row whose name equals name exactly wins.
  for (const FormatRow& row : formatRows()) {
    if (name == row.name) return &row;
  }
  // Unknown names, including an empty one, give null.
  return nullptr;
}

}  // namespace mxdiff::facade
