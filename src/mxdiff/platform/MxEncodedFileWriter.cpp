/*
 * Converts text from the platform default encoding into another encoding by going through UTF-16,
 * then hands the bytes to KELFileReplacement to replace the target file.
 */
#include "mxdiff/platform/MxEncodedFileWriter.h"

#include <string>

#include "mxdiff/platform/I18NConverter.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFileReplacement.h"

void MxEncodedFileWriter::write(const char* path, const char* encoding, const char* text,
                                std::size_t length) {
  KEL_ASSERT(text);
  KEL_ASSERT(encoding);
  KEL_ASSERT(path);
  const std::string bytes = encode(encoding, text, length);
  KELFileReplacement::writeOrRaise(path, bytes.data(), bytes.size());
}

std::string MxEncodedFileWriter::encode(const char* encoding, const char* text, std::size_t length) {
  KEL_ASSERT(text);
  KEL_ASSERT(encoding);
  // The first converter decodes into UTF-16 and the second encodes into `encoding`. The explicit
  // length lets embedded NUL bytes pass through.
  const std::u16string unicode = I18NConverter(I18NGetPlatformDefaultEncoding()).toUnicode(text, length);
  return I18NConverter(encoding).fromUnicode(unicode.data(), unicode.size());
}
