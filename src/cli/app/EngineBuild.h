#pragma once

#include <exception>
#include <string>
#include <vector>

#include "cli/base/StartupError.h"
#include "cli/config/FormatCatalogue.h"
#include "mxdiff/platform/KELThrowable.h"

namespace mxcli {

/// Runs `build`, turning an error of the library into a set-up error.
template <class Build>
auto buildOrFail(const char* what, Build build) {
  try {
    return build();
  } catch (const KELThrowable& error) {
    throw setupError(std::string("cannot build ") + what + ": " + error.getMessage());
  } catch (const std::exception& error) {
    throw setupError(std::string("cannot build ") + what + ": " + error.what());
  }
}

/// The engine of every format of `catalogue`, with the default settings, in
/// table order. Built together: text engines share one pattern catalogue.
std::vector<BuiltEngine> buildEveryEngine(const FormatCatalogue& catalogue);

}  // namespace mxcli
