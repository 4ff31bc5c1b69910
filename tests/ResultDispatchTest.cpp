#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"

namespace {

// Listeners that override only some overloads record where each result lands.
struct ResultOnly : MxDiffListener {
  std::vector<std::string> seen;
  void comparisonNotification(const MxDiffResult& r) override {
    seen.push_back("Result:" + r.getActualName());
  }
};

struct FailOnly : ResultOnly {
  using ResultOnly::comparisonNotification;
  void comparisonNotification(const MxDiffResultFail& r) override {
    seen.push_back("Fail:" + r.getActualName());
  }
};

struct FailDiffAndFail : FailOnly {
  using FailOnly::comparisonNotification;
  void comparisonNotification(const MxDiffResultFailDiff& r) override {
    seen.push_back("FailDiff:" + r.getActualName());
  }
};

std::vector<std::unique_ptr<MxDiffResult>> oneOfEachKind() {
  std::vector<std::unique_ptr<MxDiffResult>> results;
  results.push_back(std::make_unique<MxDiffResultPass>("m", "pass"));
  results.push_back(std::make_unique<MxDiffResultFail>("m", "fail"));
  results.push_back(std::make_unique<MxDiffResultFailDiff>("m", "diff"));
  results.push_back(std::make_unique<MxDiffResultFailDiffNormalized>("m", "normalized", nullptr, nullptr, 3));
  results.push_back(std::make_unique<MxDiffResultFailFileMissing>("m", "missing", "missing"));
  return results;
}

template <class Listener>
std::vector<std::string> deliverAll(Listener& listener) {
  for (const auto& result : oneOfEachKind()) result->notifyListener(listener);
  return listener.seen;
}

TEST(ResultDispatch, ListenerOverridingOnlyTheGeneralOverloadReceivesEveryKind) {
  ResultOnly listener;
  EXPECT_EQ(deliverAll(listener), (std::vector<std::string>{"Result:pass", "Result:fail", "Result:diff",
                                                            "Result:normalized", "Result:missing"}));
}

TEST(ResultDispatch, FailOverloadReceivesEveryFailureButNotPasses) {
  FailOnly listener;
  EXPECT_EQ(deliverAll(listener), (std::vector<std::string>{"Result:pass", "Fail:fail", "Fail:diff",
                                                            "Fail:normalized", "Fail:missing"}));
}

TEST(ResultDispatch, ChainStopsAtTheFirstOverriddenOverload) {
  FailDiffAndFail listener;
  EXPECT_EQ(deliverAll(listener), (std::vector<std::string>{"Result:pass", "Fail:fail", "FailDiff:diff",
                                                            "FailDiff:normalized", "Fail:missing"}));
}

TEST(ResultDispatch, ListenerOverridingNothingIgnoresEverything) {
  MxDiffListener listener;
  for (const auto& result : oneOfEachKind()) EXPECT_NO_THROW(result->notifyListener(listener));
}

TEST(ResultDispatch, OnlyPassIsPassed) {
  std::vector<bool> passed;
  for (const auto& result : oneOfEachKind()) passed.push_back(result->isPassed());
  EXPECT_EQ(passed, (std::vector<bool>{true, false, false, false, false}));
}

TEST(ResultDispatch, NormalizedResultOwnsItsTextsAndMayHoldNone) {
  std::unique_ptr<char[]> master(new char[4]{'a', 'b', 'c', '\0'});
  MxDiffResultFailDiffNormalized withTexts("m", "a", std::move(master), nullptr, 2);
  EXPECT_STREQ(withTexts.getNormalizedMaster(), "abc");
  EXPECT_EQ(withTexts.getNormalizedActual(), nullptr);
  EXPECT_EQ(withTexts.getDiffPosition(), 2u);

  MxDiffResultFailFileMissing missing("master.html", "actual.html", "master.html");
  EXPECT_EQ(missing.getMissingFile(), "master.html");
  EXPECT_EQ(missing.getMasterName(), "master.html");
  EXPECT_EQ(missing.getActualName(), "actual.html");
}

}  // namespace
