/*
 * verifyOutput derives the masters folder from the test name, and the outputs folder from the type
 * name, the driver's suffix and the sub-folder. It then globs the masters for the report and, for
 * each master found, reads the same-named output, picks one result kind from the two texts and
 * sends it to every listener. The suffix is read on each call, so setting it affects only later
 * calls. The calls log, when given, records each verifyOutput call before any file is touched.
 */
#include "cli/FakeLayoutEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <thread>

#include "mxdiff/engine/MxDiffListener.h"
#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/platform/KELFmDir.h"
#include "mxdiff/platform/KELThrowable.h"
#include "mxdiff/platform/MxGlob.h"
#include "mxdiff/platform/MxHelper.h"

namespace {

// Binary mode keeps the bytes unchanged for exact comparison; on failure to open it returns false
// and leaves contents as it was.
bool readFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  contents = text.str();
  return true;
}

// The normalized failure result takes char arrays, so each text is copied with its terminating
// NUL, hence size() + 1 bytes.
std::unique_ptr<char[]> copyText(const std::string& text) {
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

// A null sub-folder becomes empty, which verifyOutput treats as having no sub-folder.
FakeLayoutEngine::FakeLayoutEngine(const char* subFolder, std::string outputDirectoryTypeName,
                                   std::string extension, bool normalizes, std::vector<std::string>* calls)
    : m_subFolder(subFolder ? subFolder : ""),
      m_outputDirectoryTypeName(std::move(outputDirectoryTypeName)),
      m_extension(std::move(extension)),
      m_normalizes(normalizes),
      m_calls(calls) {}

void FakeLayoutEngine::verifyOutput(const MxDiffListenerSet& listeners, const char* testName, MxTestInfo*) {
  if (m_calls) m_calls->push_back("verify " + m_outputDirectoryTypeName + " " + testName);
  std::string testFolder;
  std::string testFile;
  // Example: "suite/Report.spec" splits into folder "suite" and file "Report.spec"; fileBasename
  // then yields the report name, its extension going to ignored.
  KELFmDir::splitPath(testName, &testFolder, &testFile);
  std::string report;
  std::string ignored;
  MxHelper::fileBasename(testFile, report, ignored);
  std::string masters = testFolder;
  KELFmDir::joinPath(masters, "Masters");
  // Example: type "v5DebugTXT", suffix "_fr", sub-folder "batch1" give outputs
  // "../webcontent/bi/v5DebugTXT_fr/batch1" and masters "suite/Masters/batch1".
  std::string outputs = "../webcontent/bi/" + m_outputDirectoryTypeName + m_suffix;
  if (!m_subFolder.empty()) {
    KELFmDir::joinPath(masters, m_subFolder);
    outputs += "/" + m_subFolder;
  }

  std::list<std::string> masterFiles;
  // Every master whose name starts with the report name matches, so one test may give several
  // results, or none at all when no master matches.
  MxGlob::globFiles((masters + "/" + report + "*" + m_extension).c_str(), masterFiles);
  for (const std::string& master : masterFiles) {
    std::string masterName;
    KELFmDir::splitPath(master, nullptr, &masterName);
    std::string actual = outputs;
    KELFmDir::joinPath(actual, masterName);
    std::string masterText;
    std::string actualText;
    std::unique_ptr<MxDiffResult> result;
    // The actual is read before the master, so a missing or special actual decides the result even
    // when the master is unreadable.
    const bool found = readFile(actual, actualText);
    // The pause comes before the verdict, so a "SLOW" output still goes on to be compared with its
    // master.
    if (found && actualText.rfind("SLOW", 0) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!found) {
      result = std::make_unique<MxDiffResultFailFileMissing>(master, actual, actual);
    } else if (actualText == "THROW") {
      throw KELThrowable("fake engine failure on " + actual, __FILE__, __LINE__);
    } else if (actualText == "ABORT") {
      std::abort();
    } else if (actualText == "EXIT") {
      std::_Exit(3);
    } else if (actualText == "INVALID") {
      result = std::make_unique<MxDiffResultFail>(actual, actual);
    } else if (!readFile(master, masterText) || masterText == "UNREADABLE") {
      result = std::make_unique<MxDiffResultFailFileMissing>(master, actual, master);
    } else if (masterText == actualText) {
      result = std::make_unique<MxDiffResultPass>(master, actual);
    } else if (m_normalizes) {
      // The offset of the first differing character; when one text is a prefix of the other it is
      // the shorter length, e.g. "abc" against "abcd" gives 3.
      const auto position = static_cast<unsigned int>(
          std::mismatch(masterText.begin(), masterText.end(), actualText.begin(), actualText.end()).first -
          masterText.begin());
      result = std::make_unique<MxDiffResultFailDiffNormalized>(master, actual, copyText(masterText),
                                                                copyText(actualText), position);
    } else {
      result = std::make_unique<MxDiffResultFailDiff>(master, actual);
    }
    // Listeners hear each master's result before the next master is read, so a throw or process
    // end on a later master leaves earlier results already reported.
    for (MxDiffListener* listener : listeners) result->notifyListener(*listener);
  }
}
