#pragma once

#include <string>

struct MxDiffEngineDefinition;

namespace mxcli {

/// The row of the engine table that the built-in format `format` finds its
/// files with, for a comparison given to it in the configuration file; null
/// for a format that finds them its own way (cgs, prp) or does not exist.
const MxDiffEngineDefinition* builtInDefinition(const std::string& format);

}  // namespace mxcli
