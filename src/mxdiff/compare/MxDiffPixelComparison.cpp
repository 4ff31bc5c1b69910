/*
 * Decodes both PNGs to RGBA, reports a size mismatch, then walks the two pixel buffers in step,
 * counting each pixel whose worst channel difference exceeds the tolerance and widening a bounding
 * box around those pixels. The count is held against a limit that is either a fixed number or a
 * share of all pixels, and a failing verdict spells out the count, the worst channel and the box.
 */
#include "mxdiff/compare/MxDiffPixelComparison.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mxdiff/detail/MxDiffPngDecoder.h"
#include "mxdiff/platform/KELAssert.h"

namespace {

/// What differs between two pictures of the same size.
struct PixelDifferences {
  std::uint64_t count = 0;
  unsigned int largestChannel = 0;
  std::uint32_t left = 0, top = 0, right = 0, bottom = 0;

  void add(std::uint32_t x, std::uint32_t y, unsigned int channel) {
    // The first difference seeds the box with its own point; otherwise the zero-initialised left
    // and top would stay 0 under min.
    if (count == 0) {
      left = right = x;
      top = bottom = y;
    }
    ++count;
    largestChannel = std::max(largestChannel, channel);
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

PixelDifferences differencesBetween(const MxDiffRgbaPicture& master, const MxDiffRgbaPicture& actual,
                                    unsigned int channelTolerance) {
  PixelDifferences found;
  const unsigned char* m = master.pixels.data();
  const unsigned char* a = actual.pixels.data();
  for (std::uint32_t y = 0; y < master.height; ++y) {
    // Both buffers are read as width × height × 4 contiguous bytes of the master's size, so the
    // pictures must already be known to agree in size.
    for (std::uint32_t x = 0; x < master.width; ++x, m += 4, a += 4) {
      unsigned int worst = 0;
      for (int channel = 0; channel < 4; ++channel)
        worst = std::max(worst, static_cast<unsigned int>(std::abs(m[channel] - a[channel])));
      // Only a worst channel beyond the tolerance counts: with tolerance 0 any change counts, with
      // 255 none can.
      if (worst > channelTolerance) found.add(x, y, worst);
    }
  }
  return found;
}

std::string sizeOf(const MxDiffRgbaPicture& picture) {
  return std::to_string(picture.width) + "x" + std::to_string(picture.height);
}

}  // namespace

MxDiffPixelComparison::MxDiffPixelComparison(MxDiffPixelSettings settings) : m_settings(settings) {
  KEL_ASSERT_NAMED(m_settings.channelTolerance <= 255, "channel tolerance beyond 255");
  KEL_ASSERT_NAMED(!m_settings.maxDifferingShare ||
                       (*m_settings.maxDifferingShare >= 0.0 && *m_settings.maxDifferingShare <= 1.0),
                   "share of differing pixels outside 0 to 1");
}

std::uint64_t MxDiffPixelComparison::allowedDifferences(std::uint64_t pixels) const {
  // The share, when set, overrides the fixed count; for 0.001 of 32400 pixels the limit becomes
  // floor(32.4) = 32.
  if (!m_settings.maxDifferingShare) return m_settings.maxDifferingPixels;
  // The share lies in [0, 1], so the product never exceeds `pixels`.
  const double allowed = std::floor(*m_settings.maxDifferingShare * static_cast<double>(pixels));
  // A product that reaches the pixel count, as with share 1, returns the count itself.
  if (!(allowed < static_cast<double>(pixels))) return pixels;
  return static_cast<std::uint64_t>(allowed);
}

MxDiffComparisonVerdict MxDiffPixelComparison::compare(const char* master, std::size_t masterLength,
                                                       const char* actual, std::size_t actualLength) const {
  MxDiffRgbaPicture masterPicture;
  MxDiffRgbaPicture actualPicture;
  std::string why = decodePngToRgba(master, masterLength, m_settings.decodeLimitBytes, masterPicture);
  if (!why.empty())
    return MxDiffComparisonVerdict::unreadable("the master is not a PNG that can be decoded: " + why);
  why = decodePngToRgba(actual, actualLength, m_settings.decodeLimitBytes, actualPicture);
  if (!why.empty())
    return MxDiffComparisonVerdict::unreadable("the actual output is not a PNG that can be decoded: " + why);
  if (masterPicture.width != actualPicture.width || masterPicture.height != actualPicture.height) {
    return MxDiffComparisonVerdict::different("sizes differ: master " + sizeOf(masterPicture) + ", actual " +
                                              sizeOf(actualPicture) + " pixels");
  }
  const PixelDifferences found =
      differencesBetween(masterPicture, actualPicture, m_settings.channelTolerance);
  // Widened to 64 bits before multiplying so that two 32-bit dimensions cannot overflow.
  const std::uint64_t pixels = std::uint64_t{masterPicture.width} * masterPicture.height;
  const std::uint64_t allowed = allowedDifferences(pixels);
  if (found.count <= allowed) return MxDiffComparisonVerdict::equal();
  std::string reason = std::to_string(found.count) + " of " + std::to_string(pixels) +
                       " pixels differ (max " + std::to_string(found.largestChannel) + "), within x " +
                       std::to_string(found.left) + "\u2013" + std::to_string(found.right) + ", y " +
                       std::to_string(found.top) + "\u2013" + std::to_string(found.bottom);
  // With nothing allowed any difference fails, so the limit is named only when it was above zero.
  if (allowed > 0) reason += ", more than the " + std::to_string(allowed) + " allowed";
  return MxDiffComparisonVerdict::different(reason);
}
