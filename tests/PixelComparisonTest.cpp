/*
 * Checks the verdict kind and reason text that MxDiffPixelComparison gives for pairs of PNG
 * pictures built in memory from one 20x10 picture. Each table row pairs a master and an actual
 * picture with pixel settings. The changed pictures come from changedPicture, which recolours the
 * pixels a predicate picks. For unreadable inputs only the start of the reason is fixed, because
 * the decoder's own message follows it. The other tests cover re-encoding and settings out of
 * range.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "mxdiff/mxdiff.h"
#include "support/PngPicture.h"

namespace {

using Kind = MxDiffComparisonVerdict::Kind;

constexpr std::uint32_t kWidth = 20;
constexpr std::uint32_t kHeight = 10;

// The high bytes stay 0x102030 and the low byte is (7x + 13y) & 0xFF; for example (4, 2) gives 28
// + 26 = 54 = 0x36, and the "alpha alone differs" row expects exactly that 54 as its maximum.
std::uint32_t plain(std::uint32_t x, std::uint32_t y) { return 0x10203000u + ((x * 7 + y * 13) & 0xFFu); }

/// The plain picture with the pixels `changed` accepts given `colour`.
std::string changedPicture(const std::function<bool(std::uint32_t, std::uint32_t)>& changed,
                           std::uint32_t colour, std::uint32_t width = kWidth) {
  return pngPicture(width, kHeight,
                    [&](std::uint32_t x, std::uint32_t y) { return changed(x, y) ? colour : plain(x, y); });
}

const std::string& master() {
  // Encoded once into a function-local static, so every row and test compares against the same
  // bytes.
  static const std::string picture = pngPicture(kWidth, kHeight, plain);
  return picture;
}

// Only the channel tolerance and the number of differing pixels are set; every other setting keeps
// its default.
MxDiffPixelSettings tolerating(unsigned int channel, std::uint64_t pixels = 0) {
  MxDiffPixelSettings settings;
  settings.channelTolerance = channel;
  settings.maxDifferingPixels = pixels;
  return settings;
}

MxDiffPixelSettings share(double allowed) {
  MxDiffPixelSettings settings;
  settings.maxDifferingShare = allowed;
  return settings;
}

// At 4 bytes per pixel, 20x10 pixels decode to 800 bytes, so the last two rows sit exactly at the
// limit and one byte below it.
MxDiffPixelSettings decodingAtMost(std::uint64_t bytes) {
  MxDiffPixelSettings settings;
  settings.decodeLimitBytes = bytes;
  return settings;
}

struct PixelCase {
  const char* name;
  std::string master;
  std::string actual;
  MxDiffPixelSettings settings;
  Kind kind;
  std::string reason;
};

// Pixel (4, 2) of the plain picture is 0x10203036; (2..6, 7) form a row of five.
bool onePixel(std::uint32_t x, std::uint32_t y) { return x == 4 && y == 2; }
bool fivePixels(std::uint32_t x, std::uint32_t y) { return y == 7 && x >= 2 && x <= 6; }

std::vector<PixelCase> pixelCases() {
  // 0x33 against the plain 0x30 differs by 3 in one byte, and 0x34 differs by 4, just past a
  // tolerance of 3.
  const std::string offBy3 = changedPicture(onePixel, 0x10203336u);
  const std::string offBy4 = changedPicture(onePixel, 0x10203436u);
  // At (2, 7) the plain pixel is 0x10203069; the byte differences are 239, 32, 48 and 150, which
  // gives the "max 239" in the reasons.
  const std::string fiveChanged = changedPicture(fivePixels, 0xFF0000FFu);
  // A header claiming 100000x100000 pixels needs 4 × 10^10 bytes, far past the default limit of
  // 268435456 in the expected reason.
  const std::string bomb = pngHeaderOnly(100000, 100000);
  return {
      {"same bytes", master(), master(), {}, Kind::Equal, ""},
      {"same pixels at another zlib level",
       master(),
       pngPicture(kWidth, kHeight, plain, 0),
       {},
       Kind::Equal,
       ""},
      {"one channel off by 3",
       master(),
       offBy3,
       {},
       Kind::Different,
       "1 of 200 pixels differ (max 3), within x 4\u20134, y 2\u20132"},
      {"off by 3 within a channel tolerance of 3", master(), offBy3, tolerating(3), Kind::Equal, ""},
      {"off by 4 beyond a channel tolerance of 3", master(), offBy4, tolerating(3), Kind::Different,
       "1 of 200 pixels differ (max 4), within x 4\u20134, y 2\u20132"},
      {"alpha alone differs",
       master(),
       changedPicture(onePixel, 0x10203000u),
       {},
       Kind::Different,
       "1 of 200 pixels differ (max 54), within x 4\u20134, y 2\u20132"},
      {"five pixels, five allowed", master(), fiveChanged, tolerating(0, 5), Kind::Equal, ""},
      {"five pixels, four allowed", master(), fiveChanged, tolerating(0, 4), Kind::Different,
       "5 of 200 pixels differ (max 239), within x 2\u20136, y 7\u20137, more than the 4 allowed"},
      {"five pixels, 2.5% of 200 allowed", master(), fiveChanged, share(0.025), Kind::Equal, ""},
      {"five pixels, 2% of 200 allowed", master(), fiveChanged, share(0.02), Kind::Different,
       "5 of 200 pixels differ (max 239), within x 2\u20136, y 7\u20137, more than the 4 allowed"},
      {"every pixel may differ", master(), fiveChanged, share(1.0), Kind::Equal, ""},
      {"sizes differ",
       master(),
       changedPicture(onePixel, 0, kWidth + 1),
       {},
       Kind::Different,
       "sizes differ: master 20x10, actual 21x10 pixels"},
      {"master is not a PNG",
       "GIF89a",
       master(),
       {},
       Kind::Unreadable,
       "the master is not a PNG that can be decoded: "},
      {"actual is cut short",
       master(),
       master().substr(0, master().size() / 2),
       {},
       Kind::Unreadable,
       "the actual output is not a PNG that can be decoded: "},
      {"actual is empty",
       master(),
       "",
       {},
       Kind::Unreadable,
       "the actual output is not a PNG that can be decoded: "},
      {"a header claiming 10^10 pixels",
       master(),
       bomb,
       {},
       Kind::Unreadable,
       "the actual output is not a PNG that can be decoded: too large to decode: 100000x100000 pixels take "
       "40000000000 bytes, more than the limit of 268435456"},
      {"decoded size at the limit", master(), master(), decodingAtMost(800), Kind::Equal, ""},
      {"decoded size one byte beyond the limit", master(), master(), decodingAtMost(799), Kind::Unreadable,
       "the master is not a PNG that can be decoded: too large to decode: 20x10 pixels take 800 bytes, more "
       "than "
       "the limit of 799"},
  };
}

TEST(PixelComparisonTest, EachCaseGivesItsVerdictAndReason) {
  for (const PixelCase& row : pixelCases()) {
    SCOPED_TRACE(row.name);
    const MxDiffComparisonVerdict verdict =
        MxDiffPixelComparison(row.settings)
            .compare(row.master.data(), row.master.size(), row.actual.data(), row.actual.size());
    EXPECT_EQ(verdict.kind, row.kind);
    // A reason ending in ": " is only a prefix, so the test checks that the verdict starts with it
    // and adds some text.
    if (row.reason.size() >= 2 && row.reason.compare(row.reason.size() - 2, 2, ": ") == 0) {
      // libspng's own words follow the side that could not be read.
      EXPECT_EQ(verdict.reason.rfind(row.reason, 0), 0u) << verdict.reason;
      EXPECT_GT(verdict.reason.size(), row.reason.size()) << verdict.reason;
    } else {
      EXPECT_EQ(verdict.reason, row.reason);
    }
  }
}

TEST(PixelComparisonTest, ReencodedPictureReallyHasOtherBytes) {
  // Without different bytes, the row "same pixels at another zlib level" would only repeat the
  // "same bytes" row.
  EXPECT_NE(master(), pngPicture(kWidth, kHeight, plain, 0));
}

TEST(PixelComparisonTest, RefusesSettingsOutOfRange) {
  // 256 lies outside the 0..255 channel range, and both shares lie outside 0..1; construction
  // itself throws.
  EXPECT_THROW(MxDiffPixelComparison{tolerating(256)}, KELAssertError);
  EXPECT_THROW(MxDiffPixelComparison{share(1.5)}, KELAssertError);
  EXPECT_THROW(MxDiffPixelComparison{share(-0.1)}, KELAssertError);
}

}  // namespace
