/*
 * Builds the formats of a run from the built-in catalogue and the configuration. configuredFormats
 * copies the built-in rows and, when a VMD tolerance is set, wraps every factory with a step that
 * sets it. It then adds a row for each format of the user's own, or replaces the row of a built-in
 * format given another comparison. configuredRow picks the engine class from the comparison and
 * binds its settings into a factory through definedEngine. EngineFactory::then layers finishing
 * steps on top, and withUserRules adds the last one, so user rules are added after any built-in
 * rules named by a format.
 */
#include "cli/config/ConfiguredFormats.h"

#include <functional>
#include <memory>

#include "cli/config/BuiltInDefinitions.h"
#include "cli/config/EngineRules.h"
#include "cli/config/FileEngineFactory.h"
#include "mxdiff/compare/MxDiffFloatComparison.h"
#include "mxdiff/engines/MxDiffByteIdentityFileEngine.h"
#include "mxdiff/engines/MxDiffCsvCellsFileEngine.h"
#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"
#include "mxdiff/engines/MxDiffJsonValuesFileEngine.h"
#include "mxdiff/engines/MxDiffNumbersFileEngine.h"
#include "mxdiff/engines/MxDiffOwnedEngineDefinition.h"
#include "mxdiff/engines/MxDiffPixelsFileEngine.h"
#include "mxdiff/engines/MxDiffScriptFileEngine.h"
#include "mxdiff/engines/MxDiffVmdFileEngine.h"
#include "mxdiff/engines/MxDiffXmlTextFileEngine.h"

namespace mxcli {
namespace {

using Comparison = FormatSetting::Comparison;

// Starts from the defaults of MxDiffVmdTolerances and overrides only the fields the configuration
// gives, so an unset tolerance keeps its default.
MxDiffVmdTolerances vmdTolerances(const ToleranceSetting& setting) {
  MxDiffVmdTolerances tolerances;
  if (setting.vmdVirtualObjects) tolerances.virtualObjects = *setting.vmdVirtualObjects;
  if (setting.vmdPageOuts) tolerances.pageOuts = *setting.vmdPageOuts;
  return tolerances;
}

/// `finish` for engines that take the VMD tolerances: sets `tolerances` on every VMD engine.
std::function<void(BuiltEngine&)> settingVmdTolerances(const MxDiffVmdTolerances& tolerances) {
  // The tolerances are captured by value, so the closure does not depend on the caller's object.
  // Engines whose vmdEngine is null pass through unchanged, which is why configuredFormats can
  // wrap every row with this step.
  return [tolerances](BuiltEngine& built) {
    if (built.vmdEngine) built.vmdEngine->setTolerances(tolerances);
  };
}

/// The factory of an engine of class `Engine` that compares the files of
/// `definition`, which the factory keeps; `arguments` follow the definition.
template <class Engine, class... Arguments>
EngineFactory definedEngine(std::shared_ptr<const MxDiffOwnedEngineDefinition> definition,
                            Arguments... arguments) {
  // Every engine the factory builds shares the one captured definition. The extra arguments are
  // copied into the closure, and a pointer argument such as a c_str() keeps pointing into the
  // string it came from.
  return [definition = std::move(definition), arguments...](const EngineSettings& settings) {
    return makeFileEngine<Engine>(settings, settings.subFolder.c_str(), definition->definition(),
                                  arguments...);
  };
}

// Only the limits the format gives override the defaults. The share text, such as "0.1%", has
// already been accepted by shareOf in the reader.
MxDiffPixelSettings pixelSettingsOf(const FormatSetting& format) {
  MxDiffPixelSettings settings;
  if (format.channelTolerance) settings.channelTolerance = *format.channelTolerance;
  if (format.maxDifferingPixels) settings.maxDifferingPixels = *format.maxDifferingPixels;
  if (format.maxDifferingShare) settings.maxDifferingShare = shareOf(*format.maxDifferingShare);
  return settings;
}

// significantDigits arrives already resolved by configuredRow. The redactions were checked one by
// one while the file was read.
MxDiffJsonSettings jsonSettingsOf(const FormatSetting& format, int significantDigits) {
  MxDiffJsonSettings settings;
  settings.significantDigits = significantDigits;
  settings.redactions = format.redact;
  return settings;
}

// Column names can be present only when header was true, because the reader enforces that. Column
// numbers are copied as the file gave them.
MxDiffCsvSettings csvSettingsOf(const FormatSetting& format, int significantDigits) {
  MxDiffCsvSettings settings;
  settings.header = format.header;
  settings.ignoredColumnNames = format.ignoredColumnNames;
  settings.ignoredColumnNumbers = format.ignoredColumnNumbers;
  settings.significantDigits = significantDigits;
  return settings;
}

/// The definition of a format of the user's own, from its folders; of a
/// built-in format given another comparison, a copy of its row's.
std::shared_ptr<const MxDiffOwnedEngineDefinition> definitionOf(const FormatSetting& format) {
  // builtInDefinition is dereferenced without a check because checkReplacement rejects any
  // built-in name that has no definition. The folders, pattern and output kind are copied from the
  // built-in row, so the engine finds the same files.
  if (format.replacesBuiltIn) {
    const MxDiffEngineDefinition& builtIn = *builtInDefinition(format.name);
    return std::make_shared<const MxDiffOwnedEngineDefinition>(builtIn.outputDirectoryTypeName,
                                                               builtIn.mastersFolderText, builtIn.filePattern,
                                                               builtIn.actualOutput);
  }
  // An empty masters-folder means the masters folder itself, giving "/"; "golden" gives
  // "/golden/".
  const std::string mastersFolderText = format.mastersFolder.empty() ? "/" : "/" + format.mastersFolder + "/";
  // For xml-schema, the last argument joins the namespace and the absolute schema path with one
  // space, which is why the reader rejects blanks in both. Every other comparison passes an empty
  // string.
  return std::make_shared<const MxDiffOwnedEngineDefinition>(
      format.outputFolderType, mastersFolderText, format.filePattern, MxDiffEngineDefinition::ON_DISK,
      format.comparison == Comparison::XmlSchema ? format.schemaNamespace + " " + format.schemaPath
                                                 : std::string());
}

/// The row of a format of the user's own, or of a built-in format given
/// another comparison. Its engines refer to the definition and the setting,
/// which the factory keeps and the configuration holds.
FormatRow configuredRow(const FormatSetting& format, MxOutputFormat key, const ToleranceSetting& tolerances) {
  const auto definition = definitionOf(format);
  // The format's own value wins, then the tolerance section's, then the comparison default. For
  // example, a format without the key and tolerances giving 6 resolves to 6.
  const int significantDigits = format.significantDigits.value_or(
      tolerances.significantDigits.value_or(MxDiffFloatComparison::kDefaultSignificantDigits));
  // engineClass and makeEngine stay empty until the switch fills them. The catalogue constructor
  // rejects a row whose factory is still empty.
  FormatRow row{format.name, key, {}, {}};
  row.comparison = nameOf(format.comparison);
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
      // Both XML comparisons use one engine class, and only the definition's schema text tells
      // them apart. format.name.c_str() points into the configuration, which must outlive the
      // engines.
      row.makeEngine = definedEngine<MxDiffXmlTextFileEngine>(definition, format.name.c_str());
      break;
    case Comparison::Numbers:
      row.engineClass = "MxDiffNumbersFileEngine";
      row.makeEngine = definedEngine<MxDiffNumbersFileEngine>(definition, significantDigits);
      break;
    case Comparison::Script:
      row.engineClass = "MxDiffScriptFileEngine";
      row.makeEngine = definedEngine<MxDiffScriptFileEngine>(definition, format.script);
      // servingScript runs after the engine is built and switches the script engine to one serving
      // process.
      if (format.serve) row.makeEngine = row.makeEngine.then(servingScript);
      break;
    case Comparison::Vmd:
      row.engineClass = "MxDiffVmdFileEngine";
      // Formats of the user's own with a VMD comparison always get the tolerances here, defaults
      // included, because configuredFormats wraps only the rows that existed before.
      row.makeEngine = definedEngine<MxDiffVmdFileEngine>(definition)
                           .then(settingVmdTolerances(vmdTolerances(tolerances)));
      break;
    case Comparison::Pixels:
      row.engineClass = "MxDiffPixelsFileEngine";
      row.makeEngine = definedEngine<MxDiffPixelsFileEngine>(definition, pixelSettingsOf(format));
      break;
    case Comparison::Json:
      row.engineClass = "MxDiffJsonValuesFileEngine";
      row.makeEngine =
          definedEngine<MxDiffJsonValuesFileEngine>(definition, jsonSettingsOf(format, significantDigits));
      break;
    case Comparison::Csv:
      row.engineClass = "MxDiffCsvCellsFileEngine";
      row.makeEngine =
          definedEngine<MxDiffCsvCellsFileEngine>(definition, csvSettingsOf(format, significantDigits));
      break;
  }
  // holdsCleansingRules is known from the engine class, so a format whose engine holds no rules
  // silently skips builtInRules. The lambda captures format by reference, so the configuration
  // must stay alive. builtInRuleNamed is dereferenced because the reader rejected unknown names.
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
  // Copies the rows together with their factories, so the built-in catalogue stays unchanged.
  std::vector<FormatRow> rows = builtIn.rows();
  const ToleranceSetting& tolerances = configuration.tolerances;
  // Built-in rows are wrapped only when a tolerance is set. Rows added or replaced after this loop
  // do not get the wrapping from here.
  if (tolerances.vmdVirtualObjects || tolerances.vmdPageOuts) {
    for (FormatRow& row : rows)
      row.makeEngine = row.makeEngine.then(settingVmdTolerances(vmdTolerances(tolerances)));
  }
  // Counts formats of the user's own so each gets the next registry key: the first gets
  // MX_OUTPUT_USER_DEFINED and the second gets MX_OUTPUT_USER_DEFINED + 1. The reader caps the
  // count at 256.
  std::size_t ownFormats = 0;
  for (const FormatSetting& format : configuration.userFormats) {
    if (!format.replacesBuiltIn) {
      rows.push_back(configuredRow(format, static_cast<MxOutputFormat>(MX_OUTPUT_USER_DEFINED + ownFormats++),
                                   tolerances));
      continue;
    }
    // A replaced row keeps its built-in registry key (row.format). It loses any wrapping added
    // above, but such replacements are limited to pixels, json and csv.
    for (FormatRow& row : rows) {
      if (row.name == format.name) row = configuredRow(format, row.format, tolerances);
    }
  }
  // User rules are added last so they follow every other rule. The FormatCatalogue constructor
  // checks the rows again for duplicate names and keys.
  return withUserRules(FormatCatalogue(std::move(rows)), configuration);
}

}  // namespace mxcli
