#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "review/ResultRecord.h"
#include "review/RunVerdict.h"
#include "review/TestShard.h"
#include "review/UnreadMasters.h"

namespace mxcli {

/// What the JSON report says of a run as a whole, known when it starts.
struct RunDescription {
  std::vector<std::string> commandLine;  ///< "mxdiff" and the arguments as given
  std::vector<std::string> suiteRoots;   ///< the test files and folders as given
  TestShard shard;                       ///< 1/1 when the run holds the whole suite
  std::vector<std::string> formats;      ///< the selected formats, in table order
  std::string startedIn;                 ///< absolute folder the command was started in
  std::string folder;                    ///< absolute folder that result paths are relative to
  /// The command that accepts failures of this run, without the masters to accept.
  std::vector<std::string> acceptCommand;
};

/// Every result of a run as one JSON document (--json), for programs that
/// review a run: a "run" object (command line, suite roots, start time,
/// duration, shard, counts by kind and by format) and a "results" array with
/// one object per result, in the order the console prints them, with what a
/// review of each shows (diff, first difference, rules). A test
/// without masters and each format of a test that was not verified are
/// results of their own kinds. The masters that no selected format reads are
/// a list of their own in "run", with the count of the masters of formats -f
/// left out and of the other files in the masters folders. Every string goes through jsonSafeText, so
/// that any bytes give valid UTF-8. The README documents each field and kind.
class JsonReport {
 public:
  /// The run starts now: its start time and duration are taken from here.
  explicit JsonReport(RunDescription run);

  void add(const TestOutcome& outcome);
  /// Adds `test`, not verified: one "not-run" result per format, with `why` as its reason.
  void addNotVerified(const std::string& test, const std::vector<std::string>& formats,
                      const std::string& why);
  /// Adds what the masters folders of the tests added hold that the run did not compare.
  void addUnread(const UnreadMasters& unread);
  /// The whole document, with the duration up to now.
  std::string document() const;

 private:
  struct Entry {
    std::string test;
    std::optional<std::string> format;  // none for a test without masters
    const char* kind;
    std::string master;
    std::string actual;
    std::string reason;
    std::string detail;
    std::optional<std::size_t> position;
    std::size_t testIndex;
    Review review;
  };

  /// Index in the whole suite of the next test added.
  std::size_t nextTestIndex();

  RunDescription m_run;
  std::chrono::system_clock::time_point m_startTime;
  std::chrono::steady_clock::time_point m_start;
  std::vector<Entry> m_entries;
  RunVerdict m_verdict;  // its counts by kind and format; the document records no policy
  std::size_t m_testsAdded = 0;
  UnreadMasters m_unread;
};

}  // namespace mxcli
