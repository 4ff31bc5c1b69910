#pragma once

#include <map>

#include "mxdiff/engine/MxDiffEngine.h"
#include "mxdiff/platform/MxOutputFormat.h"

/// Maps output formats to engines and holds the listeners. Owns neither: the
/// caller keeps engines and listeners alive while the registry uses them.
class MXDIFF_API MxDiffEngineRegistry {
 public:
  MxDiffEngineRegistry();
  virtual ~MxDiffEngineRegistry();
  MxDiffEngineRegistry(const MxDiffEngineRegistry&) = delete;
  MxDiffEngineRegistry& operator=(const MxDiffEngineRegistry&) = delete;

  /// Adds `engine` behind every engine already registered under `format`;
  /// registering the same engine again adds a further entry.
  void registerDiffEngine(MxOutputFormat format, MxDiffEngine* engine);
  /// Adds `listener` unless it is already there.
  void addListener(MxDiffListener* listener);
  void removeListener(MxDiffListener* listener);

  /// Runs every engine of `format`, in registration order, with the listener set.
  void verifyOutput(MxOutputFormat format, const char* testName, MxTestInfo* testInfo);

 private:
  std::multimap<MxOutputFormat, MxDiffEngine*> m_engines;
  MxDiffListenerSet m_listeners;
};
