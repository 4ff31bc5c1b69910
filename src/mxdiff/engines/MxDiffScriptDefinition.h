#pragma once

#include <initializer_list>

/// An external comparison script: what the interpreter is given before the
/// master and actual paths, and the folder the script writes its report into.
struct MxDiffScriptDefinition {
  /// Path of the script, relative to the working directory.
  const char* scriptPath;
  /// Arguments between the script path and the two compared paths.
  std::initializer_list<const char*> options;
  /// Folder created before the script runs; null when there is none.
  const char* reportFolder;
};
