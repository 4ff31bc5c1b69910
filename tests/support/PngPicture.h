#pragma once

#include <cstdint>
#include <functional>
#include <string>

/// The RGBA colour of pixel (x, y).
using PixelColour = std::function<std::uint32_t(std::uint32_t x, std::uint32_t y)>;

/// A PNG of `width` x `height` RGBA pixels (colour 0xRRGGBBAA), encoded by
/// libspng at zlib `level` (0 to 9), so that one picture can be written as
/// different bytes.
std::string pngPicture(std::uint32_t width, std::uint32_t height, const PixelColour& colour, int level = 6);

/// The start of a PNG whose header claims `width` x `height` pixels, with
/// valid checksums but no image data: a decoder that trusts the header
/// allocates width x height x 4 bytes.
std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height);
