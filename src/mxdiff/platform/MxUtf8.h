#pragma once

#include <cstddef>
#include <string_view>

#include "mxdiff/mxdiff_export.h"

/// Reads UTF-8 one character at a time, strictly: a character is one ASCII
/// byte, or a lead byte announcing 2 to 4 bytes followed by that many
/// continuation bytes, in the shortest encoding of a Unicode scalar value
/// (at most U+10FFFF, no surrogate). Anything else is no character.
class MXDIFF_API MxUtf8 {
 public:
  struct Character {
    std::size_t bytes;   ///< 1 to 4; 0 when the bytes at the index are no character
    char32_t codePoint;  ///< meaningful only when `bytes` is not 0
  };

  /// The character that begins at `index` of `text`; `index` must be below the text's size.
  static Character characterAt(std::string_view text, std::size_t index);
};
