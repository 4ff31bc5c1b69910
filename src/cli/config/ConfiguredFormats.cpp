#include "cli/config/ConfiguredFormats.h"

#include <functional>
#include <memory>

#include "cli/config/EngineRules.h"
#include "cli/config/FileEngineFactory.h"
#include "mxdiff/compare/MxDiffFloatComparison.h"
#include "mxdiff/engines/MxDiffByteIdentityFileEngine.h"
#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"
#include "mxdiff/engines/MxDiffNumbersFileEngine.h"
#include "mxdiff/engines/MxDiffOwnedEngineDefinition.h"
#include "mxdiff/engines/MxDiffScriptFileEngine.h"
#include "mxdiff/engines/MxDiffVmdFileEngine.h"
#include "mxdiff/engines/MxDiffXmlTextFileEngine.h"

namespace mxcli {
namespace {

using Comparison = FormatSetting::Comparison;

MxDiffVmdTolerances vmdTolerances(const ToleranceSetting& setting) {
  MxDiffVmdTolerances tolerances;
  if (setting.vmdVirtualObjects) tolerances.virtualObjects = *setting.vmdVirtualObjects;
  if (setting.vmdPageOuts) tolerances.pageOuts = *setting.vmdPageOuts;
  return tolerances;
}

/// `finish` for engines that take the VMD tolerances: sets `tolerances` on every VMD engine.
std::function<void(BuiltEngine&)> settingVmdTolerances(const MxDiffVmdTolerances& tolerances) {
  return [tolerances](BuiltEngine& built) {
    if (built.vmdEngine) built.vmdEngine->setTolerances(tolerances);
  };
}

/// The factory of an engine of class `Engine` that compares the files of
/// `definition`, which the factory keeps; `arguments` follow the definition.
template <class Engine, class... Arguments>
EngineFactory definedEngine(std::shared_ptr<const MxDiffOwnedEngineDefinition> definition,
                            Arguments... arguments) {
  return [definition = std::move(definition), arguments...](const EngineSettings& settings) {
    return makeFileEngine<Engine>(settings, settings.subFolder.c_str(), definition->definition(),
                                  arguments...);
  };
}

/// The row of a format of the user's own. Its engines refer to the definition
/// and the setting, which the factory keeps and the configuration holds.
FormatRow userRow(const FormatSetting& format, std::size_t index, const ToleranceSetting& tolerances) {
  const std::string mastersFolderText = format.mastersFolder.empty() ? "/" : "/" + format.mastersFolder + "/";
  const auto definition = std::make_shared<const MxDiffOwnedEngineDefinition>(
      format.outputFolderType, mastersFolderText, format.filePattern, MxDiffEngineDefinition::ON_DISK,
      format.comparison == Comparison::XmlSchema ? format.schemaNamespace + " " + format.schemaPath
                                                 : std::string());
  const int significantDigits = format.significantDigits.value_or(
      tolerances.significantDigits.value_or(MxDiffFloatComparison::kDefaultSignificantDigits));
  FormatRow row{format.name, static_cast<MxOutputFormat>(MX_OUTPUT_USER_DEFINED + index), {}, {}};
  switch (format.comparison) {
    case Comparison::Text:
      row.engineClass = "MxDiffDefinedTextFileEngine";
      row.makeEngine = definedEngine<MxDiffDefinedTextFileEngine>(definition);
      break;
    case Comparison::Bytes:
      row.engineClass = "MxDiffByteIdentityFileEngine";
      row.makeEngine = definedEngine<MxDiffByteIdentityFileEngine>(definition);
      break;
    case Comparison::XmlWellFormed:
    case Comparison::XmlSchema:
      row.engineClass = "MxDiffXmlTextFileEngine";
      row.makeEngine = definedEngine<MxDiffXmlTextFileEngine>(definition, format.name.c_str());
      break;
    case Comparison::Numbers:
      row.engineClass = "MxDiffNumbersFileEngine";
      row.makeEngine = definedEngine<MxDiffNumbersFileEngine>(definition, significantDigits);
      break;
    case Comparison::Script:
      row.engineClass = "MxDiffScriptFileEngine";
      row.makeEngine = definedEngine<MxDiffScriptFileEngine>(definition, format.script);
      if (format.serve) row.makeEngine = row.makeEngine.then(servingScript);
      break;
    case Comparison::Vmd:
      row.engineClass = "MxDiffVmdFileEngine";
      row.makeEngine = definedEngine<MxDiffVmdFileEngine>(definition)
                           .then(settingVmdTolerances(vmdTolerances(tolerances)));
      break;
  }
  if (!format.builtInRules.empty() && row.makeEngine.holdsCleansingRules()) {
    row.makeEngine = row.makeEngine.then([&format](BuiltEngine& built) {
      for (const std::string& rule : format.builtInRules)
        built.rules->addCatalogueRule(*builtInRuleNamed(rule));
    });
  }
  return row;
}

}  // namespace

FormatCatalogue configuredFormats(const FormatCatalogue& builtIn, const Configuration& configuration) {
  std::vector<FormatRow> rows = builtIn.rows();
  const ToleranceSetting& tolerances = configuration.tolerances;
  if (tolerances.vmdVirtualObjects || tolerances.vmdPageOuts) {
    for (FormatRow& row : rows)
      row.makeEngine = row.makeEngine.then(settingVmdTolerances(vmdTolerances(tolerances)));
  }
  for (std::size_t index = 0; index < configuration.userFormats.size(); ++index)
    rows.push_back(userRow(configuration.userFormats[index], index, tolerances));
  return withUserRules(FormatCatalogue(std::move(rows)), configuration);
}

}  // namespace mxcli
