#pragma once

#include <string>

namespace mxcli {

/// `text` as XML 1.0 character data or attribute value in a UTF-8 document,
/// escaped as MxHelper::xmlEncode does (the summary log escapes the same way):
/// markup characters become entities, tabs and line ends character
/// references (so attribute values keep them), and bytes that XML cannot hold
/// (other control characters, bytes that are not UTF-8) the visible text "\xNN".
std::string xmlEscape(const std::string& text);

}  // namespace mxcli
