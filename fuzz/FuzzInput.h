#pragma once

// Helpers shared by the fuzz targets: splitting an input into parts, copies
// that AddressSanitizer guards exactly, and stopping on a broken property.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace fuzz {

/// Two byte strings taken from one input. The first ends at a backslash that
/// is followed by any byte but a backslash (that byte is dropped; a doubled
/// backslash stands for one); the second is the rest. Seeds therefore read
/// "first\ second".
struct TextPair {
  std::string first;
  std::string second;
};

inline TextPair splitPair(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  TextPair pair;
  pair.first = provider.ConsumeRandomLengthString(size);
  pair.second = provider.ConsumeRemainingBytesAsString();
  return pair;
}

/// A NUL-terminated copy of `text` (up to its first NUL) in an array of
/// exactly that size, so that a read past the terminator is caught.
inline std::unique_ptr<char[]> exactText(const std::string& text) {
  const std::size_t length = std::strlen(text.c_str());
  std::unique_ptr<char[]> copy(new char[length + 1]);
  std::memcpy(copy.get(), text.c_str(), length + 1);
  return copy;
}

/// `text` without its carriage returns, as every text comparison sees it.
inline std::string withoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

/// Ends the run like a crash: a broken property is a finding too.
[[noreturn]] inline void fail(const char* property) {
  std::fprintf(stderr, "fuzz property broken: %s\n", property);
  std::abort();
}

inline void check(bool holds, const char* property) {
  if (!holds) fail(property);
}

}  // namespace fuzz
