#pragma once

#include <cstddef>
#include <optional>
#include <string>

/// Checks the encoding that an XML document declares against the bytes it is
/// written in, where Xerces is lenient: it reads a document in the encoding
/// its first bytes show, whatever the declaration says, when the declaration
/// names an encoding of another code unit width (UTF-16 declared in a document
/// of single bytes, UTF-16 in one of 4-byte units), and takes a UTF-8 byte
/// order mark for UTF-8 whatever encoding is declared after it. Such a
/// document is not well-formed. Only the byte order mark and the XML
/// declaration are read.
class MxDiffXmlEncodingCheck {
 public:
  /// Why and where the declared encoding contradicts the bytes.
  struct Contradiction {
    std::string message;
    std::size_t line;    ///< of the declared encoding's name, from 1
    std::size_t column;  ///< of its first character, from 1
  };

  /// The contradiction in the `length` bytes of a document, if any. None
  /// either when the document declares no encoding, or a declaration that is
  /// malformed or names an encoding Xerces refuses for the bytes: Xerces
  /// reports those itself.
  static std::optional<Contradiction> find(const char* bytes, std::size_t length);
};
