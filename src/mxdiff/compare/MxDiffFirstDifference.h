#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "mxdiff/compare/MxDiffTracedNormalization.h"
#include "mxdiff/mxdiff_export.h"

/// Where the first difference of a failed pair lies in the master and in the
/// actual output as stored: what a person needs to open both files at the
/// right place, also when the comparison saw their normalized texts. The
/// command and the library's callers explain a failure with it alike.
struct MXDIFF_API MxDiffFirstDifference {
  std::size_t masterOffset = 0;  ///< byte of the master
  std::size_t actualOffset = 0;  ///< byte of the actual output
  MxDiffTextPosition master;
  MxDiffTextPosition actual;

  /// "master line 12:24, actual line 12:25".
  std::string describe() const;

  /// Of two texts compared byte for byte: the first byte where they differ
  /// (the shorter one's end when one is the start of the other).
  static MxDiffFirstDifference between(std::string_view master, std::string_view actual);
  /// Of two stored texts whose normalized forms were compared and first
  /// differ at byte `position`, traced back through `masterTrace` and
  /// `actualTrace` (the stored texts cleansed again step by step). Nothing
  /// when a trace does not end in the text that was compared: the file
  /// changed since, and a place would be wrong.
  static std::optional<MxDiffFirstDifference> traced(const MxDiffTracedNormalization& masterTrace,
                                                     const MxDiffTracedNormalization& actualTrace,
                                                     std::string_view master, std::string_view actual,
                                                     std::string_view normalizedMaster,
                                                     std::string_view normalizedActual, std::size_t position);

  /// The whole contents of the regular file `path` when it is no larger than
  /// a failure is worth reading again for (64 MiB); nothing otherwise or
  /// when it cannot be read.
  static std::optional<std::string> readStored(const std::string& path);
  /// Whether `bytes` look like text: no NUL byte near the start.
  static bool looksLikeText(std::string_view bytes);
};
