/*
 * Exercises how MxDiffEngineRegistry dispatches a request: which engines run for a format, in what
 * order, with which arguments, and which listeners hear of it. FakeEngine appends one line per run
 * to a log the test owns and sends a pass result to every listener in the set the registry hands
 * it, so the log shows engine order and the listeners show delivery. The tests cover an
 * unregistered format, duplicate registration, duplicate and unknown listeners, address-ordered
 * notification and an engine that throws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/RecordingListener.h"

namespace {

/// Records its runs into a shared log and delivers one pass result per run.
class FakeEngine : public MxDiffEngine {
 public:
  // Keeps a reference to the log, so the vector must outlive the engine; each test declares it
  // first.
  FakeEngine(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

  void verifyOutput(const MxDiffListenerSet& listeners, const char* testName, MxTestInfo* testInfo) override {
    // Writes, for example, second(a/r.spec,info) when a test info is passed and second(a/r.spec)
    // when it is null.
    m_log.push_back(m_name + "(" + testName + (testInfo ? ",info" : "") + ")");
    MxDiffResultPass result("master", m_name);
    // Notifies listeners in the order the set iterates, which the address-order tests below rely
    // on.
    for (MxDiffListener* listener : listeners) result.notifyListener(*listener);
  }

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

TEST(EngineRegistry, FormatWithoutEngineDoesNothing) {
  std::vector<std::string> log;
  FakeEngine html("html", log);
  RecordingListener listener;
  MxDiffEngineRegistry registry;
  registry.registerDiffEngine(MX_OUTPUT_HTML, &html);
  registry.addListener(&listener);
  // PDF has no engine, so nothing runs and the registered listener hears nothing.
  registry.verifyOutput(MX_OUTPUT_PDF, "t.spec", nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(listener.calls.empty());
}

TEST(EngineRegistry, EnginesOfOneFormatRunInRegistrationOrderWithTheirArguments) {
  std::vector<std::string> log;
  FakeEngine first("first", log), second("second", log), other("other", log);
  MxDiffEngineRegistry registry;
  // Registration order, not engine name, decides run order: second is registered before first.
  registry.registerDiffEngine(MX_OUTPUT_HTML, &second);
  registry.registerDiffEngine(MX_OUTPUT_PDF, &other);
  registry.registerDiffEngine(MX_OUTPUT_HTML, &first);
  registry.registerDiffEngine(MX_OUTPUT_HTML, &second);  // a second entry, runs twice
  MxTestInfo info;
  // Only the HTML entries run, three runs for two engines; the PDF engine is skipped, and each run
  // receives the same name and info.
  registry.verifyOutput(MX_OUTPUT_HTML, "a/r.spec", &info);
  EXPECT_EQ(log, (std::vector<std::string>{"second(a/r.spec,info)", "first(a/r.spec,info)",
                                           "second(a/r.spec,info)"}));
}

TEST(EngineRegistry, ListenersAreHeldOnceAndNotifiedInAddressOrder) {
  std::vector<std::string> log;
  FakeEngine engine("e", log);
  std::vector<std::string> deliveries;
  // Two listeners in one array, so that the lower address is known.
  RecordingListener pair[2] = {RecordingListener(&deliveries), RecordingListener(&deliveries)};
  RecordingListener& low = pair[0];
  RecordingListener& high = pair[1];
  RecordingListener never;

  MxDiffEngineRegistry registry;
  registry.registerDiffEngine(MX_OUTPUT_HTML, &engine);
  registry.addListener(&high);
  registry.addListener(&low);
  // Adding the same listener again leaves one entry, so low is notified once per run.
  registry.addListener(&low);
  // Removing a listener that was never added changes nothing.
  registry.removeListener(&never);
  registry.verifyOutput(MX_OUTPUT_HTML, "t", nullptr);
  EXPECT_EQ(low.calls.size(), 1u);
  EXPECT_EQ(high.calls.size(), 1u);
  // Both listeners write to the shared deliveries vector, one notification each.
  EXPECT_EQ(deliveries.size(), 2u);

  deliveries.clear();
  low.calls.clear();
  // After removal only high is notified, which brings it to two calls in total.
  registry.removeListener(&low);
  registry.verifyOutput(MX_OUTPUT_HTML, "t", nullptr);
  EXPECT_TRUE(low.calls.empty());
  EXPECT_EQ(high.calls.size(), 2u);
}

TEST(EngineRegistry, NotificationOrderFollowsAddressesNotInsertion) {
  std::vector<std::string> log;
  FakeEngine engine("e", log);
  std::vector<std::string> order;
  struct Named : MxDiffListener {
    Named(std::string n, std::vector<std::string>& o) : name(std::move(n)), order(o) {}
    void comparisonNotification(const MxDiffResult&) override { order.push_back(name); }
    std::string name;
    std::vector<std::string>& order;
  };
  // Elements of one array, so both[0] has the lower address; B is added before A, yet A is
  // notified first.
  Named both[2] = {Named("A", order), Named("B", order)};
  MxDiffEngineRegistry registry;
  registry.registerDiffEngine(MX_OUTPUT_HTML, &engine);
  registry.addListener(&both[1]);
  registry.addListener(&both[0]);
  registry.verifyOutput(MX_OUTPUT_HTML, "t", nullptr);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
}

TEST(EngineRegistry, ExceptionFromAnEngineStopsTheRequest) {
  std::vector<std::string> log;
  struct Throwing : MxDiffEngine {
    void verifyOutput(const MxDiffListenerSet&, const char*, MxTestInfo*) override {
      throw KELAssertError("boom", __FILE__, __LINE__);
    }
  } throwing;
  FakeEngine after("after", log);
  MxDiffEngineRegistry registry;
  // The throwing engine is registered first; its exception leaves verifyOutput before the second
  // engine runs, so the log stays empty.
  registry.registerDiffEngine(MX_OUTPUT_CSV, &throwing);
  registry.registerDiffEngine(MX_OUTPUT_CSV, &after);
  EXPECT_THROW(registry.verifyOutput(MX_OUTPUT_CSV, "t", nullptr), KELAssertError);
  EXPECT_TRUE(log.empty());
}

}  // namespace
