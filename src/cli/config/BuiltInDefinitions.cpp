/*
 * Maps a built-in format name, as the command line spells it, to its entry in
 * MxDiffEngineDefinitions, and gives null for any name the table does not hold.
 */
#include "cli/config/BuiltInDefinitions.h"

#include <map>

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

namespace mxcli {

const MxDiffEngineDefinition* builtInDefinition(const std::string& format) {
  using D = MxDiffEngineDefinitions;
  // Built once, on the first call, as a function-local static. Its values are addresses of static
  // definitions, so a returned pointer stays valid for the whole run and is never freed.
  static const std::map<std::string, const MxDiffEngineDefinition*> definitions = {
      {"html", &D::html},
      {"html-png", &D::htmlPng},
      {"xhtml", &D::xhtml},
      {"xhtml-png", &D::xhtmlPng},
      {"xml", &D::xml},
      {"raw-xml", &D::rawXml},
      {"raw-xml-png", &D::rawXmlPng},
      {"layout-data", &D::layoutDataXml},
      {"layout-data-png", &D::layoutDataXmlPng},
      {"paged-layout-data", &D::pagedLayoutDataXml},
      {"paged-layout-data-png", &D::pagedLayoutDataXmlPng},
      {"viz", &D::viz},
      {"ctx-metadata", &D::ctxMetadata},
      {"drill-through-targets", &D::authoredDThroughTargets},
      {"drilled-report-spec", &D::drilledReportSpec},
      {"ref-query-items", &D::refQueryItem},
      {"drill-up-down-state", &D::drillUpDownState},
      {"mht", &D::mht},
      {"ra", &D::ra},
      {"xls", &D::xls},
      {"xlwa", &D::xlwa},
      {"single-xls", &D::singleXls},
      {"xlsx", &D::xlsx},
      {"pdf", &D::pdf},
      {"csv", &D::csv},
      {"json", &D::json},
      {"nao", &D::nao},
      {"prompt-nao", &D::promptNao},
      {"csi", &D::csi},
      {"di", &D::diTree},
      {"vmd", &D::vmd},
  };
  // The match is exact and case-sensitive: "HTML" or "html " finds nothing and yields null.
  const auto found = definitions.find(format);
  return found == definitions.end() ? nullptr : found->second;
}

}  // namespace mxcli
