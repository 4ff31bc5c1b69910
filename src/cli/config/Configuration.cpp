/*
 * Answers the configuration's plain queries. It formats a place for messages, names each
 * comparison, turns a percentage into a share, and looks up the tests section. The lookups match
 * test paths by glob to find which formats a test produces and which masters it ignores.
 */
#include "cli/config/Configuration.h"

#include <charconv>

#include "cli/config/ConfigurationFile.h"
#include "mxdiff/platform/MxGlob.h"

namespace mxcli {

std::string ConfigurationPlace::describe(const std::string& what) const {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
}

const char* nameOf(FormatSetting::Comparison comparison) {
  switch (comparison) {
    case FormatSetting::Comparison::Text:
      return "text";
    case FormatSetting::Comparison::Bytes:
      return "bytes";
    case FormatSetting::Comparison::XmlWellFormed:
      return "xml-well-formed";
    case FormatSetting::Comparison::XmlSchema:
      return "xml-schema";
    case FormatSetting::Comparison::Numbers:
      return "numbers";
    case FormatSetting::Comparison::Vmd:
      return "vmd";
    case FormatSetting::Comparison::Script:
      return "script";
    case FormatSetting::Comparison::Pixels:
      return "pixels";
    case FormatSetting::Comparison::Json:
      return "json";
    case FormatSetting::Comparison::Csv:
      return "csv";
  }
  // Reached only by a value outside the enumerators, which then reads as text.
  return "text";
}

std::optional<double> shareOf(const std::string& percentage) {
  // Needs at least one character before the "%", so "%" alone gives none, and so does "5" without
  // it.
  if (percentage.size() < 2 || percentage.back() != '%') return std::nullopt;
  const std::string number = percentage.substr(0, percentage.size() - 1);
  // Only digits and dots, with no leading dot, so signs, exponents and spaces are refused. A
  // second dot passes this check but stops from_chars early, and the end check below then refuses
  // it.
  if (number.front() == '.' || number.find_first_not_of("0123456789.") != std::string::npos)
    return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || !(value <= 100.0)) return std::nullopt;
  // For example, "0.1%" parses to 0.1 and gives 0.001; "100%" gives 1.
  return value / 100.0;
}

bool Configuration::selectsFormatsPerTest() const {
  for (const TestSetting& test : tests) {
    if (test.formats) return true;
  }
  return false;
}

const std::vector<std::string>* Configuration::formatsOf(const std::string& test) const {
  const std::vector<std::string>* selected = nullptr;
  for (const TestSetting& setting : tests) {
    // There is no break, so a later matching entry replaces an earlier one and the last match
    // wins.
    if (setting.formats && MxGlob::matches(setting.pattern, test)) selected = &*setting.formats;
  }
  return selected;
}

bool Configuration::ignores(const std::string& test, const std::string& master) const {
  for (const TestSetting& setting : tests) {
    if (!MxGlob::matches(setting.pattern, test)) continue;
    for (const std::string& pattern : setting.ignore) {
      // Any matching entry with any matching ignore pattern is enough; entries are not ranked.
      if (MxGlob::matches(pattern, master)) return true;
    }
  }
  return false;
}

std::string Configuration::toToml() const { return ConfigurationFile::write(*this); }

}  // namespace mxcli
