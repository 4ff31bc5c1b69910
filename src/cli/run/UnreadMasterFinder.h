#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "cli/config/EngineSettings.h"
#include "cli/config/FormatCatalogue.h"
#include "cli/run/SuiteRun.h"
#include "mxdiff/platform/MxDirectoryCache.h"
#include "review/UnreadMasters.h"

namespace mxcli {

/// Finds what lies in the masters folders of a run's tests that the run did
/// not compare. Which file a format reads comes from the engines themselves:
/// the engine of every format of the catalogue says where it looks for the
/// masters of a test (its folder and name pattern), whether the run verifies
/// that format or not. A file that some format reads for some test is that
/// test's master; when several tests' patterns match it, it belongs to the
/// test with the longest report name ("RSummary.html" to RSummary, although
/// R's pattern R*.html matches it too). The tests that may own a file are
/// those of the suite and the test files beside them, so that the masters of
/// a test the command line left out are nobody's concern. Each file is
/// reported by exactly one shard: a master by the shard of its test, another
/// file by the shard of the first test of the suite that looks in its folder.
class UnreadMasterFinder {
 public:
  /// What the run verifies.
  struct RunFormats {
    std::vector<std::string> names;   ///< the formats whose engines the run built
    SuiteRun::TestSelection perTest;  ///< which of them each test uses; which masters it ignores
    bool namedOnCommandLine = false;  ///< -f named the formats
  };

  /// Asks the engines of `run` (not owned; it must outlive the finder) and
  /// builds, from `settings`, the engine of every other format of
  /// `catalogue`; errors of the engine constructors pass out.
  UnreadMasterFinder(const FormatCatalogue& catalogue, const SuiteRun& run, EngineSettings settings);
  UnreadMasterFinder(const UnreadMasterFinder&) = delete;
  UnreadMasterFinder& operator=(const UnreadMasterFinder&) = delete;

  /// `suite`: every test of the run before sharding, in order; `shard`: the
  /// tests this run verifies; `testGlob`: the names of test files (--tests).
  UnreadMasters find(const std::vector<std::string>& suite, const std::vector<std::string>& shard,
                     const std::string& testGlob, const RunFormats& run);

 private:
  /// Where the engine of one format looks for the masters of one test.
  struct Place {
    std::string folder;
    std::string pathPrefix;
    std::string namePattern;
  };
  struct Reader {
    const std::string* test;
    std::size_t format;  // index into m_formatNames
  };

  /// Learns the tests that may own a file: those of the suite, and the test files beside the shard's.
  void findOwners(const std::vector<std::string>& suite, const std::vector<std::string>& shard,
                  const std::string& testGlob);
  /// The place of every format's masters of `test`, in format order.
  const std::vector<Place>& placesOf(const std::string& test);
  /// The tests whose formats read the file `name` of `folder`, with those formats.
  std::vector<Reader> readersOf(const std::string& folder, const std::string& name);
  /// The test that owns a file among those whose formats read it: the one with the longest report name.
  static const std::string& ownerOf(const std::vector<Reader>& readers);
  /// The formats in which `owner` reads a file, each once, in the order of `readers`.
  std::vector<std::string> formatsOf(const std::string& owner, const std::vector<Reader>& readers) const;

  EngineSettings m_settings;                       // first: the engines may point into it
  std::vector<BuiltEngine> m_builtEngines;         // of the formats the run does not verify
  std::vector<const MxDiffFileEngine*> m_engines;  // of every format of the catalogue that has one
  std::vector<std::string> m_formatNames;          // of m_engines
  MxDirectoryCache m_directories;
  std::unordered_map<std::string, std::vector<Place>> m_places;
  std::unordered_map<std::string, std::vector<std::string>> m_testsByReportName;
};

}  // namespace mxcli
