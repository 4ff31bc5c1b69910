#pragma once

#include <string>

#include "mxdiff/mxdiff_export.h"

/// Where a file engine looks for the masters of one report and for their
/// actual outputs. Every file in the masters' folder whose name matches the
/// name pattern is a master, paired with the output of the same name in the
/// output folder; an output whose name matches but that no master pairs with
/// is checked by none.
struct MXDIFF_API MxDiffReportLayout {
  /// The glob of the masters, for example "suite/finance/Masters/CSV/Q1Sales*.csv".
  std::string masterGlob;
  /// The folder of the actual outputs, for example "../webcontent/bi/v5DebugCSV".
  std::string outputDirectory;

  /// The folder the masters are listed from ("suite/finance/Masters/CSV").
  std::string getMasterFolder() const;
  /// The file-name part of the glob ("Q1Sales*.csv"), which masters and outputs match.
  std::string getNamePattern() const;
  /// The master of the file name `name`, existing or not ("suite/finance/Masters/CSV/<name>").
  std::string getMasterPath(const std::string& name) const;
  /// The actual output of the file name `name` ("../webcontent/bi/v5DebugCSV/<name>").
  std::string getOutputPath(const std::string& name) const;
  /// The name pattern in the output folder ("../webcontent/bi/v5DebugCSV/Q1Sales*.csv").
  std::string getOutputGlob() const;
};
