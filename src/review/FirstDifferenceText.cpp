#include "review/FirstDifferenceText.h"

namespace mxcli {
namespace {

std::string lineAndColumn(const TextPlace& place) {
  return std::to_string(place.line) + ":" + std::to_string(place.column);
}

}  // namespace

std::string describe(const FirstDifference& first) {
  return "master line " + lineAndColumn(first.master) + ", actual line " + lineAndColumn(first.actual);
}

}  // namespace mxcli
