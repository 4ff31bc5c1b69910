#pragma once

#include "mxdiff/engine/MxDiffListener.h"
#include "review/ResultRecord.h"

namespace mxcli {

/// Delivers `record` to `listener` as a result of the class the library
/// delivered it as, so that a listener of the command's process hears what a
/// worker process compared as if it had been registered there: a pass,
/// contents differ, a failure after normalization, a missing master or actual
/// (the missing file being that one), or a plain failure. An Error record
/// delivers nothing, and neither does a NewOutput record: the library never
/// delivered it. The normalized texts stayed in the worker, whose own
/// listeners wrote them: a replayed failure after normalization carries no
/// texts (both null), only the position of the first difference.
void replayResult(const ResultRecord& record, MxDiffListener& listener);

}  // namespace mxcli
