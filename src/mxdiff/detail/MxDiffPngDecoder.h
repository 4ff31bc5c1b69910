#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// A picture decoded to 8-bit RGBA, row after row, 4 bytes per pixel.
struct MxDiffRgbaPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<unsigned char> pixels;
};

/// Decodes the PNG `png` of `length` bytes with libspng into `picture`.
/// Returns an empty text on success, else why it could not: libspng's reason,
/// or that the decoded picture would take more than `limitBytes`, which is
/// checked before anything is allocated. Never throws for bad input.
std::string decodePngToRgba(const char* png, std::size_t length, std::uint64_t limitBytes,
                            MxDiffRgbaPicture& picture);
