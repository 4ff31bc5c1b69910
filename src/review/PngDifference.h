#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace mxcli {

/// A picture decoded to 8-bit RGBA, row by row.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string pixels;  ///< width * height * 4 bytes
};

/// `png` decoded, or none with `why` set when it is not a PNG that can be
/// decoded (corrupt, truncated, or larger than a review should decode).
std::optional<RgbaImage> decodePng(const std::string& png, std::string& why);
/// `image` as PNG bytes. Throws std::runtime_error when it cannot be encoded.
std::string encodePng(const RgbaImage& image);

/// How two pictures differ, pixel by pixel.
struct PngDifference {
  enum class Outcome { Compared, DifferentSizes, Undecodable };
  Outcome outcome = Outcome::Compared;
  std::string why;  ///< Undecodable: which side and why
  std::uint32_t masterWidth = 0;
  std::uint32_t masterHeight = 0;
  std::uint32_t actualWidth = 0;
  std::uint32_t actualHeight = 0;
  std::size_t differingPixels = 0;
  /// The smallest rectangle holding every differing pixel (inclusive); Compared with differences only.
  struct Box {
    std::uint32_t left, top, right, bottom;
  };
  std::optional<Box> box;
  /// Compared: the actual picture faded, with each differing pixel in solid red, as PNG.
  std::string picture;

  /// Decodes and compares `masterPng` and `actualPng`; never throws for bad input.
  static PngDifference between(const std::string& masterPng, const std::string& actualPng);
};

}  // namespace mxcli
