/*
 * Copies the line and column pairs into MxDiffFirstDifference so that its describe supplies the
 * wording.
 */
#include "review/FirstDifferenceText.h"

#include "mxdiff/compare/MxDiffFirstDifference.h"

namespace mxcli {

std::string describe(const FirstDifference& first) {
  MxDiffFirstDifference places;
  places.master = {first.master.line, first.master.column};
  places.actual = {first.actual.line, first.actual.column};
  return places.describe();
}

}  // namespace mxcli
