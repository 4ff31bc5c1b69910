#include "cli/config/Configuration.h"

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
  }
  return "text";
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
    if (setting.formats && MxGlob::matches(setting.pattern, test)) selected = &*setting.formats;
  }
  return selected;
}

bool Configuration::ignores(const std::string& test, const std::string& master) const {
  for (const TestSetting& setting : tests) {
    if (!MxGlob::matches(setting.pattern, test)) continue;
    for (const std::string& pattern : setting.ignore) {
      if (MxGlob::matches(pattern, master)) return true;
    }
  }
  return false;
}

std::string Configuration::toToml() const { return ConfigurationFile::write(*this); }

}  // namespace mxcli
