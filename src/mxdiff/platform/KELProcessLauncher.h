#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "mxdiff/mxdiff_export.h"
#include "mxdiff/platform/KELProcess.h"

/// Starts the programs that the library runs, so that tests can put a launcher
/// that starts nothing in the place of the real one (KELApartProcessLauncher).
class MXDIFF_API KELProcessLauncher {
 public:
  virtual ~KELProcessLauncher();

  /// Runs the program `arguments[0]` with `arguments` as its argument vector
  /// and says how it ended, under the contract of KELProcess::runApart: kept
  /// apart from this process, ended with its process group after `timeLimit`
  /// or a stop request, the first `errorOutputLimit` bytes of its standard
  /// error kept. Blocks the calling thread.
  virtual KELProcessEnd launchApart(const std::vector<std::string>& arguments,
                                    std::chrono::milliseconds timeLimit, std::size_t errorOutputLimit) = 0;
};
