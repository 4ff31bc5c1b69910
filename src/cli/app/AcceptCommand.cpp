/*
 * Runs the accept command. It reads a saved run from a report folder or a results file, checks
 * that the run folder is a folder, and builds a SavedRunAcceptor over the parsed model. It refuses
 * any --only pattern that selects nothing, then turns the count of refusals into the exit code.
 * The SavedRun must outlive the acceptor, because Source holds a pointer to its model.
 */
#include "cli/app/AcceptCommand.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "cli/accept/PendingOutputs.h"
#include "cli/accept/SavedRunAcceptor.h"
#include "cli/app/RunConfiguration.h"
#include "cli/base/StartupError.h"
#include "review/AtomicFile.h"
#include "review/ReviewModel.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

/// A saved run: its results, and the report folder that holds its copies, if it was given one.
struct SavedRun {
  ReviewModel model;
  std::optional<std::string> reportFolder;
};

SavedRun readSavedRun(const std::string& source) {
  struct stat status {};
  SavedRun run;
  std::string results = source;
  // A folder source is a report folder, so its results file is read from inside it and its kept
  // copies are used. Any other path, including one that stat cannot see, is read as the results
  // file itself, and reportFolder stays empty.
  if (stat(source.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    run.reportFolder = source;
    results = (fs::path(source) / PendingOutputs::kResultsFile).string();
  }
  std::string document;
  try {
    document = readRegularFile(results);
  } catch (const std::exception& error) {
    throw setupError("cannot read the results '" + results + "': " + error.what());
  }
  try {
    // The model is built from a single results document, keyed by the path it was read from, so
    // parse errors can name that file.
    run.model = ReviewModel::merge({{results, std::move(document)}});
  } catch (const ReviewInputError& error) {
    throw setupError(error.what());
  }
  return run;
}

}  // namespace

int acceptSavedRun(const CommandLine& line, const FormatCatalogue& catalogue, const Console& console) {
  const SavedRun run = readSavedRun(inRunFolder(line.verify, line.accept.source));
  // An empty -C means the current folder, so stat and the acceptor get "." rather than an empty
  // path.
  const std::string runFolder = line.verify.workingDirectory.empty() ? "." : line.verify.workingDirectory;
  struct stat status {};
  if (stat(runFolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    throw setupError("cannot accept into the folder '" + runFolder + "': it is not a folder");
  SavedRunAcceptor acceptor({&run.model, run.reportFolder, runFolder}, catalogue, line.accept.only,
                            line.accept.dryRun);
  // Patterns are checked before acceptAll runs, so a mistyped --only ends the command with a
  // startup error before any master is replaced.
  const std::vector<std::string> unmatched = acceptor.unmatchedPatterns();
  if (!unmatched.empty())
    throw setupError("--only pattern '" + unmatched.front() + "' matches no failing master of the run");
  return acceptor.acceptAll(console.out, console.err) == 0 ? kAllPassed : kSomeFailed;
}

}  // namespace mxcli
