// Names every operation of the library's public interface, as a caller that
// knows only the documented interface writes it: constructors, statics,
// protected members reached through derived classes, and each listener
// overload. Built against the installed headers; nameEveryOperation() is
// compiled and linked but not run. main() runs what needs no outside files:
// a derived engine's byte identity, and the file handle's stream.
#include <mxdiff/mxdiff.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Every listener overload, each overridden.
class EveryKindListener : public MxDiffListener {
 public:
  // Each typed overload calls the base class's handling of the same kind, so only the MxDiffResult
  // overload below changes this listener's state.
  void comparisonNotification(const MxDiffResultFailFileMissing& result) override {
    MxDiffListener::comparisonNotification(result);
  }
  void comparisonNotification(const MxDiffResultFailDiffNormalized& result) override {
    MxDiffListener::comparisonNotification(result);
  }
  void comparisonNotification(const MxDiffResultFailDiff& result) override {
    MxDiffListener::comparisonNotification(result);
  }
  void comparisonNotification(const MxDiffResultFail& result) override {
    MxDiffListener::comparisonNotification(result);
  }
  void comparisonNotification(const MxDiffResultPass& result) override {
    MxDiffListener::comparisonNotification(result);
  }
  // heard becomes 1 for a passing result and 2 for a failing one; it stays 0 until a notification
  // reaches this overload.
  void comparisonNotification(const MxDiffResult& result) override { heard = result.isPassed() ? 1 : 2; }

  int heard = 0;
};

// A result kind and an engine of the caller's, on the bare interfaces.
class CallersResult : public MxDiffResult {
 public:
  CallersResult() : MxDiffResult("master", "actual") {}
  // No listener overload names CallersResult, so overload resolution takes the one for its base,
  // MxDiffResult, which sets heard.
  void notifyListener(MxDiffListener& listener) const override { listener.comparisonNotification(*this); }
  bool isPassed() const override { return true; }
};

class CallersEngine : public MxDiffEngine {
 public:
  // Ignores the test name and info and sends one passing result to each listener in the set.
  void verifyOutput(const MxDiffListenerSet& listeners, const char*, MxTestInfo*) override {
    const CallersResult result;
    for (MxDiffListener* listener : listeners) result.notifyListener(*listener);
  }
};

// An engine of the caller's on the file-engine base: the layout operations,
// the driver's operations and byte identity are all within its reach.
class CallersFileEngine : public MxDiffFileEngine {
 public:
  explicit CallersFileEngine(const char* subFolder) : MxDiffFileEngine(subFolder) {}

  std::string getOutputDirectoryTypeName() const override { return "v5DebugOwn"; }
  std::unique_ptr<MxDiffResult> performDiff(const std::string& masterFile, const std::string& actualFile,
                                            std::stringstream* actualStream) override {
    // The base's byte comparison does the work; checkByteIdentity relies on a given stream being
    // compared in place of the actual file.
    return areFilesIdentical(masterFile, actualFile, actualStream);
  }

  // The layout of a report's masters and outputs, and the driver's steps.
  void nameTheBaseOperations(const MxDiffListenerSet& listeners, const MxDiffResult& result) {
    // Each call uses a made-up report path, and values are cast to void, since only compiling and
    // linking matter here.
    std::list<std::string> files;
    globFiles(getMasterFileGlobExpression("suite/Report.spec").c_str(), files);
    static_cast<void>(doesFileExist(getActualFile("suite/Masters/Report.own")));
    // The qualified call skips the override below and names the base class's own glob expression.
    static_cast<void>(getMasterAndOutputFoldersSuffix() + getOutputDirectory() +
                      getMasterFileDirectory("suite/Report.spec") + getReportName("suite/Report.spec") +
                      MxDiffFileEngine::getMasterFileGlobExpression("suite/Report.spec"));
    compareMaster("suite/Masters/Report.own", listeners, nullptr);
    notifyListeners(listeners, result);
  }

 protected:
  // Matches masters in the masters folder whose names begin with the report name and end in
  // ".own".
  std::string getMasterFileGlobExpression(const std::string& testName) const override {
    return getMasterFileDirectory(testName) + "/" + getReportName(testName) + "*.own";
  }
};

// A text engine of the caller's, with catalogue rules.
class CallersTextEngine : public MxDiffTextFileTypeEngine {
 public:
  // The pattern is added once at construction, so it is part of this engine's cleansing patterns
  // from the start.
  explicit CallersTextEngine(const char* subFolder) : MxDiffTextFileTypeEngine(subFolder) {
    addCleansingPattern(MxDiffNormalizationPatterns::getPattern(MxDiffNormalizationPatterns::SCRIPT_ELEMENT));
  }
  std::string getOutputDirectoryTypeName() const override { return "v5DebugOwnText"; }

 protected:
  std::string getMasterFileGlobExpression(const std::string& testName) const override {
    return getMasterFileDirectory(testName) + "/" + getReportName(testName) + "*.txt";
  }
};

// An image engine of the caller's.
class CallersPngEngine : public MxDiffPngFileEngine {
 public:
  explicit CallersPngEngine(const char* subFolder) : MxDiffPngFileEngine(subFolder) {}
  std::string getOutputDirectoryTypeName() const override { return "v5DebugOwnImages"; }

 protected:
  std::string getMasterFileGlobExpression(const std::string& testName) const override {
    // Image masters are looked for in an Images folder under the masters folder.
    return getMasterFileDirectory(testName) + "/Images/" + getReportName(testName) + "*.png";
  }
};

// The harness log, completed as a test driver completes it.
class CallersVolLog : public MxDiffVolLog {
 public:
  // Each check is written to the singleton harness log at level 2 when it passed and 1 otherwise.
  void logCheck(const char* description, bool passed) override {
    VOLTestHarness::getInstance()->log(description, passed ? 2 : 1);
  }
  VOLTestHarness* getTestHarness() override { return VOLTestHarness::getInstance(); }
};

// The registry holds only the raw pointer, so the engine stays owned by the parameter until
// verifyOutput returns; the registry, a local, is destroyed first.
void verifyWith(std::unique_ptr<MxDiffEngine> engine) {
  MxDiffEngineRegistry registry;
  registry.registerDiffEngine(MX_OUTPUT_HTML, engine.get());
  registry.verifyOutput(MX_OUTPUT_HTML, "suite/Report.spec", nullptr);
}

void nameTheResultsAndTheRegistry() {
  EveryKindListener listener;
  MxDiffEngineRegistry registry;
  // Adding, removing and adding again names both operations and leaves the listener registered.
  registry.addListener(&listener);
  registry.removeListener(&listener);
  registry.addListener(&listener);

  const MxDiffResultPass pass("m", "a");
  const MxDiffResultFail fail("m", "a");
  const MxDiffResultFailDiff diff("m", "a");
  // Both texts come from strdupnew and are passed to the result; the diff position is 0.
  const MxDiffResultFailDiffNormalized normalized("m", "a", MxDiffLib::strdupnew("x"),
                                                  MxDiffLib::strdupnew("y"), 0);
  const MxDiffResultFailFileMissing missing("m", "a", "m");
  // The casts give every element the same pointer type so the braced list can form an
  // initializer_list.
  for (const MxDiffResult* result :
       {static_cast<const MxDiffResult*>(&pass), static_cast<const MxDiffResult*>(&fail),
        static_cast<const MxDiffResult*>(&diff), static_cast<const MxDiffResult*>(&normalized),
        static_cast<const MxDiffResult*>(&missing)}) {
    result->notifyListener(listener);
    static_cast<void>(result->isPassed());
    static_cast<void>(result->getMasterName() + result->getActualName());
  }
  // The accessors are read together and the sum discarded; only naming them matters.
  static_cast<void>(std::strlen(normalized.getNormalizedMaster()) +
                    std::strlen(normalized.getNormalizedActual()) + normalized.getDiffPosition() +
                    missing.getMissingFile().size());

  verifyWith(std::make_unique<CallersEngine>());
  CallersFileEngine fileEngine(nullptr);
  // The suffix is set before any folder is derived, so the later calls see it.
  fileEngine.setMasterAndOutputFoldersSuffix("_fr");
  fileEngine.nameTheBaseOperations(MxDiffListenerSet{&listener}, pass);
  MxDiffFileEngine::Notifier notifier(pass);
  notifier(&listener);
  // Calling through an MxDiffEngine reference names the virtual call; the next call names the same
  // operation on the derived type, with a test info.
  MxDiffEngine& engine = fileEngine;
  engine.verifyOutput(MxDiffListenerSet{&listener}, "suite/Report.spec", nullptr);
  MxTestInfo testInfo;
  fileEngine.verifyOutput(MxDiffListenerSet{&listener}, "suite/Report.spec", &testInfo);
  static_cast<void>(fileEngine.performDiff("m", "a", nullptr));
}

void nameTheFileReadingAndTextComparison() {
  MxFileHandle opened("master.txt", "r");
  MxFileHandle adopted(std::fopen("actual.txt", "r"));
  // Both handles must be valid before reading; the adopted one is tested through its FILE*
  // conversion.
  if (!opened || !static_cast<std::FILE*>(adopted)) return;
  static_cast<void>(MxDiffLib::getFileLength(static_cast<std::FILE*>(opened)));
  std::unique_ptr<char[]> master = MxDiffLib::slurpFile(opened);
  std::unique_ptr<char[]> current = MxDiffLib::slurpFile(adopted);
  std::unique_ptr<char[]> whole;
  std::size_t size = 0;
  static_cast<void>(MxDiffLib::readFileIntoBuffer("master.txt", whole, size));
  static_cast<void>(MxDiffLib::checkOpenFiles("master.txt", "actual.txt", opened, adopted));
  const MxDiffLib lib;
  static_cast<void>(lib);
  static_cast<void>(MxUtf8::characterAt("caf\xc3\xa9", 3).codePoint);
  static_cast<void>(MxChildProcess::reap(-1));

  const MxDiffNormalizationPatternList patterns{
      MxDiffNormalizationPatterns::getPattern(MxDiffNormalizationPatterns::REPORT_SCHEMA_VERSION)};
  static_cast<void>(MxDiffLib::compareStrings(master.get(), current.get()));
  // Both buffers are passed as owning pointers, so cleansing may replace them.
  MxDiffLib::cleanse(master, current, patterns);
  std::unique_ptr<MxDiffResult> result =
      MxDiffLib::textBufferComparison("master.txt", "actual.txt", master, current, patterns, true);
  result = MxDiffLib::textFileComparison("master.txt", "actual.txt", patterns, false, nullptr);
  master = MxDiffLib::strdupnew("a");
  current = MxDiffLib::strdupnew("b");
  // The comparison of "a" with "b" is passed in as the result's difference value.
  result = MxDiffLib::createComparisonResult("master.txt", "actual.txt", master, current,
                                             MxDiffLib::compareStrings("a", "b"), true);
  MxDiffLib::writeEncodedStringToFile("written.txt", "utf-8", "text");
  result = MxDiffLib::vmdCompare("master.vmd", "actual.vmd", "", "");

  MxDiffNormalizationPattern own("a+", "b");
  // A null replacement text is accepted by the setter here, before the pattern is applied to
  // "aaa".
  own.setReplacementText(nullptr);
  std::unique_ptr<char[]> text = MxDiffLib::strdupnew("aaa");
  own.normalizeText(text);
  MxDiffNormalizationPatterns::reset();

  MxDiffFloatComparison numbers;
  char masterNumbers[] = "1.0";
  // The values differ only at the fifteenth decimal place, so the comparison is of nearly equal
  // numbers.
  char actualNumbers[] = "1.000000000000005";
  result = numbers.performStringDiff("m", "a", masterNumbers, actualNumbers);
  const MxDiffFloatComparison::ParserResults parsed(masterNumbers, false);
  static_cast<void>(parsed.m_end == nullptr || parsed.m_success);
}

void nameTheEngines() {
  // Text engines
  verifyWith(std::make_unique<MxDiffNaoFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffPnaoFileEngine>(nullptr));
  // The CGS engine takes a type name and two further pointers, here null; the PRP engine below
  // takes a type name and "prp".
  verifyWith(std::make_unique<MxDiffCgsFileEngine>(nullptr, "v5DebugCGS", nullptr, nullptr));
  verifyWith(std::make_unique<MxDiffDrilledReportSpecEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffRefQueryItemEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffDrillUpDownStateEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffPagedLayoutDataXmlFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffRawXmlFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffMhtFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffRaFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffHtmlFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffXhtmlFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffXmlFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffVizFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffXlsFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffXlwaFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffPrpFileEngine>(nullptr, "v5DebugPRP", "prp"));
  // Unlike the engines above, this one has a named sub-folder, "batch1".
  CallersTextEngine textEngine("batch1");
  static_cast<void>(textEngine.performDiff("m", "a", nullptr));
  MxDiffNormalizationPatternList naoPatterns;
  MxDiffNaoFileEngine::getNormalizationPatterns(naoPatterns);
  // Cleansing rules, reached alike on either text engine base
  MxDiffSingleXlsFileEngine singleXls(nullptr);
  // A caller's text engine and a library engine both convert to MxDiffCleansingRuleHolder, so the
  // loop names the rule operations once on the shared base.
  MxDiffCleansingRuleHolder* ruleHolders[] = {&textEngine, &singleXls};
  for (MxDiffCleansingRuleHolder* holder : ruleHolders) {
    holder->addRule(std::make_unique<MxDiffNormalizationPattern>("a", "b"));
    // One rule is added as an object and one by catalogue id, so each holder ends with both.
    holder->addCatalogueRule(MxDiffNormalizationPatterns::ID_ATTRIBUTE);
    static_cast<void>(holder->getCleansingPatterns().size());
  }
  // XML engines that parse their outputs first
  verifyWith(std::make_unique<MxDiffCtxMetadataXmlFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffAuthoredDThroughTargetsXmlFileEngine>(nullptr));
  // The pattern is added before the engine is moved into verifyWith, which then owns it.
  auto layoutData = std::make_unique<MxDiffLayoutDataXmlFileEngine>(nullptr);
  layoutData->addCleansingPattern(
      MxDiffNormalizationPatterns::getPattern(MxDiffNormalizationPatterns::COORD_ELEMENT));
  verifyWith(std::move(layoutData));
  CtxMetadataXmlErrorHandler ctxHandler;
  AuthoredDThroughTargetsXmlErrorHandler targetsHandler;
  DataXmlErrorHandler dataHandler;
  // Each handler is reached through the Xerces base, naming its resetErrors override.
  xercesc::ErrorHandler* handlers[] = {&ctxHandler, &targetsHandler, &dataHandler};
  for (xercesc::ErrorHandler* handler : handlers) handler->resetErrors();
  // Image engines
  verifyWith(std::make_unique<MxDiffLayoutDataXmlPngFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffPagedLayoutDataXmlPngFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffRawXmlPngFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffXhtmlPngFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffHtmlPngFileEngine>(nullptr));
  verifyWith(std::make_unique<CallersPngEngine>(nullptr));
  // External-tool, direct and structured engines
  verifyWith(std::make_unique<MxDiffPdfFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffXlsxFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffSingleXlsFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffCsvFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffJsonFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffCsiFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffDiTreeFileEngine>(nullptr));
  verifyWith(std::make_unique<MxDiffVmdFileEngine>(nullptr));
  // Comparisons that read the data: pixels, JSON values, CSV cells
  MxDiffPixelSettings pixels;
  pixels.channelTolerance = 2;
  pixels.maxDifferingShare = 0.001;
  verifyWith(std::make_unique<MxDiffPixelsFileEngine>(nullptr, MxDiffEngineDefinitions::htmlPng, pixels));
  MxDiffJsonSettings json;
  // One redaction path is absolute and one starts with a "**" wildcard.
  json.redactions = {"/meta/generated", "**/timestamp"};
  auto jsonEngine =
      std::make_unique<MxDiffJsonValuesFileEngine>(nullptr, MxDiffEngineDefinitions::json, json);
  // The settings are read back through the engine's comparison only to name these accessors.
  static_cast<void>(jsonEngine->getComparison().getSettings().redactions.size() +
                    MxDiffJsonComparison::checkRedaction("/a").size());
  verifyWith(std::move(jsonEngine));
  MxDiffCsvSettings csv;
  csv.header = true;
  csv.ignoredColumnNames = {"Printed"};
  // Columns are ignored both by name and by number.
  csv.ignoredColumnNumbers = {7};
  verifyWith(std::make_unique<MxDiffCsvCellsFileEngine>(nullptr, MxDiffEngineDefinitions::csv, csv));
  // compare takes a buffer and its length for each side; "a\n" is 2 bytes.
  const MxDiffComparisonVerdict verdict = MxDiffCsvComparison(csv).compare("a\n", 2, "a\n", 2);
  static_cast<void>(verdict.kind == MxDiffComparisonVerdict::Kind::Equal &&
                    MxDiffPixelComparison().compare("", 0, "", 0).reason.empty() &&
                    MxDiffJsonComparison().compare("1", 1, "1", 1).reason.empty() &&
                    MxDiffFloatComparison().valuesEqual(1.0, 1.0));
}

void nameTheLogsAndTheHarness() {
  std::ostringstream summary;
  MxDiffStreamLog streamLog;
  // The log writes into summary from open until close, which comes after the notifications.
  streamLog.open(&summary);
  MxDiffFileLog fileLog("summary.xml");
  MxDiffLogNormalized normalizedLog;
  CallersVolLog volLog;
  const MxDiffResultFailDiffNormalized normalized("m", "a", MxDiffLib::strdupnew("x"),
                                                  MxDiffLib::strdupnew("y"), 0);
  // The one normalized failure reaches all four logs through the shared listener base.
  MxDiffListener* logs[] = {&streamLog, &fileLog, &normalizedLog, &volLog};
  for (MxDiffListener* log : logs) normalized.notifyListener(*log);
  streamLog.close();

  // Calls follow the order script, test, log and checks, timers and memory, end of test, then
  // closing the log and ending the script.
  VOLTestHarness* harness = VOLTestHarness::getInstance();
  static_cast<void>(harness->openLogFile(nullptr, false));
  static_cast<void>(harness->setLogLevel(harness->getLogLevel()));
  *harness->getLogStream() << "";
  harness->startScript("description");
  harness->startTest("test", nullptr);
  harness->log("text", 1);
  harness->scriptError("error");
  harness->lockOutput(true);
  harness->lockOutput(false);
  static_cast<void>(harness->logCheckPass() && harness->logCheckFail() && harness->logCheckWarn());
  VOLTestCase* current = harness->getCurrentTest();
  harness->setCurrentTest(current);
  static_cast<void>(harness->getTestCases().size());
  harness->startTimer();
  harness->stopTimer();
  static_cast<void>(harness->getTimer(false, true));
  harness->resetTimer();
  harness->startMemory();
  harness->stopMemory();
  static_cast<void>(harness->getMemory());
  harness->addHarnessTime(1, 0);
  { const HarnessTimeGuard guard(*harness); }
  // "ab" and "ac" with length 2 differ in the second byte.
  harness->dumpByteDifferences("ab", "ac", 2, 0);
  static_cast<void>(harness->check_file("file", "actual.txt", "master.txt"));
  static_cast<void>(harness->check_file_warn("file", "actual.txt", "master.txt"));
  // Equal buffers here, differing ones in the warning form below.
  static_cast<void>(harness->checkMemory("memory", "ab", "ab", 2));
  static_cast<void>(harness->checkMemoryWarn("memory", "ab", "ac", 2));
  static_cast<void>(harness->endTest());
  writeToHarnessLog("text");
  static_cast<void>(harness->closeLogFile());
  static_cast<void>(harness->endScript(true));

  // Each counter is raised once on the named case, then copied to the unnamed one through its
  // getter and setter.
  VOLTestCase named("name");
  VOLTestCase unnamed;
  named.incrementScriptErrors();
  named.incrementChecksFailed();
  named.incrementChecksPassed();
  named.incrementChecksWarned();
  unnamed.setScriptErrors(named.getScriptErrors());
  unnamed.setChecksFailed(named.getChecksFailed());
  unnamed.setChecksPassed(named.getChecksPassed());
  unnamed.setChecksWarned(named.getChecksWarned());
  static_cast<void>(named.getName());
}

void nameEveryOperation() {
  nameTheResultsAndTheRegistry();
  nameTheFileReadingAndTextComparison();
  nameTheEngines();
  nameTheLogsAndTheHarness();
}

// Truncating replaces contents left by an earlier run; the flushed stream's state gives false when
// opening or writing failed.
bool writeFile(const char* path, const std::string& contents) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
  return static_cast<bool>(file.flush());
}

// A derived engine's byte identity: identical, differing, missing master,
// missing actual, and an output held in memory.
int checkByteIdentity() {
  EveryKindListener listener;
  CallersFileEngine engine(nullptr);
  if (!writeFile("interface-master.bin", "abc") || !writeFile("interface-same.bin", "abc") ||
      !writeFile("interface-other.bin", "abd")) {
    std::fprintf(stderr, "interface: cannot write the files to compare\n");
    return 1;
  }
  // The in-memory output holds the same bytes as the master file.
  std::stringstream inMemory("abc");
  // The last case names an actual file that is never written yet expects a pass, since the stream
  // is compared in its place.
  const struct {
    const char* master;
    const char* actual;
    std::stringstream* stream;
    bool passes;
    const char* missing;
  } cases[] = {
      {"interface-master.bin", "interface-same.bin", nullptr, true, nullptr},
      {"interface-master.bin", "interface-other.bin", nullptr, false, nullptr},
      {"interface-gone.bin", "interface-same.bin", nullptr, false, "interface-gone.bin"},
      {"interface-master.bin", "interface-gone.bin", nullptr, false, "interface-gone.bin"},
      {"interface-master.bin", "interface-gone.bin", &inMemory, true, nullptr},
  };
  int failures = 0;
  for (const auto& c : cases) {
    const std::unique_ptr<MxDiffResult> result = engine.performDiff(c.master, c.actual, c.stream);
    // A case naming a missing file needs a missing-file result for exactly that file; the others
    // need any other kind.
    const auto* missing = dynamic_cast<const MxDiffResultFailFileMissing*>(result.get());
    const bool asExpected = result->isPassed() == c.passes &&
                            (c.missing ? missing && missing->getMissingFile() == c.missing : !missing);
    if (!asExpected) {
      std::fprintf(stderr, "interface: areFilesIdentical(%s, %s) gave the wrong result\n", c.master,
                   c.actual);
      ++failures;
    }
  }
  // interface-gone.bin is never written, so it is not removed.
  for (const char* path : {"interface-master.bin", "interface-same.bin", "interface-other.bin"})
    std::remove(path);
  return failures;
}

int checkFileHandle() {
  if (!writeFile("interface-handle.txt", "x")) return 1;
  const MxFileHandle open("interface-handle.txt", "r");
  const MxFileHandle missing("interface-missing.txt", "r");
  // Checks the bool conversion of both handles, that the FILE* conversion equals get(), and that
  // the first byte read is 'x'.
  const bool asExpected = open && !missing && static_cast<std::FILE*>(open) == open.get() &&
                          std::fgetc(static_cast<std::FILE*>(open)) == 'x';
  std::remove("interface-handle.txt");
  if (!asExpected) std::fprintf(stderr, "interface: the file handle does not give its stream\n");
  return asExpected ? 0 : 1;
}

}  // namespace

int main(int argc, char**) {
  // Never true: the operations are named for the compiler and the linker only.
  if (argc > 1000) nameEveryOperation();
  // Both checks always run; their failure counts are added, and any failure gives exit status 1.
  const int failures = checkByteIdentity() + checkFileHandle();
  std::printf("interface: every public operation named; %d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
