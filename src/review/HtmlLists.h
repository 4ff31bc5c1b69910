#pragma once

#include "review/HtmlPage.h"
#include "review/ReviewModel.h"

namespace mxcli {

/// Appends what the run leaves beside its failures: the masters no selected
/// format reads, the passes where normalization removed most of a text, the
/// rules that never matched and every result that needs no review.
void writeRunLists(HtmlPage& page, const ReviewModel& model);

}  // namespace mxcli
