/*
 * Lists the cleansing rules of every format's engine, merged so that each rule appears once, in
 * the order first met, with the formats that apply it. Built-in rules print under their built-in
 * name, and any other rule prints under its own name followed by " (user)". Engines without rules
 * are skipped.
 */
#include "cli/app/RulesCommand.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli/app/EngineBuild.h"
#include "cli/config/EngineRules.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"
#include "review/ConsoleText.h"

namespace mxcli {

void listRules(const FormatCatalogue& catalogue, std::ostream& out) {
  const std::vector<BuiltEngine> engines = buildEveryEngine(catalogue);
  // Each rule once, in the order first met, with every format that applies it.
  std::vector<std::pair<const MxDiffNormalizationPattern*, std::string>> rules;
  for (std::size_t index = 0; index < engines.size(); ++index) {
    const MxDiffNormalizationPatternList* engineRules = cleansingRulesOf(engines[index]);
    if (!engineRules) continue;
    for (const MxDiffNormalizationPattern* rule : *engineRules) {
      auto listed = std::find_if(rules.begin(), rules.end(), [rule](const auto& entry) {
        // Two entries are the same rule when they are one object or share a non-empty name.
        // Unnamed rules merge only by identity.
        return entry.first == rule || (!rule->getName().empty() && entry.first->getName() == rule->getName());
      });
      // A new rule is appended at the end, which keeps first-met order. The linear search costs
      // rules × entries, which is fine at catalogue sizes.
      if (listed == rules.end()) listed = rules.insert(rules.end(), {rule, std::string()});
      // Format names are joined with ", ". For example, a rule met for format A and then format B
      // lists "A, B".
      listed->second += (listed->second.empty() ? "" : ", ") + catalogue.rows()[index].name;
    }
  }
  for (const auto& [rule, formats] : rules) {
    // A null result from nameOf marks a rule that is not built in. Names, patterns and
    // replacements all have control characters escaped, so one rule always takes four lines.
    const char* builtInName = MxDiffNormalizationPatterns::nameOf(rule);
    out << (builtInName ? builtInName : withControlsEscaped(rule->getName()))
        << (builtInName ? "" : " (user)") << '\n'
        << "  pattern:     " << withControlsEscaped(rule->getPatternText()) << '\n'
        << "  replacement: "
        << withControlsEscaped(MxDiffNormalizationPattern::toUtf8(rule->getReplacementText()).get()) << '\n'
        << "  formats:     " << formats << '\n';
  }
}

}  // namespace mxcli
