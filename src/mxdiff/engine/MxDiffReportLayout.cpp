/*
 * Splits masterGlob anew on every call, so each path follows any change to the fields. With
 * masterGlob "s/Masters/CSV/Q*.csv" and outputDirectory "out", getOutputGlob gives "out/Q*.csv".
 */
#include "mxdiff/engine/MxDiffReportLayout.h"

#include "mxdiff/platform/MxGlob.h"

std::string MxDiffReportLayout::getMasterFolder() const { return MxGlob::split(masterGlob).folder; }

std::string MxDiffReportLayout::getNamePattern() const { return MxGlob::split(masterGlob).namePattern; }

std::string MxDiffReportLayout::getMasterPath(const std::string& name) const {
  return MxGlob::split(masterGlob).pathPrefix + name;
}

std::string MxDiffReportLayout::getOutputPath(const std::string& name) const {
  return outputDirectory + "/" + name;
}

std::string MxDiffReportLayout::getOutputGlob() const { return getOutputPath(getNamePattern()); }
