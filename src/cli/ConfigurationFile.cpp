/*
 * Reads a TOML configuration file into a Configuration, and writes a Configuration back as TOML
 * text. Reading goes through one Reader per file. The Reader checks the keys allowed at each
 * level, the type and range of each value, and format names against the catalogue. It also checks
 * that rule names are unique and not taken by a built-in rule, and it compiles each rule's pattern
 * to prove ICU accepts it. Every error is a set-up StartupError that names the file, line and
 * column. Writing emits only the settings that are present, so unset optional values stay unset
 * when the text is read again.
 */
#include "cli/ConfigurationFile.h"

#include <toml++/toml.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "cli/StartupError.h"
#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"
#include "mxdiff/platform/KELThrowable.h"

namespace mxcli {
namespace {

/// Most worker processes the file may ask for, as -j allows.
constexpr std::int64_t kMaxJobs = 1024;

// Each built-in pattern id from 0 to m_numPatternsInArray - 1 is turned into its name and
// compared.
bool isBuiltInRule(const std::string& name) {
  for (unsigned id = 0; id < MxDiffNormalizationPatterns::m_numPatternsInArray; ++id) {
    if (name == MxDiffNormalizationPatterns::getName(
                    static_cast<MxDiffNormalizationPatterns::MxNormalizationPatternsEnum>(id)))
      return true;
  }
  return false;
}

/// Checks the nodes of one file, naming the file and place of each error.
class Reader {
 public:
  // m_ruleNames persists across the rules of this Reader, which is how a name defined twice is
  // caught.
  Reader(std::string file, const FormatCatalogue& catalogue)
      : m_file(std::move(file)), m_catalogue(catalogue) {}

  Configuration read(const std::string& text) {
    Configuration configuration;
    configuration.file = m_file;
    toml::table document;
    try {
      // The file name passed as the source path makes every parse error and node region carry it,
      // which placeOf turns into the message's place.
      document = toml::parse(text, m_file);
    } catch (const toml::parse_error& error) {
      throw failure(error.source(), std::string(error.description()));
    }
    // Only these three keys are allowed at top level; any other key fails at its own position, and
    // the empty `within` leaves " in ..." out of the message.
    checkKeys(document, {"defaults", "rules", "tests"}, "");
    // Each section is optional; a missing one leaves the Configuration's defaults.
    if (const toml::node* defaults = document.get("defaults"))
      readDefaults(table(*defaults, "defaults"), configuration);
    if (const toml::node* rules = document.get("rules")) {
      for (const toml::table* rule : tables(*rules, "rules")) configuration.rules.push_back(readRule(*rule));
    }
    if (const toml::node* tests = document.get("tests")) {
      for (const toml::table* test : tables(*tests, "tests")) configuration.tests.push_back(readTest(*test));
    }
    return configuration;
  }

 private:
  ConfigurationPlace placeOf(const toml::source_region& region) const {
    return {m_file, region.begin.line, region.begin.column};
  }

  // The error is returned rather than thrown, so each caller writes `throw failure(...)` and the
  // compiler sees the path end.
  StartupError failure(const toml::source_region& region, const std::string& what) const {
    return StartupError(StartupError::Cause::Setup, placeOf(region).describe(what));
  }

  void checkKeys(const toml::table& table, std::initializer_list<const char*> known,
                 const std::string& within) const {
    for (const auto& [key, node] : table) {
      bool isKnown = false;
      for (const char* name : known) isKnown = isKnown || key.str() == name;
      if (!isKnown) {
        throw failure(key.source(), "unknown key '" + std::string(key.str()) + "'" +
                                        (within.empty() ? std::string() : " in " + within));
      }
    }
  }

  const toml::table& table(const toml::node& node, const std::string& what) const {
    if (!node.is_table()) throw failure(node.source(), what + " must be a table");
    return *node.as_table();
  }

  /// The tables of an array of tables, such as [[rules]].
  std::vector<const toml::table*> tables(const toml::node& node, const std::string& what) const {
    if (!node.is_array_of_tables())
      throw failure(node.source(), what + " must be an array of tables ([[" + what + "]])");
    std::vector<const toml::table*> tables;
    // is_array_of_tables has already proved that each element is a table, so as_table does not
    // return null here.
    for (const toml::node& element : *node.as_array()) tables.push_back(element.as_table());
    return tables;
  }

  std::string string(const toml::node& node, const std::string& what, bool mayBeEmpty = false) const {
    // value_exact accepts only a TOML string, so `python = 3` is rejected instead of converted; an
    // empty string fails unless mayBeEmpty is set.
    const std::optional<std::string> value = node.value_exact<std::string>();
    if (!value) throw failure(node.source(), what + " must be a string");
    if (value->empty() && !mayBeEmpty) throw failure(node.source(), what + " must not be empty");
    return *value;
  }

  std::int64_t integer(const toml::node& node, const std::string& what, std::int64_t max) const {
    // value_exact rejects a float such as 2.0; `jobs = 0` fails with "jobs must be from 1 to 1024,
    // not 0".
    const std::optional<std::int64_t> value = node.value_exact<std::int64_t>();
    if (!value) throw failure(node.source(), what + " must be an integer");
    if (*value < 1 || *value > max)
      throw failure(node.source(),
                    what + " must be from 1 to " + std::to_string(max) + ", not " + std::to_string(*value));
    return *value;
  }

  std::vector<std::string> strings(const toml::node& node, const std::string& what) const {
    if (!node.is_array()) throw failure(node.source(), what + " must be an array of strings");
    std::vector<std::string> values;
    for (const toml::node& element : *node.as_array())
      values.push_back(string(element, what + "'s every element"));
    return values;
  }

  std::vector<std::string> formats(const toml::node& node, const std::string& what) const {
    std::vector<std::string> names = strings(node, what);
    // strings has already proved that the node is an array and pushed one name per element in
    // order, so index i names the element whose position the error reports.
    const toml::array& elements = *node.as_array();
    for (std::size_t index = 0; index < names.size(); ++index) {
      if (!m_catalogue.find(names[index]))
        throw failure(elements[index].source(),
                      "unknown format '" + names[index] + "'; valid formats: " + m_catalogue.nameList());
    }
    return names;
  }

  const toml::node& required(const toml::table& table, const char* key, const std::string& what) const {
    const toml::node* node = table.get(key);
    // A missing key is reported at the start of the table that lacks it.
    if (!node) throw failure(table.source(), what + " needs the key '" + key + "'");
    return *node;
  }

  void readDefaults(const toml::table& defaults, Configuration& configuration) const {
    checkKeys(defaults, {"python", "jobs", "script-timeout", "new-outputs", "formats"}, "[defaults]");
    if (const toml::node* python = defaults.get("python")) configuration.python = string(*python, "python");
    if (const toml::node* jobs = defaults.get("jobs")) {
      // The cast cannot lose anything, because integer has limited the value to 1 to 1024.
      configuration.jobs = static_cast<std::size_t>(integer(*jobs, "jobs", kMaxJobs));
    }
    if (const toml::node* timeout = defaults.get("script-timeout")) {
      // The bound 999999999 is the same as the one scriptTimeLimit names for
      // MXDIFF_SCRIPT_TIMEOUT.
      configuration.scriptTimeout = std::chrono::seconds(integer(*timeout, "script-timeout", 999999999));
    }
    if (const toml::node* policy = defaults.get("new-outputs")) {
      const std::string value = string(*policy, "new-outputs");
      if (value == "fail") {
        configuration.newOutputs = NewOutputPolicy::Fail;
      } else if (value == "warn") {
        configuration.newOutputs = NewOutputPolicy::Warn;
      } else if (value == "ignore") {
        configuration.newOutputs = NewOutputPolicy::Ignore;
      } else {
        throw failure(policy->source(),
                      "new-outputs must be \"fail\", \"warn\" or \"ignore\", not \"" + value + "\"");
      }
    }
    if (const toml::node* names = defaults.get("formats")) configuration.formats = formats(*names, "formats");
  }

  RuleSetting readRule(const toml::table& rule) {
    checkKeys(rule, {"name", "pattern", "replacement", "formats"}, "[[rules]]");
    RuleSetting setting;
    const toml::node& name = required(rule, "name", "a rule");
    setting.name = string(name, "a rule's name");
    // The name is recorded before the built-in check, and a second rule with the same name fails
    // at its own name.
    if (!m_ruleNames.insert(setting.name).second)
      throw failure(name.source(), "rule '" + setting.name + "' is defined twice");
    if (isBuiltInRule(setting.name))
      throw failure(name.source(), "rule '" + setting.name + "' has the name of a built-in rule");
    const toml::node& pattern = required(rule, "pattern", "rule '" + setting.name + "'");
    setting.pattern = string(pattern, "a rule's pattern");
    // A replacement may be an empty string; when the key is absent, RuleSetting's default
    // replacement stays.
    if (const toml::node* replacement = rule.get("replacement"))
      setting.replacement = string(*replacement, "a rule's replacement", true);
    // Formats are required for a rule but optional for a test.
    setting.formats = formats(required(rule, "formats", "rule '" + setting.name + "'"), "a rule's formats");
    setting.place = placeOf(rule.source());
    try {
      // The pattern is built only to see whether it throws, and the object is discarded at once; a
      // KELThrowable becomes an error placed at the pattern, under the same match limits as user
      // rules.
      MxDiffNormalizationPattern(setting.pattern.c_str(), setting.replacement.c_str(), setting.name,
                                 MxDiffMatchLimits::forUserRules());
    } catch (const KELThrowable&) {
      throw failure(pattern.source(), "rule '" + setting.name +
                                          "': ICU does not accept the regular expression '" +
                                          setting.pattern + "'");
    }
    return setting;
  }

  TestSetting readTest(const toml::table& test) const {
    checkKeys(test, {"pattern", "formats", "ignore"}, "[[tests]]");
    TestSetting setting;
    setting.pattern = string(required(test, "pattern", "an entry of [[tests]]"), "a test pattern");
    if (const toml::node* names = test.get("formats")) setting.formats = formats(*names, "a test's formats");
    if (const toml::node* ignore = test.get("ignore")) setting.ignore = strings(*ignore, "ignore");
    return setting;
  }

  std::string m_file;
  const FormatCatalogue& m_catalogue;
  // The names of the rules read so far from this file.
  std::set<std::string> m_ruleNames;
};

const char* policyName(NewOutputPolicy policy) {
  switch (policy) {
    case NewOutputPolicy::Fail:
      return "fail";
    case NewOutputPolicy::Warn:
      return "warn";
    case NewOutputPolicy::Ignore:
      return "ignore";
  }
  // Reached only for a value outside the three enumerators, which is then written as "fail".
  return "fail";
}

toml::array arrayOf(const std::vector<std::string>& values) {
  toml::array array;
  for (const std::string& value : values) array.push_back(value);
  return array;
}

}  // namespace

Configuration ConfigurationFile::read(const std::string& path, const FormatCatalogue& catalogue) {
  std::error_code error;
  // The error_code overloads keep filesystem errors from throwing; a path whose status cannot be
  // read reports "no such file", because exists then returns false.
  if (!std::filesystem::is_regular_file(path, error)) {
    throw StartupError(StartupError::Cause::Setup,
                       "cannot read configuration file '" + path + "': " +
                           (std::filesystem::exists(path, error) ? "not a regular file" : "no such file"));
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // The input stream's state is checked after the copy, so an I/O error while reading is reported
  // without a position.
  if (!in || in.bad())
    throw StartupError(StartupError::Cause::Setup, "cannot read configuration file '" + path + "'");
  // A fresh Reader per call keeps rule names from one file out of another.
  return Reader(path, catalogue).read(text.str());
}

std::string ConfigurationFile::write(const Configuration& configuration) {
  toml::table document;
  toml::table defaults;
  // [defaults] is written only when at least one of its settings is present, and each key only
  // when set.
  if (configuration.python) defaults.insert("python", *configuration.python);
  if (configuration.jobs) defaults.insert("jobs", static_cast<std::int64_t>(*configuration.jobs));
  if (configuration.scriptTimeout)
    defaults.insert("script-timeout", static_cast<std::int64_t>(configuration.scriptTimeout->count()));
  if (configuration.newOutputs) defaults.insert("new-outputs", policyName(*configuration.newOutputs));
  if (configuration.formats) defaults.insert("formats", arrayOf(*configuration.formats));
  if (!defaults.empty()) document.insert("defaults", std::move(defaults));
  toml::array rules;
  for (const RuleSetting& rule : configuration.rules) {
    // Rules are always written with their replacement and formats, matching what readRule
    // requires.
    rules.push_back(toml::table{{"name", rule.name},
                                {"pattern", rule.pattern},
                                {"replacement", rule.replacement},
                                {"formats", arrayOf(rule.formats)}});
  }
  if (!rules.empty()) document.insert("rules", std::move(rules));
  toml::array tests;
  for (const TestSetting& test : configuration.tests) {
    toml::table entry{{"pattern", test.pattern}};
    // A test's formats are written only when set and its ignore list only when non-empty, so
    // reading the text back leaves them unset and empty.
    if (test.formats) entry.insert("formats", arrayOf(*test.formats));
    if (!test.ignore.empty()) entry.insert("ignore", arrayOf(test.ignore));
    tests.push_back(std::move(entry));
  }
  if (!tests.empty()) document.insert("tests", std::move(tests));
  std::ostringstream out;
  // A final newline ends the text.
  out << document << '\n';
  return out.str();
}

}  // namespace mxcli
