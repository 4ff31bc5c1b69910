#include "mxdiff/detail/MxDiffPngDecoder.h"

#include <spng.h>

#include <memory>
#include <new>

namespace {

struct ContextDeleter {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

/// Ancillary chunks (text, profiles) are not needed for the pixels; bounding
/// them keeps a crafted file from making libspng hold large amounts of them.
constexpr std::size_t kChunkLimitBytes = std::size_t{16} << 20;

}  // namespace

std::string decodePngToRgba(const char* png, std::size_t length, std::uint64_t limitBytes,
                            MxDiffRgbaPicture& picture) {
  const std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(0));
  if (!context) return "out of memory";
  spng_set_chunk_limits(context.get(), kChunkLimitBytes, kChunkLimitBytes);
  // Every chunk's checksum is checked, the ancillary ones too: a damaged file is an error.
  spng_set_crc_action(context.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  spng_ihdr header{};
  int error = spng_set_png_buffer(context.get(), png, length);
  if (error == 0) error = spng_get_ihdr(context.get(), &header);
  if (error != 0) return spng_strerror(error);
  const std::uint64_t bytes = std::uint64_t{header.width} * header.height * 4;
  if (bytes > limitBytes) {
    return "too large to decode: " + std::to_string(header.width) + "x" + std::to_string(header.height) +
           " pixels take " + std::to_string(bytes) + " bytes, more than the limit of " +
           std::to_string(limitBytes);
  }
  std::size_t size = 0;
  error = spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size);
  if (error != 0) return spng_strerror(error);
  try {
    picture.pixels.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return "out of memory for " + std::to_string(size) + " bytes";
  }
  error = spng_decode_image(context.get(), picture.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  if (error != 0) return spng_strerror(error);
  picture.width = header.width;
  picture.height = header.height;
  return std::string();
}
