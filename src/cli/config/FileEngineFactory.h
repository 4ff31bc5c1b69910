#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "cli/config/FormatCatalogue.h"
#include "mxdiff/engine/MxDiffFileEngine.h"

namespace mxcli {

/// Builds an engine of class `Engine` from its constructor arguments, gives it
/// the run's folder suffix and asks it for its output folder type name. Any
/// engine derived from MxDiffFileEngine fits.
template <class Engine, class... Arguments>
BuiltEngine makeFileEngine(const EngineSettings& settings, Arguments&&... arguments) {
  auto engine = std::make_unique<Engine>(std::forward<Arguments>(arguments)...);
  engine->setMasterAndOutputFoldersSuffix(settings.suffix);
  std::string outputDirectoryTypeName = engine->getOutputDirectoryTypeName();
  MxDiffFileEngine* fileEngine = nullptr;
  if constexpr (std::is_base_of_v<MxDiffFileEngine, Engine>) fileEngine = engine.get();
  return {std::move(engine), std::move(outputDirectoryTypeName), fileEngine};
}

/// The factory of an engine whose only constructor argument is the sub-folder.
template <class Engine>
EngineFactory subFolderEngine() {
  return [](const EngineSettings& settings) {
    return makeFileEngine<Engine>(settings, settings.subFolder.c_str());
  };
}

}  // namespace mxcli
