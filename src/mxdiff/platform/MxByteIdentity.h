#pragma once

#include <iosfwd>

#include "mxdiff/mxdiff_export.h"

class MxInputFile;

/// Whether a master holds the same bytes as its actual output. Both are read a
/// chunk at a time and the comparison stops at the first difference, so an
/// output far longer than its master is never read whole.
class MXDIFF_API MxByteIdentity {
 public:
  enum Outcome {
    IDENTICAL,
    DIFFERENT,
    MASTER_UNREAD,  ///< the master could not be read; the master file says why
    ACTUAL_UNREAD   ///< the actual output could not be read (a file says why)
  };

  /// Compares two files opened for reading, from where each stands.
  static Outcome compare(MxInputFile& master, MxInputFile& actual);
  /// Compares a file with all of `actual`, an output held in memory, which
  /// is read from its start and left after its content. A stream that cannot
  /// be measured is unread; one that delivers fewer bytes than it measures
  /// differs, whatever the bytes it left out.
  static Outcome compare(MxInputFile& master, std::istream& actual);
};
