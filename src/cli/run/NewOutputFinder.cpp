/*
 * Lists the files in a file engine's output folder that match a test's name pattern but have no
 * master of that name. The constructor indexes the suite by file stem. find reads both folders
 * through the shared directory cache, then drops every name that is not a regular file or that
 * isOwnedByAnotherTest gives to another test.
 */
#include "cli/run/NewOutputFinder.h"

#include "mxdiff/engine/MxDiffFileEngine.h"
#include "mxdiff/engine/MxDiffReportLayout.h"
#include "mxdiff/platform/KELFmDir.h"
#include "mxdiff/platform/MxDirectoryCache.h"
#include "mxdiff/platform/MxGlob.h"
#include "mxdiff/platform/MxHelper.h"

namespace mxcli {
namespace {

ResultRecord recordFor(const std::string& format, ResultKind kind, std::string master, std::string actual) {
  ResultRecord record;
  record.format = format;
  record.kind = kind;
  record.master = std::move(master);
  record.actual = std::move(actual);
  return record;
}

}  // namespace

NewOutputFinder::NewOutputFinder(const std::vector<std::string>& suite, MxDirectoryCache& directories)
    : m_directories(directories) {
  // Tests in different folders can share a stem, so each stem keeps all of them.
  for (const std::string& test : suite) m_testsByReportName[MxHelper::fileStem(test)].push_back(test);
}

std::vector<ResultRecord> NewOutputFinder::find(const std::string& test, const std::string& format,
                                                const MxDiffFileEngine& engine) {
  const MxDiffReportLayout layout = engine.getReportLayout(test);
  const MxDirectoryListing& masters = m_directories.getListing(layout.getMasterFolder());
  // Without the master listing every output would look new, so nothing is reported.
  if (masters.isUnreadable()) return {};
  const MxDirectoryListing& outputs = m_directories.getListing(layout.outputDirectory);
  if (outputs.isUnreadable()) {
    // Outputs that no master checks could hide in it.
    ResultRecord error =
        recordFor(format, ResultKind::CouldNotCompare, layout.masterGlob, layout.getOutputGlob());
    error.reason = outputs.getErrorMessage();
    return {error};
  }
  std::vector<ResultRecord> found;
  for (const std::string& name : outputs.getMatchingNames(layout.getNamePattern())) {
    // A master of the same name pairs with this output, so it is not new.
    if (masters.contains(name)) continue;
    const std::string output = layout.getOutputPath(name);
    if (!KELFmDir::exists(output, KELFmDir::kRegularFile)) continue;
    if (isOwnedByAnotherTest(test, name, layout, engine)) continue;
    // The master path is where accepting this output would put its master.
    found.push_back(recordFor(format, ResultKind::NewOutput, layout.getMasterPath(name), output));
  }
  return found;
}

bool NewOutputFinder::isOwnedByAnotherTest(const std::string& test, const std::string& output,
                                           const MxDiffReportLayout& layout, const MxDiffFileEngine& engine) {
  const std::size_t reportNameLength = MxHelper::fileStem(test).size();
  // Every pattern begins with its report name: only reports named like a beginning of the output can own it.
  for (std::size_t length = 0; length <= output.size(); ++length) {
    // Each prefix of the output name, from empty to whole, is looked up; for "RSummary.html" the
    // prefixes "R" and "RSummary" find the tests with stems R and RSummary.
    const auto named = m_testsByReportName.find(output.substr(0, length));
    if (named == m_testsByReportName.end()) continue;
    for (const std::string& other : named->second) {
      if (other == test) continue;
      const MxDiffReportLayout otherLayout = engine.getReportLayout(other);
      // Another test can pair with this output only if it writes to the same folder and its
      // pattern matches the name.
      if (otherLayout.outputDirectory != layout.outputDirectory ||
          !MxGlob::matches(otherLayout.getNamePattern(), output)) {
        continue;
      }
      // A longer report name owns the output outright: when test R (length 1) is checked, test
      // RSummary (length 8) wins.
      if (length > reportNameLength) return true;
      // A folder that cannot be listed may hold the master; the other test reports that folder.
      const MxDirectoryListing& masters = m_directories.getListing(otherLayout.getMasterFolder());
      if (masters.isUnreadable() || masters.contains(output)) return true;
    }
  }
  return false;
}

}  // namespace mxcli
