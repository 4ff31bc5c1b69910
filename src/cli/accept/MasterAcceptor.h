#pragma once

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "review/ResultRecord.h"

namespace mxcli {

/// The accept step of --accept: after a run, each master whose comparison ran
/// and found a difference (contents differ, with or without normalization) is
/// replaced by its actual output, atomically (written beside the master, then
/// renamed). Every other failure is refused with a line on the error stream:
/// a comparison that could not run, a missing master or actual output, an
/// output that failed its check, an actual output or a master that is a
/// symbolic link or not a regular file. An output that no master checks gets
/// a new master where its engine would look for it, written the same way,
/// unless something already stands there. Passing masters are never touched,
/// and each master is judged once, by its first failing result.
class MasterAcceptor {
 public:
  /// Accepts only the masters whose path, as the console shows it, matches
  /// one of `patterns` ("*" is the only wildcard and matches any bytes, "/"
  /// too), or every master when there are none. With `dryRun`, says what
  /// would be accepted and changes nothing.
  explicit MasterAcceptor(std::vector<std::string> patterns = {}, bool dryRun = false);

  /// Remembers the failing results of `outcome`.
  void add(const TestOutcome& outcome);

  /// Replaces the remembered masters that may be accepted, listing each on
  /// `out` ("accepted <master> (from <actual>)", "created <master> (from
  /// <actual>)" for a new output, or "would accept ..."/"would create ..." in
  /// a dry run), and says on `err` why each other failure is not accepted.
  /// Returns how many masters were (or would be) replaced or created.
  std::size_t acceptAll(std::ostream& out, std::ostream& err);

 private:
  struct Candidate {
    std::string test;
    ResultRecord result;
  };

  bool isSelected(const std::string& master) const;

  std::vector<std::string> m_patterns;
  bool m_dryRun;
  std::vector<Candidate> m_candidates;
  std::set<std::string> m_masters;
  std::size_t m_unselected = 0;
};

}  // namespace mxcli
