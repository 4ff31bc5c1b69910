/*
 * Decodes PNG bytes to 8-bit RGBA with libspng, encodes RGBA back to PNG, and compares two
 * pictures pixel by pixel. PngDifference::between decodes the master and then the actual, and
 * stops at Undecodable or DifferentSizes. Otherwise it builds a copy of the actual, faded towards
 * white with each differing pixel in red, counts those pixels and finds the box around them. It
 * then encodes that copy back to PNG.
 */
#include "review/PngDifference.h"

#include <spng.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace mxcli {
namespace {

/// Largest side and size a review decodes: a picture beyond is said to be too large, not decoded.
constexpr std::uint32_t kMaxSide = 16384;
// 256 shifted left by 20 bits is 268435456 bytes (256 MiB). This caps both the decoded image and
// each chunk.
constexpr std::size_t kMaxDecodedBytes = std::size_t{256} << 20;

struct ContextDeleter {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

struct BufferDeleter {
  void operator()(void* buffer) const { std::free(buffer); }
};

// Maps 0..255 onto 191..254: 0 gives 191, and 255 gives 191 + 63 = 254. Unchanged pixels keep
// their shapes but stay lighter than the red of the differing ones.
std::uint8_t fadedTowardsWhite(char channel) {
  return static_cast<std::uint8_t>(191 + static_cast<unsigned char>(channel) / 4);
}

}  // namespace

std::optional<RgbaImage> decodePng(const std::string& png, std::string& why) {
  const Context context(spng_ctx_new(0));
  if (!context) {
    why = "out of memory";
    return std::nullopt;
  }
  // The limits are set before any parsing, so a header beyond them makes the calls below fail
  // rather than allocate.
  spng_set_image_limits(context.get(), kMaxSide, kMaxSide);
  spng_set_chunk_limits(context.get(), kMaxDecodedBytes, kMaxDecodedBytes);
  spng_ihdr header{};
  std::size_t size = 0;
  // Each step runs only while error is still 0, so the code of the first failing call is the one
  // spng_strerror describes.
  int error = spng_set_png_buffer(context.get(), png.data(), png.size());
  if (error == 0) error = spng_get_ihdr(context.get(), &header);
  if (error == 0) error = spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size);
  // Each side can be within the limit and the whole still too large. For example, 16384 x 16384 x
  // 4 = 1073741824 bytes is beyond the cap, and is refused with its dimensions named.
  if (error == 0 && size > kMaxDecodedBytes) {
    why = "it is too large to decode (" + std::to_string(header.width) + "x" + std::to_string(header.height) +
          " pixels)";
    return std::nullopt;
  }
  RgbaImage image{header.width, header.height, std::string()};
  if (error == 0) {
    image.pixels.resize(size);
    error = spng_decode_image(context.get(), image.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  }
  if (error != 0) {
    why = spng_strerror(error);
    return std::nullopt;
  }
  return image;
}

std::string encodePng(const RgbaImage& image) {
  const Context context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context) throw std::runtime_error("cannot encode a PNG: out of memory");
  spng_ihdr header{};
  header.width = image.width;
  header.height = image.height;
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  int error = spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
  if (error == 0) error = spng_set_ihdr(context.get(), &header);
  if (error == 0)
    error = spng_encode_image(context.get(), image.pixels.data(), image.pixels.size(), SPNG_FMT_PNG,
                              SPNG_ENCODE_FINALIZE);
  std::size_t length = 0;
  const std::unique_ptr<void, BufferDeleter> buffer(
      error == 0 ? spng_get_png_buffer(context.get(), &length, &error) : nullptr);
  if (error != 0 || !buffer)
    throw std::runtime_error(std::string("cannot encode a PNG: ") + spng_strerror(error));
  return std::string(static_cast<const char*>(buffer.get()), length);
}

PngDifference PngDifference::between(const std::string& masterPng, const std::string& actualPng) {
  PngDifference difference;
  std::string why;
  const std::optional<RgbaImage> master = decodePng(masterPng, why);
  if (!master) why = "the master cannot be decoded: " + why;
  // The actual is decoded only when the master was, so `why` names just the first side that
  // failed.
  const std::optional<RgbaImage> actual = master ? decodePng(actualPng, why) : std::nullopt;
  if (master && !actual) why = "the actual output cannot be decoded: " + why;
  if (!master || !actual) {
    difference.outcome = Outcome::Undecodable;
    difference.why = why;
    return difference;
  }
  difference.masterWidth = master->width;
  difference.masterHeight = master->height;
  difference.actualWidth = actual->width;
  difference.actualHeight = actual->height;
  if (master->width != actual->width || master->height != actual->height) {
    difference.outcome = Outcome::DifferentSizes;
    return difference;
  }
  RgbaImage picture{actual->width, actual->height, std::string(actual->pixels.size(), '\0')};
  // The box starts inverted: left and top at width and height, right and bottom at 0. The first
  // differing pixel then sets all four sides through min and max.
  Box box{actual->width, actual->height, 0, 0};
  for (std::size_t at = 0; at < actual->pixels.size(); at += 4) {
    char* shown = &picture.pixels[at];
    // All four channels are compared, so a pixel that differs only in alpha counts as differing.
    if (master->pixels.compare(at, 4, actual->pixels, at, 4) == 0) {
      for (std::size_t channel = 0; channel < 3; ++channel)
        shown[channel] = static_cast<char>(fadedTowardsWhite(actual->pixels[at + channel]));
      shown[3] = static_cast<char>(255);
      continue;
    }
    // Green and blue stay 0 from the zero-filled picture, which gives solid red.
    shown[0] = static_cast<char>(255);
    shown[3] = static_cast<char>(255);
    ++difference.differingPixels;
    // For example, with width 10, byte offset 96 is pixel 24, so x = 4 and y = 2.
    const auto pixel = static_cast<std::uint32_t>(at / 4);
    const std::uint32_t x = pixel % actual->width;
    const std::uint32_t y = pixel / actual->width;
    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
  }
  // With no differing pixel the box stays empty, since its inverted start describes no rectangle.
  if (difference.differingPixels > 0) difference.box = box;
  difference.picture = encodePng(picture);
  return difference;
}

}  // namespace mxcli
