#include "cli/config/FormatSettingReader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli/config/EngineRules.h"

namespace mxcli {
namespace {

/// The registry keys of the file's formats lie from MX_OUTPUT_USER_DEFINED on, below 512.
constexpr std::size_t kMostUserFormats = 256;

}  // namespace

FormatSettingReader::FormatSettingReader(ConfigurationNodes& nodes, std::size_t builtInFormats)
    : m_nodes(nodes), m_builtInFormats(builtInFormats) {}

FormatSetting FormatSettingReader::read(const toml::table& format) {
  m_nodes.checkKeys(format,
                    {"name", "output-folder-type", "masters-folder", "file-pattern", "comparison", "schema",
                     "schema-namespace", "significant-digits", "script", "serve", "rules"},
                    "[[formats]]");
  FormatSetting setting;
  setting.place = m_nodes.placeOf(format.source());
  setting.name = readName(m_nodes.required(format, "name", "a format"));
  const std::string what = "format '" + setting.name + "'";
  readFolders(format, what, setting);
  setting.comparison = comparisonOf(m_nodes.required(format, "comparison", what));
  checkKeysApply(format, setting.comparison);
  if (setting.comparison == FormatSetting::Comparison::XmlSchema) readSchema(format, what, setting);
  if (const toml::node* digits = format.get("significant-digits"))
    setting.significantDigits = m_nodes.significantDigits(*digits);
  if (const toml::node* rules = format.get("rules")) setting.builtInRules = builtInRules(*rules);
  if (setting.comparison == FormatSetting::Comparison::Script) {
    const toml::node& command = m_nodes.required(format, "script", what);
    setting.script = m_nodes.strings(command, "script");
    if (setting.script.empty())
      throw m_nodes.failure(command.source(), "script needs at least the program to run");
    if (const toml::node* serve = format.get("serve")) setting.serve = m_nodes.boolean(*serve, "serve");
  }
  m_nodes.addFormat(setting.name);
  return setting;
}

std::string FormatSettingReader::readName(const toml::node& name) const {
  std::string given = m_nodes.string(name, "a format's name");
  if (given.find_first_of(", \t") != std::string::npos)
    throw m_nodes.failure(name.source(), "format name '" + given + "' holds a comma or blank");
  const std::vector<std::string>& known = m_nodes.formatNames();
  if (std::find(known.begin(), known.end(), given) != known.end())
    throw m_nodes.failure(name.source(), "format '" + given + "' is defined already");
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
  if (const toml::node* folder = format.get("masters-folder"))
    setting.mastersFolder = m_nodes.string(*folder, "masters-folder", true);
  for (const std::string* text : {&setting.outputFolderType, &setting.mastersFolder, &setting.filePattern}) {
    if (text->find("..") != std::string::npos || (!text->empty() && text->front() == '/'))
      throw m_nodes.failure(
          format.source(), what + ": folders and patterns stay below the run's folders, not '" + *text + "'");
  }
}

FormatSetting::Comparison FormatSettingReader::comparisonOf(const toml::node& node) const {
  const std::string value = m_nodes.string(node, "comparison");
  using C = FormatSetting::Comparison;
  std::vector<std::string> names;
  for (const C comparison :
       {C::Text, C::Bytes, C::XmlWellFormed, C::XmlSchema, C::Numbers, C::Vmd, C::Script}) {
    if (value == nameOf(comparison)) return comparison;
    names.emplace_back(nameOf(comparison));
  }
  throw m_nodes.failure(
      node.source(),
      "comparison must be text, bytes, xml-well-formed, xml-schema, numbers, vmd or script, not '" + value +
          "'" + ConfigurationNodes::meant(value, names));
}

void FormatSettingReader::checkKeysApply(const toml::table& format,
                                         FormatSetting::Comparison comparison) const {
  using C = FormatSetting::Comparison;
  const bool checksSchema = comparison == C::XmlSchema;
  const bool cleanses = comparison == C::Text || comparison == C::XmlWellFormed || checksSchema;
  for (const char* key : {"schema", "schema-namespace", "significant-digits", "script", "serve", "rules"}) {
    const std::string keyName = key;
    const bool fits = keyName == "significant-digits"             ? comparison == C::Numbers
                      : keyName == "script" || keyName == "serve" ? comparison == C::Script
                      : keyName == "rules"                        ? cleanses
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
  if (setting.schemaNamespace.find_first_of(" \t\n") != std::string::npos)
    throw m_nodes.failure(schemaNamespace.source(), "schema-namespace must not hold a blank");
}

/// The schema's path, relative to the folder of the configuration file, made absolute.
std::string FormatSettingReader::schemaPath(const toml::node& node) const {
  const std::string given = m_nodes.string(node, "schema");
  std::error_code error;
  const std::filesystem::path path =
      std::filesystem::absolute(std::filesystem::path(m_nodes.file()).parent_path() / given, error)
          .lexically_normal();
  if (error || !std::filesystem::is_regular_file(path, error))
    throw m_nodes.failure(
        node.source(), "schema '" + given + "' is not a file (relative to the configuration file's folder)");
  if (path.string().find_first_of(" \t\n") != std::string::npos)
    throw m_nodes.failure(node.source(), "the schema's path '" + path.string() +
                                             "' holds a blank, which a schema location cannot");
  return path.string();
}

std::vector<std::string> FormatSettingReader::builtInRules(const toml::node& rules) const {
  std::vector<std::string> names = m_nodes.strings(rules, "rules");
  for (std::size_t index = 0; index < names.size(); ++index) {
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
