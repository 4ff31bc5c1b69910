/*
 * Reads mxdiff.toml into a Configuration and writes one back as TOML. Reading parses the text
 * through ConfigurationNodes, which turns each wrong key, type or range into a set-up error with
 * its place. It then fills the configuration section by section, [[formats]] first. Writing builds
 * a toml++ table from each section and leaves out any section that comes out empty. It chooses
 * formatter flags so that control characters are escaped. The keys written mirror those the
 * readers accept.
 */
#include "cli/config/ConfigurationFile.h"

#include <toml++/toml.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "cli/base/StartupError.h"
#include "cli/config/ConfigurationNodes.h"
#include "cli/config/FormatSettingReader.h"
#include "cli/config/RuleSettingReader.h"
#include "review/AtomicFile.h"

namespace mxcli {
namespace {

/// Most worker processes the file may ask for, as -j allows.
constexpr std::int64_t kMaxJobs = 1024;

void readTolerances(const ConfigurationNodes& nodes, const toml::table& tolerances,
                    ToleranceSetting& setting) {
  // Any key outside these three is refused before a value is read, and the message names the
  // nearest known key.
  nodes.checkKeys(tolerances, {"significant-digits", "vmd-cumulative-objects", "vmd-page-outs"},
                  "[tolerances]");
  if (const toml::node* digits = tolerances.get("significant-digits"))
    setting.significantDigits = nodes.significantDigits(*digits);
  if (const toml::node* objects = tolerances.get("vmd-cumulative-objects"))
    setting.vmdVirtualObjects = static_cast<unsigned int>(nodes.count(*objects, "vmd-cumulative-objects"));
  if (const toml::node* pageOuts = tolerances.get("vmd-page-outs"))
    setting.vmdPageOuts = static_cast<unsigned int>(nodes.count(*pageOuts, "vmd-page-outs"));
}

/// The policy that the key `key` of `defaults` names, if it is there.
std::optional<NewOutputPolicy> policy(const ConfigurationNodes& nodes, const toml::table& defaults,
                                      const char* key) {
  const toml::node* node = defaults.get(key);
  // An absent key gives none. A present key must hold a non-empty string that names a known
  // policy.
  if (!node) return std::nullopt;
  const std::string value = nodes.string(*node, key);
  const std::optional<NewOutputPolicy> named = newOutputPolicyNamed(value);
  if (!named) {
    // A misspelled value such as "warnn" may get a "did you mean" suffix naming the closest of the
    // three words.
    throw nodes.failure(node->source(),
                        std::string(key) + " must be \"fail\", \"warn\" or \"ignore\", not \"" + value +
                            "\"" + ConfigurationNodes::meant(value, {"fail", "warn", "ignore"}));
  }
  return named;
}

void readDefaults(const ConfigurationNodes& nodes, const toml::table& defaults,
                  Configuration& configuration) {
  nodes.checkKeys(defaults, {"python", "jobs", "script-timeout", "new-outputs", "unread-masters", "formats"},
                  "[defaults]");
  if (const toml::node* python = defaults.get("python"))
    configuration.python = nodes.string(*python, "python");
  if (const toml::node* jobs = defaults.get("jobs")) {
    // integer() accepts only 1 to kMaxJobs, so zero or negative jobs are refused and the cast to
    // size_t is exact.
    configuration.jobs = static_cast<std::size_t>(nodes.integer(*jobs, "jobs", kMaxJobs));
  }
  if (const toml::node* timeout = defaults.get("script-timeout")) {
    // Whole seconds from 1 to 999999999; a zero timeout is refused.
    configuration.scriptTimeout = std::chrono::seconds(nodes.integer(*timeout, "script-timeout", 999999999));
  }
  configuration.newOutputs = policy(nodes, defaults, "new-outputs");
  configuration.unreadMasters = policy(nodes, defaults, "unread-masters");
  if (const toml::node* names = defaults.get("formats"))
    configuration.formats = nodes.formats(*names, "formats");
}

TestSetting readTest(const ConfigurationNodes& nodes, const toml::table& test) {
  nodes.checkKeys(test, {"pattern", "formats", "ignore"}, "[[tests]]");
  TestSetting setting;
  // The pattern is mandatory, and its place is kept for later messages about this entry.
  const toml::node& pattern = nodes.required(test, "pattern", "an entry of [[tests]]");
  setting.pattern = nodes.string(pattern, "a test pattern");
  setting.place = nodes.placeOf(pattern.source());
  if (const toml::node* names = test.get("formats"))
    setting.formats = nodes.formats(*names, "a test's formats");
  // Each ignore pattern must be a non-empty string; an empty array is accepted and ignores
  // nothing.
  if (const toml::node* ignore = test.get("ignore")) setting.ignore = nodes.strings(*ignore, "ignore");
  return setting;
}

/// Reads and checks the configuration that `text`, the content of `file`, holds.
Configuration readDocument(const std::string& file, const std::string& text,
                           const FormatCatalogue& catalogue) {
  // One node reader serves the whole document, so every message names this file and every format
  // list is checked against the same list of names.
  ConfigurationNodes nodes(file, catalogue.names());
  // A syntax error throws here, before any section is read.
  const toml::table document = nodes.parse(text);
  Configuration configuration;
  // The empty `within` leaves " in ..." out of the message for top-level keys.
  nodes.checkKeys(document, {"defaults", "tolerances", "formats", "rules", "tests"}, "");
  // Formats first: the other sections may name them.
  if (const toml::node* formats = document.get("formats")) {
    FormatSettingReader reader(nodes, catalogue.rows().size());
    for (const toml::table* format : nodes.tables(*formats, "formats"))
      configuration.userFormats.push_back(reader.read(*format));
  }
  if (const toml::node* tolerances = document.get("tolerances"))
    readTolerances(nodes, nodes.table(*tolerances, "tolerances"), configuration.tolerances);
  if (const toml::node* defaults = document.get("defaults"))
    readDefaults(nodes, nodes.table(*defaults, "defaults"), configuration);
  if (const toml::node* rules = document.get("rules")) {
    RuleSettingReader reader(nodes);
    for (const toml::table* rule : nodes.tables(*rules, "rules"))
      configuration.rules.push_back(reader.read(*rule));
  }
  if (const toml::node* tests = document.get("tests")) {
    for (const toml::table* test : nodes.tables(*tests, "tests"))
      configuration.tests.push_back(readTest(nodes, *test));
  }
  return configuration;
}

// Searches every string, at any depth of tables and arrays, for a line break. write() uses the
// answer to choose the quoting for the whole document.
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

// Only options that were set become keys, so an unset option is absent rather than written with a
// default. Seconds and counts are written as TOML's 64-bit integers.
toml::table defaultsOf(const Configuration& configuration) {
  toml::table defaults;
  if (configuration.python) defaults.insert("python", *configuration.python);
  if (configuration.jobs) defaults.insert("jobs", static_cast<std::int64_t>(*configuration.jobs));
  if (configuration.scriptTimeout)
    defaults.insert("script-timeout", static_cast<std::int64_t>(configuration.scriptTimeout->count()));
  if (configuration.newOutputs) defaults.insert("new-outputs", nameOf(*configuration.newOutputs));
  if (configuration.unreadMasters) defaults.insert("unread-masters", nameOf(*configuration.unreadMasters));
  if (configuration.formats) defaults.insert("formats", arrayOf(*configuration.formats));
  return defaults;
}

toml::table tolerancesOf(const ToleranceSetting& tolerance) {
  toml::table tolerances;
  if (tolerance.significantDigits) tolerances.insert("significant-digits", *tolerance.significantDigits);
  if (tolerance.vmdVirtualObjects)
    tolerances.insert("vmd-cumulative-objects", static_cast<std::int64_t>(*tolerance.vmdVirtualObjects));
  if (tolerance.vmdPageOuts)
    tolerances.insert("vmd-page-outs", static_cast<std::int64_t>(*tolerance.vmdPageOuts));
  return tolerances;
}

/// The keys of the comparisons that read the data, those that were given.
void insertDataSettings(const FormatSetting& format, toml::table& entry) {
  if (format.channelTolerance)
    entry.insert("channel-tolerance", static_cast<std::int64_t>(*format.channelTolerance));
  if (format.maxDifferingPixels)
    entry.insert("max-differing-pixels", static_cast<std::int64_t>(*format.maxDifferingPixels));
  // The share is written as its text, a string, under the same key as the pixel count.
  if (format.maxDifferingShare) entry.insert("max-differing-pixels", *format.maxDifferingShare);
  if (!format.redact.empty()) entry.insert("redact", arrayOf(format.redact));
  // header is written for every Csv format, including false, and for no other comparison.
  if (format.comparison == FormatSetting::Comparison::Csv) entry.insert("header", format.header);
  // Names and numbers share one mixed array, names first. For example, names {"id"} and numbers
  // {3} give ["id", 3].
  if (!format.ignoredColumnNames.empty() || !format.ignoredColumnNumbers.empty()) {
    toml::array columns = arrayOf(format.ignoredColumnNames);
    for (const std::size_t number : format.ignoredColumnNumbers)
      columns.push_back(static_cast<std::int64_t>(number));
    entry.insert("ignore-columns", std::move(columns));
  }
}

toml::array formatsOf(const std::vector<FormatSetting>& userFormats) {
  toml::array formats;
  for (const FormatSetting& format : userFormats) {
    // name and comparison are always written; the other keys depend on the comparison and on which
    // optional members are set.
    toml::table entry{{"name", format.name}, {"comparison", nameOf(format.comparison)}};
    // A format that replaces a built-in keeps the built-in's folders, so its folder members are
    // empty and are not written.
    if (!format.replacesBuiltIn) {
      entry.insert("output-folder-type", format.outputFolderType);
      entry.insert("masters-folder", format.mastersFolder);
      entry.insert("file-pattern", format.filePattern);
    }
    // Schema keys are written only for XmlSchema, even when empty, so other comparisons never
    // carry them.
    if (format.comparison == FormatSetting::Comparison::XmlSchema) {
      entry.insert("schema", format.schemaPath);
      entry.insert("schema-namespace", format.schemaNamespace);
    }
    if (format.significantDigits) entry.insert("significant-digits", *format.significantDigits);
    if (!format.script.empty()) entry.insert("script", arrayOf(format.script));
    if (format.serve) entry.insert("serve", true);
    if (!format.builtInRules.empty()) entry.insert("rules", arrayOf(format.builtInRules));
    insertDataSettings(format, entry);
    formats.push_back(std::move(entry));
  }
  return formats;
}

toml::array rulesOf(const std::vector<RuleSetting>& settings) {
  toml::array rules;
  for (const RuleSetting& rule : settings) {
    // Every rule writes all four keys, so an empty replacement is written as an empty string.
    rules.push_back(toml::table{{"name", rule.name},
                                {"pattern", rule.pattern},
                                {"replacement", rule.replacement},
                                {"formats", arrayOf(rule.formats)}});
  }
  return rules;
}

toml::array testsOf(const std::vector<TestSetting>& settings) {
  toml::array tests;
  for (const TestSetting& test : settings) {
    // The pattern is always written. formats is written only when set, so "none: those of the run"
    // stays an absent key.
    toml::table entry{{"pattern", test.pattern}};
    if (test.formats) entry.insert("formats", arrayOf(*test.formats));
    if (!test.ignore.empty()) entry.insert("ignore", arrayOf(test.ignore));
    tests.push_back(std::move(entry));
  }
  return tests;
}

}  // namespace

Configuration ConfigurationFile::read(const std::string& path, const FormatCatalogue& catalogue) {
  std::error_code error;
  // The error_code overloads keep these filesystem calls from throwing. exists() then tells a
  // missing path apart from, for example, a folder, for the message.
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
    // Any failure, from canonical() or from the read, becomes one set-up error that names the path
    // as the user gave it.
    throw setupError("cannot read configuration file '" + path + "': " + failure.what());
  }
  // Messages name `path` as given, while the stored file below is its absolute form.
  Configuration configuration = readDocument(path, text, catalogue);
  // Set after readDocument, which leaves it empty. lexically_normal drops "." and ".." steps
  // without touching the disk.
  configuration.file = std::filesystem::absolute(path, error).lexically_normal().string();
  return configuration;
}

std::string ConfigurationFile::write(const Configuration& configuration) {
  toml::table document;
  // Skips a section whose table or array came out empty, so a configuration with nothing set
  // writes no section headers.
  const auto insert = [&document](const char* key, auto node) {
    if (!node.empty()) document.insert(key, std::move(node));
  };
  insert("defaults", defaultsOf(configuration));
  insert("tolerances", tolerancesOf(configuration.tolerances));
  insert("formats", formatsOf(configuration.userFormats));
  insert("rules", rulesOf(configuration.rules));
  insert("tests", testsOf(configuration.tests));
  // Control characters escaped, so that each value shows on its line what it
  // holds. toml++ would write a line break raw into a 'literal string': a
  // document with one writes every string "basic", with escapes.
  toml::format_flags flags = toml::toml_formatter::default_flags &
                             ~toml::format_flags::allow_multi_line_strings &
                             ~toml::format_flags::allow_real_tabs_in_strings;
  // One line break anywhere changes the quoting of every string in the document, not only that
  // one.
  if (holdsLineBreak(document)) flags = flags & ~toml::format_flags::allow_literal_strings;
  std::ostringstream out;
  out << toml::toml_formatter(document, flags) << '\n';
  return out.str();
}

}  // namespace mxcli
