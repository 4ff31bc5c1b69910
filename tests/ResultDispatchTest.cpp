/*
 * Checks how each result kind hands itself to a listener through notifyListener, which calls the
 * most specific comparisonNotification overload the listener overrides. If that overload is not
 * overridden, the call falls back along the chain FailDiff, then Fail, then the general
 * MxDiffResult overload, and a bare MxDiffListener ignores every kind. The three listener structs
 * stack overloads by inheritance and write "Kind:name" entries into one shared vector, so each
 * test reads a single ordered log. oneOfEachKind fixes the order that every expected vector relies
 * on. The last tests cover isPassed, the texts a normalized result owns, and how the error kind
 * reaches listeners without an error overload.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"

namespace {

// Listeners that override only some overloads record where each result lands.
struct ResultOnly : MxDiffListener {
  // Log shared by every derived listener: each entry is the tag of the overload that fired plus
  // the result's actual name, in delivery order.
  std::vector<std::string> seen;
  void comparisonNotification(const MxDiffResult& r) override {
    seen.push_back("Result:" + r.getActualName());
  }
};

// Declaring one comparisonNotification overload hides the inherited ones by name, so the
// using-declaration keeps them nameable through this type.
struct FailOnly : ResultOnly {
  using ResultOnly::comparisonNotification;
  void comparisonNotification(const MxDiffResultFail& r) override {
    seen.push_back("Fail:" + r.getActualName());
  }
};

// The tests expect normalized differences to land in this overload as well, while missing-file
// failures still stop at the Fail overload.
struct FailDiffAndFail : FailOnly {
  using FailOnly::comparisonNotification;
  void comparisonNotification(const MxDiffResultFailDiff& r) override {
    seen.push_back("FailDiff:" + r.getActualName());
  }
};

// Five kinds in a fixed order: pass, fail, diff, normalized diff, missing file. Every master name
// is "m" and each actual name labels the kind, so the log alone shows what arrived where.
std::vector<std::unique_ptr<MxDiffResult>> oneOfEachKind() {
  std::vector<std::unique_ptr<MxDiffResult>> results;
  results.push_back(std::make_unique<MxDiffResultPass>("m", "pass"));
  results.push_back(std::make_unique<MxDiffResultFail>("m", "fail"));
  results.push_back(std::make_unique<MxDiffResultFailDiff>("m", "diff"));
  // Both normalized texts are null here and the diff position is 3, because only dispatch matters
  // in these tests.
  results.push_back(std::make_unique<MxDiffResultFailDiffNormalized>("m", "normalized", nullptr, nullptr, 3));
  results.push_back(std::make_unique<MxDiffResultFailFileMissing>("m", "missing", "missing"));
  return results;
}

// The temporary vector of results lives through the whole loop, and the function returns a copy of
// the log, so only the strings outlive the results.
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

// MxDiffListener can be instantiated, so every one of its overloads has a body; the test only
// requires that none of them throws.
TEST(ResultDispatch, ListenerOverridingNothingIgnoresEverything) {
  MxDiffListener listener;
  for (const auto& result : oneOfEachKind()) EXPECT_NO_THROW(result->notifyListener(listener));
}

TEST(ResultDispatch, OnlyPassIsPassed) {
  std::vector<bool> passed;
  for (const auto& result : oneOfEachKind()) passed.push_back(result->isPassed());
  EXPECT_EQ(passed, (std::vector<bool>{true, false, false, false, false}));
}

// The master text's ownership moves into the result through unique_ptr, and a null actual text is
// allowed. The missing-file result keeps which file is missing apart from the master and actual
// names.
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

// A comparison that could not run reaches listeners written before that kind
// existed as the difference they saw for it until then.
TEST(ResultDispatch, ErrorReachesOlderListenersAsADifference) {
  // No listener here overrides an error overload, so each one receives the error through its most
  // specific overridden overload along the FailDiff chain: ResultOnly logs it as a result,
  // FailOnly as a failure and FailDiffAndFail as a difference.
  const MxDiffResultFailError error("m", "error", "interpreter not found");
  ResultOnly general;
  FailOnly failOnly;
  FailDiffAndFail failDiff;
  for (ResultOnly* listener : std::vector<ResultOnly*>{&general, &failOnly, &failDiff})
    error.notifyListener(*listener);
  EXPECT_EQ(general.seen, std::vector<std::string>{"Result:error"});
  EXPECT_EQ(failOnly.seen, std::vector<std::string>{"Fail:error"});
  EXPECT_EQ(failDiff.seen, std::vector<std::string>{"FailDiff:error"});
  EXPECT_FALSE(error.isPassed());
  EXPECT_EQ(error.getReason(), "interpreter not found");
}

// Once a listener overrides the error overload, errors stop there and no longer reach FailDiff,
// while plain differences are still delivered to FailDiff.
TEST(ResultDispatch, ErrorOverloadStopsTheChain) {
  struct ErrorAndFailDiff : FailDiffAndFail {
    using FailDiffAndFail::comparisonNotification;
    void comparisonNotification(const MxDiffResultFailError& r) override {
      // Logs the reason instead of the actual name, so the expected string proves which field came
      // through.
      seen.push_back("FailError:" + r.getReason());
    }
  } listener;
  MxDiffResultFailError("m", "a", "timed out").notifyListener(listener);
  MxDiffResultFailDiff("m", "b", "page 2 differs").notifyListener(listener);
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"FailError:timed out", "FailDiff:b"}));
}

}  // namespace
