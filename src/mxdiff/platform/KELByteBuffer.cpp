/*
 * Keeps the bytes in a std::string, whose c_str gives the NUL-terminated view.
 */
#include "mxdiff/platform/KELByteBuffer.h"

KELByteBuffer::KELByteBuffer(std::size_t initialSize, std::size_t /*growStep*/) {
  m_bytes.reserve(initialSize);
}

void KELByteBuffer::append(const char* bytes, std::size_t count) { m_bytes.append(bytes, count); }
