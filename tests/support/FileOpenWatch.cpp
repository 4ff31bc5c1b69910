/*
 * Keeps a non-blocking inotify descriptor that watches one folder for IN_OPEN and drains the
 * queued events into a list of names. If adding the watch fails, the constructor closes the
 * descriptor before it throws.
 */
#include "support/FileOpenWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

FileOpenWatch::FileOpenWatch(const std::string& folder)
    : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (m_descriptor < 0) throw std::runtime_error("inotify_init1: " + std::string(std::strerror(errno)));
  if (inotify_add_watch(m_descriptor, folder.c_str(), IN_OPEN) < 0) {
    const int error = errno;
    close(m_descriptor);
    throw std::runtime_error("cannot watch " + folder + ": " + std::strerror(error));
  }
}

FileOpenWatch::~FileOpenWatch() { close(m_descriptor); }

std::vector<std::string> FileOpenWatch::takeOpened() {
  // Events are queued when the file is opened, so those of every open that
  // has returned are there to read.
  std::vector<std::string> opened;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t length = read(m_descriptor, buffer, sizeof buffer);
    // Because the descriptor is non-blocking, read returns -1 once the queue is empty, and that
    // ends the drain.
    if (length <= 0) break;
    for (ssize_t offset = 0; offset < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      opened.emplace_back(event->len > 0 ? event->name : ".");
      // Each record is the fixed header followed by len bytes of padded name. An event on the
      // folder itself has len 0 and is reported as ".".
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return opened;
}
