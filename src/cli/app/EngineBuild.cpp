/*
 * Builds one engine per catalogue row with default settings, and turns any library error into a
 * set-up error.
 */
#include "cli/app/EngineBuild.h"

#include "cli/config/EngineSettings.h"

namespace mxcli {

std::vector<BuiltEngine> buildEveryEngine(const FormatCatalogue& catalogue) {
  std::vector<BuiltEngine> engines;
  buildOrFail("the engines", [&] {
    for (const FormatRow& row : catalogue.rows()) engines.push_back(row.makeEngine(EngineSettings()));
    return 0;
  });
  return engines;
}

}  // namespace mxcli
