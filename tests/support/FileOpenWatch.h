#pragma once

#include <string>
#include <vector>

/// Watches one folder (Linux inotify) for files opened in it by anyone, from
/// construction on: the proof that a parser or engine did not read a file.
class FileOpenWatch {
 public:
  /// Raises std::runtime_error when the folder cannot be watched.
  explicit FileOpenWatch(const std::string& folder);
  ~FileOpenWatch();
  FileOpenWatch(const FileOpenWatch&) = delete;
  FileOpenWatch& operator=(const FileOpenWatch&) = delete;

  /// Names of the files opened in the folder since the last call (the
  /// folder itself, when it was listed, as "."), in order.
  std::vector<std::string> takeOpened();

 private:
  int m_descriptor;
};
