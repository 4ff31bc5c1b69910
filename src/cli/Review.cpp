/*
 * Writes a review's figures that fall outside tolerance as one line of text.
 */
#include "cli/Review.h"

#include "cli/JsonText.h"

namespace mxcli {

std::string Review::figuresBeyondTolerance() const {
  std::string text;
  for (const MxDiffVmdFigure& figure : figures) {
    if (figure.within) continue;
    // Entries after the first are preceded by ": ", and a tolerance of zero or less is left out.
    text += (text.empty() ? "" : ": ") + figure.name + " " + bytesOfJsonSafeText(figure.master) + " vs " +
            bytesOfJsonSafeText(figure.actual) +
            (figure.tolerance > 0 ? " (tolerance " + std::to_string(figure.tolerance) + ")" : std::string());
  }
  return text;
}

}  // namespace mxcli
