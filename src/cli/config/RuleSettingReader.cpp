/*
 * Turns one [[rules]] table into a RuleSetting, checking it in this order: unknown keys, the name,
 * pattern, the optional replacement, formats, then ICU's verdict on pattern and replacement, and
 * last a trial build with the user-rule match limits. Each refusal is thrown as a failure that
 * points at the source of the node at fault. The name check spans every read() call on the same
 * reader.
 */
#include "cli/config/RuleSettingReader.h"

#include <optional>

#include "cli/config/EngineRules.h"
#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffUserRule.h"
#include "mxdiff/platform/KELThrowable.h"
#include "review/ConsoleText.h"

namespace mxcli {

RuleSetting RuleSettingReader::read(const toml::table& rule) {
  m_nodes.checkKeys(rule, {"name", "pattern", "replacement", "formats"}, "[[rules]]");
  RuleSetting setting;
  const toml::node& name = m_nodes.required(rule, "name", "a rule");
  setting.name = m_nodes.string(name, "a rule's name");
  // insert().second is false when an earlier read() already recorded this name, so names are
  // unique per reader. A name is recorded before the built-in check, so one refused as built-in
  // also counts as defined.
  if (!m_ruleNames.insert(setting.name).second)
    throw m_nodes.failure(name.source(), "rule '" + setting.name + "' is defined twice");
  if (builtInRuleNamed(setting.name))
    throw m_nodes.failure(name.source(), "rule '" + setting.name + "' has the name of a built-in rule");
  const toml::node& pattern = m_nodes.required(rule, "pattern", "rule '" + setting.name + "'");
  setting.pattern = m_nodes.string(pattern, "a rule's pattern");
  const toml::node* replacement = rule.get("replacement");
  // With no replacement key, setting.replacement keeps its default value, and a refusal of the
  // replacement below points at the whole rule table instead.
  if (replacement) setting.replacement = m_nodes.string(*replacement, "a rule's replacement", true);
  setting.formats =
      m_nodes.formats(m_nodes.required(rule, "formats", "rule '" + setting.name + "'"), "a rule's formats");
  setting.place = m_nodes.placeOf(rule.source());
  const std::string refused = "rule '" + setting.name + "': ICU does not accept the regular expression '" +
                              withControlsEscaped(setting.pattern) + "'";
  if (const std::optional<std::string> why = MxDiffUserRule::patternRefusal(setting.pattern))
    throw m_nodes.failure(pattern.source(), refused + ": " + *why);
  if (const std::optional<std::string> why =
          MxDiffUserRule::replacementRefusal(setting.pattern, setting.replacement)) {
    throw m_nodes.failure(replacement ? replacement->source() : rule.source(),
                          "rule '" + setting.name + "': the replacement '" +
                              withControlsEscaped(setting.replacement) + "' " + *why);
  }
  // The object is thrown away at once. Only whether construction throws KELThrowable matters, so a
  // pattern the library refuses is reported here, with the rule's place, rather than during the
  // run.
  try {
    MxDiffNormalizationPattern(setting.pattern.c_str(), setting.replacement.c_str(), setting.name,
                               MxDiffMatchLimits::forUserRules());
  } catch (const KELThrowable& error) {
    throw m_nodes.failure(pattern.source(), refused + ": " + error.getMessage());
  }
  return setting;
}

}  // namespace mxcli
