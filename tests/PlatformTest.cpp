/*
 * Exercises the platform helpers of the library: KEL assertions and errors with their recorded
 * back traces, narrowing of sizes, path splitting, joining and testing, globbing, XML escaping of
 * arbitrary bytes, the strict UTF-8 reader, outputs held in memory and memory reporting. The tests
 * share no state. The ones that touch the file system work inside their own TempWorkspace and use
 * relative paths within it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <list>
#include <new>
#include <stdexcept>
#include <string>

#include "mxdiff/mxdiff.h"
#include "support/TempWorkspace.h"

namespace {

// The assertion's message is the text of the failing statement, as the first test checks with
// "KEL_ASSERT(listener);".
void requireListener(const void* listener) { KEL_ASSERT(listener); }
// Fails when a stream is already given and carries the named text as its message.
void requireOpenLog(const void* stream) { KEL_ASSERT_NAMED(!stream, "Log is already opened."); }

TEST(KelErrors, AssertionsCarryTheirTextAndThrowSite) {
  try {
    requireListener(nullptr);
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(listener);");
    // A direct throw records a single trace entry, from KEL_THROW, with the bare file name rather
    // than a path.
    ASSERT_EQ(error.getBackTrace().size(), 1u);
    EXPECT_EQ(error.getBackTrace()[0].sourceFile, "PlatformTest.cpp");
    EXPECT_EQ(error.getBackTrace()[0].macro, "KEL_THROW");
  }
  int marker = 0;
  try {
    requireOpenLog(&marker);
    FAIL() << "no assertion";
  } catch (const KELThrowable& error) {
    EXPECT_STREQ(error.what(), "Log is already opened.");
  }
  EXPECT_NO_THROW(requireListener(&marker));
}

TEST(KelErrors, GuardedRegionTranslatesAndTracesErrors) {
  try {
    // The guarded region rethrows, which adds a KEL_RETHROW entry, so the trace holds two entries
    // and its text names this file with a position.
    KEL_GUARDED([] { requireListener(nullptr); });
    FAIL();
  } catch (const KELAssertError& error) {
    ASSERT_EQ(error.getBackTrace().size(), 2u);
    EXPECT_EQ(error.getBackTrace()[1].macro, "KEL_RETHROW");
    EXPECT_NE(error.getBackTraceText().find("PlatformTest.cpp("), std::string::npos);
  }
  // A std::bad_alloc becomes KELOutOfMemoryError; any other std::exception becomes
  // KELStdExceptionError with the same message.
  EXPECT_THROW(KEL_GUARDED([]() -> int { throw std::bad_alloc(); }), KELOutOfMemoryError);
  try {
    KEL_GUARDED([] { throw std::runtime_error("disk on fire"); });
    FAIL();
  } catch (const KELStdExceptionError& error) {
    EXPECT_STREQ(error.what(), "disk on fire");
    EXPECT_EQ(error.getBackTrace()[0].macro, "KEL_THROW");
  }
  // When nothing is thrown, the region passes the lambda's value through.
  EXPECT_EQ(KEL_GUARDED([] { return 7; }), 7);
}

TEST(KelDowncastSize, NarrowsOrFailsLoudly) {
  // 4294967295 is the largest uint32 value and passes unchanged; one more throws.
  EXPECT_EQ(KELDowncastSize::uint32(4294967295ull, __FILE__, __LINE__), 4294967295u);
  EXPECT_THROW(KELDowncastSize::uint32(4294967296ull, __FILE__, __LINE__), KELThrowable);
  EXPECT_THROW(MxHelper::safe_streamsize(-1), KELThrowable);
}

TEST(KelFmDir, SplitsJoinsAndTestsPaths) {
  std::string directory, file;
  KELFmDir::splitPath("suite/finance/Q1Sales.spec", &directory, &file);
  EXPECT_EQ(directory, "suite/finance");
  EXPECT_EQ(file, "Q1Sales.spec");
  // With no directory part the directory comes out empty, and a null file pointer skips that
  // output.
  KELFmDir::splitPath("Q1Sales.spec", &directory, nullptr);
  EXPECT_EQ(directory, "");

  std::string path = "suite/finance";
  KELFmDir::joinPath(path, "Masters");
  EXPECT_EQ(path, "suite/finance/Masters");
  std::string empty;
  // Joining onto an empty path adds no separator.
  KELFmDir::joinPath(empty, "Masters");
  EXPECT_EQ(empty, "Masters");

  TempWorkspace workspace;
  workspace.writeFile("dir/file.txt", "x");
  // Both flags must hold: a directory fails kRegularFile, and a missing file also yields 0.
  const int readableFile = KELFmDir::kRegularFile | KELFmDir::kOwnerRead;
  EXPECT_NE(KELFmDir::exists("dir/file.txt", readableFile), 0);
  EXPECT_EQ(KELFmDir::exists("dir", readableFile), 0);
  EXPECT_EQ(KELFmDir::exists("dir/none.txt", readableFile), 0);
  EXPECT_TRUE(KELFmDir::createRecursiveDir("a/b/c"));
  EXPECT_TRUE(workspace.exists("a/b/c"));
}

TEST(MxGlob, MatchesOnlyStarAndSortsByBytes) {
  TempWorkspace workspace;
  // Byte order puts '.' (0x2E) before '[' (0x5B) before '_' (0x5F), which gives the expected order
  // R.nao, R[1].nao, R_a.nao, R_b.nao.
  for (const char* name : {"R_b.nao", "R.nao", "R_a.nao", "R[1].nao", "S.nao", "R.html"}) {
    workspace.writeFile(std::string("m/") + name, "x");
  }
  workspace.writeFile("m/Rdir.nao/inner", "x");  // a folder never matches
  std::list<std::string> files;
  MxGlob::globFiles("m/R*.nao", files);
  EXPECT_EQ(files, (std::list<std::string>{"m/R.nao", "m/R[1].nao", "m/R_a.nao", "m/R_b.nao"}));

  files.clear();
  // Brackets are matched literally, since only '*' is a wildcard.
  MxGlob::globFiles("m/R[1].nao", files);
  EXPECT_EQ(files, (std::list<std::string>{"m/R[1].nao"}));
  files.clear();
  // A missing directory gives an empty list rather than an error.
  MxGlob::globFiles("missing/R*.nao", files);
  EXPECT_TRUE(files.empty());
}

TEST(MxHelper, SplitsBasenames) {
  std::string base, extension;
  MxHelper::fileBasename("Q1Sales.spec", base, extension);
  EXPECT_EQ(base, "Q1Sales");
  EXPECT_EQ(extension, "spec");
  MxHelper::fileBasename("noext", base, extension);
  EXPECT_EQ(base, "noext");
  EXPECT_EQ(extension, "");
}

// Whatever the bytes of a name, the summary that holds it stays well-formed
// XML 1.0 and each entry stays on its line.
TEST(MxHelper, EncodesAnyBytesAsWellFormedXml) {
  const struct {
    std::string text;
    std::string expected;
  } rows[] = {
      {"plain text", "plain text"},
      {"a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d&apos;"},
      {"tab\tline\nreturn\r", "tab&#9;line&#10;return&#13;"},
      {std::string("nul\0bell\x07\x01", 10), "nul\\x00bell\\x07\\x01"},
      {"delete \x7f", "delete \\x7F"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"latin1 caf\xe9!", "latin1 caf\\xE9!"},
      {"cut \xe2\x82", "cut \\xE2\\x82"},
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
      {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
      {"not a character \xef\xbf\xbe", "not a character \\xEF\\xBF\\xBE"},
      {"beyond U+10FFFF \xf4\x90\x80\x80", "beyond U+10FFFF \\xF4\\x90\\x80\\x80"},
      {"five-byte lead \xf8\x90\x80\x80", "five-byte lead \\xF8\\x90\\x80\\x80"},
  };
  // Markup characters become entities, while tab, newline and carriage return become numeric
  // references; any byte outside a strict UTF-8 character allowed in XML 1.0 becomes a backslash-x
  // escape in uppercase hex, one escape per byte.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expected);
    KELByteBuffer buffer(256, 256);
    MxHelper::xmlEncode(row.text.data(), row.text.size(), buffer);
    EXPECT_EQ(std::string(buffer.str(), buffer.size()), row.expected);
  }
}

// The one UTF-8 reader of the library, which the console and the XML summary
// both escape by: the shortest encoding of a Unicode scalar value, or nothing.
TEST(MxUtf8, ReadsOneStrictCharacterAtATime) {
  const struct {
    const char* name;
    std::string text;
    std::size_t bytes;
    char32_t codePoint;
  } rows[] = {
      {"ascii", "a", 1, U'a'},
      {"two bytes", "\xc3\xa9", 2, U'\u00e9'},
      {"three bytes", "\xe2\x82\xac", 3, U'\u20ac'},
      {"four bytes", "\xf0\x9f\x98\x80", 4, U'\U0001f600'},
      {"the last scalar value", "\xf4\x8f\xbf\xbf", 4, U'\U0010ffff'},
      {"a C1 control character", "\xc2\x85", 2, U'\u0085'},
      {"a noncharacter is still a character", "\xef\xbf\xbe", 3, 0xFFFE},
      {"a continuation byte alone", "\x80", 0, 0},
      {"cut short by the end", "\xe2\x82", 0, 0},
      {"a continuation byte missing", "\xe2\x82z", 0, 0},
      {"overlong", "\xc0\xaf", 0, 0},
      {"overlong in three bytes", "\xe0\x80\xaf", 0, 0},
      {"a surrogate", "\xed\xa0\x80", 0, 0},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", 0, 0},
      {"a five-byte lead", "\xf8\x88\x80\x80\x80", 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A byte count of 0 means no strict character starts here, so the code point is compared only
    // when some bytes were read.
    const MxUtf8::Character character = MxUtf8::characterAt(row.text, 0);
    EXPECT_EQ(character.bytes, row.bytes);
    if (row.bytes != 0) {
      EXPECT_EQ(character.codePoint, row.codePoint);
    }
  }
  // Read where it stands, not from the start.
  EXPECT_EQ(MxUtf8::characterAt("a\xc3\xa9", 1).bytes, 2u);
}

TEST(MxTestInfo, HoldsOutputsInMemoryByPath) {
  MxTestInfo info;
  // The returned stream receives the output, and false marks it as text, which getOutputStream
  // later reports through isBinary.
  info.addOutputStream("out/a.html", false) << "text";
  bool isBinary = true;
  EXPECT_TRUE(info.isOutputInMemory("out/a.html"));
  EXPECT_FALSE(info.isOutputInMemory("out/b.html"));
  ASSERT_NE(info.getOutputStream("out/a.html", isBinary), nullptr);
  EXPECT_FALSE(isBinary);
  EXPECT_EQ(info.getOutputStream("out/a.html", isBinary)->str(), "text");

  // Once set, every path counts as in memory, but a path never added still has no stream.
  info.setAllOutputsInMemory(true);
  EXPECT_TRUE(info.isOutputInMemory("out/b.html"));
  EXPECT_EQ(info.getOutputStream("out/b.html", isBinary), nullptr);
}

TEST(KelUtMemory, ReportsResidentMemory) {
  EXPECT_GT(KELUtMemory::getMemoryConsumption(nullptr, nullptr), 0u);
}

}  // namespace
