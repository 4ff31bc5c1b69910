#pragma once

#include <cstddef>
#include <string>

#include "mxdiff/mxdiff_export.h"

/// A growable byte buffer whose content reads back as a NUL-terminated string.
class MXDIFF_API KELByteBuffer {
 public:
  KELByteBuffer(std::size_t initialSize, std::size_t growStep);

  void append(const char* bytes, std::size_t count);
  const char* str() const { return m_bytes.c_str(); }
  std::size_t size() const { return m_bytes.size(); }

 private:
  std::string m_bytes;
};
