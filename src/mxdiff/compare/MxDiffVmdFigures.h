#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mxdiff/compare/MxDiffVmdTolerances.h"
#include "mxdiff/mxdiff_export.h"

/// One figure of two VMD memory-statistics texts side by side, against how
/// far the comparison lets the two differ: what a reviewer of a failed VMD
/// comparison needs to see, since such texts differ in many figures that
/// are not compared.
struct MXDIFF_API MxDiffVmdFigure {
  std::string name;  ///< "mapping mode", "cumulative virtual objects", "page outs" or "referenced objects"
  std::string master;
  std::string actual;
  unsigned int tolerance = 0;  ///< how far the two may differ; 0: they must be equal
  bool within = false;         ///< whether they differ no more than that

  /// The figure as explanations show it: "page outs 7 vs 12 (tolerance 2)",
  /// "referenced objects 96 vs 999" (no tolerance shown when there is none).
  std::string describe() const;

  /// The four compared figures of `master` and `actual`, in the order above,
  /// as MxDiffLib::vmdCompare compares them with `tolerances`; empty when
  /// either text does not hold them (which fails the comparison too).
  static std::vector<MxDiffVmdFigure> compare(std::string_view master, std::string_view actual,
                                              const MxDiffVmdTolerances& tolerances);
  /// Why MxDiffLib::vmdCompare finds `master` and `actual` different with
  /// `tolerances`: where and why a text is not VMD statistics (`master line 3:
  /// expected "Mapping Mode - "`; the master is read first), or the figures
  /// beyond their tolerance, each described, joined by ": ". Empty exactly
  /// when the comparison passes.
  static std::string whyDifferent(std::string_view master, std::string_view actual,
                                  const MxDiffVmdTolerances& tolerances);
};
