#pragma once

#include <cstdint>
#include <string>

namespace mxcli {

/// What a later `mxdiff accept` needs to replace a master with the actual
/// output of a run, without comparing again: the bytes as they were compared
/// are known by their SHA-256, so that a master changed since the run, or an
/// actual output changed since, is noticed and refused.
struct PendingAccept {
  std::string master;        ///< relative to the run folder
  std::string masterSha256;  ///< lower-case hexadecimal; empty when there was no master (a new output)
  std::string actualSha256;  ///< lower-case hexadecimal; empty when the actual output could not be read
  std::uint64_t actualBytes = 0;
  /// The copy of the actual output, relative to the report folder ("pending/..."); empty when none was kept.
  std::string copy;
  /// Why no copy was kept; empty when one was.
  std::string notKept;

  bool operator==(const PendingAccept& other) const;
};

}  // namespace mxcli
