#include "cli/config/ConfigurationFile.h"

#include <toml++/toml.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <system_error>

#include "cli/base/NearestName.h"
#include "cli/base/StartupError.h"
#include "cli/config/EngineRules.h"
#include "cli/config/IcuPatternCheck.h"
#include "mxdiff/compare/MxDiffFloatComparison.h"
#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"
#include "mxdiff/platform/KELThrowable.h"
#include "review/AtomicFile.h"
#include "review/ConsoleText.h"

namespace mxcli {
namespace {

/// Most worker processes the file may ask for, as -j allows.
constexpr std::int64_t kMaxJobs = 1024;
/// Largest tolerance of a count; far more than any statistics differ by.
constexpr std::int64_t kMaxTolerance = 999999999;
/// The registry keys of the file's formats lie from MX_OUTPUT_USER_DEFINED on, below 512.
constexpr std::size_t kMostUserFormats = 256;

/// Checks the nodes of one file, naming the file and place of each error.
class Reader {
 public:
  Reader(std::string file, const FormatCatalogue& catalogue)
      : m_file(std::move(file)), m_catalogue(catalogue), m_formatNames(catalogue.names()) {}

  Configuration read(const std::string& text) {
    Configuration configuration;
    toml::table document;
    try {
      document = toml::parse(text, m_file);
    } catch (const toml::parse_error& error) {
      throw failure(error.source(), std::string(error.description()) + escapeHint(error.description()));
    }
    checkKeys(document, {"defaults", "tolerances", "formats", "rules", "tests"}, "");
    // Formats first: the other sections may name them.
    if (const toml::node* formats = document.get("formats")) {
      for (const toml::table* format : tables(*formats, "formats"))
        configuration.userFormats.push_back(readFormat(*format));
    }
    if (const toml::node* tolerances = document.get("tolerances"))
      readTolerances(table(*tolerances, "tolerances"), configuration.tolerances);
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

  StartupError failure(const toml::source_region& region, const std::string& what) const {
    return setupError(placeOf(region).describe(what));
  }

  /// What a string's unknown escape sequence most likely means: a regular
  /// expression's backslash, which only a literal string keeps.
  static std::string escapeHint(std::string_view description) {
    if (description.find("escape sequence") == std::string_view::npos) return std::string();
    return " (a backslash in \"...\" starts an escape; write a pattern in single quotes, as a literal "
           "string that keeps every backslash: pattern = '\\d+')";
  }

  /// " (did you mean NAME?)" for the name of `names` nearest to `typed`; empty when none is near.
  static std::string meant(const std::string& typed, const std::vector<std::string>& names) {
    const std::optional<std::string> nearest = nearestName(typed, names);
    return nearest ? " (did you mean " + *nearest + "?)" : std::string();
  }

  void checkKeys(const toml::table& table, std::initializer_list<const char*> known,
                 const std::string& within) const {
    const std::vector<std::string> names(known.begin(), known.end());
    for (const auto& [key, node] : table) {
      const std::string name(key.str());
      if (std::find(names.begin(), names.end(), name) == names.end()) {
        throw failure(key.source(), "unknown key '" + name + "'" +
                                        (within.empty() ? std::string() : " in " + within) +
                                        meant(name, names));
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
    for (const toml::node& element : *node.as_array()) tables.push_back(element.as_table());
    return tables;
  }

  std::string string(const toml::node& node, const std::string& what, bool mayBeEmpty = false) const {
    const std::optional<std::string> value = node.value_exact<std::string>();
    if (!value) throw failure(node.source(), what + " must be a string");
    if (value->empty() && !mayBeEmpty) throw failure(node.source(), what + " must not be empty");
    return *value;
  }

  std::int64_t integer(const toml::node& node, const std::string& what, std::int64_t max) const {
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
      values.push_back(string(element, "each element of " + what));
    return values;
  }

  std::vector<std::string> formats(const toml::node& node, const std::string& what) const {
    std::vector<std::string> names = strings(node, what);
    if (names.empty()) throw failure(node.source(), what + " must name at least one format");
    const toml::array& elements = *node.as_array();
    for (std::size_t index = 0; index < names.size(); ++index) {
      if (std::find(m_formatNames.begin(), m_formatNames.end(), names[index]) == m_formatNames.end())
        throw failure(elements[index].source(), "unknown format '" + names[index] + "'" +
                                                    meant(names[index], m_formatNames) +
                                                    "; valid formats: " + nameList());
    }
    return names;
  }

  const toml::node& required(const toml::table& table, const char* key, const std::string& what) const {
    const toml::node* node = table.get(key);
    if (!node) throw failure(table.source(), what + " needs the key '" + key + "'");
    return *node;
  }

  std::string nameList() const {
    std::string list;
    for (const std::string& name : m_formatNames) list += (list.empty() ? "" : ", ") + name;
    return list;
  }

  void readTolerances(const toml::table& tolerances, ToleranceSetting& setting) const {
    checkKeys(tolerances, {"significant-digits", "vmd-cumulative-objects", "vmd-page-outs"}, "[tolerances]");
    if (const toml::node* digits = tolerances.get("significant-digits"))
      setting.significantDigits = significantDigits(*digits);
    if (const toml::node* objects = tolerances.get("vmd-cumulative-objects"))
      setting.vmdVirtualObjects = static_cast<unsigned int>(count(*objects, "vmd-cumulative-objects"));
    if (const toml::node* pageOuts = tolerances.get("vmd-page-outs"))
      setting.vmdPageOuts = static_cast<unsigned int>(count(*pageOuts, "vmd-page-outs"));
  }

  int significantDigits(const toml::node& node) const {
    return static_cast<int>(
        integer(node, "significant-digits", MxDiffFloatComparison::kMostSignificantDigits));
  }

  /// A tolerance: a whole number from 0.
  std::int64_t count(const toml::node& node, const std::string& what) const {
    const std::optional<std::int64_t> value = node.value_exact<std::int64_t>();
    if (!value) throw failure(node.source(), what + " must be an integer");
    if (*value < 0 || *value > kMaxTolerance)
      throw failure(node.source(), what + " must be from 0 to " + std::to_string(kMaxTolerance) + ", not " +
                                       std::to_string(*value));
    return *value;
  }

  FormatSetting readFormat(const toml::table& format) {
    checkKeys(format,
              {"name", "output-folder-type", "masters-folder", "file-pattern", "comparison", "schema",
               "schema-namespace", "significant-digits", "script", "rules"},
              "[[formats]]");
    FormatSetting setting;
    setting.place = placeOf(format.source());
    const toml::node& name = required(format, "name", "a format");
    setting.name = string(name, "a format's name");
    if (setting.name.find_first_of(", \t") != std::string::npos)
      throw failure(name.source(), "format name '" + setting.name + "' holds a comma or blank");
    if (std::find(m_formatNames.begin(), m_formatNames.end(), setting.name) != m_formatNames.end())
      throw failure(name.source(), "format '" + setting.name + "' is defined already");
    if (m_formatNames.size() - m_catalogue.rows().size() >= kMostUserFormats)
      throw failure(name.source(), "more than " + std::to_string(kMostUserFormats) + " formats of your own");
    const std::string what = "format '" + setting.name + "'";
    setting.outputFolderType = string(required(format, "output-folder-type", what), "output-folder-type");
    setting.filePattern = string(required(format, "file-pattern", what), "file-pattern");
    if (const toml::node* folder = format.get("masters-folder"))
      setting.mastersFolder = string(*folder, "masters-folder", true);
    for (const std::string* text :
         {&setting.outputFolderType, &setting.mastersFolder, &setting.filePattern}) {
      if (text->find("..") != std::string::npos || (!text->empty() && text->front() == '/'))
        throw failure(format.source(),
                      what + ": folders and patterns stay below the run's folders, not '" + *text + "'");
    }
    const toml::node& comparison = required(format, "comparison", what);
    setting.comparison = comparisonOf(comparison);
    const bool checksSchema = setting.comparison == FormatSetting::Comparison::XmlSchema;
    const bool numbers = setting.comparison == FormatSetting::Comparison::Numbers;
    const bool script = setting.comparison == FormatSetting::Comparison::Script;
    const bool cleanses = setting.comparison == FormatSetting::Comparison::Text ||
                          setting.comparison == FormatSetting::Comparison::XmlWellFormed || checksSchema;
    for (const char* key : {"schema", "schema-namespace", "significant-digits", "script", "rules"}) {
      const std::string keyName = key;
      const bool fits = keyName == "significant-digits" ? numbers
                        : keyName == "script"           ? script
                        : keyName == "rules"            ? cleanses
                                                        : checksSchema;
      if (const toml::node* node = format.get(key); node && !fits)
        throw failure(node->source(), std::string(key) + " does not apply to comparison '" +
                                          nameOf(setting.comparison) + "'");
    }
    if (checksSchema) {
      setting.schemaPath = schemaPath(required(format, "schema", what));
      const toml::node& schemaNamespace = required(format, "schema-namespace", what);
      setting.schemaNamespace = string(schemaNamespace, "schema-namespace");
      if (setting.schemaNamespace.find_first_of(" \t\n") != std::string::npos)
        throw failure(schemaNamespace.source(), "schema-namespace must not hold a blank");
    }
    if (const toml::node* digits = format.get("significant-digits"))
      setting.significantDigits = significantDigits(*digits);
    if (const toml::node* rules = format.get("rules")) {
      setting.builtInRules = strings(*rules, "rules");
      for (std::size_t index = 0; index < setting.builtInRules.size(); ++index) {
        if (!builtInRuleNamed(setting.builtInRules[index])) {
          throw failure((*rules->as_array())[index].source(),
                        "unknown built-in rule '" + setting.builtInRules[index] + "'" +
                            meant(setting.builtInRules[index], builtInRuleNames()) + " (see mxdiff rules)");
        }
      }
    }
    if (script) {
      const toml::node& command = required(format, "script", what);
      setting.script = strings(command, "script");
      if (setting.script.empty()) throw failure(command.source(), "script needs at least the program to run");
    }
    m_formatNames.push_back(setting.name);
    return setting;
  }

  FormatSetting::Comparison comparisonOf(const toml::node& node) const {
    const std::string value = string(node, "comparison");
    using C = FormatSetting::Comparison;
    std::vector<std::string> names;
    for (const C comparison :
         {C::Text, C::Bytes, C::XmlWellFormed, C::XmlSchema, C::Numbers, C::Vmd, C::Script}) {
      if (value == nameOf(comparison)) return comparison;
      names.emplace_back(nameOf(comparison));
    }
    throw failure(
        node.source(),
        "comparison must be text, bytes, xml-well-formed, xml-schema, numbers, vmd or script, not '" + value +
            "'" + meant(value, names));
  }

  /// The schema's path, relative to the folder of the configuration file, made absolute.
  std::string schemaPath(const toml::node& node) const {
    const std::string given = string(node, "schema");
    std::error_code error;
    const std::filesystem::path path =
        std::filesystem::absolute(std::filesystem::path(m_file).parent_path() / given, error)
            .lexically_normal();
    if (error || !std::filesystem::is_regular_file(path, error))
      throw failure(node.source(),
                    "schema '" + given + "' is not a file (relative to the configuration file's folder)");
    if (path.string().find_first_of(" \t\n") != std::string::npos)
      throw failure(node.source(), "the schema's path '" + path.string() +
                                       "' holds a blank, which a schema location cannot");
    return path.string();
  }

  void readDefaults(const toml::table& defaults, Configuration& configuration) const {
    checkKeys(defaults, {"python", "jobs", "script-timeout", "new-outputs", "unread-masters", "formats"},
              "[defaults]");
    if (const toml::node* python = defaults.get("python")) configuration.python = string(*python, "python");
    if (const toml::node* jobs = defaults.get("jobs")) {
      configuration.jobs = static_cast<std::size_t>(integer(*jobs, "jobs", kMaxJobs));
    }
    if (const toml::node* timeout = defaults.get("script-timeout")) {
      configuration.scriptTimeout = std::chrono::seconds(integer(*timeout, "script-timeout", 999999999));
    }
    configuration.newOutputs = policy(defaults, "new-outputs");
    configuration.unreadMasters = policy(defaults, "unread-masters");
    if (const toml::node* names = defaults.get("formats")) configuration.formats = formats(*names, "formats");
  }

  /// The policy that the key `key` of `defaults` names, if it is there.
  std::optional<NewOutputPolicy> policy(const toml::table& defaults, const char* key) const {
    const toml::node* node = defaults.get(key);
    if (!node) return std::nullopt;
    const std::string value = string(*node, key);
    const std::optional<NewOutputPolicy> named = newOutputPolicyNamed(value);
    if (!named) {
      throw failure(node->source(), std::string(key) + " must be \"fail\", \"warn\" or \"ignore\", not \"" +
                                        value + "\"" + meant(value, {"fail", "warn", "ignore"}));
    }
    return named;
  }

  RuleSetting readRule(const toml::table& rule) {
    checkKeys(rule, {"name", "pattern", "replacement", "formats"}, "[[rules]]");
    RuleSetting setting;
    const toml::node& name = required(rule, "name", "a rule");
    setting.name = string(name, "a rule's name");
    if (!m_ruleNames.insert(setting.name).second)
      throw failure(name.source(), "rule '" + setting.name + "' is defined twice");
    if (builtInRuleNamed(setting.name))
      throw failure(name.source(), "rule '" + setting.name + "' has the name of a built-in rule");
    const toml::node& pattern = required(rule, "pattern", "rule '" + setting.name + "'");
    setting.pattern = string(pattern, "a rule's pattern");
    if (const toml::node* replacement = rule.get("replacement"))
      setting.replacement = string(*replacement, "a rule's replacement", true);
    setting.formats = formats(required(rule, "formats", "rule '" + setting.name + "'"), "a rule's formats");
    setting.place = placeOf(rule.source());
    const std::string refused = "rule '" + setting.name + "': ICU does not accept the regular expression '" +
                                withControlsEscaped(setting.pattern) + "'";
    if (const std::optional<std::string> why = icuRefusal(setting.pattern))
      throw failure(pattern.source(), refused + ": " + *why);
    try {
      MxDiffNormalizationPattern(setting.pattern.c_str(), setting.replacement.c_str(), setting.name,
                                 MxDiffMatchLimits::forUserRules());
    } catch (const KELThrowable& error) {
      throw failure(pattern.source(), refused + ": " + error.getMessage());
    }
    return setting;
  }

  TestSetting readTest(const toml::table& test) const {
    checkKeys(test, {"pattern", "formats", "ignore"}, "[[tests]]");
    TestSetting setting;
    const toml::node& pattern = required(test, "pattern", "an entry of [[tests]]");
    setting.pattern = string(pattern, "a test pattern");
    setting.place = placeOf(pattern.source());
    if (const toml::node* names = test.get("formats")) setting.formats = formats(*names, "a test's formats");
    if (const toml::node* ignore = test.get("ignore")) setting.ignore = strings(*ignore, "ignore");
    return setting;
  }

  std::string m_file;
  const FormatCatalogue& m_catalogue;
  std::vector<std::string> m_formatNames;  ///< the catalogue's, then those of [[formats]]
  std::set<std::string> m_ruleNames;
};

bool holdsLineBreak(const toml::node& node) {
  if (const toml::value<std::string>* text = node.as_string())
    return text->get().find('\n') != std::string::npos;
  if (const toml::table* table = node.as_table()) {
    return std::any_of(table->begin(), table->end(),
                       [](const auto& entry) { return holdsLineBreak(entry.second); });
  }
  if (const toml::array* array = node.as_array())
    return std::any_of(array->begin(), array->end(),
                       [](const toml::node& element) { return holdsLineBreak(element); });
  return false;
}

toml::array arrayOf(const std::vector<std::string>& values) {
  toml::array array;
  for (const std::string& value : values) array.push_back(value);
  return array;
}

}  // namespace

Configuration ConfigurationFile::read(const std::string& path, const FormatCatalogue& catalogue) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    throw setupError("cannot read configuration file '" + path +
                     "': " + (std::filesystem::exists(path, error) ? "not a regular file" : "no such file"));
  }
  std::string text;
  try {
    // A link to the file is followed; what it leads to is read as any file
    // mxdiff reads, refused should it no longer be a regular file.
    text = readRegularFile(std::filesystem::canonical(path).string());
  } catch (const std::exception& failure) {
    throw setupError("cannot read configuration file '" + path + "': " + failure.what());
  }
  Configuration configuration = Reader(path, catalogue).read(text);
  configuration.file = std::filesystem::absolute(path, error).lexically_normal().string();
  return configuration;
}

std::string ConfigurationFile::write(const Configuration& configuration) {
  toml::table document;
  toml::table defaults;
  if (configuration.python) defaults.insert("python", *configuration.python);
  if (configuration.jobs) defaults.insert("jobs", static_cast<std::int64_t>(*configuration.jobs));
  if (configuration.scriptTimeout)
    defaults.insert("script-timeout", static_cast<std::int64_t>(configuration.scriptTimeout->count()));
  if (configuration.newOutputs) defaults.insert("new-outputs", nameOf(*configuration.newOutputs));
  if (configuration.unreadMasters) defaults.insert("unread-masters", nameOf(*configuration.unreadMasters));
  if (configuration.formats) defaults.insert("formats", arrayOf(*configuration.formats));
  if (!defaults.empty()) document.insert("defaults", std::move(defaults));
  toml::table tolerances;
  const ToleranceSetting& tolerance = configuration.tolerances;
  if (tolerance.significantDigits) tolerances.insert("significant-digits", *tolerance.significantDigits);
  if (tolerance.vmdVirtualObjects)
    tolerances.insert("vmd-cumulative-objects", static_cast<std::int64_t>(*tolerance.vmdVirtualObjects));
  if (tolerance.vmdPageOuts)
    tolerances.insert("vmd-page-outs", static_cast<std::int64_t>(*tolerance.vmdPageOuts));
  if (!tolerances.empty()) document.insert("tolerances", std::move(tolerances));
  toml::array formats;
  for (const FormatSetting& format : configuration.userFormats) {
    toml::table entry{{"name", format.name},
                      {"output-folder-type", format.outputFolderType},
                      {"masters-folder", format.mastersFolder},
                      {"file-pattern", format.filePattern},
                      {"comparison", nameOf(format.comparison)}};
    if (format.comparison == FormatSetting::Comparison::XmlSchema) {
      entry.insert("schema", format.schemaPath);
      entry.insert("schema-namespace", format.schemaNamespace);
    }
    if (format.significantDigits) entry.insert("significant-digits", *format.significantDigits);
    if (!format.script.empty()) entry.insert("script", arrayOf(format.script));
    if (!format.builtInRules.empty()) entry.insert("rules", arrayOf(format.builtInRules));
    formats.push_back(std::move(entry));
  }
  if (!formats.empty()) document.insert("formats", std::move(formats));
  toml::array rules;
  for (const RuleSetting& rule : configuration.rules) {
    rules.push_back(toml::table{{"name", rule.name},
                                {"pattern", rule.pattern},
                                {"replacement", rule.replacement},
                                {"formats", arrayOf(rule.formats)}});
  }
  if (!rules.empty()) document.insert("rules", std::move(rules));
  toml::array tests;
  for (const TestSetting& test : configuration.tests) {
    toml::table entry{{"pattern", test.pattern}};
    if (test.formats) entry.insert("formats", arrayOf(*test.formats));
    if (!test.ignore.empty()) entry.insert("ignore", arrayOf(test.ignore));
    tests.push_back(std::move(entry));
  }
  if (!tests.empty()) document.insert("tests", std::move(tests));
  // Control characters escaped, so that each value shows on its line what it
  // holds. toml++ would write a line break raw into a 'literal string': a
  // document with one writes every string "basic", with escapes.
  toml::format_flags flags = toml::toml_formatter::default_flags &
                             ~toml::format_flags::allow_multi_line_strings &
                             ~toml::format_flags::allow_real_tabs_in_strings;
  if (holdsLineBreak(document)) flags = flags & ~toml::format_flags::allow_literal_strings;
  std::ostringstream out;
  out << toml::toml_formatter(document, flags) << '\n';
  return out.str();
}

}  // namespace mxcli
