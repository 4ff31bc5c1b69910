#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/accept/AcceptTally.h"
#include "cli/accept/MasterPlaceCheck.h"
#include "review/ReviewModel.h"

namespace mxcli {

/// Accepts the failures of a saved run (`mxdiff accept`) without comparing
/// again: each selected master is replaced by the copy of its actual output
/// that the run kept beside its report, or, for results read without their
/// report folder, by the actual output at its recorded path. Only after
/// checking that the master still has the bytes the run compared (or, for a
/// new output, that its place is still free), that the new bytes are those
/// the run compared, read from a regular file no larger than recorded, and
/// that the master's place is one that the run folder's suite holds (see
/// MasterPlaceCheck). Anything else refuses that master with its reason and
/// touches nothing. Each master is judged once, by its first failing result.
class SavedRunAcceptor {
 public:
  struct Source {
    const ReviewModel* run;  ///< not owned
    /// The report folder whose copies are taken; none: the actual outputs at their recorded paths.
    std::optional<std::string> reportFolder;
    std::string runFolder;  ///< where the run's relative paths lead from
  };

  /// `patterns`: the masters to accept, by their path as the console shows
  /// it ("*" matches any bytes); all failures when empty.
  SavedRunAcceptor(Source source, const FormatCatalogue& catalogue, std::vector<std::string> patterns,
                   bool dryRun);

  /// The patterns that select no failing master of the run.
  std::vector<std::string> unmatchedPatterns() const;

  /// Accepts what is selected, saying each on `out` and each refusal on
  /// `err`, then the closing line. Returns how many were refused.
  std::size_t acceptAll(std::ostream& out, std::ostream& err);

 private:
  /// The bytes that replace the master of `result`, or why it may not be.
  struct Replacement {
    std::string contents;
    std::string source;
    std::string refusal;
  };

  bool isSelected(const std::string& master) const;
  Replacement replacementFor(const std::string& test, const ResultRecord& result);
  std::string refusalForCurrentMaster(const ResultRecord& result) const;
  Replacement newBytes(const ResultRecord& result) const;
  std::string inRunFolder(const std::string& path) const;

  Source m_source;
  MasterPlaceCheck m_places;
  std::vector<std::string> m_patterns;
  bool m_dryRun;
};

}  // namespace mxcli
