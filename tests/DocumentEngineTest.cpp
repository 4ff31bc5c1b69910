/*
 * Tests the file engines that compare decoded content (pixels, CSV cells and JSON values) and the
 * byte comparison of the PNG engine. Each pair goes through performDiff, with the actual read
 * either from disk or from an in-memory stream. outcome reduces a result to the listener overload
 * it reaches plus any failure reason, so each check becomes one string comparison.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "mxdiff/mxdiff.h"
#include "support/PngPicture.h"
#include "support/RecordingListener.h"
#include "support/TempWorkspace.h"

namespace {

/// The overload a result reaches and its reason, as "Overload:reason".
std::string outcome(const MxDiffResult& result) {
  RecordingListener listener;
  result.notifyListener(listener);
  // The listener records calls as "Overload:detail". Only the text before the first colon of the
  // first call is kept, and at throws if no call was recorded.
  const std::string overload = listener.calls.at(0).substr(0, listener.calls.at(0).find(':'));
  const auto* fail = dynamic_cast<const MxDiffResultFail*>(&result);
  return overload + ":" + (fail ? fail->getReason() : "");
}

std::uint32_t grey(std::uint32_t x, std::uint32_t y) {
  // Where x+y is odd, one is added to each of the three high bytes. Against the flat 0x808080FF
  // picture, this makes 8 of the 16 pixels of a 4×4 image differ by at most 1, which is what the
  // "pixels differ" row expects.
  return 0x808080FFu + ((x + y) % 2 ? 0x01010100u : 0u);
}

class DocumentEngineTest : public ::testing::Test {
 protected:
  MxDiffOwnedEngineDefinition m_definition{"v5DebugDOC", "/", "*.doc",
                                           MxDiffEngineDefinition::IN_MEMORY_OR_ON_DISK};
  TempWorkspace m_workspace;

  // Both files are always written to disk. When actualInMemory is set, the same text is also
  // passed as a stream, so the expected result is the same whichever source the engine reads.
  std::string run(MxDiffFileEngine& engine, const std::string& master, const std::string& actual,
                  bool actualInMemory = false) {
    m_workspace.writeFile("master.doc", master);
    m_workspace.writeFile("actual.doc", actual);
    std::stringstream memory(actual);
    return outcome(*engine.performDiff("master.doc", "actual.doc", actualInMemory ? &memory : nullptr));
  }
};

TEST_F(DocumentEngineTest, EachEngineTurnsItsVerdictIntoTheResultKind) {
  MxDiffPixelsFileEngine pixels(nullptr, m_definition.definition());
  MxDiffCsvCellsFileEngine csv(nullptr, m_definition.definition());
  MxDiffJsonValuesFileEngine json(nullptr, m_definition.definition());
  const std::string picture = pngPicture(4, 4, grey);
  struct Row {
    const char* name;
    MxDiffFileEngine* engine;
    std::string master, actual;
    std::string expected;
  };
  const Row rows[] = {
      {"pixels equal", &pixels, picture, pngPicture(4, 4, grey, 0), "Pass:"},
      {"pixels differ", &pixels, picture,
       pngPicture(4, 4, [](std::uint32_t, std::uint32_t) { return 0x808080FFu; }),
       "FailDiff:8 of 16 pixels differ (max 1), within x 0\u20133, y 0\u20133"},
      {"pixels unreadable", &pixels, picture, "not a picture", "FailError:"},
      {"csv equal", &csv, "a,b\n", "\"a\",b\r\n", "Pass:"},
      {"csv differs", &csv, "a,b\n", "a,c\n", "FailDiff:row 1, column 2: b vs c"},
      {"csv unreadable", &csv, "a\n", "\"a\n",
       "FailError:the actual output is not CSV: line 2: a quoted cell is not closed at the end"},
      {"json equal", &json, R"({"a":1,"b":2})", R"({"b":2,"a":1})", "Pass:"},
      {"json differs", &json, R"({"a":1})", R"({"a":2})", "FailDiff:/a: 1 vs 2"},
      {"json unreadable", &json, "{}", "{", "FailError:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const bool inMemory : {false, true}) {
      const std::string got = run(*row.engine, row.master, row.actual, inMemory);
      // For unreadable input the expectation ends at the colon. Only that prefix is checked, plus
      // a non-empty reason after it, so the exact error text is left open.
      if (row.expected.back() == ':' && row.expected != "Pass:") {
        EXPECT_EQ(got.rfind(row.expected, 0), 0u) << got;
        EXPECT_GT(got.size(), row.expected.size()) << "an error says why";
      } else {
        EXPECT_EQ(got, row.expected);
      }
    }
  }
}

TEST_F(DocumentEngineTest, MissingFilesGiveTheirResultsAsForEveryEngine) {
  MxDiffJsonValuesFileEngine json(nullptr, m_definition.definition());
  m_workspace.writeFile("master.doc", "{}");
  // A missing file gives FailFileMissing whichever side is absent: the actual here, the master on
  // the next line.
  EXPECT_EQ(outcome(*json.performDiff("master.doc", "absent.doc", nullptr)).rfind("FailFileMissing:", 0), 0u);
  EXPECT_EQ(outcome(*json.performDiff("absent.doc", "master.doc", nullptr)).rfind("FailFileMissing:", 0), 0u);
}

/// The byte comparison of the built-in picture engines, which stays the default.
class BytePictureEngine : public MxDiffPngFileEngine {
 public:
  // Adds nothing to MxDiffPngFileEngine except fixing the first constructor argument to nullptr.
  explicit BytePictureEngine(const MxDiffEngineDefinition& definition)
      : MxDiffPngFileEngine(nullptr, definition) {}
};

TEST_F(DocumentEngineTest, ByteComparisonOfPicturesSaysWhenOnlyTheEncodingDiffers) {
  BytePictureEngine bytes(m_definition.definition());
  const std::string picture = pngPicture(4, 4, grey);
  EXPECT_EQ(run(bytes, picture, picture), "Pass:");
  for (const bool inMemory : {false, true}) {
    // Judging by the expected reason, the extra pngPicture argument produces the same pixels in
    // different bytes. The byte engine still fails the pair, but its reason points to the pixel
    // comparison setting.
    EXPECT_EQ(run(bytes, picture, pngPicture(4, 4, grey, 0), inMemory),
              "FailDiff:pixels identical: set comparison = \"pixels\"");
  }
  // A real pixel difference, or an actual that is not a picture at all, gives FailDiff with an
  // empty reason.
  EXPECT_EQ(run(bytes, picture, pngPicture(4, 4, [](std::uint32_t, std::uint32_t) { return 0u; })),
            "FailDiff:");
  EXPECT_EQ(run(bytes, picture, "not a picture"), "FailDiff:");
}

}  // namespace
