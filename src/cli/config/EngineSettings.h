#pragma once

#include <string>

namespace mxcli {

/// The settings of a run that engines are built from. Engines may keep
/// pointers into these strings, so the settings must outlive the engines.
struct EngineSettings {
  /// Sub-folder below both the masters folder and the output folder; empty for none.
  std::string subFolder;
  /// Appended to every output folder name (and to the XLSX masters folder).
  std::string suffix;

  /// Output folder type name of the CGS outputs.
  std::string cgsOutputDirectoryTypeName = "v5DebugCGS";
  /// Folder below the masters folder that holds the CGS masters; empty for the masters folder itself.
  std::string cgsMasterSubDirectory;
  /// Text the CGS master names carry after "_" before ".cgs"; empty for none.
  std::string cgsFileNameSuffix;

  /// Output folder type name of the PRP outputs.
  std::string prpOutputDirectoryTypeName = "v5DebugPRP";
  /// Folder below the masters folder that holds the PRP masters; empty for the masters folder itself.
  std::string prpMasterSubDirectory;
};

}  // namespace mxcli
