/*
 * Turns the -f formats, the configuration and the catalogue into a RunSelection. The ignore filter
 * is set before -f is looked at, so it holds whatever -f says.
 */
#include "cli/run/RunSelection.h"

#include <algorithm>

namespace mxcli {
namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

RunSelection RunSelection::select(const std::vector<std::string>& commandLineFormats,
                                  const Configuration& configuration, const FormatCatalogue& catalogue,
                                  const std::vector<std::string>& tests) {
  RunSelection selection;
  // Without any ignore list, ignoresMaster stays empty and no result is dropped.
  const bool ignoresMasters = std::any_of(configuration.tests.begin(), configuration.tests.end(),
                                          [](const TestSetting& test) { return !test.ignore.empty(); });
  if (ignoresMasters) {
    selection.perTest.ignoresMaster = [&configuration](const std::string& test, const std::string& master) {
      return configuration.ignores(test, master);
    };
  }
  if (!commandLineFormats.empty()) {
    selection.formats = commandLineFormats;
    return selection;
  }
  const std::vector<std::string> byDefault =
      configuration.formats ? *configuration.formats : catalogue.names();
  if (!configuration.selectsFormatsPerTest()) {
    // An empty list means every catalogue format; it is filled only when the configuration names
    // formats.
    if (configuration.formats) selection.formats = byDefault;
    return selection;
  }
  // byDefault is captured by copy because checksFormat outlives this call.
  const auto formatsOf = [&configuration, byDefault](const std::string& test) {
    const std::vector<std::string>* named = configuration.formatsOf(test);
    return named ? *named : byDefault;
  };
  // Only the formats that some test of the run produces: the others' engines are not even built.
  for (const std::string& name : catalogue.names()) {
    if (std::any_of(tests.begin(), tests.end(),
                    [&](const std::string& test) { return contains(formatsOf(test), name); }))
      selection.formats.push_back(name);
  }
  selection.perTest.checksFormat = [formatsOf](const std::string& test, const std::string& format) {
    return contains(formatsOf(test), format);
  };
  return selection;
}

}  // namespace mxcli
