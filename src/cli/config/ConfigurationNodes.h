#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "cli/base/StartupError.h"
#include "cli/config/Configuration.h"

namespace mxcli {

/// The nodes of one configuration file read as the values its keys hold.
/// A node of the wrong type or range is a set-up StartupError "FILE:LINE:COLUMN:
/// what is wrong", naming the nearest known name where a name is mistyped.
class ConfigurationNodes {
 public:
  /// `formatNames`: the formats a list of formats may name; those of
  /// [[formats]] are added as they are read.
  ConfigurationNodes(std::string file, std::vector<std::string> formatNames);

  const std::string& file() const { return m_file; }
  /// The document `text` holds; a syntax error names its place.
  toml::table parse(const std::string& text) const;
  ConfigurationPlace placeOf(const toml::source_region& region) const;
  StartupError failure(const toml::source_region& region, const std::string& what) const;
  /// " (did you mean NAME?)" for the name of `names` nearest to `typed`; empty when none is near.
  static std::string meant(const std::string& typed, const std::vector<std::string>& names);

  /// Refuses a key of `table` that is not `known`, naming the table `within`.
  void checkKeys(const toml::table& table, std::initializer_list<const char*> known,
                 const std::string& within) const;
  const toml::table& table(const toml::node& node, const std::string& what) const;
  /// The tables of an array of tables, such as [[rules]].
  std::vector<const toml::table*> tables(const toml::node& node, const std::string& what) const;
  const toml::node& required(const toml::table& table, const char* key, const std::string& what) const;
  std::string string(const toml::node& node, const std::string& what, bool mayBeEmpty = false) const;
  std::vector<std::string> strings(const toml::node& node, const std::string& what) const;
  /// A whole number from 1 to `max`.
  std::int64_t integer(const toml::node& node, const std::string& what, std::int64_t max) const;
  /// The value of `node`, true or false.
  bool boolean(const toml::node& node, const std::string& what) const;
  /// A tolerance: a whole number from 0.
  std::int64_t count(const toml::node& node, const std::string& what) const;
  int significantDigits(const toml::node& node) const;

  /// A list of at least one known format.
  std::vector<std::string> formats(const toml::node& node, const std::string& what) const;
  const std::vector<std::string>& formatNames() const { return m_formatNames; }
  void addFormat(const std::string& name) { m_formatNames.push_back(name); }

 private:
  std::string nameList() const;

  std::string m_file;
  std::vector<std::string> m_formatNames;  ///< the catalogue's, then those of [[formats]]
};

}  // namespace mxcli
