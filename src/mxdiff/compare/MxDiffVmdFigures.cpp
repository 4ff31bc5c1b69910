#include "mxdiff/compare/MxDiffVmdFigures.h"

#include "mxdiff/detail/MxDiffVmdStatistics.h"

namespace {

MxDiffVmdFigure count(const char* name, unsigned int master, unsigned int actual, unsigned int tolerance) {
  const unsigned int distance = master > actual ? master - actual : actual - master;
  return {name, std::to_string(master), std::to_string(actual), tolerance, distance <= tolerance};
}

}  // namespace

std::vector<MxDiffVmdFigure> MxDiffVmdFigure::compare(std::string_view master, std::string_view actual,
                                                      const MxDiffVmdTolerances& tolerances) {
  MxDiffVmdStatistics masterFigures;
  MxDiffVmdStatistics actualFigures;
  if (!masterFigures.parse(master) || !actualFigures.parse(actual)) return {};
  return {{"mapping mode", masterFigures.mappingMode, actualFigures.mappingMode, 0,
           masterFigures.mappingMode == actualFigures.mappingMode},
          count("cumulative virtual objects", masterFigures.virtualObjects, actualFigures.virtualObjects,
                tolerances.virtualObjects),
          count("page outs", masterFigures.pageOuts, actualFigures.pageOuts, tolerances.pageOuts),
          count("referenced objects", masterFigures.referencedObjects, actualFigures.referencedObjects, 0)};
}
