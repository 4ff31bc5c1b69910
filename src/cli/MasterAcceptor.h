#pragma once

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/ResultRecord.h"

namespace mxcli {

/// The accept step of --accept: after a run, each failing master is replaced
/// by its actual output, atomically (written beside the master, then renamed).
/// Passing masters are never touched, and each master is replaced at most once.
class MasterAcceptor {
 public:
  /// Remembers the failing results of `outcome`.
  void add(const TestOutcome& outcome);

  /// Replaces the remembered masters, listing each on `out`; says on `err`
  /// why a master could not be accepted (its actual output is missing, the
  /// result names no master, the file cannot be written). Returns how many
  /// masters were replaced.
  std::size_t acceptAll(std::ostream& out, std::ostream& err);

 private:
  struct Candidate {
    ResultKind kind;
    std::string master;
    std::string actual;
  };

  std::vector<Candidate> m_candidates;
  std::set<std::string> m_masters;
};

}  // namespace mxcli
