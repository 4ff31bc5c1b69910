/*
 * Follows the inotify pattern of FileOpenWatch but takes the event mask from the caller. take
 * drains the events queued now. waitFor keeps polling until count names have been gathered or the
 * timeout runs out.
 */
#include "support/FolderWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

FolderWatch::FolderWatch(const std::string& folder, std::uint32_t events)
    : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (m_descriptor < 0) throw std::runtime_error("inotify_init1: " + std::string(std::strerror(errno)));
  if (inotify_add_watch(m_descriptor, folder.c_str(), events) < 0) {
    const int error = errno;
    close(m_descriptor);
    throw std::runtime_error("cannot watch " + folder + ": " + std::strerror(error));
  }
}

FolderWatch::~FolderWatch() { close(m_descriptor); }

void FolderWatch::readEvents(std::vector<std::string>& names) {
  // Events are queued as they happen, so those of every call that has
  // returned are there to read.
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t length = read(m_descriptor, buffer, sizeof buffer);
    if (length <= 0) return;
    for (ssize_t offset = 0; offset < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      names.emplace_back(event->len > 0 ? event->name : ".");
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

std::vector<std::string> FolderWatch::take() {
  std::vector<std::string> names;
  readEvents(names);
  return names;
}

std::vector<std::string> FolderWatch::waitFor(std::size_t count, int timeoutMilliseconds) {
  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once at the start, so time spent reading counts against the timeout.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  std::vector<std::string> names;
  readEvents(names);
  // Each drain takes the whole queue, so the result can hold more than count names, or fewer when
  // the deadline passes first.
  while (names.size() < count) {
    // With a 500 ms timeout and 320 ms already gone, left is 180 and poll waits at most 180 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd ready{m_descriptor, POLLIN, 0};
    // A poll result of 0 (timed out) or -1 (error) ends the wait with the names gathered so far.
    if (poll(&ready, 1, static_cast<int>(left)) <= 0) break;
    readEvents(names);
  }
  return names;
}
