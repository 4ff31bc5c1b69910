/*
 * Escapes text for XML by having MxHelper::xmlEncode fill a byte buffer, then copying its bytes
 * out.
 */
#include "cli/report/XmlText.h"

#include "mxdiff/platform/KELByteBuffer.h"
#include "mxdiff/platform/MxHelper.h"

namespace mxcli {

std::string xmlEscape(const std::string& text) {
  KELByteBuffer buffer(text.size(), 256);
  MxHelper::xmlEncode(text.data(), text.size(), buffer);
  return std::string(buffer.str(), buffer.size());
}

}  // namespace mxcli
