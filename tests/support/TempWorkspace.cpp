/*
 * Creates a unique temporary tree, makes a folder below it the working directory, and offers file
 * reads and writes relative to that folder. The destructor restores the old working directory and
 * removes the tree.
 */
#include "support/TempWorkspace.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

TempWorkspace::TempWorkspace(const std::string& workingFolder) {
  // Saved before any change, for the destructor to restore.
  m_previousDirectory = fs::current_path().string();
  std::string pattern = (fs::temp_directory_path() / "mxdiff-test-XXXXXX").string();
  // mkdtemp replaces the trailing X characters in place, so it needs a writable NUL-terminated
  // buffer and not the string's own storage.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  m_root = name.data();
  m_path = m_root + "/" + workingFolder;
  fs::create_directories(m_path);
  // The working directory changes last, once the folder exists.
  fs::current_path(m_path);
}

TempWorkspace::~TempWorkspace() {
  std::error_code error;
  // Leaves the tree before deleting it. Errors land in `error`, so the destructor never throws.
  fs::current_path(m_previousDirectory, error);
  fs::remove_all(m_root, error);
}

void TempWorkspace::writeFile(const std::string& relativePath, const std::string& contents) const {
  const fs::path file = fs::path(m_path) / relativePath;
  fs::create_directories(file.parent_path());
  // Binary mode writes the bytes unchanged, and trunc replaces any earlier contents.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::string TempWorkspace::readFile(const std::string& relativePath) const {
  std::ifstream in(fs::path(m_path) / relativePath, std::ios::binary);
  std::ostringstream contents;
  // When the file cannot be opened, the insertion writes nothing and the result is empty.
  contents << in.rdbuf();
  return contents.str();
}

bool TempWorkspace::exists(const std::string& relativePath) const {
  return fs::exists(fs::path(m_path) / relativePath);
}
