#pragma once

#include <vector>

#include "review/FailureGroups.h"
#include "review/HtmlPage.h"
#include "review/ReviewModel.h"

namespace mxcli {

/// Appends the run at a glance: the verdict, when and how the run ran, and
/// its results counted by kind and format.
void writeRunSummary(HtmlPage& page, const ReviewModel& model, const std::vector<FailureGroup>& groups);

}  // namespace mxcli
