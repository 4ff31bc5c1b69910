/*
 * Owns one descriptor, closes it on reset or destruction, and hands it on through moves or
 * release; -1 means none.
 */
#include "mxdiff/platform/KELFileDescriptor.h"

#include <unistd.h>

#include <utility>

// Every negative value is stored as -1, so all of them count as empty.
KELFileDescriptor::KELFileDescriptor(int descriptor) noexcept
    : m_descriptor(descriptor < 0 ? -1 : descriptor) {}

KELFileDescriptor::~KELFileDescriptor() { reset(); }

KELFileDescriptor::KELFileDescriptor(KELFileDescriptor&& other) noexcept : m_descriptor(other.release()) {}

KELFileDescriptor& KELFileDescriptor::operator=(KELFileDescriptor&& other) noexcept {
  // Without this check a self-move would close the descriptor and then take back the -1.
  if (this != &other) {
    reset();
    m_descriptor = other.release();
  }
  return *this;
}

// The caller takes over closing the descriptor; this object is left empty.
int KELFileDescriptor::release() noexcept { return std::exchange(m_descriptor, -1); }

void KELFileDescriptor::reset() noexcept {
  // Not retried on EINTR: on Linux the descriptor is closed even then.
  if (m_descriptor >= 0) ::close(m_descriptor);
  m_descriptor = -1;
}
