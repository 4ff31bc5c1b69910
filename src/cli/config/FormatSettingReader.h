#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/config/Configuration.h"
#include "cli/config/ConfigurationNodes.h"

namespace mxcli {

/// Reads the [[formats]] of a configuration file: formats of the user's own,
/// each named once, with folders and patterns that stay below the run's
/// folders and only the keys its comparison uses; and built-in formats, each
/// named once, given a comparison that reads the data (pixels, json, csv)
/// while their folders stay.
class FormatSettingReader {
 public:
  /// `nodes` learns each format read, so that later lists may name it;
  /// `builtInFormats`: how many of its names are the catalogue's.
  FormatSettingReader(ConfigurationNodes& nodes, std::size_t builtInFormats);

  FormatSetting read(const toml::table& format);

 private:
  std::string readName(const toml::node& name) const;
  /// Whether `name` names a built-in format; refuses one named before.
  bool replacesBuiltIn(const toml::node& name);
  void checkReplacement(const toml::table& format, const toml::node& comparison,
                        const FormatSetting& setting) const;
  void readFolders(const toml::table& format, const std::string& what, FormatSetting& setting) const;
  FormatSetting::Comparison comparisonOf(const toml::node& node) const;
  /// Refuses the keys that the comparison of `format` does not use.
  void checkKeysApply(const toml::table& format, FormatSetting::Comparison comparison) const;
  void readSchema(const toml::table& format, const std::string& what, FormatSetting& setting) const;
  std::string schemaPath(const toml::node& node) const;
  std::vector<std::string> builtInRules(const toml::node& rules) const;
  /// The keys of the comparisons that read the data.
  void readDataSettings(const toml::table& format, FormatSetting& setting) const;
  void readMaxDifferingPixels(const toml::node& node, FormatSetting& setting) const;
  void readIgnoredColumns(const toml::node& node, FormatSetting& setting) const;

  ConfigurationNodes& m_nodes;
  std::size_t m_builtInFormats;
  std::vector<std::string> m_replacedBuiltIns;
};

}  // namespace mxcli
