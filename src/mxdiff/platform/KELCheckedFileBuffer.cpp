/*
 * Collects stream output in m_pending and writes it out on sync, on close, or once more than 64
 * KiB is held. Every write failure goes through fail, which keeps the first error number and
 * discards the output. For an own regular file it also cuts the file back to m_committed, its
 * length after the last complete write-out. Once m_error is set, writePending and xsputn drop
 * every byte, so the stream turns bad.
 */
#include "mxdiff/platform/KELCheckedFileBuffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

/// Beyond this many bytes held, output is written out before the next flush.
constexpr std::size_t kMostHeld = std::size_t{64} * 1024;

}  // namespace

// errno is read in the initializer, right after open, before any other call can change it; mode
// 0666 is still narrowed by the process umask.
KELCheckedFileBuffer::KELCheckedFileBuffer(const char* path)
    : m_descriptor(open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)),
      m_owned(true),
      m_error(m_descriptor < 0 ? errno : 0) {
  struct stat status {};
  m_regularFile = m_descriptor >= 0 && fstat(m_descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// m_regularFile keeps its default false, so fail never truncates a borrowed descriptor.
KELCheckedFileBuffer::KELCheckedFileBuffer(Borrowed borrowed) noexcept
    : m_descriptor(borrowed.descriptor), m_owned(false), m_error(0) {}

KELCheckedFileBuffer::~KELCheckedFileBuffer() { close(); }

int KELCheckedFileBuffer::close() noexcept {
  // A second close, or a close after a failed open, only returns the kept error.
  if (m_descriptor < 0) return m_error;
  writePending();
  // A close error is kept only when no earlier failure was recorded, so error() reports the first
  // one.
  if (m_owned && ::close(m_descriptor) != 0 && m_error == 0) m_error = errno;
  m_descriptor = -1;
  return m_error;
}

KELCheckedFileBuffer::int_type KELCheckedFileBuffer::overflow(int_type character) {
  // EOF is no character to store; not_eof reports success.
  if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
  const char byte = traits_type::to_char_type(character);
  return xsputn(&byte, 1) == 1 ? character : traits_type::eof();
}

std::streamsize KELCheckedFileBuffer::xsputn(const char* bytes, std::streamsize count) {
  if (m_error != 0 || m_descriptor < 0) return 0;
  m_pending.append(bytes, static_cast<std::size_t>(count));
  // Example: once pending output grows past 65,536 bytes it is written out at once; returning 0 on
  // failure makes the stream bad.
  if (m_pending.size() > kMostHeld && !writePending()) return 0;
  return count;
}

// Returning -1 makes a flush of the stream set badbit.
int KELCheckedFileBuffer::sync() { return writePending() ? 0 : -1; }

bool KELCheckedFileBuffer::writePending() noexcept {
  if (m_error != 0 || m_descriptor < 0) {
    m_pending.clear();
    return false;
  }
  const char* next = m_pending.data();
  std::size_t left = m_pending.size();
  while (left > 0) {
    // One write may take only part of the bytes, so the loop continues from where it stopped;
    // EINTR is retried and a write of 0 counts as EIO.
    const ssize_t written = write(m_descriptor, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      fail(written < 0 ? errno : EIO);
      return false;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  m_committed += static_cast<long long>(m_pending.size());
  m_pending.clear();
  return true;
}

void KELCheckedFileBuffer::fail(int error) noexcept {
  m_error = error;
  m_pending.clear();
  // Nobody else writes to an own regular file: what got out of this flush is taken back.
  if (m_owned && m_regularFile && ftruncate(m_descriptor, static_cast<off_t>(m_committed)) == 0) {
    lseek(m_descriptor, static_cast<off_t>(m_committed), SEEK_SET);
  }
}
