/*
 * Replays the planned results to the listeners in order.
 */
#include "support/ScriptedResultEngine.h"

#include "mxdiff/mxdiff.h"

ScriptedResultEngine::ScriptedResultEngine(std::vector<PlannedResult> results)
    : m_results(std::move(results)) {}

void ScriptedResultEngine::verifyOutput(const MxDiffListenerSet& listeners, const char* /*testName*/,
                                        MxTestInfo* /*testInfo*/) {
  for (const PlannedResult& planned : m_results) {
    // Each result lives only for this iteration, so it is destroyed before the next is made;
    // notifyListener picks the listener's overload.
    const std::unique_ptr<MxDiffResult> result = makeResult(planned);
    for (MxDiffListener* listener : listeners) result->notifyListener(*listener);
  }
}
