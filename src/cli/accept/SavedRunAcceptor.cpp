/*
 * Accepts the failures recorded in a saved run. acceptAll walks the run's results and judges each
 * master once, by its first result that names one. It skips masters the patterns leave out and
 * asks replacementFor for the bytes to write or a reason not to. replacementFor checks the kind,
 * the data the run kept, the master's place and name, and that the master is as the run saw it.
 * Last, newBytes reads the kept copy or the actual output, whose size and SHA-256 must match the
 * record. Writes are atomic, paths lead from the run folder the user named, and every result goes
 * to one AcceptTally.
 */
#include "cli/accept/SavedRunAcceptor.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "cli/accept/AcceptRules.h"
#include "cli/base/Sha256.h"
#include "mxdiff/platform/MxGlob.h"
#include "review/AtomicFile.h"
#include "review/ConsoleText.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

/// `path` as recorded by the run in `folder`, made relative to that folder when absolute.
std::string relativeTo(const std::string& path, const std::string& folder) {
  // Example: "/w/run/s/t.xml", recorded by a run in "/w/run", becomes "s/t.xml"; a relative path
  // is kept as it is.
  const fs::path given(path);
  return given.is_absolute() ? given.lexically_relative(folder).string() : path;
}

std::vector<std::string> suiteRootsOf(const ReviewModel& run) {
  std::vector<std::string> roots;
  for (const std::string& root : run.suiteRoots) roots.push_back(relativeTo(root, run.folder));
  return roots;
}

/// Whether `copy` names a file directly in the report's "pending" folder.
bool isPendingCopyName(const std::string& copy) {
  const fs::path path(copy);
  const fs::path name = path.filename();
  // Only a name directly inside "pending" passes. "pending/3-out.txt" does, while "pending/a/b",
  // "../x" and "pending/.." do not.
  return path.parent_path() == "pending" && !name.empty() && name != "." && name != "..";
}

/// Whether the failure of `result` is one that names a master to judge.
bool namesMaster(const ResultRecord& result) {
  // Error results name no single master, so they are skipped here rather than refused.
  return result.needsReview() && result.kind != ResultKind::Error;
}

}  // namespace

// m_places reads m_source.runFolder after the move, so m_source must be initialized before
// m_places.
SavedRunAcceptor::SavedRunAcceptor(Source source, const FormatCatalogue& catalogue,
                                   std::vector<std::string> patterns, bool dryRun)
    : m_source(std::move(source)),
      m_places(m_source.runFolder, suiteRootsOf(*m_source.run), catalogue),
      m_patterns(std::move(patterns)),
      m_dryRun(dryRun) {}

bool SavedRunAcceptor::isSelected(const std::string& master) const {
  if (m_patterns.empty()) return true;
  const std::string shown = shownOnConsole(master);
  return std::any_of(m_patterns.begin(), m_patterns.end(),
                     [&](const std::string& pattern) { return MxGlob::matches(pattern, shown); });
}

// A pattern counts as matched if it matches the shown master of any result that names one.
// Unmatched patterns come back in the order given.
std::vector<std::string> SavedRunAcceptor::unmatchedPatterns() const {
  std::vector<std::string> unmatched;
  for (const std::string& pattern : m_patterns) {
    bool matched = false;
    for (const TestOutcome& test : m_source.run->tests) {
      matched =
          matched || std::any_of(test.results.begin(), test.results.end(), [&](const ResultRecord& result) {
            return namesMaster(result) && MxGlob::matches(pattern, shownOnConsole(result.master));
          });
    }
    if (!matched) unmatched.push_back(pattern);
  }
  return unmatched;
}

std::string SavedRunAcceptor::inRunFolder(const std::string& path) const {
  return (fs::path(m_source.runFolder) / path).string();
}

std::size_t SavedRunAcceptor::acceptAll(std::ostream& out, std::ostream& err) {
  AcceptTally tally(out, err, m_dryRun);
  std::set<std::string> judged;
  std::size_t unselected = 0;
  for (const TestOutcome& test : m_source.run->tests) {
    for (const ResultRecord& result : test.results) {
      // The first result that names a master judges it; later results with the same master are
      // skipped without a count.
      if (!namesMaster(result) || !judged.insert(result.master).second) continue;
      if (!isSelected(result.master)) {
        ++unselected;
        continue;
      }
      const Replacement replacement = replacementFor(test.test, result);
      if (!replacement.refusal.empty()) {
        tally.refused(result.master, replacement.refusal);
        continue;
      }
      // The file written is the master path the run kept, joined to the run folder the user named,
      // not the path the run recorded.
      const std::string master = inRunFolder(result.pending->master);
      const bool isNew = result.kind == ResultKind::NewOutput;
      // Its folder is made only now, when nothing else stands in the way.
      const std::string noPlace = isNew && !m_dryRun ? refusalForNewMaster(master) : std::string();
      // In a dry run the check above is skipped, so no folder is made.
      if (!noPlace.empty()) {
        tally.refused(result.master, noPlace);
        continue;
      }
      try {
        if (!m_dryRun) writeFileAtomically(master, replacement.contents);
        // The tally names the master as the run kept it and the file its bytes came from.
        tally.accepted(result.pending->master, replacement.source, isNew);
      } catch (const std::system_error& failure) {
        tally.refused(result.master, failure.what());
      }
    }
  }
  tally.leftOut(unselected);
  tally.finish("--only");
  // Returns how many were refused, not how many were accepted.
  return tally.refusedCount();
}

SavedRunAcceptor::Replacement SavedRunAcceptor::replacementFor(const std::string& test,
                                                               const ResultRecord& result) {
  Replacement replacement;
  replacement.refusal = refusalForKind(result);
  if (!replacement.refusal.empty()) return replacement;
  const std::optional<PendingAccept>& pending = result.pending;
  // Missing data, or data without an actual hash, means the run read nothing to accept with. When
  // there is a record, the reason the run gave is shown.
  if (!pending || pending->actualSha256.empty()) {
    replacement.refusal = "the run kept nothing to accept it with" +
                          (pending ? ": " + pending->notKept : std::string(" (it wrote no --report)")) +
                          "; accept it with a new run (mxdiff verify ... --accept)";
    return replacement;
  }
  // The test is made relative to the run's recorded folder, in the same way as the suite roots.
  replacement.refusal =
      m_places.refusal(pending->master, relativeTo(test, m_source.run->folder), result.format);
  // Place and name are checked before the master is read, so a refused path is never opened.
  if (replacement.refusal.empty()) replacement.refusal = refusalForCurrentMaster(result);
  // The new bytes are read only when every check has passed.
  return replacement.refusal.empty() ? newBytes(result) : replacement;
}

std::string SavedRunAcceptor::refusalForCurrentMaster(const ResultRecord& result) const {
  const std::string master = inRunFolder(result.pending->master);
  // For a new output, nothing may stand at the master's place now. A symbolic link counts even
  // when its target is missing, since symlink_status does not follow it.
  if (result.kind == ResultKind::NewOutput) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(master, error);
    return fs::exists(status) || fs::is_symlink(status) ? "a file appeared where its master would be" : "";
  }
  std::string why = refusalForMaster(master);
  if (!why.empty()) return why;
  try {
    // A master whose bytes differ from those hashed during the run is refused, so a change made
    // since is not overwritten.
    if (sha256Hex(readRegularFile(master)) != result.pending->masterSha256)
      return "the master changed since the run";
  } catch (const std::exception& failure) {
    return failure.what();
  }
  return {};
}

SavedRunAcceptor::Replacement SavedRunAcceptor::newBytes(const ResultRecord& result) const {
  const PendingAccept& pending = *result.pending;
  Replacement replacement;
  // With a report folder the bytes come from the kept copy. Without one they come from the actual
  // output at its recorded path, taken relative to the run folder.
  if (m_source.reportFolder) {
    if (pending.copy.empty()) {
      replacement.refusal = "its actual output was not kept: " + pending.notKept +
                            "; accept it with a new run (mxdiff verify ... --accept)";
      return replacement;
    }
    if (!isPendingCopyName(pending.copy)) {
      replacement.refusal = "its copy '" + pending.copy + "' is not in the report's pending folder";
      return replacement;
    }
    replacement.source = (fs::path(*m_source.reportFolder) / pending.copy).string();
  } else {
    replacement.source = inRunFolder(relativeTo(result.actual, m_source.run->folder));
  }
  try {
    // A file larger than the recorded size raises FileTooLarge, and one with other bytes fails the
    // hash.
    replacement.contents = readRegularFile(replacement.source, pending.actualBytes);
    if (sha256Hex(replacement.contents) != pending.actualSha256)
      replacement.refusal = replacement.source + " changed since the run";
  } catch (const FileTooLarge&) {
    replacement.refusal = replacement.source + " is larger than the " + std::to_string(pending.actualBytes) +
                          " bytes the run compared";
  } catch (const std::exception& failure) {
    replacement.refusal = failure.what();
  }
  return replacement;
}

}  // namespace mxcli
