/*
 * Streams a regular file through a 64 KiB block. Whenever the get area runs out, underflow refills
 * the block with one read call, and repeats a read that a signal interrupted.
 */
#include "review/RegularFileBuffer.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "review/AtomicFile.h"

namespace mxcli {

RegularFileBuffer::RegularFileBuffer(std::string path)
    : m_path(std::move(path)), m_file(openRegularFile(m_path)) {}

RegularFileBuffer::int_type RegularFileBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  ssize_t count = 0;
  do {
    count = read(m_file.get(), m_block.data(), m_block.size());
  } while (count < 0 && errno == EINTR);
  // A failed read throws instead of returning eof, so a reader cannot take an error for the end of
  // the file.
  if (count < 0) throw std::system_error(errno, std::generic_category(), "cannot read " + m_path);
  if (count == 0) return traits_type::eof();
  setg(m_block.data(), m_block.data(), m_block.data() + count);
  return traits_type::to_int_type(*gptr());
}

}  // namespace mxcli
