#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "review/FailureGroups.h"
#include "review/HtmlPage.h"
#include "review/ReportPictures.h"
#include "review/ReviewModel.h"

namespace mxcli {

/// Appends the failures, those with the same change as one group: an index
/// to go from one to the next, then each group with its files, first
/// differences, the commands that accept them, its diff, figures, pictures
/// and what normalization did.
void writeFailures(HtmlPage& page, const ReviewModel& model, const std::vector<FailureGroup>& groups,
                   PictureWriter& pictures);

/// The file name of the page of the failure group `number` (from 1), beside index.html.
std::string failurePageName(std::size_t number);

/// Appends the list of the failure groups, each with its size and a link to its own page.
void writeFailureIndex(HtmlPage& page, const ReviewModel& model, const std::vector<FailureGroup>& groups);

/// Appends the failure group `number` (from 1) with everything that explains it, as writeFailures does.
void writeFailureGroup(HtmlPage& page, const ReviewModel& model, const FailureGroup& group,
                       std::size_t number, PictureWriter& pictures);

/// `pattern` with line breaks and tabs written as a pattern writes them (\n, \r, \t), so that they show.
std::string withVisibleControls(const std::string& pattern);

}  // namespace mxcli
