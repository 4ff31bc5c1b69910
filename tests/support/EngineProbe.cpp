/*
 * Builds a master and output file pair from an engine's glob, and lists every engine class as a
 * named factory. Each factory wraps its engine in ProbedEngine, which gives tests the engine's
 * glob, folders and patterns. A test walks everyEngine(), calls make with a subfolder to get a
 * probe, then uses pairFor to learn which master and output files to create.
 */
#include "support/EngineProbe.h"

EngineProbe::Pair EngineProbe::pairFor(const std::string& testName) const {
  std::string master = glob(testName);
  const std::string::size_type wildcard = master.find('*');
  // Only the first '*' is removed: the glob "masters/Orders*.nao" gives the master
  // "masters/Orders.nao". A glob without '*' is used unchanged.
  if (wildcard != std::string::npos) master.erase(wildcard, 1);
  // The output path is the output directory plus the master's last path component, slash included:
  // "/out" and "masters/Orders.nao" give "/out/Orders.nao". The master must contain a '/' for
  // rfind to find one.
  return {master, outputDirectory() + master.substr(master.rfind('/'))};
}

namespace {

template <class Engine, class... Settings>
EngineUnderTest entry(std::string name, Settings... settings) {
  return {std::move(name), [=](const char* subFolder) -> std::unique_ptr<EngineProbe> {
            return std::make_unique<ProbedEngine<Engine>>(subFolder, settings...);
          }};
}

}  // namespace

const std::vector<EngineUnderTest>& everyEngine() {
  // Built once, on the first call. The CGS and PRP engines appear twice, once with their optional
  // names and once with nullptr in their place.
  static const std::vector<EngineUnderTest> engines = {
      entry<MxDiffNaoFileEngine>("MxDiffNaoFileEngine"),
      entry<MxDiffPnaoFileEngine>("MxDiffPnaoFileEngine"),
      entry<MxDiffCgsFileEngine>("MxDiffCgsFileEngine", "v5DebugCGS", nullptr, nullptr),
      entry<MxDiffCgsFileEngine>("MxDiffCgsFileEngine(CGS, chart)", "v5DebugCGS", "CGS", "chart"),
      entry<MxDiffDrilledReportSpecEngine>("MxDiffDrilledReportSpecEngine"),
      entry<MxDiffRefQueryItemEngine>("MxDiffRefQueryItemEngine"),
      entry<MxDiffDrillUpDownStateEngine>("MxDiffDrillUpDownStateEngine"),
      entry<MxDiffPagedLayoutDataXmlFileEngine>("MxDiffPagedLayoutDataXmlFileEngine"),
      entry<MxDiffRawXmlFileEngine>("MxDiffRawXmlFileEngine"),
      entry<MxDiffMhtFileEngine>("MxDiffMhtFileEngine"),
      entry<MxDiffRaFileEngine>("MxDiffRaFileEngine"),
      entry<MxDiffHtmlFileEngine>("MxDiffHtmlFileEngine"),
      entry<MxDiffXhtmlFileEngine>("MxDiffXhtmlFileEngine"),
      entry<MxDiffXmlFileEngine>("MxDiffXmlFileEngine"),
      entry<MxDiffVizFileEngine>("MxDiffVizFileEngine"),
      entry<MxDiffXlsFileEngine>("MxDiffXlsFileEngine"),
      entry<MxDiffXlwaFileEngine>("MxDiffXlwaFileEngine"),
      entry<MxDiffPrpFileEngine>("MxDiffPrpFileEngine", "v5DebugPRP", nullptr),
      entry<MxDiffPrpFileEngine>("MxDiffPrpFileEngine(PRP)", "v5DebugPRP", "PRP"),
      entry<MxDiffLayoutDataXmlPngFileEngine>("MxDiffLayoutDataXmlPngFileEngine"),
      entry<MxDiffPagedLayoutDataXmlPngFileEngine>("MxDiffPagedLayoutDataXmlPngFileEngine"),
      entry<MxDiffRawXmlPngFileEngine>("MxDiffRawXmlPngFileEngine"),
      entry<MxDiffXhtmlPngFileEngine>("MxDiffXhtmlPngFileEngine"),
      entry<MxDiffHtmlPngFileEngine>("MxDiffHtmlPngFileEngine"),
      entry<MxDiffPdfFileEngine>("MxDiffPdfFileEngine"),
      entry<MxDiffXlsxFileEngine>("MxDiffXlsxFileEngine"),
      entry<MxDiffSingleXlsFileEngine>("MxDiffSingleXlsFileEngine"),
      entry<MxDiffCsvFileEngine>("MxDiffCsvFileEngine"),
      entry<MxDiffJsonFileEngine>("MxDiffJsonFileEngine"),
      entry<MxDiffCsiFileEngine>("MxDiffCsiFileEngine"),
      entry<MxDiffDiTreeFileEngine>("MxDiffDiTreeFileEngine"),
      entry<MxDiffVmdFileEngine>("MxDiffVmdFileEngine"),
  };
  // A static local, so the returned reference stays valid for the rest of the program.
  return engines;
}
