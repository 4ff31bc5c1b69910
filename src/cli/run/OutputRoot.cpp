/*
 * Stops a run at set-up when kOutputRoot is missing or is not a folder, but only if some format
 * reads its outputs below it for tests that have masters. Otherwise the run goes on, and the
 * engines report what they find.
 */
#include "cli/run/OutputRoot.h"

#include <filesystem>
#include <system_error>

#include "cli/base/StartupError.h"
#include "cli/run/SuiteRun.h"
#include "mxdiff/engine/MxDiffFileEngine.h"
#include "mxdiff/engine/MxDiffReportLayout.h"
#include "review/ConsoleText.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

bool readsOutputsBelowTheRoot(const MxDiffFileEngine& engine, const std::string& test) {
  // A prefix test: rfind from position 0 matches only at the start, so "../webcontent/bi/html"
  // counts and "../webcontent/bix" does not.
  return engine.getReportLayout(test).outputDirectory.rfind(std::string(kOutputRoot) + "/", 0) == 0;
}

bool needsTheRoot(SuiteRun& run, const std::vector<std::string>& tests) {
  for (std::size_t format = 0; format < run.formatCount(); ++format) {
    const MxDiffFileEngine* engine = run.fileEngine(format);
    // Each format is judged by the layout of the first test only.
    if (engine && !tests.empty() && readsOutputsBelowTheRoot(*engine, tests.front()) &&
        run.hasMastersAmong(tests, format))
      return true;
  }
  return false;
}

}  // namespace

void checkOutputRoot(SuiteRun& run, const std::vector<std::string>& tests) {
  std::error_code error;
  const fs::file_status root = fs::status(kOutputRoot, error);
  // A folder that exists but cannot be examined is the engines' to report, pair by pair.
  const bool missing = root.type() == fs::file_type::not_found;
  if (fs::is_directory(root) || (!missing && error)) return;
  if (!needsTheRoot(run, tests)) return;
  const fs::path runFolder = fs::current_path(error);
  // lexically_normal folds the "..", so a run in /a/run shows /a/webcontent/bi.
  const std::string looked = (runFolder / kOutputRoot).lexically_normal().string();
  throw setupError(std::string("the output folder ") + kOutputRoot + " (" + shownOnConsole(looked) + ") " +
                   (missing ? "does not exist" : "is not a folder") + ": mxdiff runs in " +
                   shownOnConsole(runFolder.string()) + " and looks for the outputs in " + kOutputRoot +
                   "/<output folder type>/ from there; start it in the folder the test driver ran in, "
                   "or name that folder with -C DIR");
}

}  // namespace mxcli
