/*
 * Turns a report's test name into a masters glob and an output folder, lists the masters folder
 * once per verification through a directory cache, and walks the names the folder listing matches,
 * so that entries the glob left out are still examined. Each master is paired with the output of
 * the same file name, taken from memory when the test info holds it, else from disk. compareMaster
 * sorts the output into readable, missing or unreadable, calls the subclass's performDiff only for
 * a readable one, and passes the result to every listener. Failing outputs held in memory are
 * written to disk. areFilesIdentical gives subclasses a byte comparison.
 */
#include "mxdiff/engine/MxDiffFileEngine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "mxdiff/engine/MxDiffInputFileCheck.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFileReplacement.h"
#include "mxdiff/platform/KELFmDir.h"
#include "mxdiff/platform/MxByteIdentity.h"
#include "mxdiff/platform/MxDirectoryCache.h"
#include "mxdiff/platform/MxEncodedFileWriter.h"
#include "mxdiff/platform/MxGlob.h"
#include "mxdiff/platform/MxHelper.h"
#include "mxdiff/platform/MxInputFile.h"
#include "mxdiff/platform/MxTestInfo.h"

namespace {

// Ends in '/' so that the output type name can be appended directly; setOutputRoot keeps the same
// form for other roots.
constexpr const char* kDefaultOutputRoot = "../webcontent/bi/";
// The folder beside the test that holds its masters; getMasterFileDirectory joins it to the test's
// folder.
constexpr const char* kMastersFolder = "Masters";

// A failing output held in memory is written where it would have been on disk,
// so that it can be inspected; its folder may not exist yet. Whatever lies at
// that path is replaced, never written through.
void saveInMemoryOutput(const std::string& actualFile, std::stringstream& stream, bool isBinary) {
  std::string directory;
  KELFmDir::splitPath(actualFile, &directory, nullptr);
  // An empty folder part means the file lies in the working folder, so there is nothing to create.
  if (!directory.empty()) KELFmDir::createRecursiveDir(directory.c_str());
  const std::string content = stream.str();
  // Text content is written through the encoded writer as UTF-8; binary content takes the other
  // branch with the same bytes taken from str().
  if (!isBinary) {
    MxEncodedFileWriter::write(actualFile.c_str(), "utf-8", content.data(), content.size());
    return;
  }
  stream.seekg(0);
  KELFileReplacement::writeOrRaise(actualFile, content.data(), content.size());
}

// Points `slot` at `cache` while the object lives, unless it points at a cache already.
class DirectoryCacheForCall {
 public:
  // m_set records whether this guard filled the slot, so that the destructor clears only a slot it
  // filled and a cache set by setDirectoryCache stays in place.
  DirectoryCacheForCall(MxDirectoryCache*& slot, MxDirectoryCache& cache) : m_slot(slot), m_set(!slot) {
    if (m_set) m_slot = &cache;
  }
  // Runs on every exit from verifyOutput, exceptions included, so the slot does not go on pointing
  // at the stack cache after it is gone.
  ~DirectoryCacheForCall() {
    if (m_set) m_slot = nullptr;
  }
  // A copy's destructor could clear the slot while the original still relies on it.
  DirectoryCacheForCall(const DirectoryCacheForCall&) = delete;
  DirectoryCacheForCall& operator=(const DirectoryCacheForCall&) = delete;

 private:
  // A reference to the engine's own member, so that assigning it changes the engine.
  MxDirectoryCache*& m_slot;
  bool m_set;
};

// `what` names the kind of entry, for example "dangling link", and becomes part of the reason.
std::unique_ptr<MxDiffResult> notRegularFile(const std::string& master, const std::string& actual,
                                             const std::string& what) {
  return std::make_unique<MxDiffResultFailError>(master, actual,
                                                 "master is not a regular file (" + what + ")");
}

// The result of a glob match that is no master to compare: null for a regular
// file (the glob left it out on purpose), a missing master for one that is gone
// since its folder was listed, and an error for anything else.
std::unique_ptr<MxDiffResult> resultForUnlistedMatch(const std::string& master, const std::string& actual) {
  // stat follows links, so a link to a regular file counts as a regular file here.
  struct stat target {};
  if (stat(master.c_str(), &target) == 0) {
    if (S_ISREG(target.st_mode)) return nullptr;
    return notRegularFile(master, actual, MxInputFile::describeKind(target.st_mode));
  }
  // errno is saved at once because the lstat below may overwrite it.
  const int error = errno;
  // Reported without lstat, since the link chain itself is what failed.
  if (error == ELOOP) return notRegularFile(master, actual, "link loop");
  struct stat entry {};
  // lstat does not follow the last link: lstat succeeding while stat failed with ENOENT or ENOTDIR
  // means the link points nowhere.
  const bool isLink = lstat(master.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
  if (isLink && (error == ENOENT || error == ENOTDIR)) return notRegularFile(master, actual, "dangling link");
  // Both calls failing with ENOENT means the entry went away after the folder was listed; the
  // master path is named as the missing file.
  if (error == ENOENT) return std::make_unique<MxDiffResultFailFileMissing>(master, actual, master);
  // Any other errno, such as a permission error on the path, is reported with its system message.
  return std::make_unique<MxDiffResultFailError>(
      master, actual, std::string("cannot examine the master: ") + std::strerror(error));
}

}  // namespace

// A null sub-folder is stored as empty, which the folder getters treat as no sub-folder.
MxDiffFileEngine::MxDiffFileEngine(const char* subFolder)
    : m_subFolder(subFolder ? subFolder : ""), m_outputRoot(kDefaultOutputRoot) {}

MxDiffFileEngine::~MxDiffFileEngine() = default;

void MxDiffFileEngine::verifyOutput(const MxDiffListenerSet& listeners, const char* testName,
                                    MxTestInfo* testInfo) {
  // testName must not be null; it is converted to std::string on the next line.
  KEL_ASSERT(testName);
  const std::string glob = getMasterFileGlobExpression(testName);
  // Without a cache for the run, the folder is still read once per verification.
  MxDirectoryCache cacheForCall(MxDirectoryCache::FEW_LOOKUPS);
  // From here on m_directoryCache is not null: either the run's cache or cacheForCall, which is
  // removed again when verifyOutput returns.
  const DirectoryCacheForCall useCache(m_directoryCache, cacheForCall);
  // For "dir/Masters/Report*.pdf" this gives folder "dir/Masters", name pattern "Report*.pdf" and
  // the prefix that turns a name back into a path.
  const MxGlob::Parts parts = MxGlob::split(glob);
  const MxDirectoryListing& listing = m_directoryCache->getListing(parts.folder);
  if (listing.isUnreadable()) {
    // Its masters are unknown, not absent.
    notifyListeners(listeners, MxDiffResultFailError(glob, getActualFile(glob), listing.getErrorMessage()));
    return;
  }
  std::list<std::string> masters;
  // Lists through the same cache, so masters and listing come from one reading of the folder.
  globFiles(glob.c_str(), masters);
  // The masters are compared in glob order; every other match is accounted for among them, in name order.
  auto master = masters.begin();
  // One forward cursor over the masters is enough while both sequences share name order. Example:
  // listing A.pdf, B.pdf (a folder), C.pdf and masters A, C: A is compared, B differs from the
  // cursor's C and gets an error result, then C is compared.
  for (const std::string& name : listing.getMatchingNames(parts.namePattern)) {
    const std::string path = parts.pathPrefix + name;
    if (master != masters.end() && *master == path) {
      // The cursor moves only when the listed name is the master it points at.
      compareMaster(*master++, listeners, testInfo);
    } else if (const std::unique_ptr<MxDiffResult> result =
                   resultForUnlistedMatch(path, getActualFile(path))) {
      notifyListeners(listeners, *result);
    }
  }
  // Masters the cursor never reached are compared here, so none is skipped when an overriding
  // globFiles returns paths outside the listing or out of its order.
  for (; master != masters.end(); ++master) compareMaster(*master, listeners, testInfo);
}

// Replaces any earlier cache; verifyOutput then uses this one instead of a cache of its own.
void MxDiffFileEngine::setDirectoryCache(MxDirectoryCache* cache) { m_directoryCache = cache; }

MxDiffReportLayout MxDiffFileEngine::getReportLayout(const std::string& testName) const {
  return {getMasterFileGlobExpression(testName), getOutputDirectory()};
}

// For test "dir/Report.rpt" with no sub-folder: "dir/Masters/Report*.pdf".
std::string MxDiffFileEngine::getMasterFileGlobExpression(const std::string& testName) const {
  return getMasterFileDirectory(testName) + "/" + getReportName(testName) + "*.pdf";
}

void MxDiffFileEngine::setMasterAndOutputFoldersSuffix(std::string suffix) {
  m_masterAndOutputFoldersSuffix = std::move(suffix);
}

void MxDiffFileEngine::setOutputRoot(std::string root) {
  // An empty root falls back to the default, so back() is reached only on a non-empty string;
  // "out" becomes "out/".
  if (root.empty()) root = kDefaultOutputRoot;
  if (root.back() != '/') root += '/';
  m_outputRoot = std::move(root);
}

MxDiffFileEngine::Notifier::Notifier(const MxDiffResult& result) : m_result(result) {}

// Goes through the result's virtual notifyListener, so the listener overload for the result's own
// class is the one called.
void MxDiffFileEngine::Notifier::operator()(MxDiffListener* listener) const {
  KEL_ASSERT(listener);
  m_result.notifyListener(*listener);
}

void MxDiffFileEngine::globFiles(const char* pattern, std::list<std::string>& files) const {
  // Without a pattern or a cache, MxGlob globs the pattern on its own; otherwise the folder
  // listing comes from the cache.
  if (!pattern || !m_directoryCache) {
    MxGlob::globFiles(pattern, files);
    return;
  }
  const MxGlob::Parts parts = MxGlob::split(pattern);
  MxGlob::globFiles(parts, m_directoryCache->getListing(parts.folder), files);
}

bool MxDiffFileEngine::doesFileExist(const std::string& path) const {
  return KELFmDir::exists(path, KELFmDir::kRegularFile | KELFmDir::kOwnerRead) != 0;
}

const std::string& MxDiffFileEngine::getMasterAndOutputFoldersSuffix() const {
  return m_masterAndOutputFoldersSuffix;
}

const std::string& MxDiffFileEngine::getSubFolder() const { return m_subFolder; }

// Root "../webcontent/bi/", type "v5DebugCSV", suffix "_x" and sub-folder "B" give
// "../webcontent/bi/v5DebugCSV_x/B".
std::string MxDiffFileEngine::getOutputDirectory() const {
  std::string directory = m_outputRoot + getOutputDirectoryTypeName() + m_masterAndOutputFoldersSuffix;
  if (!m_subFolder.empty()) directory += "/" + m_subFolder;
  return directory;
}

// "dir/Report.rpt" with sub-folder "B" gives "dir/Masters/B".
std::string MxDiffFileEngine::getMasterFileDirectory(const std::string& testName) const {
  std::string directory;
  KELFmDir::splitPath(testName, &directory, nullptr);
  KELFmDir::joinPath(directory, kMastersFolder);
  if (!m_subFolder.empty()) KELFmDir::joinPath(directory, m_subFolder);
  return directory;
}

std::string MxDiffFileEngine::getReportName(const std::string& testName) const {
  return MxHelper::fileStem(testName);
}

// Only the master's file name is kept: "dir/Masters/Report1.pdf" maps to "<output
// folder>/Report1.pdf".
std::string MxDiffFileEngine::getActualFile(const std::string& masterPath) const {
  std::string file;
  KELFmDir::splitPath(masterPath, nullptr, &file);
  return getOutputDirectory() + "/" + file;
}

void MxDiffFileEngine::compareMaster(const std::string& masterFile, const MxDiffListenerSet& listeners,
                                     MxTestInfo* testInfo) {
  const std::string actualFile = getActualFile(masterFile);
  // The test info decides this per file; without test info every output is read from disk.
  const bool bOutputInMemory = testInfo && testInfo->isOutputInMemory(actualFile.c_str());
  // An output held in memory is looked for only there, never on disk.
  std::stringstream* stream = nullptr;
  bool isBinary = false;
  MxInputFile::State output = MxInputFile::MISSING;
  std::string problem;
  if (bOutputInMemory) {
    // The test info also sets isBinary, which later decides how a failing output is saved; a null
    // stream leaves the output MISSING.
    stream = testInfo->getOutputStream(actualFile.c_str(), isBinary);
    if (stream) output = MxInputFile::READABLE;
  } else {
    // problem is used below as the error's reason when the state is neither READABLE nor MISSING.
    output = MxInputFile::examine(actualFile, problem);
  }
  const bool outputExists = output == MxInputFile::READABLE;

  // Only an output that does not exist is missing; one that exists but cannot
  // be read was not compared, which is an error.
  std::unique_ptr<MxDiffResult> result;
  if (outputExists) {
    result = compareExisting(masterFile, actualFile, stream);
  } else if (output == MxInputFile::MISSING) {
    result = std::make_unique<MxDiffResultFailFileMissing>(masterFile, actualFile, actualFile);
  } else {
    result = std::make_unique<MxDiffResultFailError>(masterFile, actualFile, problem);
  }
  // performDiff must never return null, and compareExisting passes its result on unchanged.
  KEL_ASSERT(result);
  // Passing outputs held in memory are not written out; only a failing one is saved to disk.
  if (outputExists && stream && !result->isPassed()) saveInMemoryOutput(actualFile, *stream, isBinary);
  notifyListeners(listeners, *result);
}

std::unique_ptr<MxDiffResult> MxDiffFileEngine::compareExisting(const std::string& masterFile,
                                                                const std::string& actualFile,
                                                                std::stringstream* stream) {
  // With the option off, any exception leaves verifyOutput, and the remaining masters of the
  // report are not compared.
  if (!m_comparisonErrorsAsResults) return performDiff(masterFile, actualFile, stream);
  try {
    return performDiff(masterFile, actualFile, stream);
  } catch (const std::bad_alloc&) {
    // Out of memory is rethrown even with the option on, so it ends the verification just as it
    // does with the option off.
    throw;
  } catch (const std::exception& error) {
    // Other std::exception types become this pair's error result carrying what(); exceptions not
    // derived from std::exception still propagate.
    return std::make_unique<MxDiffResultFailError>(masterFile, actualFile, error.what());
  }
}

void MxDiffFileEngine::notifyListeners(const MxDiffListenerSet& listeners, const MxDiffResult& result) const {
  // The set orders pointers by address, so listeners are called in ascending address order, once
  // each.
  std::for_each(listeners.begin(), listeners.end(), Notifier(result));
}

std::unique_ptr<MxDiffResult> MxDiffFileEngine::areFilesIdentical(const std::string& masterFile,
                                                                  const std::string& actualFile,
                                                                  std::iostream* actualStream) {
  // The master is opened and checked first, so a master that is missing or unreadable is reported
  // before the actual output is examined.
  MxInputFile master(masterFile);
  if (std::unique_ptr<MxDiffResult> unread =
          MxDiffInputFileCheck::resultFor(masterFile, actualFile, master)) {
    return unread;
  }
  MxByteIdentity::Outcome outcome = MxByteIdentity::DIFFERENT;
  // A stream is not checked for existence beforehand: only ACTUAL_UNREAD from the comparison turns
  // it into a missing file.
  if (actualStream) {
    outcome = MxByteIdentity::compare(master, *actualStream);
    if (outcome == MxByteIdentity::ACTUAL_UNREAD) {
      return std::make_unique<MxDiffResultFailFileMissing>(masterFile, actualFile, actualFile);
    }
  } else {
    MxInputFile actual(actualFile);
    if (std::unique_ptr<MxDiffResult> unread =
            MxDiffInputFileCheck::resultFor(masterFile, actualFile, actual)) {
      return unread;
    }
    outcome = MxByteIdentity::compare(master, actual);
    // A file that opened but then failed while being read is judged again by its state, which
    // gives a file-missing or error result.
    if (outcome == MxByteIdentity::ACTUAL_UNREAD)
      return MxDiffInputFileCheck::resultFor(masterFile, actualFile, actual);
  }
  switch (outcome) {
    case MxByteIdentity::IDENTICAL:
      return std::make_unique<MxDiffResultPass>(masterFile, actualFile);
    // A master that failed while being read is judged by its own state in the same way.
    case MxByteIdentity::MASTER_UNREAD:
      return MxDiffInputFileCheck::resultFor(masterFile, actualFile, master);
    case MxByteIdentity::DIFFERENT:
    // ACTUAL_UNREAD has already returned in both branches above; it is listed only so that the
    // switch covers every outcome.
    case MxByteIdentity::ACTUAL_UNREAD:
      break;
  }
  // Different bytes give a plain difference result with no reason.
  return std::make_unique<MxDiffResultFailDiff>(masterFile, actualFile);
}
