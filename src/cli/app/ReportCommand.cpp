#include "cli/app/ReportCommand.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/app/MxdiffCommand.h"
#include "cli/base/StartupError.h"
#include "review/AtomicFile.h"
#include "review/HtmlReport.h"
#include "review/ReviewModel.h"

namespace fs = std::filesystem;

namespace mxcli {

int renderReport(const ReportOptions& options, std::ostream& out) {
  std::vector<std::pair<std::string, std::string>> documents;
  for (const std::string& path : options.results) {
    try {
      documents.emplace_back(path, readRegularFile(path));
    } catch (const std::exception& error) {
      throw setupError("cannot read the results '" + path + "': " + error.what());
    }
  }
  try {
    HtmlReport(ReviewModel::merge(documents)).write(options.folder);
  } catch (const ReviewInputError& error) {
    throw setupError(error.what());
  } catch (const std::exception& error) {
    throw setupError("cannot write the HTML report '" + options.folder + "': " + error.what());
  }
  out << "HTML report written: " << (fs::path(options.folder) / "index.html").string() << '\n';
  return kAllPassed;
}

}  // namespace mxcli
