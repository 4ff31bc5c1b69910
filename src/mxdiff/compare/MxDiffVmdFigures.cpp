/*
 * Lines up the four compared figures of two VMD statistics texts and explains why a comparison
 * fails. Both public functions parse each text with MxDiffVmdStatistics and hand the two parsed
 * results to figuresOf, which builds the figures in a fixed order: mapping mode, virtual objects,
 * page outs, referenced objects. whyDifferent takes its verdict from the statistics' own matches,
 * and only then uses figuresOf to describe the figures that fall outside their tolerance.
 */
#include "mxdiff/compare/MxDiffVmdFigures.h"

#include "mxdiff/detail/MxDiffVmdStatistics.h"

namespace {

MxDiffVmdFigure count(const char* name, unsigned int master, unsigned int actual, unsigned int tolerance) {
  // The larger value minus the smaller, so the unsigned subtraction cannot wrap: master 7 and
  // actual 12 give 5, which is not within a tolerance of 2.
  const unsigned int distance = master > actual ? master - actual : actual - master;
  return {name, std::to_string(master), std::to_string(actual), tolerance, distance <= tolerance};
}

std::vector<MxDiffVmdFigure> figuresOf(const MxDiffVmdStatistics& master, const MxDiffVmdStatistics& actual,
                                       const MxDiffVmdTolerances& tolerances) {
  // The mapping mode and the referenced objects get tolerance 0, so they pass only when equal,
  // whatever `tolerances` holds.
  return {{MxDiffVmdStatistics::kMappingModeName, master.mappingMode, actual.mappingMode, 0,
           master.mappingMode == actual.mappingMode},
          count(MxDiffVmdStatistics::kVirtualObjectsName, master.virtualObjects, actual.virtualObjects,
                tolerances.virtualObjects),
          count(MxDiffVmdStatistics::kPageOutsName, master.pageOuts, actual.pageOuts, tolerances.pageOuts),
          count(MxDiffVmdStatistics::kReferencedObjectsName, master.referencedObjects,
                actual.referencedObjects, 0)};
}

}  // namespace

std::string MxDiffVmdFigure::describe() const {
  return name + " " + master + " vs " + actual +
         (tolerance > 0 ? " (tolerance " + std::to_string(tolerance) + ")" : std::string());
}

std::vector<MxDiffVmdFigure> MxDiffVmdFigure::compare(std::string_view master, std::string_view actual,
                                                      const MxDiffVmdTolerances& tolerances) {
  MxDiffVmdStatistics masterFigures;
  MxDiffVmdStatistics actualFigures;
  // If either text fails to parse, the result is no figures at all rather than a partial list.
  if (!masterFigures.parse(master) || !actualFigures.parse(actual)) return {};
  return figuresOf(masterFigures, actualFigures, tolerances);
}

std::string MxDiffVmdFigure::whyDifferent(std::string_view master, std::string_view actual,
                                          const MxDiffVmdTolerances& tolerances) {
  MxDiffVmdStatistics masterFigures;
  // The master is parsed first, so when both texts are malformed only the master's problem is
  // reported.
  if (!masterFigures.parse(master)) return "master " + masterFigures.parseProblem();
  MxDiffVmdStatistics actualFigures;
  if (!actualFigures.parse(actual)) return "actual " + actualFigures.parseProblem();
  // The verdict comes from matches, so the figures are built only for a failing pair.
  if (masterFigures.matches(actualFigures, tolerances)) return {};
  std::string why;
  for (const MxDiffVmdFigure& figure : figuresOf(masterFigures, actualFigures, tolerances)) {
    // Only failing figures are joined, for example "page outs 7 vs 12 (tolerance 2): referenced
    // objects 96 vs 999".
    if (!figure.within) why += (why.empty() ? "" : ": ") + figure.describe();
  }
  return why;
}
