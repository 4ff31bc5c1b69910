#include "mxdiff/platform/MxHelper.h"

#include "mxdiff/platform/KELByteBuffer.h"
#include "mxdiff/platform/KELDowncastSize.h"
#include "mxdiff/platform/KELThrowable.h"

void MxHelper::fileBasename(const std::string& fileName, std::string& base, std::string& extension) {
  const std::string::size_type dot = fileName.rfind('.');
  if (dot == std::string::npos) {
    base = fileName;
    extension.clear();
  } else {
    base = fileName.substr(0, dot);
    extension = fileName.substr(dot + 1);
  }
}

std::uint32_t MxHelper::safe_streamsize(std::int64_t size) {
  if (size < 0) throw KELThrowable("Negative stream size", __FILE__, __LINE__);
  return KELDowncastSize::uint32(static_cast<std::uint64_t>(size), __FILE__, __LINE__);
}

void MxHelper::xmlEncode(const char* text, std::size_t length, KELByteBuffer& buffer) {
  for (std::size_t i = 0; i < length; ++i) {
    switch (text[i]) {
      case '&':
        buffer.append("&amp;", 5);
        break;
      case '<':
        buffer.append("&lt;", 4);
        break;
      case '>':
        buffer.append("&gt;", 4);
        break;
      case '"':
        buffer.append("&quot;", 6);
        break;
      case '\'':
        buffer.append("&apos;", 6);
        break;
      default:
        buffer.append(text + i, 1);
    }
  }
}
