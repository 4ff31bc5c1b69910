#pragma once

#include <string>

#include "mxdiff/mxdiff_export.h"

/// What a comparison of two documents found: equal, different (and what
/// differs first), or unreadable (a side that does not parse, and why).
struct MXDIFF_API MxDiffComparisonVerdict {
  enum class Kind { Equal, Different, Unreadable };

  Kind kind = Kind::Equal;
  /// Different: the first difference in one line, with how many more there
  /// are; Unreadable: which side could not be read and why. Empty when Equal.
  std::string reason;

  static MxDiffComparisonVerdict equal() { return {}; }
  static MxDiffComparisonVerdict different(std::string why) { return {Kind::Different, std::move(why)}; }
  static MxDiffComparisonVerdict unreadable(std::string why) { return {Kind::Unreadable, std::move(why)}; }
};
