/*
 * Checks the character conversion layer: I18NConverter turns bytes of a named encoding into UTF-16
 * and back, I18NString holds a text built from narrow or wide input and converts it on request,
 * and KELI18NStringAllocator is the allocation callback that toBytes fills. The converter tests
 * expect any byte sequence, valid or not, to come back unchanged after a UTF-8 round trip, which
 * needs each invalid byte to map to its own UTF-16 unit rather than a shared replacement. Unknown
 * encoding names throw on construction, and a failing allocator surfaces as an exception.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mxdiff/mxdiff.h"

namespace {

// Decodes and then re-encodes with the same converter, so the result equals the input only if no
// byte was dropped or merged along the way.
std::string roundTrip(const std::string& bytes, const char* encoding = "UTF-8") {
  const I18NConverter converter(encoding);
  const std::u16string text = converter.toUnicode(bytes.data(), bytes.size());
  return converter.fromUnicode(text.data(), text.size());
}

TEST(I18NConverter, RoundTripsEveryInputByteForByte) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"ascii", "plain <p>text</p>\r\n"},
      {"valid multi-byte", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"lone latin-1 byte", "caf\xE9"},
      {"invalid byte at the end", "abc\xFF"},
      {"truncated sequence at the end", "abc\xE2\x82"},
      {"truncated sequence inside", "a\xE2\x82z"},
      {"encoded surrogate", "a\xED\xB2\x80z"},
      {"overlong encoding", "\xC0\x80\xC1\xBF"},
      {"every high byte",
       [] {
         std::string all;
         // Builds the 128 bytes 0x80 to 0xFF, in ascending order, into one string.
         for (int b = 0x80; b <= 0xFF; ++b) all += static_cast<char>(b);
         return all;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(roundTrip(c.bytes), c.bytes);
  }
}

TEST(I18NConverter, KeepsDistinctInvalidBytesDistinct) {
  const I18NConverter converter("UTF-8");
  const std::u16string e9 = converter.toUnicode("\xE9", 1);
  const std::u16string e8 = converter.toUnicode("\xE8", 1);
  // Each lone invalid byte is expected to become 0xDC00 plus the byte, so 0xE9 gives 0xDCE9 and
  // 0xE8 gives 0xDCE8, which keeps them apart, while a valid two-byte form still decodes to its
  // one character.
  EXPECT_EQ(e9, std::u16string(1, char16_t(0xDCE9)));
  EXPECT_EQ(e8, std::u16string(1, char16_t(0xDCE8)));
  EXPECT_EQ(converter.toUnicode("\xC3\xA9", 2), u"\u00E9");
}

TEST(I18NConverter, ConvertsBetweenNamedEncodings) {
  const I18NConverter latin1("ISO-8859-1");
  EXPECT_EQ(latin1.toUnicode("caf\xE9", 4), u"caf\u00E9");
  const std::u16string euro = u"\u20AC";
  EXPECT_EQ(latin1.fromUnicode(euro.data(), euro.size()), "\x1A");  // substituted, not dropped
  EXPECT_EQ(I18NConverter("utf-8").getEncodingName(), "utf-8");
  EXPECT_STREQ(I18NGetPlatformDefaultEncoding(), "UTF-8");
}

TEST(I18NConverter, RejectsUnknownEncodings) {
  try {
    I18NConverter converter("no-such-encoding");
    FAIL() << "no error";
  } catch (const KELThrowable& error) {
    EXPECT_STREQ(error.what(), "Unknown encoding \"no-such-encoding\"");
  }
}

TEST(I18NString, ConvertsNarrowAndWideTexts) {
  const I18NString narrow("caf\xC3\xA9");
  EXPECT_FALSE(narrow.empty());
  // length counts the four UTF-16 units, not the five UTF-8 bytes the text was built from.
  EXPECT_EQ(narrow.length(), 4u);
  EXPECT_EQ(narrow.getUnicode(), u"caf\u00E9");
  EXPECT_EQ(narrow.toString("ISO-8859-1"), "caf\xE9");
  EXPECT_STREQ(narrow.c_str(), "caf\xC3\xA9");

  EXPECT_STREQ(I18NString(u"\u00E9t\u00E9").c_str(), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(I18NString(u"abcdef", 3).getUnicode(), u"abc");
  // A null pointer is accepted and gives an empty string, just as the empty literal does.
  EXPECT_TRUE(I18NString(static_cast<const char*>(nullptr)).empty());
  EXPECT_TRUE(I18NString("").empty());
  EXPECT_EQ(I18NString("\xE9t\xE9", "ISO-8859-1").getUnicode(), u"\u00E9t\u00E9");
}

TEST(I18NString, ToBytesCountsTheTerminator) {
  const I18NString text("caf\xC3\xA9");
  std::size_t length = 0;
  const std::unique_ptr<char[]> bytes(text.toBytes("ISO-8859-1", &length, KELI18NStringAllocator, nullptr));
  // Five: the four Latin-1 bytes plus the terminating NUL.
  EXPECT_EQ(length, 5u);
  EXPECT_STREQ(bytes.get(), "caf\xE9");

  // An allocator that reports failure only through status; toBytes must turn this into
  // KELOutOfMemoryError instead of handing back the null.
  const auto failing = [](void*, char*, std::int64_t, int* status) -> char* {
    *status = -1;
    return nullptr;
  };
  EXPECT_THROW(text.toBytes("UTF-8", &length, failing, nullptr), KELOutOfMemoryError);
}

// The allocator's modes follow from its arguments: a null buffer with a positive size allocates
// and sets status 0, a buffer with a positive size is a reallocation and throws, a buffer with
// size 0 is freed and null comes back, and a negative size gives null with status -10.
TEST(KELI18NStringAllocator, AllocatesFreesAndReportsMisuse) {
  int status = 99;
  char* buffer = KELI18NStringAllocator(nullptr, nullptr, 8, &status);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(status, 0);
  try {
    KELI18NStringAllocator(nullptr, buffer, 4, &status);
    FAIL() << "reallocation accepted";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "Do not support reallocation");
  }
  EXPECT_EQ(KELI18NStringAllocator(nullptr, buffer, 0, &status), nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(KELI18NStringAllocator(nullptr, nullptr, -1, &status), nullptr);
  EXPECT_EQ(status, -10);
}

}  // namespace
