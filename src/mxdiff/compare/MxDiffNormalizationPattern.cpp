#include "mxdiff/compare/MxDiffNormalizationPattern.h"

#include <unicode/uregex.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "mxdiff/platform/I18NConverter.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELGuard.h"

namespace {

constexpr const char* kTextEncoding = "UTF-8";

// ICU's regular expressions count in 32-bit lengths.
int32_t icuLength(std::size_t length) {
  KEL_ASSERT_NAMED(length <= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()),
                   "Text too long for regular expression normalization");
  return static_cast<int32_t>(length);
}

}  // namespace

MxDiffNormalizationPattern::MxDiffNormalizationPattern(const char* pattern, const char* replacement)
    : m_regEx(nullptr) {
  KEL_ASSERT(pattern);
  const std::u16string unicodePattern = toUnicode(pattern);
  UParseError parseError{};
  UErrorCode status = U_ZERO_ERROR;
  m_regEx = uregex_open(unicodePattern.data(), icuLength(unicodePattern.size()), 0, &parseError, &status);
  KEL_ASSERT_NAMED(m_regEx, "Regular expression compiled");
  setReplacementText(replacement);
}

MxDiffNormalizationPattern::~MxDiffNormalizationPattern() { uregex_close(m_regEx); }

void MxDiffNormalizationPattern::setReplacementText(const char* replacement) {
  m_replacement = replacement ? toUnicode(replacement) : std::u16string();
}

void MxDiffNormalizationPattern::normalizeText(std::unique_ptr<char[]>& buffer) const {
  KEL_ASSERT(buffer.get());
  if (buffer[0] == '\0') return;
  std::u16string text = toUnicode(buffer.get());
  normalizeUnicode(text);
  buffer = toUtf8(text);
}

void MxDiffNormalizationPattern::normalizeUnicode(std::u16string& text) const {
  if (text.empty()) return;
  UErrorCode status = U_ZERO_ERROR;
  uregex_setText(m_regEx, text.data(), icuLength(text.size()), &status);
  KEL_ASSERT_NAMED(U_SUCCESS(status), "setText failed in normalization");

  // Room for the text as it is first; a rule that lengthens the text gets the
  // room that ICU reports it needs.
  std::u16string result(text.size(), u'\0');
  for (;;) {
    status = U_ZERO_ERROR;
    const int32_t needed = uregex_replaceAll(m_regEx, m_replacement.data(), icuLength(m_replacement.size()),
                                             result.data(), icuLength(result.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && static_cast<std::size_t>(needed) > result.size()) {
      result.assign(static_cast<std::size_t>(needed), u'\0');
      continue;
    }
    KEL_ASSERT_NAMED(U_SUCCESS(status), "Replacement using regular expression failed.");
    result.resize(static_cast<std::size_t>(needed));
    break;
  }
  // Detach the expression from the text before the text goes away.
  status = U_ZERO_ERROR;
  uregex_setText(m_regEx, u"", 0, &status);
  text.swap(result);
}

std::u16string MxDiffNormalizationPattern::toUnicode(const char* utf8Text) {
  KEL_ASSERT(utf8Text);
  return KEL_GUARDED(
      [utf8Text] { return I18NConverter(kTextEncoding).toUnicode(utf8Text, std::strlen(utf8Text)); });
}

std::unique_ptr<char[]> MxDiffNormalizationPattern::toUtf8(const std::u16string& text) {
  const std::string bytes =
      KEL_GUARDED([&text] { return I18NConverter(kTextEncoding).fromUnicode(text.data(), text.size()); });
  std::unique_ptr<char[]> buffer = KEL_NEW_ARRAY(char, bytes.size() + 1);
  std::memcpy(buffer.get(), bytes.c_str(), bytes.size() + 1);
  return buffer;
}
