#include "cli/config/ConfiguredFormats.h"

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
  const MxDiffVmdTolerances vmd = vmdTolerances(tolerances);
  EngineFactory factory;
  std::string engineClass;
  switch (format.comparison) {
    case Comparison::Text:
      engineClass = "MxDiffDefinedTextFileEngine";
      factory = [definition](const EngineSettings& settings) {
        return makeFileEngine<MxDiffDefinedTextFileEngine>(settings, settings.subFolder.c_str(),
                                                           definition->definition());
      };
      break;
    case Comparison::Bytes:
      engineClass = "MxDiffByteIdentityFileEngine";
      factory = [definition](const EngineSettings& settings) {
        return makeFileEngine<MxDiffByteIdentityFileEngine>(settings, settings.subFolder.c_str(),
                                                            definition->definition());
      };
      break;
    case Comparison::XmlWellFormed:
    case Comparison::XmlSchema:
      engineClass = "MxDiffXmlTextFileEngine";
      factory = [definition, &format](const EngineSettings& settings) {
        return makeFileEngine<MxDiffXmlTextFileEngine>(settings, settings.subFolder.c_str(),
                                                       definition->definition(), format.name.c_str());
      };
      break;
    case Comparison::Numbers:
      engineClass = "MxDiffNumbersFileEngine";
      factory = [definition, significantDigits](const EngineSettings& settings) {
        return makeFileEngine<MxDiffNumbersFileEngine>(settings, settings.subFolder.c_str(),
                                                       definition->definition(), significantDigits);
      };
      break;
    case Comparison::Script:
      engineClass = "MxDiffScriptFileEngine";
      factory = [definition, &format](const EngineSettings& settings) {
        return makeFileEngine<MxDiffScriptFileEngine>(settings, settings.subFolder.c_str(),
                                                      definition->definition(), format.script);
      };
      break;
    case Comparison::Vmd:
      engineClass = "MxDiffVmdFileEngine";
      factory = [definition, vmd](const EngineSettings& settings) {
        BuiltEngine built = makeFileEngine<MxDiffVmdFileEngine>(settings, settings.subFolder.c_str(),
                                                                definition->definition());
        static_cast<MxDiffVmdFileEngine&>(*built.engine).setTolerances(vmd);
        return built;
      };
      break;
  }
  if (!format.builtInRules.empty()) {
    factory = [makeEngine = std::move(factory), &format](const EngineSettings& settings) {
      BuiltEngine built = makeEngine(settings);
      for (const std::string& rule : format.builtInRules)
        addBuiltInRule(*built.engine, *builtInRuleNamed(rule));
      return built;
    };
  }
  return {format.name, static_cast<MxOutputFormat>(MX_OUTPUT_USER_DEFINED + index), engineClass,
          std::move(factory)};
}

/// `row` with the VMD tolerances set on its engine, when that is a VMD engine.
void withVmdTolerances(FormatRow& row, const MxDiffVmdTolerances& tolerances) {
  row.makeEngine = [makeEngine = row.makeEngine, tolerances](const EngineSettings& settings) {
    BuiltEngine built = makeEngine(settings);
    if (auto* vmd = dynamic_cast<MxDiffVmdFileEngine*>(built.engine.get())) vmd->setTolerances(tolerances);
    return built;
  };
}

}  // namespace

FormatCatalogue configuredFormats(const FormatCatalogue& builtIn, const Configuration& configuration) {
  std::vector<FormatRow> rows = builtIn.rows();
  const ToleranceSetting& tolerances = configuration.tolerances;
  if (tolerances.vmdVirtualObjects || tolerances.vmdPageOuts) {
    for (FormatRow& row : rows) withVmdTolerances(row, vmdTolerances(tolerances));
  }
  for (std::size_t index = 0; index < configuration.userFormats.size(); ++index)
    rows.push_back(userRow(configuration.userFormats[index], index, tolerances));
  return withUserRules(FormatCatalogue(std::move(rows)), configuration);
}

}  // namespace mxcli
