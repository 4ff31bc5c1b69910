/*
 * Checks the XML summary written by the two summary logs: the stream log, which writes to a
 * caller's stream between open and close, and the file log, which writes to a named file from
 * construction until destruction or close. Each test builds results from planned kinds, sends them
 * through the result's notifyListener, and compares the exact text: an opening line, one line per
 * entry, then a closing line. Parameterized rows fix the entry each result kind produces. Other
 * tests cover path escaping, one flush per line, misuse raising KELAssertError, reopening, and
 * file-log failures reported through failure() instead of thrown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "mxdiff/mxdiff.h"
#include "support/SampleResults.h"
#include "support/ScriptedResultEngine.h"
#include "support/SmallFileSystem.h"
#include "support/TempWorkspace.h"

namespace {

// Every expected summary is built by concatenating these two lines around entry lines, each ending
// in a newline.
const char kOpenLine[] = "<TestSummary>\n";
const char kCloseLine[] = "</TestSummary>\n";

// The result, not the test, calls into the listener, so each listener is reached the same way an
// engine's results reach it.
void deliver(const PlannedResult& planned, MxDiffListener& listener) {
  makeResult(planned)->notifyListener(listener);
}

/// The message of the KELAssertError that `action` raises; fails the test
/// unless the error was thrown by the stream log itself.
template <class Action>
std::string assertionMessage(Action action) {
  // The top back-trace frame must be a KEL_THROW in MxDiffStreamLog.cpp, so an assertion raised
  // elsewhere on the way (while building the result, say) fails the test instead of passing as the
  // log's own.
  try {
    action();
  } catch (const KELAssertError& error) {
    EXPECT_EQ(error.getBackTrace().front().sourceFile, "MxDiffStreamLog.cpp");
    EXPECT_EQ(error.getBackTrace().front().macro, "KEL_THROW");
    return error.what();
  }
  // Returning a fixed text lets the caller's EXPECT_EQ show "no assertion" beside the expected
  // message.
  return "no assertion";
}

/// The number of errors Xerces reports when it parses `text` as a document.
std::size_t xmlErrorCount(const std::string& text) {
  // Initialize and Terminate bracket each call, and the parser lives in its own block so it is
  // destroyed before Terminate runs; Xerces objects must not outlive the platform.
  xercesc::XMLPlatformUtils::Initialize();
  std::size_t errors = 0;
  {
    xercesc::XercesDOMParser parser;
    // Only well-formedness counts: the summary names no DTD or schema to validate against.
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    // The buffer is read in place with its explicit length, so NUL or odd bytes in the text reach
    // the parser as they are; "summary" only identifies the source.
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                            "summary");
    parser.parse(source);
    errors = parser.getErrorCount();
  }
  xercesc::XMLPlatformUtils::Terminate();
  return errors;
}

/// Keeps the text written so far each time the stream is flushed.
class FlushRecordingBuffer : public std::stringbuf {
 public:
  std::vector<std::string> flushed;

 protected:
  // The ostream calls sync on every flush, so flushed gains one snapshot of the whole text per
  // flush; returning 0 reports success.
  int sync() override {
    flushed.push_back(str());
    return 0;
  }
};

// --- One entry per result kind, through both logs ---------------------------

struct KindRow {
  // Used both as the instance-name suffix in INSTANTIATE_TEST_SUITE_P and by PrintTo.
  const char* name;
  ResultKind kind;
  const char* entry;  // the line both logs write for it, without line end
  bool inFileLog;     // the file log leaves plain failures out
};

// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const KindRow& row, std::ostream* out) { *out << row.name; }

// Every entry has this layout, with ReturnCode 1, empty Command and ResultsFile and StepNumber 0;
// the kinds differ only in the outer tag.
const char kPassEntry[] =
    "<TestCasePassDiff><ReturnCode>1</ReturnCode><Command/><ResultsFile/><StepNumber>0</StepNumber>"
    "<MasterFile>Masters/r.html</MasterFile><CurrentFile>out/r.html</CurrentFile></TestCasePassDiff>";
const char kFailureEntry[] =
    "<TestCaseFailureDiff><ReturnCode>1</ReturnCode><Command/><ResultsFile/><StepNumber>0</StepNumber>"
    "<MasterFile>Masters/r.html</MasterFile><CurrentFile>out/r.html</CurrentFile></TestCaseFailureDiff>";

// Fail is the only row the file log leaves out, though its entry is the same failure entry the
// three other failure kinds write.
const KindRow kKindRows[] = {
    {"Pass", ResultKind::Pass, kPassEntry, true},
    {"Fail", ResultKind::Fail, kFailureEntry, false},
    {"FailDiff", ResultKind::FailDiff, kFailureEntry, true},
    {"FailDiffNormalized", ResultKind::FailDiffNormalized, kFailureEntry, true},
    {"FailFileMissing", ResultKind::FailFileMissing, kFailureEntry, true},
};

class SummaryEntryPerKind : public ::testing::TestWithParam<KindRow> {};

TEST_P(SummaryEntryPerKind, StreamLogWritesOneLine) {
  std::ostringstream out;
  MxDiffStreamLog log;
  log.open(&out);
  // The stream log writes every kind, plain Fail included; close adds the closing line.
  deliver({GetParam().kind, "Masters/r.html", "out/r.html"}, log);
  log.close();
  EXPECT_EQ(out.str(), std::string(kOpenLine) + GetParam().entry + "\n" + kCloseLine);
}

TEST_P(SummaryEntryPerKind, FileLogWritesOneLineUnlessPlainFailure) {
  TempWorkspace workspace;
  {
    // The log opens the file on construction; leaving the block destroys it, which writes the
    // closing line before the file is read.
    MxDiffFileLog log("summary.xml");
    deliver({GetParam().kind, "Masters/r.html", "out/r.html"}, log);
  }
  // For Fail the expected file is just the opening and closing lines.
  const std::string entryLines = GetParam().inFileLog ? std::string(GetParam().entry) + "\n" : "";
  EXPECT_EQ(workspace.readFile("summary.xml"), kOpenLine + entryLines + kCloseLine);
}

// The name generator gives instances such as
// AllKinds/SummaryEntryPerKind.StreamLogWritesOneLine/Fail.
INSTANTIATE_TEST_SUITE_P(AllKinds, SummaryEntryPerKind, ::testing::ValuesIn(kKindRows),
                         [](const ::testing::TestParamInfo<KindRow>& row) { return row.param.name; });

// --- Stream log ------------------------------------------------------------

TEST(StreamLog, OpenThenCloseWritesAnEmptySummary) {
  std::ostringstream out;
  MxDiffStreamLog log;
  log.open(&out);
  log.close();
  EXPECT_EQ(out.str(), "<TestSummary>\n</TestSummary>\n");
}

TEST(StreamLog, PathsAreXmlEncodedAndTagsAreNot) {
  std::ostringstream out;
  MxDiffStreamLog log;
  log.open(&out);
  // Only the two paths are escaped: & becomes &amp;, < becomes &lt; and > becomes &gt;, while the
  // log's own tags are written raw.
  deliver({ResultKind::FailDiff, "Masters/R&D <draft>.html", "out/a&b<c.html"}, log);
  log.close();
  EXPECT_EQ(
      out.str(),
      "<TestSummary>\n"
      "<TestCaseFailureDiff><ReturnCode>1</ReturnCode><Command/><ResultsFile/><StepNumber>0</StepNumber>"
      "<MasterFile>Masters/R&amp;D &lt;draft&gt;.html</MasterFile>"
      "<CurrentFile>out/a&amp;b&lt;c.html</CurrentFile></TestCaseFailureDiff>\n"
      "</TestSummary>\n");
}

// Found by fuzzing: a line break in a path split the entry over two lines,
// and control characters or invalid UTF-8 made the summary unreadable XML.
TEST(StreamLog, AnyPathGivesOneWellFormedLine) {
  std::ostringstream out;
  MxDiffStreamLog log;
  log.open(&out);
  // The explicit length 14 keeps the embedded NUL in the path: "out/" is 4 bytes, the five escaped
  // bytes 5 more, ".html" 5; without it the string would end at the NUL.
  deliver({ResultKind::Pass, "Masters/a\nb\r.html", std::string("out/\x01\0\xFF\xC3\xA9.html", 14)}, log);
  log.close();
  // Line feed and carriage return become &#10; and &#13;, keeping the entry on one line; the
  // control bytes, the NUL and the lone 0xFF byte become backslash escapes, while the two-byte
  // sequence after them is kept as it was.
  EXPECT_EQ(out.str(),
            "<TestSummary>\n"
            "<TestCasePassDiff><ReturnCode>1</ReturnCode><Command/><ResultsFile/><StepNumber>0</StepNumber>"
            "<MasterFile>Masters/a&#10;b&#13;.html</MasterFile>"
            "<CurrentFile>out/\\x01\\x00\\xFF\xC3\xA9.html</CurrentFile></TestCasePassDiff>\n"
            "</TestSummary>\n");
  // A real parser must accept the whole summary, beyond it matching the expected text.
  EXPECT_EQ(xmlErrorCount(out.str()), 0u);
}

TEST(StreamLog, FlushesEveryLineAsItIsWritten) {
  FlushRecordingBuffer buffer;
  std::ostream out(&buffer);
  MxDiffStreamLog log;
  log.open(&out);
  deliver({ResultKind::Pass, "m", "a"}, log);
  deliver({ResultKind::Fail, "m", "b"}, log);
  log.close();

  std::vector<std::string> lines;
  std::istringstream text(buffer.str());
  // getline drops each newline, so it is added back; the four lines are the opening line, two
  // entries and the closing line.
  for (std::string line; std::getline(text, line);) lines.push_back(line + "\n");
  ASSERT_EQ(lines.size(), 4u);
  std::vector<std::string> writtenSoFar;
  writtenSoFar.reserve(lines.size());
  std::string prefix;
  // prefix grows line by line, so writtenSoFar holds the text after one, two, three and four
  // lines; flushed must equal it exactly, meaning one flush after each line and none in between.
  for (const std::string& line : lines) writtenSoFar.push_back(prefix += line);
  EXPECT_EQ(buffer.flushed, writtenSoFar);
}

TEST(StreamLog, StateErrorsLeaveTheLogAsItWas) {
  std::ostringstream first;
  std::ostringstream second;
  MxDiffStreamLog log;

  // Before open, close and delivery both raise "Stream was not opened."; a null stream fails an
  // assertion whose message is the asserted expression.
  EXPECT_EQ(assertionMessage([&] { log.close(); }), "Stream was not opened.");
  EXPECT_EQ(assertionMessage([&] { deliver({ResultKind::Pass, "m", "a"}, log); }), "Stream was not opened.");
  EXPECT_EQ(assertionMessage([&] { log.open(nullptr); }), "KEL_ASSERT(stream);");

  log.open(&first);
  // While open, a second open is refused whether the new stream is real or null.
  EXPECT_EQ(assertionMessage([&] { log.open(&second); }), "Log is already opened.");
  EXPECT_EQ(assertionMessage([&] { log.open(nullptr); }), "KEL_ASSERT(stream);");
  deliver({ResultKind::Pass, "m", "a"}, log);  // still bound to the first stream
  log.close();

  // The refused open wrote nothing to the second stream, not even an opening line, and every entry
  // went to the first.
  EXPECT_EQ(second.str(), "");
  EXPECT_EQ(first.str(),
            "<TestSummary>\n"
            "<TestCasePassDiff><ReturnCode>1</ReturnCode><Command/><ResultsFile/><StepNumber>0</StepNumber>"
            "<MasterFile>m</MasterFile><CurrentFile>a</CurrentFile></TestCasePassDiff>\n"
            "</TestSummary>\n");
}

TEST(StreamLog, ReopensOnAnotherStreamWithANewSummary) {
  std::ostringstream first;
  std::ostringstream second;
  MxDiffStreamLog log;
  log.open(&first);
  deliver({ResultKind::Pass, "m", "one"}, log);
  log.close();
  // After close, open on another stream starts a fresh summary with its own opening line; the
  // first stream keeps its complete summary.
  log.open(&second);
  deliver({ResultKind::FailFileMissing, "m", "two"}, log);
  log.close();

  EXPECT_EQ(first.str(),
            "<TestSummary>\n"
            "<TestCasePassDiff><ReturnCode>1</ReturnCode><Command/><ResultsFile/><StepNumber>0</StepNumber>"
            "<MasterFile>m</MasterFile><CurrentFile>one</CurrentFile></TestCasePassDiff>\n"
            "</TestSummary>\n");
  EXPECT_EQ(
      second.str(),
      "<TestSummary>\n"
      "<TestCaseFailureDiff><ReturnCode>1</ReturnCode><Command/><ResultsFile/><StepNumber>0</StepNumber>"
      "<MasterFile>m</MasterFile><CurrentFile>two</CurrentFile></TestCaseFailureDiff>\n"
      "</TestSummary>\n");
}

// Destroying an open stream log writes no closing line, unlike the file log, whose destruction in
// the tests above does.
TEST(StreamLog, DestroyedWhileOpenWritesNoClosingLine) {
  std::ostringstream out;
  {
    MxDiffStreamLog log;
    log.open(&out);
  }
  EXPECT_EQ(out.str(), "<TestSummary>\n");
}

// --- File log --------------------------------------------------------------

TEST(FileLog, SummaryIsCompleteUpToTheLastEntryWhileTheLogLives) {
  TempWorkspace workspace;
  MxDiffFileLog log("summary.xml");
  // Construction already wrote the opening line, and each entry is in the file before the
  // delivering call returns, so a reader sees a complete prefix while the log lives.
  EXPECT_EQ(workspace.readFile("summary.xml"), "<TestSummary>\n");
  deliver({ResultKind::Pass, "m", "a"}, log);
  EXPECT_EQ(workspace.readFile("summary.xml"),
            "<TestSummary>\n"
            "<TestCasePassDiff><ReturnCode>1</ReturnCode><Command/><ResultsFile/><StepNumber>0</StepNumber>"
            "<MasterFile>m</MasterFile><CurrentFile>a</CurrentFile></TestCasePassDiff>\n");
}

TEST(FileLog, ReplacesAnEarlierSummary) {
  TempWorkspace workspace;
  // The older text is longer than the new summary, so any bytes not truncated would show after the
  // closing line.
  workspace.writeFile("summary.xml", "an older and much longer summary that must disappear\n");
  { MxDiffFileLog log("summary.xml"); }
  EXPECT_EQ(workspace.readFile("summary.xml"), "<TestSummary>\n</TestSummary>\n");
}

TEST(FileLog, FileInAMissingFolderIsNoErrorAndWritesNothing) {
  TempWorkspace workspace;
  {
    std::unique_ptr<MxDiffFileLog> log;
    // A folder that does not exist makes no exception, neither at construction nor on delivery;
    // the reason is kept in failure() with the system's error text.
    ASSERT_NO_THROW(log = std::make_unique<MxDiffFileLog>("missing/summary.xml"));
    EXPECT_NO_THROW(deliver({ResultKind::FailDiff, "m", "a"}, *log));
    EXPECT_NO_THROW(deliver({ResultKind::Pass, "m", "a"}, *log));
    EXPECT_EQ(log->failure(), "cannot write the summary 'missing/summary.xml': No such file or directory");
  }
  // The log does not create the missing folder.
  EXPECT_FALSE(workspace.exists("missing"));
}

TEST(FileLog, SaysWhyItCouldNotBeWrittenAndKeepsOnlyWholeEntries) {
  // Each entry here is 422 bytes: 166 bytes of tags and fixed fields plus the two 128-byte names,
  // so only a few fit in one page.
  const std::string name(128, 'n');
  const std::string entry =
      "<TestCasePassDiff><ReturnCode>1</ReturnCode><Command/><ResultsFile/>"
      "<StepNumber>0</StepNumber><MasterFile>" +
      name + "</MasterFile><CurrentFile>" + name + "</CurrentFile></TestCasePassDiff>\n";
  const struct {
    const char* name;
    std::size_t pagesLeft;  // on a tmpfs of 16 pages
    std::size_t entriesKept;
  } rows[] = {
      {"a full disk", 0, 0},
      // The page holds the opening line and the entries that fit whole; the next one is cut off again.
      {"a disk that fills up on the way", 1, (SmallFileSystem::kPage - 14) / entry.size()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempWorkspace workspace;
    const SmallFileSystem disk("disk", 16);
    // whyNot() explains in the skip message why the small filesystem could not be mounted.
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    disk.fill(row.pagesLeft);
    MxDiffFileLog log("disk/summary.xml");
    // Forty entries of 422 bytes need far more than one page, so every row reaches the full disk
    // before the loop ends.
    for (int result = 0; result < 40; ++result) deliver({ResultKind::Pass, name, name}, log);
    log.close();

    // The failure reason survives the rest of the deliveries and close.
    EXPECT_EQ(log.failure(), "cannot write the summary 'disk/summary.xml': No space left on device");
    // With no page left not even the opening line is kept, so the file is empty; otherwise the
    // opening line and entriesKept whole entries.
    std::string kept = row.pagesLeft == 0 ? "" : kOpenLine;
    for (std::size_t index = 0; index < row.entriesKept; ++index) kept += entry;
    EXPECT_EQ(workspace.readFile("disk/summary.xml"), kept);
  }
}

TEST(FileLog, DeviceThatRefusesEveryWriteFailsAtOnce) {
  // /dev/full refuses every write with ENOSPC, so the opening line written during construction
  // already sets failure().
  MxDiffFileLog log("/dev/full");
  EXPECT_EQ(log.failure(), "cannot write the summary '/dev/full': No space left on device");
}

TEST(FileLog, NullFileNameIsAPreconditionError) {
  try {
    MxDiffFileLog log(nullptr);
    // Reached only if the constructor returned instead of asserting on the null name.
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(fileName);");
  }
}

// --- Both logs behind a registry -------------------------------------------

TEST(SummaryLogs, RecordAVerificationInDeliveryOrder) {
  TempWorkspace workspace;
  // Five results, one per kind, in the order the engine reports them.
  ScriptedResultEngine engine({{ResultKind::Pass, "M/1", "A/1"},
                               {ResultKind::Fail, "M/2", "A/2"},
                               {ResultKind::FailDiffNormalized, "M/3", "A/3", "x", "y"},
                               {ResultKind::FailFileMissing, "M/4", "A/4"},
                               {ResultKind::FailDiff, "M/5", "A/5"}});
  std::ostringstream streamSummary;
  MxDiffStreamLog streamLog;
  streamLog.open(&streamSummary);
  {
    MxDiffFileLog fileLog("summary.xml");
    // The registry passes each result to both listeners; the file log lives in this block so its
    // destruction writes the closing line before the file is read.
    MxDiffEngineRegistry registry;
    registry.registerDiffEngine(MX_OUTPUT_HTML, &engine);
    registry.addListener(&streamLog);
    registry.addListener(&fileLog);
    registry.verifyOutput(MX_OUTPUT_HTML, "suite/r.spec", nullptr);
  }
  streamLog.close();

  auto entry = [](const char* tag, const char* number) {
    return std::string("<") + tag +
           "><ReturnCode>1</ReturnCode><Command/><ResultsFile/><StepNumber>0</StepNumber><MasterFile>M/" +
           number + "</MasterFile><CurrentFile>A/" + number + "</CurrentFile></" + tag + ">\n";
  };
  EXPECT_EQ(streamSummary.str(), kOpenLine + entry("TestCasePassDiff", "1") +
                                     entry("TestCaseFailureDiff", "2") + entry("TestCaseFailureDiff", "3") +
                                     entry("TestCaseFailureDiff", "4") + entry("TestCaseFailureDiff", "5") +
                                     kCloseLine);
  // The file summary lacks entry 2, the plain Fail, while the stream summary has all five; both
  // keep delivery order.
  EXPECT_EQ(workspace.readFile("summary.xml"),
            kOpenLine + entry("TestCasePassDiff", "1") + entry("TestCaseFailureDiff", "3") +
                entry("TestCaseFailureDiff", "4") + entry("TestCaseFailureDiff", "5") + kCloseLine);
}

}  // namespace
