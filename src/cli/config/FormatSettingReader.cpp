/*
 * Reads one [[formats]] table into a FormatSetting and rejects any key, value or combination that
 * does not fit, citing the node's place. read runs its checks in order: unknown keys, then the
 * name, which decides between a new format and a built-in given another comparison. Next come a
 * new format's folders, the comparison, the keys that apply to it, and each comparison's settings.
 * The reader keeps state across tables. m_replacedBuiltIns records each built-in already replaced,
 * and new names are registered with the shared ConfigurationNodes, whose formatNames list is read
 * as built-in names for its first m_builtInFormats entries.
 */
#include "cli/config/FormatSettingReader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "cli/config/BuiltInDefinitions.h"
#include "cli/config/EngineRules.h"
#include "mxdiff/compare/MxDiffJsonComparison.h"

namespace mxcli {
namespace {

/// The registry keys of the file's formats lie from MX_OUTPUT_USER_DEFINED on, below 512.
constexpr std::size_t kMostUserFormats = 256;

using C = FormatSetting::Comparison;

// These are the only comparisons a built-in format may be switched to.
bool readsTheData(C comparison) {
  return comparison == C::Pixels || comparison == C::Json || comparison == C::Csv;
}

}  // namespace

FormatSettingReader::FormatSettingReader(ConfigurationNodes& nodes, std::size_t builtInFormats)
    : m_nodes(nodes), m_builtInFormats(builtInFormats) {}

FormatSetting FormatSettingReader::read(const toml::table& format) {
  // Unknown keys are rejected before any value is read, so a misspelt key is reported as such.
  m_nodes.checkKeys(format,
                    {"name", "output-folder-type", "masters-folder", "file-pattern", "comparison", "schema",
                     "schema-namespace", "significant-digits", "script", "serve", "rules",
                     "channel-tolerance", "max-differing-pixels", "redact", "header", "ignore-columns"},
                    "[[formats]]");
  FormatSetting setting;
  setting.place = m_nodes.placeOf(format.source());
  // The name is read first because every later message names the format.
  const toml::node& name = m_nodes.required(format, "name", "a format");
  // replacesBuiltIn records the name it accepts, so it must be called once for each table.
  setting.replacesBuiltIn = replacesBuiltIn(name);
  // A built-in name skips readName, whose duplicate check would reject it.
  setting.name = setting.replacesBuiltIn ? m_nodes.string(name, "a format's name") : readName(name);
  const std::string what = "format '" + setting.name + "'";
  // A built-in keeps its own folders; checkReplacement rejects the folder keys.
  if (!setting.replacesBuiltIn) readFolders(format, what, setting);
  const toml::node& comparison = m_nodes.required(format, "comparison", what);
  setting.comparison = comparisonOf(comparison);
  // This check needs the comparison, so it runs after comparisonOf.
  if (setting.replacesBuiltIn) checkReplacement(format, comparison, setting);
  // Keys that do not fit the comparison are rejected here, so the readers below meet only keys
  // that apply.
  checkKeysApply(format, setting.comparison);
  readDataSettings(format, setting);
  if (setting.comparison == FormatSetting::Comparison::XmlSchema) readSchema(format, what, setting);
  if (const toml::node* digits = format.get("significant-digits"))
    setting.significantDigits = m_nodes.significantDigits(*digits);
  if (const toml::node* rules = format.get("rules")) setting.builtInRules = builtInRules(*rules);
  if (setting.comparison == FormatSetting::Comparison::Script) {
    const toml::node& command = m_nodes.required(format, "script", what);
    setting.script = m_nodes.strings(command, "script");
    // The list must hold at least the program, followed by its arguments.
    if (setting.script.empty())
      throw m_nodes.failure(command.source(), "script needs at least the program to run");
    if (const toml::node* serve = format.get("serve")) setting.serve = m_nodes.boolean(*serve, "serve");
  }
  // A name is registered only after all checks pass, so later tables see it in readName's
  // duplicate check and count.
  if (!setting.replacesBuiltIn) m_nodes.addFormat(setting.name);
  return setting;
}

bool FormatSettingReader::replacesBuiltIn(const toml::node& name) {
  const std::optional<std::string> given = name.value_exact<std::string>();
  const std::vector<std::string>& known = m_nodes.formatNames();
  // Only the first m_builtInFormats names are searched. A name that is not a string returns false,
  // and readName then reports its type. For example, the name of an earlier format of the user's
  // own is not found here, and readName rejects it as defined already.
  if (!given || std::find(known.begin(), known.begin() + static_cast<std::ptrdiff_t>(m_builtInFormats),
                          *given) == known.begin() + static_cast<std::ptrdiff_t>(m_builtInFormats))
    return false;
  // A second table giving the same built-in another comparison is rejected.
  if (std::find(m_replacedBuiltIns.begin(), m_replacedBuiltIns.end(), *given) != m_replacedBuiltIns.end())
    throw m_nodes.failure(name.source(),
                          "built-in format '" + *given + "' is given another comparison already");
  m_replacedBuiltIns.push_back(*given);
  return true;
}

void FormatSettingReader::checkReplacement(const toml::table& format, const toml::node& comparison,
                                           const FormatSetting& setting) const {
  if (!readsTheData(setting.comparison))
    throw m_nodes.failure(comparison.source(), "built-in format '" + setting.name +
                                                   "' may be given comparison pixels, json or csv, not '" +
                                                   nameOf(setting.comparison) + "'");
  // Built-ins without a definition cannot be redirected to a data comparison.
  if (!builtInDefinition(setting.name))
    throw m_nodes.failure(format.source(), "built-in format '" + setting.name +
                                               "' finds its files its own way and keeps its comparison");
  // All three folder keys are refused rather than ignored.
  for (const char* key : {"output-folder-type", "masters-folder", "file-pattern"}) {
    if (const toml::node* node = format.get(key))
      throw m_nodes.failure(node->source(), std::string(key) + " does not apply to built-in format '" +
                                                setting.name + "', which keeps its folders");
  }
}

void FormatSettingReader::readDataSettings(const toml::table& format, FormatSetting& setting) const {
  if (const toml::node* tolerance = format.get("channel-tolerance")) {
    const std::int64_t value = m_nodes.count(*tolerance, "channel-tolerance");
    // Values above 255 are rejected, so the cast keeps the value.
    if (value > 255) throw m_nodes.failure(tolerance->source(), "channel-tolerance must be from 0 to 255");
    setting.channelTolerance = static_cast<unsigned int>(value);
  }
  if (const toml::node* pixels = format.get("max-differing-pixels")) readMaxDifferingPixels(*pixels, setting);
  if (const toml::node* redact = format.get("redact")) {
    setting.redact = m_nodes.strings(*redact, "redact");
    for (std::size_t index = 0; index < setting.redact.size(); ++index) {
      // An empty reason means the redaction is accepted. Otherwise the error points at the array
      // element with the same index.
      const std::string why = MxDiffJsonComparison::checkRedaction(setting.redact[index]);
      if (!why.empty())
        throw m_nodes.failure((*redact->as_array())[index].source(),
                              "redact '" + setting.redact[index] + "': " + why);
    }
  }
  if (const toml::node* header = format.get("header")) {
    // Only an exact true or false is accepted.
    const std::optional<bool> value = header->value_exact<bool>();
    if (!value) throw m_nodes.failure(header->source(), "header must be true or false");
    setting.header = *value;
  }
  // This must follow the header read, because naming columns requires header = true.
  if (const toml::node* columns = format.get("ignore-columns")) readIgnoredColumns(*columns, setting);
}

void FormatSettingReader::readMaxDifferingPixels(const toml::node& node, FormatSetting& setting) const {
  // A string is a share such as "0.1%", checked by shareOf and kept as text. Anything else must be
  // a count.
  if (const std::optional<std::string> text = node.value_exact<std::string>()) {
    if (!shareOf(*text))
      throw m_nodes.failure(node.source(),
                            "max-differing-pixels must be a count or a percentage from 0% to "
                            "100% such as \"0.1%\", not '" +
                                *text + "'");
    setting.maxDifferingShare = *text;
    return;
  }
  setting.maxDifferingPixels = static_cast<std::uint64_t>(m_nodes.count(node, "max-differing-pixels"));
}

void FormatSettingReader::readIgnoredColumns(const toml::node& node, FormatSetting& setting) const {
  const toml::array* columns = node.as_array();
  if (!columns)
    throw m_nodes.failure(node.source(), "ignore-columns must be a list of column names and numbers");
  for (const toml::node& column : *columns) {
    if (const std::optional<std::string> name = column.value_exact<std::string>()) {
      // Relies on header having been read before.
      if (!setting.header)
        throw m_nodes.failure(column.source(), "column '" + *name + "' can be named only with header = true");
      setting.ignoredColumnNames.push_back(*name);
    } else if (column.is_integer()) {
      // Numbers are bounded above by the largest 32-bit value.
      setting.ignoredColumnNumbers.push_back(static_cast<std::size_t>(
          m_nodes.integer(column, "a column number", std::numeric_limits<std::int32_t>::max())));
    } else {
      throw m_nodes.failure(column.source(),
                            "ignore-columns holds column names (strings) and numbers from 1");
    }
  }
}

std::string FormatSettingReader::readName(const toml::node& name) const {
  std::string given = m_nodes.string(name, "a format's name");
  // These are the characters the catalogue constructor also refuses.
  if (given.find_first_of(", \t") != std::string::npos)
    throw m_nodes.failure(name.source(), "format name '" + given + "' holds a comma or blank");
  const std::vector<std::string>& known = m_nodes.formatNames();
  if (std::find(known.begin(), known.end(), given) != known.end())
    throw m_nodes.failure(name.source(), "format '" + given + "' is defined already");
  // The difference counts the user's formats registered so far. When it reaches 256, the next one
  // is rejected, so keys stay from MX_OUTPUT_USER_DEFINED to MX_OUTPUT_USER_DEFINED + 255.
  if (known.size() - m_builtInFormats >= kMostUserFormats)
    throw m_nodes.failure(name.source(),
                          "more than " + std::to_string(kMostUserFormats) + " formats of your own");
  return given;
}

void FormatSettingReader::readFolders(const toml::table& format, const std::string& what,
                                      FormatSetting& setting) const {
  setting.outputFolderType =
      m_nodes.string(m_nodes.required(format, "output-folder-type", what), "output-folder-type");
  setting.filePattern = m_nodes.string(m_nodes.required(format, "file-pattern", what), "file-pattern");
  // masters-folder is optional; empty means the masters folder itself.
  if (const toml::node* folder = format.get("masters-folder"))
    setting.mastersFolder = m_nodes.string(*folder, "masters-folder", true);
  for (const std::string* text : {&setting.outputFolderType, &setting.mastersFolder, &setting.filePattern}) {
    // ".." anywhere or a leading "/" is rejected, so "a/../b" and "/tmp" fail while "out/x"
    // passes.
    if (text->find("..") != std::string::npos || (!text->empty() && text->front() == '/'))
      throw m_nodes.failure(
          format.source(), what + ": folders and patterns stay below the run's folders, not '" + *text + "'");
  }
}

FormatSetting::Comparison FormatSettingReader::comparisonOf(const toml::node& node) const {
  const std::string value = m_nodes.string(node, "comparison");
  std::vector<std::string> names;
  // The loop also collects every name, so meant() can suggest the nearest one for a misspelt
  // value.
  for (const C comparison : {C::Text, C::Bytes, C::XmlWellFormed, C::XmlSchema, C::Numbers, C::Vmd, C::Script,
                             C::Pixels, C::Json, C::Csv}) {
    if (value == nameOf(comparison)) return comparison;
    names.emplace_back(nameOf(comparison));
  }
  throw m_nodes.failure(node.source(),
                        "comparison must be text, bytes, xml-well-formed, xml-schema, numbers, vmd, script, "
                        "pixels, json or csv, not '" +
                            value + "'" + ConfigurationNodes::meant(value, names));
}

void FormatSettingReader::checkKeysApply(const toml::table& format,
                                         FormatSetting::Comparison comparison) const {
  const bool checksSchema = comparison == C::XmlSchema;
  // Only text and the two XML comparisons take built-in rules.
  const bool cleanses = comparison == C::Text || comparison == C::XmlWellFormed || checksSchema;
  const bool readsNumbers = comparison == C::Numbers || comparison == C::Json || comparison == C::Csv;
  for (const char* key :
       {"schema", "schema-namespace", "significant-digits", "script", "serve", "rules", "channel-tolerance",
        "max-differing-pixels", "redact", "header", "ignore-columns"}) {
    const std::string keyName = key;
    // Each key maps to the comparison it belongs to, and schema and schema-namespace fall to the
    // last branch. For example, rules on a numbers format throws.
    const bool fits = keyName == "significant-digits"             ? readsNumbers
                      : keyName == "script" || keyName == "serve" ? comparison == C::Script
                      : keyName == "rules"                        ? cleanses
                      : keyName == "channel-tolerance" || keyName == "max-differing-pixels"
                          ? comparison == C::Pixels
                      : keyName == "redact"                                ? comparison == C::Json
                      : keyName == "header" || keyName == "ignore-columns" ? comparison == C::Csv
                                                                           : checksSchema;
    if (const toml::node* node = format.get(key); node && !fits)
      throw m_nodes.failure(node->source(),
                            std::string(key) + " does not apply to comparison '" + nameOf(comparison) + "'");
  }
}

void FormatSettingReader::readSchema(const toml::table& format, const std::string& what,
                                     FormatSetting& setting) const {
  setting.schemaPath = schemaPath(m_nodes.required(format, "schema", what));
  const toml::node& schemaNamespace = m_nodes.required(format, "schema-namespace", what);
  setting.schemaNamespace = m_nodes.string(schemaNamespace, "schema-namespace");
  // The namespace is later joined to the path with a space, so a blank would split it.
  if (setting.schemaNamespace.find_first_of(" \t\n") != std::string::npos)
    throw m_nodes.failure(schemaNamespace.source(), "schema-namespace must not hold a blank");
}

/// The schema's path, relative to the folder of the configuration file, made absolute.
std::string FormatSettingReader::schemaPath(const toml::node& node) const {
  const std::string given = m_nodes.string(node, "schema");
  std::error_code error;
  // A relative schema is taken from the configuration file's folder, while an absolute one stays
  // as given. For example, "schemas/a.xsd" beside /p/c.toml gives /p/schemas/a.xsd.
  const std::filesystem::path path =
      std::filesystem::absolute(std::filesystem::path(m_nodes.file()).parent_path() / given, error)
          .lexically_normal();
  // A failure to resolve the path and a path that is not a regular file give the same message.
  if (error || !std::filesystem::is_regular_file(path, error))
    throw m_nodes.failure(
        node.source(), "schema '" + given + "' is not a file (relative to the configuration file's folder)");
  // The path is checked again after it is made absolute, because the configuration's folder itself
  // may hold a blank.
  if (path.string().find_first_of(" \t\n") != std::string::npos)
    throw m_nodes.failure(node.source(), "the schema's path '" + path.string() +
                                             "' holds a blank, which a schema location cannot");
  return path.string();
}

std::vector<std::string> FormatSettingReader::builtInRules(const toml::node& rules) const {
  std::vector<std::string> names = m_nodes.strings(rules, "rules");
  for (std::size_t index = 0; index < names.size(); ++index) {
    // Each name must match a built-in rule exactly, and an unknown name gets the nearest
    // suggestion.
    if (!builtInRuleNamed(names[index])) {
      throw m_nodes.failure((*rules.as_array())[index].source(),
                            "unknown built-in rule '" + names[index] + "'" +
                                ConfigurationNodes::meant(names[index], builtInRuleNames()) +
                                " (see mxdiff rules)");
    }
  }
  return names;
}

}  // namespace mxcli
