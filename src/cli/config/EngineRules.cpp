/*
 * Links the engines' cleansing rules to rule names and to the configuration. Built-in rules are
 * found by walking the pattern enum from 0 to m_numPatternsInArray and comparing getName exactly.
 * withUserRules gathers, for each row, every configured rule that names it, and chains a step that
 * adds them to each engine built.
 */
#include "cli/config/EngineRules.h"

#include "cli/base/StartupError.h"
#include "mxdiff/engines/MxDiffCleansingRuleHolder.h"

namespace mxcli {

const MxDiffNormalizationPatternList* cleansingRulesOf(const BuiltEngine& built) {
  // Returns null when the engine holds no cleansing rules.
  return built.rules ? &built.rules->getCleansingPatterns() : nullptr;
}

std::optional<MxDiffNormalizationPatterns::MxNormalizationPatternsEnum> builtInRuleNamed(
    const std::string& name) {
  // This is a linear, case-sensitive search, and the first id whose name matches wins.
  for (unsigned int id = 0; id < MxDiffNormalizationPatterns::m_numPatternsInArray; ++id) {
    const auto rule = static_cast<MxDiffNormalizationPatterns::MxNormalizationPatternsEnum>(id);
    if (name == MxDiffNormalizationPatterns::getName(rule)) return rule;
  }
  return std::nullopt;
}

std::vector<std::string> builtInRuleNames() {
  std::vector<std::string> names;
  for (unsigned int id = 0; id < MxDiffNormalizationPatterns::m_numPatternsInArray; ++id)
    names.emplace_back(MxDiffNormalizationPatterns::getName(
        static_cast<MxDiffNormalizationPatterns::MxNormalizationPatternsEnum>(id)));
  return names;
}

FormatCatalogue withUserRules(const FormatCatalogue& catalogue, const Configuration& configuration) {
  std::vector<FormatRow> rows = catalogue.rows();
  for (FormatRow& row : rows) {
    // Rules are kept in configuration order. Row names are matched exactly, and a rule that lists
    // a format twice is added twice.
    std::vector<const RuleSetting*> rules;
    for (const RuleSetting& rule : configuration.rules) {
      for (const std::string& format : rule.formats) {
        if (format == row.name) rules.push_back(&rule);
      }
    }
    if (rules.empty()) continue;
    // The check uses the factory's compile-time flag, so the error comes before any engine is
    // built. Only the first rule's place is reported.
    if (!row.makeEngine.holdsCleansingRules()) {
      throw setupError(rules.front()->place.describe("rule '" + rules.front()->name + "' names format '" +
                                                     row.name + "', which does not cleanse texts"));
    }
    // The closure keeps pointers into configuration.rules. Every build makes new pattern objects,
    // so engines never share them.
    row.makeEngine = row.makeEngine.then([rules](BuiltEngine& built) {
      for (const RuleSetting* rule : rules) {
        built.rules->addRule(std::make_unique<MxDiffNormalizationPattern>(
            rule->pattern.c_str(), rule->replacement.c_str(), rule->name, MxDiffMatchLimits::forUserRules()));
      }
    });
  }
  return FormatCatalogue(std::move(rows));
}

}  // namespace mxcli
