#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "cli/config/FormatCatalogue.h"
#include "mxdiff/engine/MxDiffFileEngine.h"
#include "mxdiff/engines/MxDiffCleansingRuleHolder.h"
#include "mxdiff/engines/MxDiffScriptFileEngine.h"
#include "mxdiff/engines/MxDiffVmdFileEngine.h"

namespace mxcli {

/// `engine` as a `Wanted` when its class derives from it; null otherwise.
template <class Wanted, class Engine>
Wanted* asA(Engine* engine) {
  if constexpr (std::is_base_of_v<Wanted, Engine>) {
    return engine;
  } else {
    return nullptr;
  }
}

/// Builds an engine of class `Engine` from its constructor arguments, gives it
/// the run's folder suffix and asks it for its output folder type name. Any
/// engine derived from MxDiffFileEngine fits. The result holds the engine as
/// each class of BuiltEngine that `Engine` derives from.
template <class Engine, class... Arguments>
BuiltEngineOf<Engine> makeFileEngine(const EngineSettings& settings, Arguments&&... arguments) {
  auto engine = std::make_unique<Engine>(std::forward<Arguments>(arguments)...);
  engine->setMasterAndOutputFoldersSuffix(settings.suffix);
  BuiltEngineOf<Engine> built;
  built.outputDirectoryTypeName = engine->getOutputDirectoryTypeName();
  built.fileEngine = asA<MxDiffFileEngine>(engine.get());
  built.rules = asA<MxDiffCleansingRuleHolder>(engine.get());
  built.vmdEngine = asA<MxDiffVmdFileEngine>(engine.get());
  built.scriptEngine = asA<MxDiffScriptFileEngine>(engine.get());
  built.engine = std::move(engine);
  return built;
}

/// Has an engine that runs a comparison script compare every pair through one
/// serving process of the script (per worker process); other engines stay as they are.
inline void servingScript(BuiltEngine& built) {
  if (built.scriptEngine) built.scriptEngine->setServing(true);
}

/// The factory of an engine whose only constructor argument is the sub-folder.
template <class Engine>
EngineFactory subFolderEngine() {
  return [](const EngineSettings& settings) {
    return makeFileEngine<Engine>(settings, settings.subFolder.c_str());
  };
}

}  // namespace mxcli
