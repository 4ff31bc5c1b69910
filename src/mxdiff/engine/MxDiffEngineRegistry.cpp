/*
 * Stores engines per output format and one listener set; verifyOutput hands every engine of the
 * requested format the same listeners, test name and test info.
 */
#include "mxdiff/engine/MxDiffEngineRegistry.h"

MxDiffEngineRegistry::MxDiffEngineRegistry() = default;

MxDiffEngineRegistry::~MxDiffEngineRegistry() = default;

void MxDiffEngineRegistry::registerDiffEngine(MxOutputFormat format, MxDiffEngine* engine) {
  // A multimap keeps entries of equal key in insertion order.
  m_engines.emplace(format, engine);
}

void MxDiffEngineRegistry::addListener(MxDiffListener* listener) { m_listeners.insert(listener); }

void MxDiffEngineRegistry::removeListener(MxDiffListener* listener) { m_listeners.erase(listener); }

void MxDiffEngineRegistry::verifyOutput(MxOutputFormat format, const char* testName, MxTestInfo* testInfo) {
  // Walks the range of equal keys starting at the first entry for `format`; a format with no
  // engine runs nothing and reports nothing.
  for (auto entry = m_engines.lower_bound(format); entry != m_engines.end() && entry->first == format;
       ++entry) {
    entry->second->verifyOutput(m_listeners, testName, testInfo);
  }
}
