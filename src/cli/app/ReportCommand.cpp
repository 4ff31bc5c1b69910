/*
 * Implements `mxdiff report`. It reads each JSON results file in turn into one ResultsReader, then
 * writes the HTML report of the merged run into the folder. Failing inputs and a failing output
 * both become set-up errors (status 2), so a broken report is never mistaken for failed tests.
 */
#include "cli/app/ReportCommand.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/app/MxdiffCommand.h"
#include "cli/base/StartupError.h"
#include "review/HtmlReport.h"
#include "review/RegularFileBuffer.h"
#include "review/ResultsReader.h"
#include "review/ReviewModel.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

/// The run that the results files `paths` give, with what its HTML report shows.
ReviewModel readResults(const std::vector<std::string>& paths) {
  ResultsReader reader(KeptTests::WhatTheHtmlReportShows);
  for (const std::string& path : paths) {
    std::optional<RegularFileBuffer> file;
    try {
      // The buffer is built inside an optional so that only its opening is caught here. Errors
      // raised while the reader parses it pass on to renderReport.
      file.emplace(path);
    } catch (const std::exception& error) {
      throw setupError("cannot read the results '" + path + "': " + error.what());
    }
    std::istream document(&*file);
    reader.read(path, document);
  }
  return reader.finish();
}

}  // namespace

int renderReport(const ReportOptions& options, std::ostream& out) {
  ReviewModel model;
  try {
    // Content errors of the results keep the reader's own message as the set-up error.
    model = readResults(options.results);
  } catch (const ReviewInputError& error) {
    throw setupError(error.what());
  }
  try {
    HtmlReport(model).write(options.folder);
  } catch (const std::exception& error) {
    throw setupError("cannot write the HTML report '" + options.folder + "': " + error.what());
  }
  // The printed path is FOLDER/index.html, joined with the platform's separator.
  out << "HTML report written: " << (fs::path(options.folder) / "index.html").string() << '\n';
  return kAllPassed;
}

}  // namespace mxcli
