#pragma once

#include "review/HtmlPage.h"
#include "review/ReportPictures.h"
#include "review/ResultRecord.h"

namespace mxcli {

/// Appends what the pictures of a failed PNG comparison show: how they
/// differ, both pictures and the picture of the pixels that differ, each
/// written by `writer`; or why the files could not be read or decoded.
void writePictures(HtmlPage& page, const ResultRecord& result, const RunFiles& files, PictureWriter& writer);

}  // namespace mxcli
