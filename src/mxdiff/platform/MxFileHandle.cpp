/*
 * Holds at most one FILE stream at a time and closes it on destruction and on move-assignment.
 * close nulls the pointer, so no stream is closed twice.
 */
#include "mxdiff/platform/MxFileHandle.h"

#include <utility>

MxFileHandle::MxFileHandle(const char* path, const char* mode)
    : m_stream(path && mode ? std::fopen(path, mode) : nullptr) {}

MxFileHandle::MxFileHandle(std::FILE* stream) : m_stream(stream) {}

MxFileHandle::~MxFileHandle() { close(); }

MxFileHandle::MxFileHandle(MxFileHandle&& other) noexcept
    : m_stream(std::exchange(other.m_stream, nullptr)) {}

MxFileHandle& MxFileHandle::operator=(MxFileHandle&& other) noexcept {
  if (this != &other) {
    close();
    // std::exchange empties the source, so its destructor closes nothing.
    m_stream = std::exchange(other.m_stream, nullptr);
  }
  return *this;
}

void MxFileHandle::close() noexcept {
  if (m_stream) {
    std::fclose(m_stream);
    m_stream = nullptr;
  }
}
