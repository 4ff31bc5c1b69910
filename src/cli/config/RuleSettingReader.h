#pragma once

#include <set>
#include <string>

#include "cli/config/Configuration.h"
#include "cli/config/ConfigurationNodes.h"

namespace mxcli {

/// Reads the [[rules]] of a configuration file: cleansing rules of the user's
/// own, each named once, apart from the built-in rules, and built as the run
/// will build it, so that a pattern ICU or the library refuses is refused here.
class RuleSettingReader {
 public:
  explicit RuleSettingReader(const ConfigurationNodes& nodes) : m_nodes(nodes) {}

  RuleSetting read(const toml::table& rule);

 private:
  const ConfigurationNodes& m_nodes;
  std::set<std::string> m_ruleNames;
};

}  // namespace mxcli
