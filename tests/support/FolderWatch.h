#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Watches one folder (Linux inotify) for events on the files in it, by
/// anyone, from construction on: the proof that a parser did not open a
/// file (IN_OPEN), or the moment a writer created or renamed one (IN_CREATE,
/// IN_MOVED_TO).
class FolderWatch {
 public:
  /// `events` is an inotify event mask. Raises std::runtime_error when the
  /// folder cannot be watched.
  FolderWatch(const std::string& folder, std::uint32_t events);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  /// Names of the files of the events since the last call (the folder itself
  /// as "."), in order. Does not wait.
  std::vector<std::string> take();
  /// Like take(), but first waits until `count` events have come or
  /// `timeoutMilliseconds` have passed.
  std::vector<std::string> waitFor(std::size_t count, int timeoutMilliseconds);

 private:
  void readEvents(std::vector<std::string>& names);

  int m_descriptor;
};
