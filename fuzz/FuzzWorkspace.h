#pragma once

// Files of the fuzz targets: a private folder per process, and whole-file
// reading and writing.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "FuzzInput.h"

namespace fuzz {

/// A private folder, made on the first call and removed when the process
/// ends normally.
inline const std::string& workFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mxdiff-fuzz-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr, "a work folder can be made");
    return pattern;
  }();
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ignored;
                                      std::filesystem::remove_all(workFolder(), ignored);
                                    }) == 0;
  (void)removedAtExit;
  return folder;
}

/// Replaces `path` by `bytes`, making its folders first.
inline void writeFile(const std::string& path, const std::string& bytes) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  check(static_cast<bool>(file.flush()), "a work file can be written");
}

/// The bytes of `path`; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace fuzz
