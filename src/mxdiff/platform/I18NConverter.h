#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "mxdiff/mxdiff_export.h"

struct UConverter;

/// The encoding in which narrow strings that name no encoding are read: UTF-8,
/// the narrow encoding of the report server's outputs on this platform. Fixed
/// rather than taken from the locale, so that results do not depend on the
/// environment of the test run.
MXDIFF_API const char* I18NGetPlatformDefaultEncoding();

/// Converts between bytes in one named encoding and UTF-16.
///
/// The conversion is lossless for any input: a byte that is not valid in the
/// encoding becomes the lone low surrogate U+DC00 + byte on the way in, and
/// such a surrogate (U+DC80 to U+DCFF) is written back as that byte on the way
/// out to a byte-oriented encoding. Distinct invalid bytes therefore stay
/// distinct, and text that was not changed in between round-trips byte for
/// byte. Other characters that the target encoding cannot hold are replaced
/// by its substitution character.
///
/// Not for concurrent use: one converter serves one thread at a time.
class MXDIFF_API I18NConverter {
 public:
  /// Raises KELThrowable naming the encoding when it is not known.
  explicit I18NConverter(const char* encodingName);
  ~I18NConverter();
  I18NConverter(const I18NConverter&) = delete;
  I18NConverter& operator=(const I18NConverter&) = delete;

  /// The UTF-16 form of `length` bytes.
  std::u16string toUnicode(const char* bytes, std::size_t length) const;
  /// The UTF-16 form of `length` bytes, written into `text`, whose storage is
  /// reused: converting text after text into one string allocates only when
  /// a text is longer than every earlier one.
  void toUnicode(const char* bytes, std::size_t length, std::u16string& text) const;
  /// The same, leaving out every code unit that `leftOut` holds.
  void toUnicode(const char* bytes, std::size_t length, std::u16string& text,
                 std::u16string_view leftOut) const;
  /// The same, calling `grown` each time a piece of a few ten kilobytes was
  /// added to `text`, while that piece is still in the processor's cache.
  void toUnicode(const char* bytes, std::size_t length, std::u16string& text, std::u16string_view leftOut,
                 const std::function<void(const std::u16string& text)>& grown) const;
  /// `length` UTF-16 code units in this converter's encoding.
  std::string fromUnicode(const char16_t* text, std::size_t length) const;
  /// Writes `length` UTF-16 code units in this converter's encoding into
  /// `target`, which has room for `capacity` bytes, and returns the bytes
  /// written; `npos` when they do not fit (the target's contents are then
  /// undefined).
  std::size_t fromUnicode(const char16_t* text, std::size_t length, char* target, std::size_t capacity) const;

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  const std::string& getEncodingName() const { return m_encodingName; }

 private:
  std::string m_encodingName;
  UConverter* m_converter;
};
