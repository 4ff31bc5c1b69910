#include "mxdiff/engine/MxDiffFileEngine.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFileReplacement.h"
#include "mxdiff/platform/KELFmDir.h"
#include "mxdiff/platform/KELGuard.h"
#include "mxdiff/platform/MxGlob.h"
#include "mxdiff/platform/MxHelper.h"
#include "mxdiff/platform/MxTestInfo.h"

namespace {

constexpr const char* kOutputRoot = "../webcontent/bi/";
constexpr const char* kMastersFolder = "Masters";

// A failing output held in memory is written where it would have been on disk,
// so that it can be inspected; its folder may not exist yet. Whatever lies at
// that path is replaced, never written through.
void saveInMemoryOutput(const std::string& actualFile, std::stringstream& stream, bool isBinary) {
  std::string directory;
  KELFmDir::splitPath(actualFile, &directory, nullptr);
  if (!directory.empty()) KELFmDir::createRecursiveDir(directory.c_str());
  const std::string content = stream.str();
  if (!isBinary) {
    MxDiffLib::writeEncodedStringToFile(actualFile.c_str(), "utf-8", content.data(), content.size());
    return;
  }
  stream.seekg(0);
  const int error = KELFileReplacement::write(actualFile, content.data(), content.size());
  KEL_ASSERT_NAMED(error == 0, KELFileReplacement::describeFailure(actualFile, error));
}

bool sameBytes(const char* master, std::size_t masterSize, const char* actual, std::size_t actualSize) {
  return masterSize == actualSize && std::memcmp(master, actual, masterSize) == 0;
}

}  // namespace

MxDiffFileEngine::MxDiffFileEngine(const char* subFolder) : m_subFolder(subFolder ? subFolder : "") {}

MxDiffFileEngine::~MxDiffFileEngine() = default;

void MxDiffFileEngine::verifyOutput(const MxDiffListenerSet& listeners, const char* testName,
                                    MxTestInfo* testInfo) {
  KEL_ASSERT(testName);
  const std::string glob = getMasterFileGlobExpression(testName);
  std::list<std::string> masters;
  globFiles(glob.c_str(), masters);
  for (const std::string& master : masters) compareMaster(master, listeners, testInfo);
}

std::string MxDiffFileEngine::getMasterFileGlobExpression(const std::string& testName) const {
  return getMasterFileDirectory(testName) + "/" + getReportName(testName) + "*.pdf";
}

void MxDiffFileEngine::setMasterAndOutputFoldersSuffix(std::string suffix) {
  m_masterAndOutputFoldersSuffix = std::move(suffix);
}

MxDiffFileEngine::Notifier::Notifier(const MxDiffResult& result) : m_result(result) {}

void MxDiffFileEngine::Notifier::operator()(MxDiffListener* listener) const {
  KEL_ASSERT(listener);
  m_result.notifyListener(*listener);
}

void MxDiffFileEngine::globFiles(const char* pattern, std::list<std::string>& files) const {
  MxGlob::globFiles(pattern, files);
}

bool MxDiffFileEngine::doesFileExist(const std::string& path) const {
  return KELFmDir::exists(path, KELFmDir::kRegularFile | KELFmDir::kOwnerRead) != 0;
}

const std::string& MxDiffFileEngine::getMasterAndOutputFoldersSuffix() const {
  return m_masterAndOutputFoldersSuffix;
}

const std::string& MxDiffFileEngine::getSubFolder() const { return m_subFolder; }

std::string MxDiffFileEngine::getOutputDirectory() const {
  std::string directory = kOutputRoot + getOutputDirectoryTypeName() + m_masterAndOutputFoldersSuffix;
  if (!m_subFolder.empty()) directory += "/" + m_subFolder;
  return directory;
}

std::string MxDiffFileEngine::getMasterFileDirectory(const std::string& testName) const {
  std::string directory;
  KELFmDir::splitPath(testName, &directory, nullptr);
  KELFmDir::joinPath(directory, kMastersFolder);
  if (!m_subFolder.empty()) KELFmDir::joinPath(directory, m_subFolder);
  return directory;
}

std::string MxDiffFileEngine::getReportName(const std::string& testName) const {
  std::string file;
  KELFmDir::splitPath(testName, nullptr, &file);
  std::string base;
  std::string extension;
  MxHelper::fileBasename(file, base, extension);
  return base;
}

std::string MxDiffFileEngine::getActualFile(const std::string& masterPath) const {
  std::string file;
  KELFmDir::splitPath(masterPath, nullptr, &file);
  return getOutputDirectory() + "/" + file;
}

void MxDiffFileEngine::compareMaster(const std::string& masterFile, const MxDiffListenerSet& listeners,
                                     MxTestInfo* testInfo) {
  const std::string actualFile = getActualFile(masterFile);
  const bool bOutputInMemory = testInfo && testInfo->isOutputInMemory(actualFile.c_str());
  // An output held in memory is looked for only there, never on disk.
  std::stringstream* stream = nullptr;
  bool isBinary = false;
  const bool outputExists =
      bOutputInMemory ? (stream = testInfo->getOutputStream(actualFile.c_str(), isBinary)) != nullptr
                      : doesFileExist(actualFile);

  const std::unique_ptr<MxDiffResult> result =
      outputExists ? performDiff(masterFile, actualFile, stream)
                   : std::make_unique<MxDiffResultFailFileMissing>(masterFile, actualFile, actualFile);
  KEL_ASSERT(result);
  if (outputExists && stream && !result->isPassed()) saveInMemoryOutput(actualFile, *stream, isBinary);
  notifyListeners(listeners, *result);
}

void MxDiffFileEngine::notifyListeners(const MxDiffListenerSet& listeners, const MxDiffResult& result) const {
  std::for_each(listeners.begin(), listeners.end(), Notifier(result));
}

std::unique_ptr<MxDiffResult> MxDiffFileEngine::areFilesIdentical(const std::string& masterFile,
                                                                  const std::string& actualFile,
                                                                  std::iostream* actualStream) {
  std::unique_ptr<char[]> master;
  std::size_t masterSize = 0;
  if (!MxDiffLib::readFileIntoBuffer(masterFile.c_str(), master, masterSize)) {
    return std::make_unique<MxDiffResultFailFileMissing>(masterFile, actualFile, masterFile);
  }

  bool identical = false;
  if (!actualStream) {
    std::unique_ptr<char[]> actual;
    std::size_t actualSize = 0;
    if (!MxDiffLib::readFileIntoBuffer(actualFile.c_str(), actual, actualSize)) {
      return std::make_unique<MxDiffResultFailFileMissing>(masterFile, actualFile, actualFile);
    }
    identical = sameBytes(master.get(), masterSize, actual.get(), actualSize);
  } else {
    actualStream->seekg(0, std::ios::end);
    const std::streamoff end = actualStream->tellg();
    if (end < 0) return std::make_unique<MxDiffResultFailFileMissing>(masterFile, actualFile, actualFile);
    const std::size_t actualSize = static_cast<std::size_t>(end);
    actualStream->seekg(0, std::ios::beg);
    std::unique_ptr<char[]> actual = KEL_NEW_ARRAY(char, actualSize);
    actualStream->read(actual.get(), static_cast<std::streamsize>(actualSize));
    // Bytes the stream did not deliver are never compared: a short read differs.
    const bool complete = static_cast<std::size_t>(actualStream->gcount()) == actualSize;
    identical = complete && sameBytes(master.get(), masterSize, actual.get(), actualSize);
  }
  if (identical) return std::make_unique<MxDiffResultPass>(masterFile, actualFile);
  return std::make_unique<MxDiffResultFailDiff>(masterFile, actualFile);
}
