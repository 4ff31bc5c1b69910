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

/// The cleansing rules of `built` in the order it applies them, or null when
/// it does not compare cleansed texts.
const MxDiffNormalizationPatternList* cleansingRulesOf(const BuiltEngine& built);

/// The built-in rule called `name` (as MxDiffNormalizationPatterns::getName gives it), if there is one.
std::optional<MxDiffNormalizationPatterns::MxNormalizationPatternsEnum> builtInRuleNamed(
    const std::string& name);

/// The names of every built-in rule, in the catalogue's order.
std::vector<std::string> builtInRuleNames();

/// `catalogue` with the rules of `configuration` added to the engines of the
/// formats they name, after the engines' own rules and bounded by
/// MxDiffMatchLimits::forUserRules(). Throws a set-up StartupError naming
/// the rule's place for a rule that names a format without cleansing rules.
FormatCatalogue withUserRules(const FormatCatalogue& catalogue, const Configuration& configuration);

}  // namespace mxcli
