// Builds against an installed mxdiff and delivers one result through a registry.
#include <mxdiff/mxdiff.h>

#include <cstdio>

namespace {
struct CountingListener : MxDiffListener {
  int passes = 0;
  // Only pass notifications are counted.
  void comparisonNotification(const MxDiffResultPass&) override { ++passes; }
};

struct OnePassEngine : MxDiffEngine {
  void verifyOutput(const MxDiffListenerSet& listeners, const char*, MxTestInfo*) override {
    MxDiffResultPass result("master", "actual");
    // The one pass result goes to every listener in the set.
    for (MxDiffListener* listener : listeners) result.notifyListener(*listener);
  }
};
}  // namespace

int main() {
  OnePassEngine engine;
  CountingListener listener;
  MxDiffEngineRegistry registry;
  registry.registerDiffEngine(MX_OUTPUT_HTML, &engine);
  registry.addListener(&listener);
  registry.verifyOutput(MX_OUTPUT_HTML, "suite/report.spec", nullptr);
  std::printf("consumer: %d result(s) received through the installed mxdiff package\n", listener.passes);
  // Exits 0 only when exactly one pass arrived, which means the registry reached both the engine
  // and the listener once.
  return listener.passes == 1 ? 0 : 1;
}
