#pragma once

#include <string>

#include "mxdiff/mxdiff_export.h"

/// Path and folder helpers. Paths use "/" as separator.
class MXDIFF_API KELFmDir {
 public:
  /// Mode bits of exists(): a regular file, readable by its owner.
  static constexpr int kRegularFile = 0x8000;
  static constexpr int kOwnerRead = 0x0100;

  /// Splits `path` at its last separator; either output may be null. A path
  /// without separator has an empty directory part.
  static void splitPath(const std::string& path, std::string* directory, std::string* file);
  /// Appends `component` to `path`, with one separator between them (none when `path` is empty).
  static void joinPath(std::string& path, const std::string& component);
  /// Non-zero when `path` exists and has every mode bit of `mode` (kRegularFile, kOwnerRead).
  static int exists(const std::string& path, int mode);
  /// Creates `path` and its missing parents; true when the folder exists afterwards.
  static bool createRecursiveDir(const char* path);
  /// Makes `directory` the base of later relative paths of this process.
  static bool setEffectiveWorkingDir(const std::string& directory);
};
