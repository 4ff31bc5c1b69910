/*
 * Builds PNG bytes for tests in two ways. One is a real picture that libspng encodes from a colour
 * callback. The other is a hand-assembled file holding only a header chunk, an empty data chunk
 * and an end chunk, each sealed with its length and CRC.
 */
#include "support/PngPicture.h"

#include <spng.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct ContextDeleter {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    // This is the bitwise CRC-32 that PNG chunks carry. 0u - (crc & 1u) is all ones when the low
    // bit is set, so the polynomial is applied only then.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string bigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

std::string chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  // The length counts only the data, while the CRC covers the type and the data, as PNG lays out a
  // chunk.
  return bigEndian(static_cast<std::uint32_t>(data.size())) + body + bigEndian(crc32(body));
}

}  // namespace

std::string pngPicture(std::uint32_t width, std::uint32_t height, const PixelColour& colour, int level) {
  std::vector<unsigned char> pixels;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t rgba = colour(x, y);
      // Shifts of 24, 16, 8 and 0 write R, G, B and A in that order, so 0x11223344 gives the bytes
      // 0x11, 0x22, 0x33, 0x44.
      for (int shift = 24; shift >= 0; shift -= 8)
        pixels.push_back(static_cast<unsigned char>(rgba >> shift));
    }
  }
  const std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(SPNG_CTX_ENCODER));
  spng_ihdr header{};
  header.width = width;
  header.height = height;
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  // Each step runs only if the ones before it succeeded, so error holds the first failure for the
  // message.
  int error = spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
  if (error == 0) error = spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, level);
  if (error == 0) error = spng_set_ihdr(context.get(), &header);
  if (error == 0)
    error =
        spng_encode_image(context.get(), pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  std::size_t length = 0;
  void* buffer = error == 0 ? spng_get_png_buffer(context.get(), &length, &error) : nullptr;
  if (error != 0 || !buffer)
    throw std::runtime_error(std::string("cannot encode a PNG: ") + spng_strerror(error));
  std::string png(static_cast<const char*>(buffer), length);
  std::free(buffer);
  return png;
}

std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  // 8-bit RGBA, deflate, adaptive filtering, not interlaced.
  const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", std::string()) +
         chunk("IEND", std::string());
}
