/*
 * Wraps an ICU converter whose callbacks map each invalid input byte to a lone surrogate and back,
 * so text can round-trip byte for byte. The toUnicode overloads all lead to one loop that converts
 * through a fixed buffer, can drop chosen code units and can report growth. The fromUnicode
 * overloads write either into a growing string or into a caller's buffer. Each call first resets
 * the converter's state, so no call depends on an earlier one.
 */
#include "mxdiff/platform/I18NConverter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <iterator>

#include "mxdiff/platform/KELThrowable.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00;
constexpr char16_t kFirstEscape = 0xDC80;  // invalid bytes are never ASCII
constexpr char16_t kLastEscape = 0xDCFF;

// Only these reasons are conversion errors; the callbacks return on any other reason, such as a
// reset or a close, without touching the status.
bool isConversionError(UConverterCallbackReason reason) {
  return reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR;
}

// Every byte of an invalid or unmapped sequence becomes its own escape.
void escapeInvalidBytes(const void* /*context*/, UConverterToUnicodeArgs* args, const char* codeUnits,
                        int32_t length, UConverterCallbackReason reason, UErrorCode* status) {
  if (!isConversionError(reason)) return;
  *status = U_ZERO_ERROR;
  for (int32_t i = 0; i < length && U_SUCCESS(*status); ++i) {
    // Example: a byte 0xE9 that is invalid in the encoding becomes U+DC00 + 0xE9 = U+DCE9.
    const UChar escape = static_cast<UChar>(kEscapeBase + static_cast<unsigned char>(codeUnits[i]));
    ucnv_cbToUWriteUChars(args, &escape, 1, 0, status);
  }
}

// An escape written by escapeInvalidBytes becomes its byte again, in byte-oriented
// encodings; anything else the encoding cannot hold is substituted.
void unescapeInvalidBytes(const void* context, UConverterFromUnicodeArgs* args, const UChar* codeUnits,
                          int32_t length, UChar32 codePoint, UConverterCallbackReason reason,
                          UErrorCode* status) {
  if (!isConversionError(reason)) return;
  // A minimum character size of 1 marks a byte-oriented encoding; in a multi-byte one such as
  // UTF-16 the escape is substituted instead of written back as a raw byte.
  if (codePoint >= kFirstEscape && codePoint <= kLastEscape && ucnv_getMinCharSize(args->converter) == 1) {
    *status = U_ZERO_ERROR;
    // Reverses the escape: U+DCE9 - 0xDC00 gives the byte 0xE9 again.
    const char byte = static_cast<char>(codePoint - kEscapeBase);
    ucnv_cbFromUWriteBytes(args, &byte, 1, 0, status);
    return;
  }
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(context, args, codeUnits, length, codePoint, reason, status);
}

// The message is the action, the encoding name and ICU's name for the error code.
[[noreturn]] void conversionFailed(const std::string& what, const std::string& encoding, UErrorCode status) {
  throw KELThrowable(what + " " + encoding + " failed: " + u_errorName(status), __FILE__, __LINE__);
}

}  // namespace

const char* I18NGetPlatformDefaultEncoding() { return "UTF-8"; }

I18NConverter::I18NConverter(const char* encodingName)
    : m_encodingName(encodingName ? encodingName : ""), m_converter(nullptr) {
  UErrorCode status = U_ZERO_ERROR;
  m_converter = ucnv_open(m_encodingName.c_str(), &status);
  // A constructor that throws runs no destructor, so a converter ICU opened despite the failure is
  // closed here.
  if (U_FAILURE(status) || !m_converter) {
    if (m_converter) ucnv_close(m_converter);
    throw KELThrowable("Unknown encoding \"" + m_encodingName + "\"", __FILE__, __LINE__);
  }
  // Both calls share one status: a failure in the first makes ICU skip the second, and the check
  // below catches either.
  ucnv_setToUCallBack(m_converter, escapeInvalidBytes, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(m_converter, unescapeInvalidBytes, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) {
    ucnv_close(m_converter);
    conversionFailed("Setting up the conversion of", m_encodingName, status);
  }
}

I18NConverter::~I18NConverter() { ucnv_close(m_converter); }

std::u16string I18NConverter::toUnicode(const char* bytes, std::size_t length) const {
  std::u16string text;
  toUnicode(bytes, length, text);
  return text;
}

void I18NConverter::toUnicode(const char* bytes, std::size_t length, std::u16string& text) const {
  toUnicode(bytes, length, text, {});
}

void I18NConverter::toUnicode(const char* bytes, std::size_t length, std::u16string& text,
                              std::u16string_view leftOut) const {
  toUnicode(bytes, length, text, leftOut, nullptr);
}

void I18NConverter::toUnicode(const char* bytes, std::size_t length, std::u16string& text,
                              std::u16string_view leftOut,
                              const std::function<void(const std::u16string& text)>& grown) const {
  // The output is cleared first, so an empty input leaves `text` empty rather than holding the
  // previous text.
  text.clear();
  if (length == 0) return;
  ucnv_resetToUnicode(m_converter);
  // Most encodings give at most one UTF-16 unit per byte. The text grows
  // from pieces converted in a small buffer: a large text is then written
  // once, not first cleared and then converted.
  text.reserve(length);
  // Most units are above every unit left out: one comparison tells.
  const UChar highestLeftOut = leftOut.empty() ? 0 : *std::max_element(leftOut.begin(), leftOut.end());
  // Example: with leftOut u"\r" the highest unit is 0x0D, so 'a' (0x61) is rejected by the
  // comparison alone, without a search.
  const auto isLeftOut = [leftOut, highestLeftOut](UChar unit) {
    return unit <= highestLeftOut && leftOut.find(unit) != std::u16string_view::npos;
  };
  // 16 K units of UTF-16 make a 32 KB buffer on the stack; each piece `grown` sees is at most this
  // large.
  UChar piece[16 * 1024];
  const char* source = bytes;
  const char* const sourceEnd = bytes + length;
  for (;;) {
    UChar* target = piece;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(m_converter, &target, piece + std::size(piece), &source, sourceEnd, nullptr, true,
                   &status);
    // remove_if compacts the kept units to the front of the piece, and only those are appended.
    const UChar* const kept = leftOut.empty() ? target : std::remove_if(piece, target, isLeftOut);
    text.append(piece, static_cast<std::size_t>(kept - piece));
    if (grown) grown(text);
    // An overflow only means the piece was full: the source pointer has moved on, so the next pass
    // converts the rest.
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(status)) conversionFailed("Conversion from", m_encodingName, status);
    return;
  }
}

std::string I18NConverter::fromUnicode(const char16_t* text, std::size_t length) const {
  std::string bytes;
  if (length == 0) return bytes;
  ucnv_resetFromUnicode(m_converter);
  // Room for mostly single-byte text at first; the loop grows it for the rest.
  bytes.resize(length + length / 2 + 16);
  const UChar* source = text;
  const UChar* const sourceEnd = text + length;
  std::size_t written = 0;
  for (;;) {
    char* target = bytes.data() + written;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(m_converter, &target, bytes.data() + bytes.size(), &source, sourceEnd, nullptr, true,
                     &status);
    written = static_cast<std::size_t>(target - bytes.data());
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      bytes.resize(bytes.size() * 2);
      continue;
    }
    if (U_FAILURE(status)) conversionFailed("Conversion to", m_encodingName, status);
    break;
  }
  // The string is cut to the bytes actually produced, dropping the unused room.
  bytes.resize(written);
  return bytes;
}

std::size_t I18NConverter::fromUnicode(const char16_t* text, std::size_t length, char* target,
                                       std::size_t capacity) const {
  if (length == 0) return 0;
  ucnv_resetFromUnicode(m_converter);
  const UChar* source = text;
  char* written = target;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_fromUnicode(m_converter, &written, target + capacity, &source, text + length, nullptr, true, &status);
  // The bytes are not trimmed or kept: the caller learns only that they did not fit.
  if (status == U_BUFFER_OVERFLOW_ERROR) return npos;
  if (U_FAILURE(status)) conversionFailed("Conversion to", m_encodingName, status);
  return static_cast<std::size_t>(written - target);
}
