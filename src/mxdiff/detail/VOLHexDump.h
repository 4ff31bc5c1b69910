#pragma once

#include <cstdint>
#include <string>

/// The hex dump that shows where two byte blocks differ. The blocks are cut
/// into lines of 16 bytes; each line with a difference is shown as
///
///   Offset: 0X10 (16)
///     actual:  41  42  43 ...     ABC...
///   expected:  41  42  44 ...     ABD...
///                      ^^ ...       ^
///
/// Every hex cell is two blanks and two hex digits ("    " pads a short last
/// line, "  ^^" marks a difference); the characters column shows printable
/// ASCII as itself and any other byte as '.'. A null block shows "  (null)"
/// in place of its hex column and every byte counts as unequal; only its
/// first line is shown. The dump ends with the totals line
/// "<n> bytes compared.  A total of <m> bytes unequal".
class VOLHexDump {
 public:
  enum class Lines {
    FirstTen,  ///< stop after the tenth line with a difference
    All,
  };

  /// The dump of the first `count` bytes of `actual` and `expected` (either
  /// may be null); `offset` is added to every position shown.
  static std::string text(const char* actual, const char* expected, unsigned count, std::uint64_t offset,
                          Lines lines);
};
