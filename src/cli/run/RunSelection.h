#pragma once

#include <string>
#include <vector>

#include "cli/config/Configuration.h"
#include "cli/config/FormatCatalogue.h"
#include "cli/run/SuiteRun.h"

namespace mxcli {

/// The formats a run verifies and what each of its tests is verified with.
/// The formats of -f win; without them, each test is verified with the
/// formats the configuration names for it, else with its default formats,
/// else with every format, and the run builds the engines of those formats
/// only. Masters the configuration ignores are left out whatever -f says.
struct RunSelection {
  /// Names in table order; empty: every format of the catalogue.
  std::vector<std::string> formats;
  SuiteRun::TestSelection perTest;

  /// `commandLineFormats`: those of -f; `tests`: the run's. The selection
  /// refers to `configuration`, which must outlive it.
  static RunSelection select(const std::vector<std::string>& commandLineFormats,
                             const Configuration& configuration, const FormatCatalogue& catalogue,
                             const std::vector<std::string>& tests);
};

}  // namespace mxcli
