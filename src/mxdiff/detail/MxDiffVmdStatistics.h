#pragma once

#include <string>
#include <string_view>

#include "mxdiff/compare/MxDiffVmdTolerances.h"

/// The figures of a VMD memory-statistics text, and when two sets of them
/// count as equal: the mapping modes equal, the cumulative virtual object
/// counts within 20, the page outs within 2 and the counts of referenced
/// objects equal, unless other tolerances are given.
struct MxDiffVmdStatistics {
  /// The figures' names, as explanations give them.
  static constexpr const char* kMappingModeName = "mapping mode";
  static constexpr const char* kVirtualObjectsName = "cumulative virtual objects";
  static constexpr const char* kPageOutsName = "page outs";
  static constexpr const char* kReferencedObjectsName = "referenced objects";

  std::string mappingMode;
  unsigned int virtualObjects = 0;
  unsigned int pageOuts = 0;
  unsigned int referencedObjects = 0;

  /// Fills the record from `text`; false when a line that carries a figure is
  /// malformed or the text ends before the figures do.
  bool parse(std::string_view text);
  /// Why the last parse returned false, starting with where: `line 3:
  /// expected "Mapping Mode - "`; empty after one that returned true.
  const std::string& parseProblem() const { return m_parseProblem; }
  bool operator==(const MxDiffVmdStatistics& other) const { return matches(other, MxDiffVmdTolerances()); }
  /// Whether the figures equal those of `other` within `tolerances`.
  bool matches(const MxDiffVmdStatistics& other, const MxDiffVmdTolerances& tolerances) const;
  bool operator!=(const MxDiffVmdStatistics& other) const { return !(*this == other); }

 private:
  /// What is wrong with line `lineNumber` (from 0); empty when nothing is.
  std::string problemOfLine(unsigned int lineNumber, std::string_view line, bool terminated);

  std::string m_parseProblem;
};
