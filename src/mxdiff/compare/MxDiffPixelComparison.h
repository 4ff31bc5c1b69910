#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "mxdiff/compare/MxDiffComparisonVerdict.h"
#include "mxdiff/mxdiff_export.h"

/// How far two pictures may differ and still be equal.
struct MXDIFF_API MxDiffPixelSettings {
  /// The largest difference of one channel (red, green, blue or alpha, 0 to
  /// 255) of a pixel for which the pixel still counts as equal.
  unsigned int channelTolerance = 0;
  /// How many pixels may differ beyond channelTolerance.
  std::uint64_t maxDifferingPixels = 0;
  /// Instead of maxDifferingPixels when set: the share of the pixels that may
  /// differ, from 0 to 1 (0.001 for "0.1%").
  std::optional<double> maxDifferingShare;
  /// The most bytes one decoded picture may take (width x height x 4); a
  /// larger one is unreadable rather than decoded.
  std::uint64_t decodeLimitBytes = std::uint64_t{256} << 20;
};

/// Compares two PNG pictures pixel by pixel after decoding both to 8-bit
/// RGBA (libspng): equal when the sizes agree and at most the allowed number
/// of pixels has a channel that differs by more than the channel tolerance.
/// A difference reads
///   140 of 32400 pixels differ (max 255), within x 70–104, y 36–39
/// (max: the largest channel difference; the box holds every differing pixel,
/// from 0, inclusive).
class MXDIFF_API MxDiffPixelComparison {
 public:
  explicit MxDiffPixelComparison(MxDiffPixelSettings settings = MxDiffPixelSettings());

  const MxDiffPixelSettings& getSettings() const { return m_settings; }

  /// Compares the PNG bytes of `master` with those of `actual`; a picture that
  /// cannot be decoded, or is larger than the decode limit, is Unreadable with
  /// the decoder's reason. Never throws for bad input.
  MxDiffComparisonVerdict compare(const char* master, std::size_t masterLength, const char* actual,
                                  std::size_t actualLength) const;

 private:
  /// The most pixels that may differ in a picture of `pixels` pixels.
  std::uint64_t allowedDifferences(std::uint64_t pixels) const;

  MxDiffPixelSettings m_settings;
};
