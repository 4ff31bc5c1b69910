// Replaying kept results to a listener: each kind arrives as the result class
// the library delivered it as, with its paths, missing file and position.
#include <gtest/gtest.h>

#include "cli/run/ResultReplay.h"
#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"

using mxcli::ResultKind;
using mxcli::ResultRecord;

namespace {

/// Records each result as "<class> <master> <actual>" and what its class adds.
class DescribingListener : public MxDiffListener {
 public:
  // Reports which file is missing, so the two missing-file rows can be told apart: m.html for
  // MissingMaster, a.html for MissingActual.
  void comparisonNotification(const MxDiffResultFailFileMissing& result) override {
    add("FileMissing", result, " missing=" + result.getMissingFile());
  }
  void comparisonNotification(const MxDiffResultFailDiffNormalized& result) override {
    // Both texts must be null for "no texts"; the normalized row expects "no texts" even though
    // its record's excerpt holds "x" and "y", so replay hands over the position but not those
    // texts.
    const bool noTexts = !result.getNormalizedMaster() && !result.getNormalizedActual();
    add("FailDiffNormalized", result,
        " position=" + std::to_string(result.getDiffPosition()) + (noTexts ? " no texts" : " texts"));
  }
  void comparisonNotification(const MxDiffResultFailError& result) override {
    add("FailError", result, " reason=" + result.getReason());
  }
  void comparisonNotification(const MxDiffResultFailDiff& result) override {
    // The reason is appended only when non-empty, so the ContentsDiffer row without a reason
    // expects exactly "FailDiff m.html a.html".
    add("FailDiff", result, result.getReason().empty() ? "" : " reason=" + result.getReason());
  }
  // These base-class overloads record the name of the overload actually called, so a result
  // delivered through a base type shows as "Fail" or "Result" instead of its own class.
  void comparisonNotification(const MxDiffResultFail& result) override { add("Fail", result, ""); }
  void comparisonNotification(const MxDiffResultPass& result) override { add("Pass", result, ""); }
  void comparisonNotification(const MxDiffResult& result) override { add("Result", result, ""); }

  // One entry per notification; it stays empty when replay delivers nothing, as the Error and
  // NewOutput rows expect.
  std::vector<std::string> calls;

 private:
  // For example, "Pass" with m.html and a.html and no details gives "Pass m.html a.html";
  // non-empty details begin with their own space.
  void add(const char* name, const MxDiffResult& result, const std::string& details) {
    calls.push_back(std::string(name) + " " + result.getMasterName() + " " + result.getActualName() +
                    details);
  }
};

TEST(CliResultReplay, EachKindArrivesAsItsOwnResultClass) {
  const struct {
    ResultKind kind;
    std::vector<std::string> expected;
    // Defaults to empty, so rows without a third value replay a record with no reason.
    std::string reason = "";
  } rows[] = {
      {ResultKind::Pass, {"Pass m.html a.html"}},
      {ResultKind::ContentsDiffer, {"FailDiff m.html a.html"}},
      {ResultKind::ContentsDiffer, {"FailDiff m.html a.html reason=page 2 differs"}, "page 2 differs"},
      {ResultKind::CouldNotCompare, {"FailError m.html a.html reason=timed out"}, "timed out"},
      {ResultKind::ContentsDifferNormalized, {"FailDiffNormalized m.html a.html position=321 no texts"}},
      {ResultKind::MissingMaster, {"FileMissing m.html a.html missing=m.html"}},
      {ResultKind::MissingActual, {"FileMissing m.html a.html missing=a.html"}},
      {ResultKind::NotEquivalent, {"Fail m.html a.html"}},
      {ResultKind::Error, {}},
      {ResultKind::NewOutput, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(mxcli::describe(row.kind));
    ResultRecord record;
    record.kind = row.kind;
    record.master = "m.html";
    record.actual = "a.html";
    record.reason = row.reason;
    // Only this kind gets an excerpt; its 321 must reappear as the diff position.
    if (row.kind == ResultKind::ContentsDifferNormalized)
      record.excerpt = mxcli::DiffExcerpt{321, "x", "y", 0};
    // A fresh listener for each row, so calls holds only that row's notifications.
    DescribingListener listener;
    mxcli::replayResult(record, listener);
    // The whole vector is compared, so an extra, missing or reordered notification fails the row.
    EXPECT_EQ(listener.calls, row.expected);
  }
}

}  // namespace
