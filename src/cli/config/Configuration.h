#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "review/NewOutputPolicy.h"

namespace mxcli {

/// Where a value stands in the configuration file, for messages.
struct ConfigurationPlace {
  std::string file;
  std::size_t line = 0;
  std::size_t column = 0;

  /// "FILE:LINE:COLUMN: `what`".
  std::string describe(const std::string& what) const;
};

/// A cleansing rule of the user's own, added to the formats it names after their built-in rules.
struct RuleSetting {
  std::string name;
  std::string pattern;      ///< ICU regular expression
  std::string replacement;  ///< ICU replacement text; empty: matches are deleted
  std::vector<std::string> formats;
  ConfigurationPlace place;  ///< of the rule's table, for errors found when it is applied
};

/// Tolerances of the comparisons that have them; unset ones keep the built-in values.
struct ToleranceSetting {
  std::optional<int> significantDigits;  ///< of numbers comparisons
  std::optional<unsigned int> vmdVirtualObjects;
  std::optional<unsigned int> vmdPageOuts;
};

/// A format of the user's own, verified by an engine built from its definition;
/// or a built-in format given another comparison (replacesBuiltIn).
struct FormatSetting {
  enum class Comparison { Text, Bytes, XmlWellFormed, XmlSchema, Numbers, Vmd, Script, Pixels, Json, Csv };

  std::string name;              ///< as -f takes it
  std::string outputFolderType;  ///< for example "v5DebugLOG"
  std::string mastersFolder;     ///< folder below Masters that holds the masters; empty: Masters itself
  std::string filePattern;       ///< after the report name, for example "*.log"
  Comparison comparison = Comparison::Text;
  std::string schemaPath;       ///< XmlSchema: the schema, made absolute from the configuration file's folder
  std::string schemaNamespace;  ///< XmlSchema
  std::optional<int> significantDigits;  ///< Numbers; unset: the tolerances' or the built-in value
  /// Text and XML: built-in rules by name, applied in this order before the rules that name the format
  std::vector<std::string> builtInRules;
  /// Script: the program and its arguments, run in the run folder without a shell, master and actual appended
  std::vector<std::string> script;
  /// Script: the program serves pair after pair, started once with --serve appended
  bool serve = false;
  /// A built-in format whose folders stay and whose comparison this setting
  /// replaces (one of those that read the data: Pixels, Json, Csv); the folder members are empty.
  bool replacesBuiltIn = false;
  // Pixels: unset ones keep the comparison's defaults.
  std::optional<unsigned int> channelTolerance;
  std::optional<std::uint64_t> maxDifferingPixels;
  /// As written, a percentage such as "0.1%"; instead of maxDifferingPixels.
  std::optional<std::string> maxDifferingShare;
  /// Json: JSON Pointers of values replaced before comparing ("*", "**" as wildcards).
  std::vector<std::string> redact;
  // Csv: whether the first record names the columns, and the columns left out.
  bool header = false;
  std::vector<std::string> ignoredColumnNames;
  std::vector<std::size_t> ignoredColumnNumbers;
  ConfigurationPlace place;
};

/// The share of pixels that `percentage` ("0.1%") allows, from 0 to 1; none
/// when it is not a number from 0 to 100 followed by "%".
std::optional<double> shareOf(const std::string& percentage);

/// The words of each comparison in the file.
const char* nameOf(FormatSetting::Comparison comparison);

/// Settings of the tests whose path matches `pattern` ("*" is the only wildcard).
struct TestSetting {
  std::string pattern;
  /// The formats these tests produce; none: those of the run.
  std::optional<std::vector<std::string>> formats;
  /// Masters of these tests that are not checked, by a pattern on the master's path as printed.
  std::vector<std::string> ignore;
  ConfigurationPlace place;  ///< of the pattern
};

/// What the configuration file says; every part is optional, and an empty
/// configuration changes nothing.
struct Configuration {
  /// The file it was read from, absolute; empty when there was none.
  std::string file;
  // Defaults of the command's options; the command line wins.
  std::optional<std::string> python;
  std::optional<std::size_t> jobs;
  std::optional<std::chrono::seconds> scriptTimeout;
  std::optional<NewOutputPolicy> newOutputs;
  std::optional<UnreadMasterPolicy> unreadMasters;
  std::optional<std::vector<std::string>> formats;
  ToleranceSetting tolerances;
  std::vector<FormatSetting> userFormats;
  std::vector<RuleSetting> rules;
  std::vector<TestSetting> tests;

  /// Whether the tests section names formats for some tests.
  bool selectsFormatsPerTest() const;
  /// The formats `test` produces: those of the last entry of the tests section
  /// that matches it and names formats; none when no entry does.
  const std::vector<std::string>* formatsOf(const std::string& test) const;
  /// Whether an entry that matches `test` ignores `master`.
  bool ignores(const std::string& test, const std::string& master) const;

  /// The configuration in effect, as a TOML document that reads back to it.
  std::string toToml() const;
};

}  // namespace mxcli
