/*
 * Serves the delivered bytes through a get area while seeks measure positions against the claimed
 * size.
 */
#include "support/ShortReadStreamBuf.h"

#include <algorithm>
#include <utility>

ShortReadStreamBuf::ShortReadStreamBuf(std::string delivered, std::streamoff claimedSize)
    : m_delivered(std::move(delivered)), m_claimedSize(claimedSize) {
  // Puts the read position at the first delivered byte.
  seekpos(0, std::ios_base::in);
}

ShortReadStreamBuf::pos_type ShortReadStreamBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                         std::ios_base::openmode which) {
  if (direction == std::ios_base::cur) return seekpos(m_position + offset, which);
  // The end lies at the claimed size, so seeking to the end reports claimedSize even when fewer
  // bytes can be read.
  if (direction == std::ios_base::end) return seekpos(m_claimedSize + offset, which);
  return seekpos(offset, which);
}

ShortReadStreamBuf::pos_type ShortReadStreamBuf::seekpos(pos_type position,
                                                         std::ios_base::openmode /*which*/) {
  m_position = position;
  char* begin = m_delivered.data();
  const auto size = static_cast<std::streamoff>(m_delivered.size());
  // The read position is clamped to the delivered bytes. With 10 delivered and 100 claimed,
  // seeking to 50 reports 50, but the next read finds end of file.
  setg(begin, begin + std::min(m_position, size), begin + size);
  return position;
}
