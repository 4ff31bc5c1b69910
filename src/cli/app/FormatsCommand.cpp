/*
 * Prints the `mxdiff formats` table: a header, then one line per format with its engine class,
 * comparison and output folder type, in space-padded columns.
 */
#include "cli/app/FormatsCommand.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/app/EngineBuild.h"
#include "cli/app/MxdiffCommand.h"

namespace mxcli {

int listFormats(const FormatCatalogue& catalogue, std::ostream& out) {
  // Every engine is built first, because the output folder type comes from the built engine. A
  // build failure therefore throws before any line is written.
  const std::vector<BuiltEngine> engines = buildEveryEngine(catalogue);
  const std::string headers[] = {"FORMAT", "ENGINE", "COMPARISON", "OUTPUT FOLDER TYPE"};
  // Each column is as wide as its longest entry or header, plus two spaces. For example, header
  // FORMAT (6) and name PDF give width 6, so PDF is followed by 6 + 2 - 3 = 5 spaces.
  std::size_t nameWidth = headers[0].size();
  std::size_t classWidth = headers[1].size();
  std::size_t comparisonWidth = headers[2].size();
  for (const FormatRow& row : catalogue.rows()) {
    nameWidth = std::max(nameWidth, row.name.size());
    classWidth = std::max(classWidth, row.engineClass.size());
    comparisonWidth = std::max(comparisonWidth, row.comparison.size());
  }
  auto line = [&](const std::string& name, const std::string& engineClass, const std::string& comparison,
                  const std::string& typeName) {
    out << name << std::string(nameWidth + 2 - name.size(), ' ') << engineClass
        << std::string(classWidth + 2 - engineClass.size(), ' ') << comparison
        << std::string(comparisonWidth + 2 - comparison.size(), ' ') << typeName << '\n';
  };
  line(headers[0], headers[1], headers[2], headers[3]);
  // Engines are built in row order, so the same index pairs an engine with its row.
  for (std::size_t index = 0; index < engines.size(); ++index) {
    const FormatRow& row = catalogue.rows()[index];
    line(row.name, row.engineClass, row.comparison, engines[index].outputDirectoryTypeName);
  }
  return kAllPassed;
}

}  // namespace mxcli
