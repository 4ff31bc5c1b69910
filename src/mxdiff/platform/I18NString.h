#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "mxdiff/mxdiff_export.h"

/// Allocation callback of I18NString::toBytes. A positive `size` asks for a new
/// array of that many bytes (reallocation is not supported: `bufferToDelete`
/// must then be null); a zero `size` frees `bufferToDelete`. Reports through
/// `status` (when non-null): 0 on success, -1 when the allocation failed, -10
/// for a negative size; returns null in the last three cases.
using I18NAllocator = char* (*)(void* context, char* bufferToDelete, std::int64_t size, int* status);

/// The standard I18NAllocator: arrays from `new char[]`, to be freed with `delete[]`.
MXDIFF_API char* KELI18NStringAllocator(void* context, char* bufferToDelete, std::int64_t size, int* status);

/// A text held as UTF-16, built from narrow text in a named encoding or from
/// UTF-16, and convertible to any encoding. Conversions are lossless as
/// described at I18NConverter.
class MXDIFF_API I18NString {
 public:
  I18NString();
  /// Reads the NUL-terminated `text` (null: empty) in `encoding`; null means
  /// I18NGetPlatformDefaultEncoding().
  explicit I18NString(const char* text, const char* encoding = nullptr);
  /// Takes `length` UTF-16 code units of `text` (null: empty); -1 means NUL-terminated.
  explicit I18NString(const char16_t* text, std::int64_t length = -1);

  bool empty() const { return m_text.empty(); }
  /// Length in UTF-16 code units.
  std::size_t length() const { return m_text.size(); }
  const std::u16string& getUnicode() const { return m_text; }

  /// The text in `encoding` (null: the platform default).
  std::string toString(const char* encoding = nullptr) const;
  /// The text in the platform default encoding; valid until this object changes or dies.
  const char* c_str() const;

  /// The text in `encoding`, NUL-terminated, in an array obtained from
  /// `allocator` (which the caller frees accordingly). `*length` receives the
  /// byte count including the terminating NUL. Raises KELOutOfMemoryError
  /// when the allocator gives no array.
  char* toBytes(const char* encoding, std::size_t* length, I18NAllocator allocator, void* context) const;

 private:
  std::u16string m_text;
  mutable std::string m_narrow;
};
