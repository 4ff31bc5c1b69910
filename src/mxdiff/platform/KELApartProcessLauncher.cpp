/*
 * Forwards each launch, with arguments, time limit and error output limit unchanged, to
 * KELProcess::runApart and returns its result.
 */
#include "mxdiff/platform/KELApartProcessLauncher.h"

KELProcessEnd KELApartProcessLauncher::launchApart(const std::vector<std::string>& arguments,
                                                   std::chrono::milliseconds timeLimit,
                                                   std::size_t errorOutputLimit) {
  return KELProcess::runApart(arguments, timeLimit, errorOutputLimit);
}
