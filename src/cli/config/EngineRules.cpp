#include "cli/config/EngineRules.h"

#include "cli/base/StartupError.h"
#include "mxdiff/engines/MxDiffCleansedTextFileEngine.h"
#include "mxdiff/engines/MxDiffTextFileTypeEngine.h"

namespace mxcli {
namespace {

/// Calls `use` with the engine as the class that holds its cleansing rules,
/// and returns what it returns; `otherwise` when the engine has none.
template <class Engine, class Use, class Result>
Result withRuleHolder(Engine& engine, Use use, Result otherwise) {
  using TextEngine =
      std::conditional_t<std::is_const_v<Engine>, const MxDiffTextFileTypeEngine, MxDiffTextFileTypeEngine>;
  using CleansedEngine = std::conditional_t<std::is_const_v<Engine>, const MxDiffCleansedTextFileEngine,
                                            MxDiffCleansedTextFileEngine>;
  if (auto* text = dynamic_cast<TextEngine*>(&engine)) return use(*text);
  if (auto* cleansed = dynamic_cast<CleansedEngine*>(&engine)) return use(*cleansed);
  return otherwise;
}

}  // namespace

const MxDiffNormalizationPatternList* cleansingRulesOf(const MxDiffEngine& engine) {
  return withRuleHolder(
      engine, [](const auto& holder) { return &holder.getCleansingPatterns(); },
      static_cast<const MxDiffNormalizationPatternList*>(nullptr));
}

bool addCleansingRule(MxDiffEngine& engine, std::unique_ptr<const MxDiffNormalizationPattern> rule) {
  return withRuleHolder(
      engine,
      [&rule](auto& holder) {
        holder.addRule(std::move(rule));
        return true;
      },
      false);
}

std::optional<MxDiffNormalizationPatterns::MxNormalizationPatternsEnum> builtInRuleNamed(
    const std::string& name) {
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

bool addBuiltInRule(MxDiffEngine& engine, MxDiffNormalizationPatterns::MxNormalizationPatternsEnum id) {
  return withRuleHolder(
      engine,
      [id](auto& holder) {
        holder.addCatalogueRule(id);
        return true;
      },
      false);
}

FormatCatalogue withUserRules(const FormatCatalogue& catalogue, const Configuration& configuration) {
  std::vector<FormatRow> rows = catalogue.rows();
  for (FormatRow& row : rows) {
    std::vector<const RuleSetting*> rules;
    for (const RuleSetting& rule : configuration.rules) {
      for (const std::string& format : rule.formats) {
        if (format == row.name) rules.push_back(&rule);
      }
    }
    if (rules.empty()) continue;
    const BuiltEngine probe = row.makeEngine(EngineSettings());
    if (!cleansingRulesOf(*probe.engine)) {
      throw setupError(rules.front()->place.describe("rule '" + rules.front()->name + "' names format '" +
                                                     row.name + "', which does not cleanse texts"));
    }
    row.makeEngine = [makeEngine = row.makeEngine, rules](const EngineSettings& settings) {
      BuiltEngine built = makeEngine(settings);
      for (const RuleSetting* rule : rules) {
        addCleansingRule(*built.engine, std::make_unique<MxDiffNormalizationPattern>(
                                            rule->pattern.c_str(), rule->replacement.c_str(), rule->name,
                                            MxDiffMatchLimits::forUserRules()));
      }
      return built;
    };
  }
  return FormatCatalogue(std::move(rows));
}

}  // namespace mxcli
