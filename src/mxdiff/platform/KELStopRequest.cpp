/*
 * Keeps one process-wide stop request in lock-free atomics: request() stores the first signal and
 * writes a byte to a pipe whose read end waiting loops poll; prepare() puts in a fresh pipe and
 * clears the request.
 */
#include "mxdiff/platform/KELStopRequest.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "mxdiff/platform/KELAssert.h"

namespace {

// Lock-free, so that a signal handler may use them.
std::atomic<int> g_signal{0};
std::atomic<int> g_readEnd{-1};
std::atomic<int> g_writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler needs lock-free atomics");

}  // namespace

void KELStopRequest::prepare() {
  int ends[2];
  KEL_ASSERT_NAMED(pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0, "cannot make the pipe that stop requests wake");
  const int oldRead = g_readEnd.exchange(ends[0]);
  const int oldWrite = g_writeEnd.exchange(ends[1]);
  g_signal = 0;
  if (oldRead >= 0) close(oldRead);
  if (oldWrite >= 0) close(oldWrite);
}

void KELStopRequest::request(int signal) noexcept {
  int none = 0;
  // Exchanging only from 0 keeps the first signal: request(SIGTERM) after request(SIGINT) leaves
  // SIGINT.
  g_signal.compare_exchange_strong(none, signal);
  // write() may change errno, which the code the handler interrupted may be about to read.
  const int savedErrno = errno;
  const char wake = 1;
  const int writeEnd = g_writeEnd;
  if (writeEnd >= 0) {
    // The pipe is non-blocking, so a full pipe makes write fail instead of blocking the handler.
    [[maybe_unused]] const ssize_t written = write(writeEnd, &wake, 1);  // a full pipe is readable already
  }
  errno = savedErrno;
}

int KELStopRequest::signal() noexcept { return g_signal; }

int KELStopRequest::descriptor() noexcept { return g_readEnd; }
