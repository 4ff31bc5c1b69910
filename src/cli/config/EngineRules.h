#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/config/Configuration.h"
#include "cli/config/FormatCatalogue.h"
#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"

namespace mxcli {

/// The cleansing rules of `engine` in the order it applies them, or null when
/// it does not compare cleansed texts.
const MxDiffNormalizationPatternList* cleansingRulesOf(const MxDiffEngine& engine);

/// Appends `rule` to the cleansing rules of `engine`; false, and `rule` is
/// dropped, when the engine does not compare cleansed texts.
bool addCleansingRule(MxDiffEngine& engine, std::unique_ptr<const MxDiffNormalizationPattern> rule);

/// The built-in rule called `name` (as MxDiffNormalizationPatterns::getName gives it), if there is one.
std::optional<MxDiffNormalizationPatterns::MxNormalizationPatternsEnum> builtInRuleNamed(
    const std::string& name);

/// The names of every built-in rule, in the catalogue's order.
std::vector<std::string> builtInRuleNames();

/// Appends the built-in rule `id` to the cleansing rules of `engine`; false
/// when it does not compare cleansed texts.
bool addBuiltInRule(MxDiffEngine& engine, MxDiffNormalizationPatterns::MxNormalizationPatternsEnum id);

/// `catalogue` with the rules of `configuration` added to the engines of the
/// formats they name, after the engines' own rules and bounded by
/// MxDiffMatchLimits::forUserRules(). Throws a set-up StartupError naming
/// the rule's place for a rule that names a format without cleansing rules.
FormatCatalogue withUserRules(const FormatCatalogue& catalogue, const Configuration& configuration);

}  // namespace mxcli
