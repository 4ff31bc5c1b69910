#pragma once

#include <string>
#include <string_view>

namespace mxcli {

/// `bytes` as text that a JSON string can hold whatever the bytes were (file
/// names may hold any byte), and from which they can be read back: a
/// backslash becomes two backslashes, and a NUL or a byte that is not part of
/// a UTF-8 character becomes the four characters "\xNN" (upper-case hex, as
/// the XML summary shows such bytes). Any other character stays as it is. To
/// read the bytes back, take "\\" as one backslash and "\xNN" as the byte NN.
std::string jsonSafeText(std::string_view bytes);

/// The bytes that jsonSafeText made `text` of.
std::string bytesOfJsonSafeText(std::string_view text);

}  // namespace mxcli
