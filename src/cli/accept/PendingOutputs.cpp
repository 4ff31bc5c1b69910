/*
 * Records, for each result a later accept could take, what that accept will check.
 * withPendingOutputs copies the outcome and fills each pending result through keep. keep hashes
 * the actual output and, unless it is new, the master. It then copies the actual output into the
 * report's pending folder under a numbered name while the run's copied bytes stay within the
 * limit. The folder is cleared and made at the first copy attempt only, and a failure to make it
 * is given as the reason for every later result.
 */
#include "cli/accept/PendingOutputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "cli/base/Sha256.h"
#include "review/AtomicFile.h"
#include "review/RunVerdict.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

constexpr const char* kPendingFolder = "pending";

/// `path` as the run folder sees it, relative to it when it was given absolute.
std::string relativeToRunFolder(const std::string& path) {
  const fs::path given(path);
  if (given.is_relative()) return path;
  std::error_code error;
  const fs::path runFolder = fs::current_path(error);
  return error ? path : given.lexically_relative(runFolder).string();
}

}  // namespace

PendingOutputs::PendingOutputs(std::string reportFolder, std::uint64_t limit)
    : m_reportFolder(std::move(reportFolder)), m_limit(limit) {}

bool PendingOutputs::isPending(const ResultRecord& result) {
  // Engines that validate their output report an invalid one under its own name only.
  return canBeAccepted(result.kind) && result.master != result.actual;
}

std::optional<TestOutcome> PendingOutputs::withPendingOutputs(const TestOutcome& outcome) {
  // Returns nothing for an outcome without pending results, so passing tests are not copied at
  // all.
  if (std::none_of(outcome.results.begin(), outcome.results.end(), isPending)) return std::nullopt;
  TestOutcome kept = outcome;
  for (ResultRecord& result : kept.results) {
    if (isPending(result)) result.pending = keep(result);
  }
  return kept;
}

std::string PendingOutputs::preparedFolder() {
  // Runs once; later calls return the remembered result, which is empty after success.
  if (m_folderPrepared) return m_folderFailure;
  m_folderPrepared = true;
  const fs::path folder = fs::path(m_reportFolder) / kPendingFolder;
  std::error_code error;
  // The copies of an earlier run in the same folder would be taken for this one's.
  fs::remove_all(folder, error);
  if (!error) fs::create_directories(folder, error);
  if (error) m_folderFailure = "cannot make the folder " + folder.string() + ": " + error.message();
  return m_folderFailure;
}

PendingAccept PendingOutputs::keep(const ResultRecord& result) {
  PendingAccept pending;
  pending.master = relativeToRunFolder(result.master);
  std::string actual;
  try {
    actual = readRegularFile(result.actual);
    // A new output has no master, so only an existing master gets a hash.
    if (result.kind != ResultKind::NewOutput)
      pending.masterSha256 = sha256Hex(readRegularFile(result.master));
  } catch (const std::exception& failure) {
    // Any read failure leaves both hashes empty, which a later accept takes as nothing kept for
    // this result.
    pending.notKept = failure.what();
    pending.masterSha256.clear();
    return pending;
  }
  // The hashes are recorded even when no copy is kept, so a later accept can tell "not kept, and
  // why" apart from nothing recorded.
  pending.actualSha256 = sha256Hex(actual);
  pending.actualBytes = actual.size();
  // The limit is checked per result. With a 1 GiB limit and 900 MiB kept, a 200 MiB output is not
  // copied, but a later 50 MiB one still is.
  if (m_keptBytes + actual.size() > m_limit) {
    pending.notKept = "the copies of the run reached --pending-limit (" + std::to_string(m_limit) + " bytes)";
    return pending;
  }
  pending.notKept = preparedFolder();
  if (!pending.notKept.empty()) return pending;
  // The counter rises before writing, so a failed write still uses up a number. Numbers keep two
  // masters with one file name apart. Example: the third copy, for "s/Masters/out.txt", is
  // "pending/3-out.txt".
  const std::string copy = std::string(kPendingFolder) + '/' + std::to_string(++m_copies) + '-' +
                           fs::path(result.master).filename().string();
  try {
    writeFileAtomically((fs::path(m_reportFolder) / copy).string(), actual);
  } catch (const std::system_error& failure) {
    pending.notKept = failure.what();
    return pending;
  }
  // Only a written copy adds to the total kept.
  m_keptBytes += actual.size();
  pending.copy = copy;
  return pending;
}

}  // namespace mxcli
