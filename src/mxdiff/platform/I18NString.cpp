/*
 * Holds text as UTF-16 and goes through a new I18NConverter for each conversion; a null encoding
 * means the platform default. toBytes copies a conversion into an array from a caller's allocator,
 * which follows the status codes set out at I18NAllocator.
 */
#include "mxdiff/platform/I18NString.h"

#include <cstring>
#include <new>

#include "mxdiff/platform/I18NConverter.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELOutOfMemoryError.h"

namespace {
const char* orDefaultEncoding(const char* encoding) {
  return encoding ? encoding : I18NGetPlatformDefaultEncoding();
}
}  // namespace

char* KELI18NStringAllocator(void* /*context*/, char* bufferToDelete, std::int64_t size, int* status) {
  if (status) *status = 0;
  if (size < 0) {
    if (status) *status = -10;
    return nullptr;
  }
  // A zero size frees the array; delete[] on a null pointer does nothing.
  if (size == 0) {
    delete[] bufferToDelete;
    return nullptr;
  }
  KEL_ASSERT_NAMED(!bufferToDelete, "Do not support reallocation");
  // nothrow new yields null instead of throwing, so the failure is reported as -1.
  char* buffer = new (std::nothrow) char[static_cast<std::size_t>(size)];
  if (!buffer && status) *status = -1;
  return buffer;
}

I18NString::I18NString() = default;

I18NString::I18NString(const char* text, const char* encoding) {
  if (text) m_text = I18NConverter(orDefaultEncoding(encoding)).toUnicode(text, std::strlen(text));
}

I18NString::I18NString(const char16_t* text, std::int64_t length) {
  if (!text) return;
  // Any negative length, not only -1, reads up to the first NUL.
  if (length < 0) {
    m_text = text;
  } else {
    m_text.assign(text, static_cast<std::size_t>(length));
  }
}

std::string I18NString::toString(const char* encoding) const {
  return I18NConverter(orDefaultEncoding(encoding)).fromUnicode(m_text.data(), m_text.size());
}

const char* I18NString::c_str() const {
  // Each call converts again into the same member, so a pointer from an earlier call becomes
  // invalid.
  m_narrow = toString();
  return m_narrow.c_str();
}

char* I18NString::toBytes(const char* encoding, std::size_t* length, I18NAllocator allocator,
                          void* context) const {
  KEL_ASSERT(allocator);
  const std::string bytes = toString(encoding);
  // One extra byte holds the NUL, which memcpy copies from c_str together with the text.
  const std::size_t size = bytes.size() + 1;
  int status = 0;
  char* buffer = allocator(context, nullptr, static_cast<std::int64_t>(size), &status);
  if (!buffer) throw KELOutOfMemoryError(__FILE__, __LINE__);
  std::memcpy(buffer, bytes.c_str(), size);
  if (length) *length = size;
  return buffer;
}
