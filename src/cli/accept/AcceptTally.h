#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace mxcli {

/// The lines of an accept step and their counts: "accepted <master> (from
/// <source>)", "created ..." for a new master, "would ..." in a dry run,
/// "mxdiff: cannot accept <master>: <why>" on the error stream, and the
/// closing line that counts them.
class AcceptTally {
 public:
  AcceptTally(std::ostream& out, std::ostream& err, bool dryRun);

  /// Says that `master` was (or would be) replaced, or created when `isNew`, from `source`.
  void accepted(const std::string& master, const std::string& source, bool isNew);
  /// Says why `what` (a master, or the masters of a format) is not accepted.
  void refused(const std::string& what, const std::string& reason);
  /// Counts `count` masters that the user's patterns left out.
  void leftOut(std::size_t count) { m_unselected += count; }

  /// Writes the closing line; `selectedBy` names the option that selects masters.
  void finish(const char* selectedBy);

  std::size_t acceptedCount() const { return m_replaced + m_created; }
  std::size_t refusedCount() const { return m_refused; }

 private:
  std::ostream& m_out;
  std::ostream& m_err;
  bool m_dryRun;
  std::size_t m_replaced = 0;
  std::size_t m_created = 0;
  std::size_t m_refused = 0;
  std::size_t m_unselected = 0;
};

}  // namespace mxcli
