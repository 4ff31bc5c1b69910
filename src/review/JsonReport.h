#pragma once

#include <string>

#include "review/ReviewModel.h"

namespace mxcli {

/// Every result of a run as one JSON document (--json), for programs that
/// review a run: a "run" object (command line, suite roots, start time,
/// duration, shard, counts by kind and by format) and a "results" array with
/// one object per result, in the order the console prints them, with what a
/// review of each shows (diff, first difference, rules). A test
/// without masters and each format of a test that was not verified are
/// results of their own kinds. The masters that no selected format reads are
/// a list of their own in "run", with the count of the masters of formats -f
/// left out and of the other files in the masters folders. Every string goes through jsonSafeText, so
/// that any bytes give valid UTF-8. The README documents each field and kind.
class JsonReport {
 public:
  /// `model` is the run of one command, as ReviewModelBuilder builds it.
  explicit JsonReport(const ReviewModel& model);

  /// The whole document.
  std::string document() const;

 private:
  const ReviewModel& m_model;
};

}  // namespace mxcli
