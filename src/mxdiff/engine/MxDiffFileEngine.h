#pragma once

#include <iosfwd>
#include <list>
#include <memory>
#include <string>

#include "mxdiff/engine/MxDiffEngine.h"
#include "mxdiff/engine/MxDiffReportLayout.h"

class MxDiffResult;
class MxDirectoryCache;

/// Base of every engine: finds the masters of a report, pairs each with the
/// actual output of the same file name, has the engine compare each pair, and
/// delivers each result to every listener before destroying it.
///
/// Layout, for test name "dir/Report.ext", output folder type T, suffix S and
/// optional sub-folder B:
///   masters: dir/Masters[/B]/<engine's glob, usually Report*.<ext>>
///   actuals: <output root>TS[/B]/<master's file name>
/// The output root is "../webcontent/bi/" (relative to the working folder)
/// unless setOutputRoot says otherwise.
///
/// Every entry of the masters folder that the glob matches gives a result: a
/// master that is not a regular file (a folder, a FIFO, a device, a dangling
/// or looping link) gives an MxDiffResultFailError. A masters folder that
/// exists but cannot be listed gives one MxDiffResultFailError whose master and
/// actual names are the glob in the masters folder and in the output folder.
class MXDIFF_API MxDiffFileEngine : public MxDiffEngine {
 public:
  /// `subFolder` (may be null; null and empty mean none) is copied.
  explicit MxDiffFileEngine(const char* subFolder);
  ~MxDiffFileEngine() override;

  void verifyOutput(const MxDiffListenerSet& listeners, const char* testName, MxTestInfo* testInfo) override;

  /// Lists the masters folders through `cache` (not owned; it must outlive
  /// the verifications), so that a folder shared by many reports is read once
  /// for all of them, and masters added after that are not seen. Null, the
  /// default: each verification reads its folder anew.
  void setDirectoryCache(MxDirectoryCache* cache);
  /// Where this engine looks for the masters of `testName` and their outputs.
  MxDiffReportLayout getReportLayout(const std::string& testName) const;

  /// The output folder type name, for example "v5DebugNAO".
  virtual std::string getOutputDirectoryTypeName() const = 0;

  /// Compares one master with its actual output, which is `actualStream` when
  /// that is not null (the output held in memory) and the file `actualFile`
  /// otherwise. Never returns null.
  virtual std::unique_ptr<MxDiffResult> performDiff(const std::string& masterFile,
                                                    const std::string& actualFile,
                                                    std::stringstream* actualStream) = 0;

  /// Appended to the output folder name without separator; empty at first.
  void setMasterAndOutputFoldersSuffix(std::string suffix);

  /// The folder below which the output folders lie, so that a caller need not
  /// change the working folder: "/srv/qa/webcontent/bi" gives actual outputs in
  /// "/srv/qa/webcontent/bi/v5DebugHTML/...". A separator is added when
  /// `root` does not end in one; an empty root restores the default.
  void setOutputRoot(std::string root);
  /// "../webcontent/bi/" unless setOutputRoot changed it; always ends in "/".
  const std::string& getOutputRoot() const { return m_outputRoot; }

  /// When true, an error raised while one pair is compared (a user rule that
  /// fails, a limit of the regular-expression library) becomes an
  /// MxDiffResultFailError of that pair, whose reason is the error's message,
  /// and the engine goes on with its other masters. False, the default: the
  /// error ends the verification and reaches the caller.
  void setComparisonErrorsAsResults(bool asResults) { m_comparisonErrorsAsResults = asResults; }

  /// Delivers one result to one listener; the listener must not be null.
  class MXDIFF_API Notifier {
   public:
    explicit Notifier(const MxDiffResult& result);
    void operator()(MxDiffListener* listener) const;

   private:
    const MxDiffResult& m_result;
  };

 protected:
  /// The glob of the masters of `testName`; engines build it from
  /// getMasterFileDirectory and getReportName. The body given here uses the
  /// pattern "*.pdf".
  virtual std::string getMasterFileGlobExpression(const std::string& testName) const = 0;
  /// Appends the paths matching `pattern` to `files`, in the order masters are
  /// compared; by default the regular files, listed through the directory cache.
  virtual void globFiles(const char* pattern, std::list<std::string>& files) const;
  /// True when `path` is a regular file its owner may read.
  virtual bool doesFileExist(const std::string& path) const;

  const std::string& getMasterAndOutputFoldersSuffix() const;
  /// The sub-folder given at construction; empty when there is none.
  const std::string& getSubFolder() const;
  std::string getOutputDirectory() const;
  std::string getMasterFileDirectory(const std::string& testName) const;
  /// The file name of `testName` without its extension.
  std::string getReportName(const std::string& testName) const;
  /// The output folder joined with the file name of `masterPath`.
  std::string getActualFile(const std::string& masterPath) const;

  /// Compares one master with its actual output and delivers the result. An
  /// actual output that does not exist gives a file-missing result; one that
  /// exists but is not a regular file or cannot be looked at, an error result.
  void compareMaster(const std::string& masterFile, const MxDiffListenerSet& listeners, MxTestInfo* testInfo);
  /// Delivers `result` to every listener in set order.
  void notifyListeners(const MxDiffListenerSet& listeners, const MxDiffResult& result) const;

  /// Byte identity, the whole comparison of engines whose outputs must not
  /// change at all: compares the master file with the actual output
  /// (`actualStream`, read from its start, when not null; else the file
  /// `actualFile`), a chunk at a time. A pass when both hold the same bytes,
  /// contents differ when they do not; a master or actual file that does not
  /// exist gives a file-missing result naming it (the master is looked at
  /// first), one that cannot be read an error result saying why. Never null.
  static std::unique_ptr<MxDiffResult> areFilesIdentical(const std::string& masterFile,
                                                         const std::string& actualFile,
                                                         std::iostream* actualStream);

 private:
  /// performDiff, with its errors turned into results when the engine is set so.
  std::unique_ptr<MxDiffResult> compareExisting(const std::string& masterFile, const std::string& actualFile,
                                                std::stringstream* stream);

  std::string m_subFolder;
  std::string m_masterAndOutputFoldersSuffix;
  std::string m_outputRoot;
  bool m_comparisonErrorsAsResults = false;
  // Set for the run by setDirectoryCache, or for one verification by verifyOutput.
  MxDirectoryCache* m_directoryCache = nullptr;
};
