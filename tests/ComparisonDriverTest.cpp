/*
 * Exercises the comparison driver of the diff library through FakeFileEngine. verifyOutput takes
 * the masters of a test, pairs each one with its output, either on disk or in an MxTestInfo
 * stream, runs the engine's comparison and hands each result to every listener in turn. The tests
 * check which results listeners receive and in what order, and which pairs reach the comparison.
 * They also check how failing in-memory outputs are saved and how errors from listeners,
 * comparisons and the disk reach the caller. The last tests call the byte comparison directly,
 * including a short-reading stream checked against arrays poisoned by the replaced operator new[].
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/FakeFileEngine.h"
#include "support/RecordingListener.h"
#include "support/ShortReadStreamBuf.h"
#include "support/SmallFileSystem.h"
#include "support/TempWorkspace.h"

// While armed, every new array starts out filled with kUnreadByte, so that a
// comparison of bytes that were never read shows up as a deterministic wrong
// answer instead of depending on leftover heap contents.
namespace {
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer fills new memory with 0xBE by itself and keeps its own operator new.
constexpr char kUnreadByte = '\xBE';
#else
// The value itself does not matter; what matters is that the poisoned master in
// AShortReadIsADifference ends in this same byte.
constexpr char kUnreadByte = 'X';
#endif
// Atomic flag that arms the fill; it is set only around the call whose reads are being checked, so
// allocations elsewhere in the run are left as malloc returns them.
std::atomic<bool> g_fillNewArrays{false};
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
// Replaces the global array allocator for the whole test binary; asking malloc for at least one
// byte keeps a zero-size request from returning null and throwing bad_alloc.
void* operator new[](std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (!memory) throw std::bad_alloc();
  if (g_fillNewArrays) std::memset(memory, kUnreadByte, size);
  return memory;
}
// Both deallocation forms free with std::free so that each pairs with the malloc in the replaced
// operator new[] above.
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
#endif

namespace {

const char* const kTestName = "suite/finance/Q1Sales.spec";
const std::string kMasters = "suite/finance/Masters/";
const std::string kOutputs = "../webcontent/bi/v5DebugNAO/";

// Throws on the first notification, to check that an exception from a listener ends verifyOutput
// and that the result being delivered is still destroyed.
class ThrowingListener : public MxDiffListener {
 public:
  void comparisonNotification(const MxDiffResult& /*result*/) override {
    throw std::runtime_error("listener");
  }
};

class ComparisonDriver : public ::testing::Test {
 protected:
  // LiveCountingResult::live is static and shared by all tests; resetting it here makes each check
  // of zero live results count only results made by the current test.
  void SetUp() override { LiveCountingResult::live = 0; }

  TempWorkspace m_workspace;
  FakeFileEngine m_engine;
};

TEST_F(ComparisonDriver, VerifiesEveryMasterOfTheReportInGlobOrder) {
  // Differs from the p4 master only near its end and holds a two-byte UTF-8 sequence, so a saved
  // copy that is re-encoded would not compare equal.
  const std::string textOutput = "caf\xC3\xA9 v2\n";
  // Eleven bytes with a NUL after the eighth, so the length must be given: built from a C string,
  // the text would stop after eight bytes.
  const std::string binaryOutput("\x89PNG\r\n\x1A\n\0\xFF\xE9", 11);
  m_workspace.writeFile(kMasters + "Q1Sales.nao", "same");
  m_workspace.writeFile(kMasters + "Q1Sales_p2.nao", "master 2");
  m_workspace.writeFile(kMasters + "Q1Sales_p3.nao", "master 3");
  m_workspace.writeFile(kMasters + "Q1Sales_p4.nao", "caf\xC3\xA9 v1\n");
  m_workspace.writeFile(kMasters + "Q1Sales_p5.nao", "other bytes");
  m_workspace.writeFile(kMasters + "Q1Sales_p6.nao", "in memory");
  m_workspace.writeFile(kMasters + "Other.nao", "another report");
  m_workspace.writeFile(kMasters + "Q1Sales.html", "another format");
  m_workspace.writeFile(kOutputs + "Q1Sales.nao", "same");
  m_workspace.writeFile(kOutputs + "Q1Sales_p2.nao", "actual 2");  // p3 has no output
  // Differs from p6's in-memory output, so p6 passing shows that the stream was compared and not
  // this file, which must still hold these bytes afterwards.
  m_workspace.writeFile(kOutputs + "Q1Sales_p6.nao", "stale file on disk");

  MxTestInfo testInfo;
  testInfo.addOutputStream(kOutputs + "Q1Sales_p4.nao", false) << textOutput;
  testInfo.addOutputStream(kOutputs + "Q1Sales_p5.nao", true) << binaryOutput;
  testInfo.addOutputStream(kOutputs + "Q1Sales_p6.nao", false) << "in memory";

  std::vector<std::string> deliveries;
  // Both listeners append to one deliveries vector, so it records the interleaving: each result
  // reaches both listeners before the next result is delivered.
  RecordingListener listeners[2] = {RecordingListener(&deliveries), RecordingListener(&deliveries)};
  m_engine.verifyOutput({&listeners[1], &listeners[0]}, kTestName, &testInfo);

  const std::vector<std::string> expected = {
      "Pass:" + kOutputs + "Q1Sales.nao",
      "FailDiff:" + kOutputs + "Q1Sales_p2.nao",
      "FailFileMissing:" + kOutputs + "Q1Sales_p3.nao",
      "FailDiff:" + kOutputs + "Q1Sales_p4.nao",
      "FailDiff:" + kOutputs + "Q1Sales_p5.nao",
      "Pass:" + kOutputs + "Q1Sales_p6.nao",
  };
  std::vector<std::string> expectedDeliveries;
  // Each expected entry appears twice in a row, once per listener: Pass for Q1Sales.nao twice,
  // then FailDiff for p2 twice, and so on.
  for (const std::string& entry : expected) expectedDeliveries.insert(expectedDeliveries.end(), 2, entry);
  EXPECT_EQ(deliveries, expectedDeliveries);
  EXPECT_EQ(listeners[0].calls, expected);

  // p3 never reaches the comparison because its output is missing, and pairs read from a stream
  // are marked (memory).
  EXPECT_EQ(m_engine.diffCalls, (std::vector<std::string>{
                                    kMasters + "Q1Sales.nao -> " + kOutputs + "Q1Sales.nao",
                                    kMasters + "Q1Sales_p2.nao -> " + kOutputs + "Q1Sales_p2.nao",
                                    kMasters + "Q1Sales_p4.nao -> " + kOutputs + "Q1Sales_p4.nao (memory)",
                                    kMasters + "Q1Sales_p5.nao -> " + kOutputs + "Q1Sales_p5.nao (memory)",
                                    kMasters + "Q1Sales_p6.nao -> " + kOutputs + "Q1Sales_p6.nao (memory)",
                                }));

  // Failing outputs held in memory are saved for inspection; nothing else is written.
  EXPECT_EQ(m_workspace.readFile(kOutputs + "Q1Sales_p4.nao"), textOutput);
  EXPECT_EQ(m_workspace.readFile(kOutputs + "Q1Sales_p5.nao"), binaryOutput);
  // p6 passed, so the stale disk file at its path is not replaced by the in-memory bytes.
  EXPECT_EQ(m_workspace.readFile(kOutputs + "Q1Sales_p6.nao"), "stale file on disk");
  // p2's output was read from disk, so failing leaves that file as it was.
  EXPECT_EQ(m_workspace.readFile(kOutputs + "Q1Sales_p2.nao"), "actual 2");
  // The missing output is only reported; no file is created for it.
  EXPECT_FALSE(m_workspace.exists(kOutputs + "Q1Sales_p3.nao"));
}

// The first call runs with no masters folder at all, and the second with only a master of another
// report. Neither yields a result or a comparison, and a null MxTestInfo is accepted.
TEST_F(ComparisonDriver, NoMastersNoResults) {
  RecordingListener listener;
  m_engine.verifyOutput({&listener}, kTestName, nullptr);
  m_workspace.writeFile(kMasters + "Other.nao", "x");
  m_engine.verifyOutput({&listener}, kTestName, nullptr);
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_TRUE(m_engine.diffCalls.empty());
}

TEST_F(ComparisonDriver, AnOutputHeldInMemoryIsNeverLookedForOnDisk) {
  m_workspace.writeFile(kMasters + "Q1Sales.nao", "same");
  m_workspace.writeFile(kOutputs + "Q1Sales.nao", "same");
  MxTestInfo testInfo;
  testInfo.setAllOutputsInMemory(true);  // held in memory, but without a stream
  RecordingListener listener;
  m_engine.verifyOutput({&listener}, kTestName, &testInfo);
  // The disk file would pass against the master, so FailFileMissing shows that the file on disk
  // was never consulted.
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"FailFileMissing:" + kOutputs + "Q1Sales.nao"}));
  EXPECT_TRUE(m_engine.diffCalls.empty());
}

// kOutputs is never created here, so saving the failing output must create its folder first.
TEST_F(ComparisonDriver, SavesAFailingOutputEvenWhenItsFolderIsMissing) {
  m_workspace.writeFile(kMasters + "Q1Sales.nao", "master");
  MxTestInfo testInfo;
  testInfo.addOutputStream(kOutputs + "Q1Sales.nao", false) << "actual";
  RecordingListener listener;
  m_engine.verifyOutput({&listener}, kTestName, &testInfo);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"FailDiff:" + kOutputs + "Q1Sales.nao"}));
  EXPECT_EQ(m_workspace.readFile(kOutputs + "Q1Sales.nao"), "actual");
}

// The saved file is what the report wrote: NUL bytes and bytes that are not
// UTF-8 included, and an empty output leaves an empty file, not an older one.
TEST_F(ComparisonDriver, SavesEveryByteOfAFailingTextOutput) {
  const struct {
    const char* name;
    std::string output;
  } outputs[] = {
      {"NUL byte", std::string("abc\0def\n", 8)},
      {"invalid UTF-8", "caf\xE9 \xC3\xA9 \xFF\xC3"},
      {"NUL byte and invalid UTF-8", std::string("\0\x80x\0", 4)},
      {"empty", ""},
  };
  m_workspace.writeFile(kMasters + "Q1Sales.nao", "master");
  for (const auto& row : outputs) {
    SCOPED_TRACE(row.name);
    // The stale file is rewritten before each row, so the empty row checks that the saved file is
    // cut to zero bytes and not left stale.
    m_workspace.writeFile(kOutputs + "Q1Sales.nao", "stale file on disk");
    MxTestInfo testInfo;
    testInfo.addOutputStream(kOutputs + "Q1Sales.nao", false) << row.output;
    RecordingListener listener;
    m_engine.verifyOutput({&listener}, kTestName, &testInfo);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"FailDiff:" + kOutputs + "Q1Sales.nao"}));
    EXPECT_EQ(m_workspace.readFile(kOutputs + "Q1Sales.nao"), row.output);
  }
}

// A failing output held in memory is saved in place of whatever lies at its
// path: a planted link is replaced, never written through; an output that
// cannot be saved completely is an error naming the file, and no result.
TEST_F(ComparisonDriver, SavesAFailingOutputBesideItsPathAndRenamesItThere) {
  m_workspace.writeFile(kMasters + "Q1Sales.nao", "master");
  m_workspace.writeFile("precious.txt", "precious");
  for (const bool isBinary : {false, true}) {
    SCOPED_TRACE(isBinary ? "binary" : "text");
    std::filesystem::create_directories(kOutputs);
    // Each pass leaves a regular file at the path, and create_symlink refuses an existing path, so
    // that file is removed first.
    std::filesystem::remove(kOutputs + "Q1Sales.nao");
    std::filesystem::create_symlink(std::filesystem::absolute("precious.txt"), kOutputs + "Q1Sales.nao");
    MxTestInfo testInfo;
    testInfo.addOutputStream(kOutputs + "Q1Sales.nao", isBinary) << "actual";
    RecordingListener listener;
    m_engine.verifyOutput({&listener}, kTestName, &testInfo);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"FailDiff:" + kOutputs + "Q1Sales.nao"}));
    EXPECT_EQ(m_workspace.readFile("precious.txt"), "precious");
    // symlink_status does not follow links, so this checks that the path itself is now a regular
    // file and no longer the planted link.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(kOutputs + "Q1Sales.nao")));
    EXPECT_EQ(m_workspace.readFile(kOutputs + "Q1Sales.nao"), "actual");
  }
}

TEST_F(ComparisonDriver, AFailingOutputThatCannotBeSavedIsAnError) {
  m_workspace.writeFile(kMasters + "Q1Sales.nao", "master");
  // A tiny file system mounted at the outputs folder; the test is skipped where it cannot be
  // mounted. Once partly filled, it cannot take an output of two pages.
  const SmallFileSystem disk(kOutputs, 2);
  if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
  disk.fill(1);
  const std::string output(2 * SmallFileSystem::kPage, 'x');
  for (const bool isBinary : {false, true}) {
    SCOPED_TRACE(isBinary ? "binary" : "text");
    MxTestInfo testInfo;
    testInfo.addOutputStream(kOutputs + "Q1Sales.nao", isBinary) << output;
    RecordingListener listener;
    try {
      m_engine.verifyOutput({&listener}, kTestName, &testInfo);
      ADD_FAILURE() << "no error";
    } catch (const KELAssertError& error) {
      // The message names the file and carries the system's text for ENOSPC.
      EXPECT_STREQ(error.what(),
                   ("cannot write '" + kOutputs + "Q1Sales.nao': No space left on device").c_str());
    }
    // The error takes the place of the result: no listener hears a FailDiff, and no partial file
    // is left at the path.
    EXPECT_EQ(listener.calls, std::vector<std::string>{});
    EXPECT_FALSE(m_workspace.exists(kOutputs + "Q1Sales.nao"));
  }
}

TEST_F(ComparisonDriver, AThrowingListenerStopsTheRequestAndTheResultIsFreed) {
  m_workspace.writeFile(kMasters + "Q1Sales.nao", "a");
  m_workspace.writeFile(kMasters + "Q1Sales_p2.nao", "b");
  m_workspace.writeFile(kOutputs + "Q1Sales.nao", "a");
  m_workspace.writeFile(kOutputs + "Q1Sales_p2.nao", "b");
  // Results that count themselves in LiveCountingResult::live, so the test can see whether the one
  // made before the throw was destroyed.
  m_engine.comparison = [](const std::string& master, const std::string& actual, std::stringstream*) {
    return std::make_unique<LiveCountingResult>(master, actual);
  };
  ThrowingListener throwing;
  EXPECT_THROW(m_engine.verifyOutput({&throwing}, kTestName, nullptr), std::runtime_error);
  EXPECT_EQ(LiveCountingResult::live, 0);
  // Only one comparison ran: the throw from the first notification stops the request before the
  // second master is compared.
  EXPECT_EQ(m_engine.diffCalls.size(), 1u);
}

TEST_F(ComparisonDriver, ANullListenerFailsBeforeAnyListenerHearsAnything) {
  m_workspace.writeFile(kMasters + "Q1Sales.nao", "a");
  m_workspace.writeFile(kOutputs + "Q1Sales.nao", "b");
  m_engine.comparison = [](const std::string& master, const std::string& actual, std::stringstream*) {
    return std::make_unique<LiveCountingResult>(master, actual);
  };
  RecordingListener listener;
  try {
    // The null listener comes first, yet the other listener must hear nothing, so all listeners
    // are checked before any delivery.
    m_engine.verifyOutput({nullptr, &listener}, kTestName, nullptr);
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(listener);");
    // The first backtrace frame places the throw in the engine's source, not in the listener or
    // the test.
    EXPECT_EQ(error.getBackTrace().at(0).sourceFile, "MxDiffFileEngine.cpp");
    EXPECT_EQ(error.getBackTrace().at(0).macro, "KEL_THROW");
  }
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_EQ(LiveCountingResult::live, 0);
}

TEST_F(ComparisonDriver, NotifierDeliversToOneListener) {
  const MxDiffResultPass result("m", "a");
  RecordingListener listener;
  // Notifier holds one result and delivers it to whichever listener it is called with; calling it
  // with null is an assertion.
  MxDiffFileEngine::Notifier notify(result);
  notify(&listener);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"Pass:a"}));
  EXPECT_THROW(notify(nullptr), KELAssertError);
}

TEST_F(ComparisonDriver, AnErrorFromTheComparisonReachesTheCaller) {
  m_workspace.writeFile(kMasters + "Q1Sales.nao", "a");
  m_workspace.writeFile(kOutputs + "Q1Sales.nao", "a");
  m_engine.comparison = [](const std::string&, const std::string&,
                           std::stringstream*) -> std::unique_ptr<MxDiffResult> {
    throw KELAssertError("comparison failed", __FILE__, __LINE__);
  };
  RecordingListener listener;
  // The comparison's exception reaches the caller as the same type, and nothing is delivered
  // first.
  EXPECT_THROW(m_engine.verifyOutput({&listener}, kTestName, nullptr), KELAssertError);
  EXPECT_TRUE(listener.calls.empty());
}

TEST(AreFilesIdentical, ComparesWholeContents) {
  TempWorkspace workspace;
  workspace.writeFile("empty-m", "");
  workspace.writeFile("empty-a", "");
  workspace.writeFile("abc", "abc");
  workspace.writeFile("abc-too", "abc");
  workspace.writeFile("abd", "abd");
  workspace.writeFile("abcd", "abcd");
  const struct {
    const char* master;
    const char* actual;
    const char* expected;  // recorded overload, and for missing files the missing one
  } cases[] = {
      {"empty-m", "empty-a", "Pass"},
      {"abc", "abc-too", "Pass"},
      {"abc", "abd", "FailDiff"},
      {"abc", "abcd", "FailDiff"},
      {"gone", "gone-too", "FailFileMissing:gone"},
      {"abc", "gone", "FailFileMissing:gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.master) + " / " + c.actual);
    const std::unique_ptr<MxDiffResult> result =
        FakeFileEngine::areFilesIdentical(c.master, c.actual, nullptr);
    RecordingListener listener;
    result->notifyListener(listener);
    // A recorded call reads like Pass:path; the text before the colon is the kind of result, for
    // example FailDiff.
    std::string outcome = listener.calls.at(0).substr(0, listener.calls.at(0).find(':'));
    // A missing-file result also names the missing file: when both files are gone it is the
    // master, gone, that is reported.
    if (const auto* missing = dynamic_cast<const MxDiffResultFailFileMissing*>(result.get())) {
      outcome += ":" + missing->getMissingFile();
    }
    EXPECT_EQ(outcome, c.expected);
  }
}

TEST(AreFilesIdentical, ReadsAnOutputHeldInMemory) {
  TempWorkspace workspace;
  workspace.writeFile("m", std::string("a\0c", 3));
  std::stringstream same(std::string("a\0c", 3));
  EXPECT_TRUE(FakeFileEngine::areFilesIdentical("m", "a", &same)->isPassed());
  // A read position of 3 shows that the comparison consumed the whole stream, past the embedded
  // NUL.
  EXPECT_EQ(same.tellg(), 3);
  std::stringstream differs(std::string("a\0d", 3));
  EXPECT_FALSE(FakeFileEngine::areFilesIdentical("m", "a", &differs)->isPassed());
  // With the master missing, the stream's contents do not matter: the result names the master,
  // gone.
  std::stringstream ignored("m");
  EXPECT_EQ(dynamic_cast<const MxDiffResultFailFileMissing&>(
                *FakeFileEngine::areFilesIdentical("gone", "a", &ignored))
                .getMissingFile(),
            "gone");
}

TEST(AreFilesIdentical, IsOfferedToCallersThatAreNoEngine) {
  TempWorkspace workspace;
  workspace.writeFile("m", "abc");
  workspace.writeFile("a", "abd");
  // MxDiffByteComparison::compareFiles gives the same answers without an engine: FailDiff for abc
  // against abd, and a pass for a file against itself.
  EXPECT_NE(
      dynamic_cast<const MxDiffResultFailDiff*>(MxDiffByteComparison::compareFiles("m", "a", nullptr).get()),
      nullptr);
  EXPECT_TRUE(MxDiffByteComparison::compareFiles("m", "m", nullptr)->isPassed());
}

// A stream that measures more bytes than it delivers: the bytes it did not
// deliver must not take part in the comparison, whatever the buffer held.
TEST(AreFilesIdentical, AShortReadIsADifference) {
  TempWorkspace workspace;
  // The master is ab followed by two poisoned bytes. If the comparison used the two bytes the
  // stream measured but never delivered, the fill would make them match and the result would
  // wrongly be a pass.
  const std::string master = std::string("ab") + kUnreadByte + kUnreadByte;
  workspace.writeFile("m", master);
  ShortReadStreamBuf shortRead("ab", 4);
  std::iostream stream(&shortRead);
  // Armed only around the comparison, so any array it allocates for the stream's bytes starts out
  // filled with kUnreadByte.
  g_fillNewArrays = true;
  const std::unique_ptr<MxDiffResult> result = FakeFileEngine::areFilesIdentical("m", "a", &stream);
  g_fillNewArrays = false;
  EXPECT_FALSE(result->isPassed());
  EXPECT_NE(dynamic_cast<const MxDiffResultFailDiff*>(result.get()), nullptr);

  // The same stream class delivering all four master bytes passes, so the failure above comes from
  // the short read alone.
  ShortReadStreamBuf complete(master, 4);
  std::iostream completeStream(&complete);
  EXPECT_TRUE(FakeFileEngine::areFilesIdentical("m", "a", &completeStream)->isPassed());
}

}  // namespace
