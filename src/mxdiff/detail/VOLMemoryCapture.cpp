/*
 * A capture runs Idle, Capturing, Captured, and back to Idle on markRead; start is refused only
 * while Capturing.
 */
#include "mxdiff/detail/VOLMemoryCapture.h"

bool VOLMemoryCapture::start(const Reader& bytesInUse) {
  if (m_state == State::Capturing) return false;
  m_atStart = bytesInUse();
  m_state = State::Capturing;
  m_leaked = 0;
  return true;
}

bool VOLMemoryCapture::stop(const Reader& bytesInUse) {
  if (m_state != State::Capturing) return false;
  const std::uint64_t atStop = bytesInUse();
  m_state = State::Captured;
  // Clamped so that shrinking memory reads as 0 instead of wrapping around.
  m_leaked = atStop > m_atStart ? atStop - m_atStart : 0;
  return true;
}

void VOLMemoryCapture::markRead() {
  if (m_state == State::Captured) m_state = State::Idle;
}
