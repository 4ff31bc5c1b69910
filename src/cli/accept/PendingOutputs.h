#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "review/ResultRecord.h"

namespace mxcli {

/// Keeps, beside a run's HTML report, what accepting its failures later
/// needs (see `mxdiff accept`): for each result that --accept would take (a
/// difference in contents, or an output that no master checks), the SHA-256
/// of the master and of the actual output as they are when the result
/// arrives, the master's path relative to the run folder, and a copy of the
/// actual output in the folder's "pending" folder. Passing results cost
/// nothing. Copies stop at a limit on their total size; the results past it
/// say that nothing was kept, and why.
class PendingOutputs {
 public:
  /// The default limit on the copies of one run: 1 GiB.
  static constexpr std::uint64_t kDefaultLimit = std::uint64_t{1} << 30;
  /// The results of the run, as the JSON report writes them, in the report's folder.
  static constexpr const char* kResultsFile = "results.json";

  /// `reportFolder`: the HTML report's folder, whose "pending" folder is
  /// emptied and filled as results come. Paths of results are read from the
  /// current folder, the run folder.
  PendingOutputs(std::string reportFolder, std::uint64_t limit);

  /// Whether a later accept could take `result`: a difference found, or a new output.
  static bool isPending(const ResultRecord& result);

  /// `outcome`, each of its pending results with what a later accept needs;
  /// none when it holds no pending result.
  std::optional<TestOutcome> withPendingOutputs(const TestOutcome& outcome);

 private:
  PendingAccept keep(const ResultRecord& result);
  /// Makes the empty "pending" folder, once; why it cannot be, or empty.
  std::string preparedFolder();

  std::string m_reportFolder;
  std::uint64_t m_limit;
  std::uint64_t m_keptBytes = 0;
  std::size_t m_copies = 0;
  bool m_folderPrepared = false;
  std::string m_folderFailure;
};

}  // namespace mxcli
