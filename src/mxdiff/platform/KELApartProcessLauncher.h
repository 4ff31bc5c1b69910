#pragma once

#include "mxdiff/platform/KELProcessLauncher.h"

/// The real launcher: starts each program through KELProcess::runApart.
class MXDIFF_API KELApartProcessLauncher : public KELProcessLauncher {
 public:
  KELProcessEnd launchApart(const std::vector<std::string>& arguments, std::chrono::milliseconds timeLimit,
                            std::size_t errorOutputLimit) override;
};
