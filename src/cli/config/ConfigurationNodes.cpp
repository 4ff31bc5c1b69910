/*
 * Turns the nodes of one parsed TOML document into checked values. A section reader asks for a
 * string, integer, list or table and gets either that value or a set-up StartupError carrying
 * FILE:LINE:COLUMN. failure() builds every such error from a node's source region and the file
 * name given at construction. Unknown keys and format names get the nearest known name through
 * meant(). The list of format names can grow through addFormat(), and formats() accepts whatever
 * is in it at the time of the call.
 */
#include "cli/config/ConfigurationNodes.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "cli/base/NearestName.h"
#include "mxdiff/compare/MxDiffFloatComparison.h"

namespace mxcli {
namespace {

/// Largest tolerance of a count; far more than any statistics differ by.
constexpr std::int64_t kMaxTolerance = 999999999;

/// What a string's unknown escape sequence most likely means: a regular
/// expression's backslash, which only a literal string keeps.
std::string escapeHint(std::string_view description) {
  // Keyed on toml++'s wording: only a parse error whose description mentions an escape sequence
  // gets the hint; any other gets an empty string.
  if (description.find("escape sequence") == std::string_view::npos) return std::string();
  return " (a backslash in \"...\" starts an escape; write a pattern in single quotes, as a literal "
         "string that keeps every backslash: pattern = '\\d+')";
}

}  // namespace

ConfigurationNodes::ConfigurationNodes(std::string file, std::vector<std::string> formatNames)
    : m_file(std::move(file)), m_formatNames(std::move(formatNames)) {}

toml::table ConfigurationNodes::parse(const std::string& text) const {
  try {
    return toml::parse(text, m_file);
  } catch (const toml::parse_error& error) {
    // Rethrown as a set-up error at the parser's place, so a syntax error reads like every other
    // configuration error.
    throw failure(error.source(), std::string(error.description()) + escapeHint(error.description()));
  }
}

ConfigurationPlace ConfigurationNodes::placeOf(const toml::source_region& region) const {
  // Only the start of the region is kept: its line and column as toml++ counts them.
  return {m_file, region.begin.line, region.begin.column};
}

StartupError ConfigurationNodes::failure(const toml::source_region& region, const std::string& what) const {
  return setupError(placeOf(region).describe(what));
}

std::string ConfigurationNodes::meant(const std::string& typed, const std::vector<std::string>& names) {
  const std::optional<std::string> nearest = nearestName(typed, names);
  return nearest ? " (did you mean " + *nearest + "?)" : std::string();
}

void ConfigurationNodes::checkKeys(const toml::table& table, std::initializer_list<const char*> known,
                                   const std::string& within) const {
  // Copied into strings once, so each key compares as text and meant() can take the same list.
  const std::vector<std::string> names(known.begin(), known.end());
  for (const auto& [key, node] : table) {
    const std::string name(key.str());
    // The first unknown key, in the table's iteration order, throws; any further unknown keys are
    // not reported.
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      throw failure(key.source(), "unknown key '" + name + "'" +
                                      (within.empty() ? std::string() : " in " + within) +
                                      meant(name, names));
    }
  }
}

const toml::table& ConfigurationNodes::table(const toml::node& node, const std::string& what) const {
  // A value such as defaults = "x", where a table is expected, is refused at that value's place.
  if (!node.is_table()) throw failure(node.source(), what + " must be a table");
  return *node.as_table();
}

std::vector<const toml::table*> ConfigurationNodes::tables(const toml::node& node,
                                                           const std::string& what) const {
  // Only an array whose elements are all tables passes, so each as_table() below is non-null.
  if (!node.is_array_of_tables())
    throw failure(node.source(), what + " must be an array of tables ([[" + what + "]])");
  std::vector<const toml::table*> tables;
  for (const toml::node& element : *node.as_array()) tables.push_back(element.as_table());
  return tables;
}

const toml::node& ConfigurationNodes::required(const toml::table& table, const char* key,
                                               const std::string& what) const {
  const toml::node* node = table.get(key);
  // A missing key has no node of its own, so the error points at the table that lacks it.
  if (!node) throw failure(table.source(), what + " needs the key '" + key + "'");
  return *node;
}

std::string ConfigurationNodes::string(const toml::node& node, const std::string& what,
                                       bool mayBeEmpty) const {
  // value_exact takes only a real TOML string, so an integer or boolean is refused rather than
  // converted.
  const std::optional<std::string> value = node.value_exact<std::string>();
  if (!value) throw failure(node.source(), what + " must be a string");
  if (value->empty() && !mayBeEmpty) throw failure(node.source(), what + " must not be empty");
  return *value;
}

std::vector<std::string> ConfigurationNodes::strings(const toml::node& node, const std::string& what) const {
  if (!node.is_array()) throw failure(node.source(), what + " must be an array of strings");
  std::vector<std::string> values;
  for (const toml::node& element : *node.as_array())
    values.push_back(string(element, "each element of " + what));
  return values;
}

std::int64_t ConfigurationNodes::integer(const toml::node& node, const std::string& what,
                                         std::int64_t max) const {
  const std::optional<std::int64_t> value = node.value_exact<std::int64_t>();
  if (!value) throw failure(node.source(), what + " must be an integer");
  // Zero is refused, unlike in count(). For example, jobs = 0 gives "jobs must be from 1 to 1024,
  // not 0".
  if (*value < 1 || *value > max)
    throw failure(node.source(),
                  what + " must be from 1 to " + std::to_string(max) + ", not " + std::to_string(*value));
  return *value;
}

bool ConfigurationNodes::boolean(const toml::node& node, const std::string& what) const {
  const std::optional<bool> value = node.value_exact<bool>();
  if (!value) throw failure(node.source(), what + " must be true or false");
  return *value;
}

std::int64_t ConfigurationNodes::count(const toml::node& node, const std::string& what) const {
  const std::optional<std::int64_t> value = node.value_exact<std::int64_t>();
  if (!value) throw failure(node.source(), what + " must be an integer");
  // Zero is allowed here, as a tolerance of no difference.
  if (*value < 0 || *value > kMaxTolerance)
    throw failure(node.source(), what + " must be from 0 to " + std::to_string(kMaxTolerance) + ", not " +
                                     std::to_string(*value));
  return *value;
}

int ConfigurationNodes::significantDigits(const toml::node& node) const {
  // The upper bound comes from MxDiffFloatComparison, so a file cannot ask for more than
  // kMostSignificantDigits.
  return static_cast<int>(integer(node, "significant-digits", MxDiffFloatComparison::kMostSignificantDigits));
}

std::vector<std::string> ConfigurationNodes::formats(const toml::node& node, const std::string& what) const {
  std::vector<std::string> names = strings(node, what);
  // An empty array is refused at the array's own place.
  if (names.empty()) throw failure(node.source(), what + " must name at least one format");
  const toml::array& elements = *node.as_array();
  // strings() pushed one name per element, in order, so names[index] and elements[index] are the
  // same entry and the error points at the misspelled element.
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (std::find(m_formatNames.begin(), m_formatNames.end(), names[index]) == m_formatNames.end())
      throw failure(elements[index].source(), "unknown format '" + names[index] + "'" +
                                                  meant(names[index], m_formatNames) +
                                                  "; valid formats: " + nameList());
  }
  return names;
}

std::string ConfigurationNodes::nameList() const {
  std::string list;
  // Comma-separated, in the order of m_formatNames; for example "csv, json, my-log".
  for (const std::string& name : m_formatNames) list += (list.empty() ? "" : ", ") + name;
  return list;
}

}  // namespace mxcli
