/*
 * Drains a non-blocking pipe, keeping the first bytes up to the limit and dropping the rest;
 * waitAndRead polls first, readAvailable only takes what is already there.
 */
#include "mxdiff/platform/MxBoundedPipeReader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

MxBoundedPipeReader::MxBoundedPipeReader(KELFileDescriptor readEnd, std::size_t limit)
    : m_readEnd(std::move(readEnd)), m_limit(limit) {}

bool MxBoundedPipeReader::waitAndRead(std::chrono::milliseconds timeout) {
  pollfd watched = {m_readEnd.get(), POLLIN, 0};
  // With the read end closed, poll watches nothing and only sleeps out the timeout, returning 0.
  const int ready = poll(&watched, m_readEnd.get() >= 0 ? 1 : 0, static_cast<int>(timeout.count()));
  return ready > 0 && readAvailable();
}

bool MxBoundedPipeReader::readAvailable() {
  char buffer[16384];
  bool anything = false;
  // At most 16 reads of 16384 bytes per call, so a busy writer cannot hold the caller's loop; an
  // EINTR retry still spends budget.
  for (std::size_t budget = 16 * sizeof buffer; m_readEnd.get() >= 0 && budget > 0; budget -= sizeof buffer) {
    const ssize_t count = ::read(m_readEnd.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) break;
    anything = true;
    if (count <= 0) {
      m_readEnd.reset();  // ended, or failed: nothing more will come
      break;
    }
    // Once m_kept reaches m_limit nothing more is kept; with limit 100, 90 kept and 50 read, 10
    // are kept.
    const std::size_t kept = std::min(static_cast<std::size_t>(count), m_limit - m_kept.size());
    m_kept.append(buffer, kept);
  }
  // True when bytes came or the pipe ended.
  return anything;
}
