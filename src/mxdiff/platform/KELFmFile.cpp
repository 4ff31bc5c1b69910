/*
 * Wraps a C stdio stream that open() replaces and close() or the destructor releases; every
 * operation on a closed file returns 0.
 */
#include "mxdiff/platform/KELFmFile.h"

#include <sys/stat.h>

KELFmFile::~KELFmFile() { close(); }

int KELFmFile::open(const char* path, int createMode, int /*flag*/) {
  close();
  if (!path) return 0;
  // Any mode other than kWriteTruncate, kReadExisting included, opens for reading; "wb" empties an
  // existing file.
  const char* mode = createMode == kWriteTruncate ? "wb" : "rb";
  m_file = std::fopen(path, mode);
  return m_file ? 1 : 0;
}

std::uint64_t KELFmFile::getLength() const {
  struct stat status {};
  // The length comes from the underlying descriptor, not the stream position.
  if (!m_file || fstat(fileno(m_file), &status) != 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

std::size_t KELFmFile::read(char* buffer, std::size_t count) {
  return m_file ? std::fread(buffer, 1, count, m_file) : 0;
}

std::size_t KELFmFile::write(const char* bytes, std::size_t count) {
  return m_file ? std::fwrite(bytes, 1, count, m_file) : 0;
}

void KELFmFile::close() {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
}
