#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/config/FormatCatalogue.h"
#include "cli/run/NewOutputFinder.h"
#include "mxdiff/engine/MxDiffEngineRegistry.h"
#include "mxdiff/platform/MxDirectoryCache.h"
#include "review/ResultCollector.h"
#include "review/ResultRecord.h"

namespace mxcli {

/// The engines of one run, registered with their listeners, and the loop body
/// that verifies one test file with every selected format. Tests are
/// independent of each other: each call gives the whole outcome of its test.
/// A run lists each folder once, when it first needs it: files added to a
/// folder later in the run are not seen.
class SuiteRun {
 public:
  /// Builds the engine of every row from `settings` and registers it under the
  /// row's format, with the result collector as listener. Errors of the engine
  /// constructors pass out.
  /// `countRuleMatches`: see ResultCollector.
  SuiteRun(const std::vector<const FormatRow*>& formats, EngineSettings settings, std::size_t excerptWidth,
           bool countRuleMatches);
  SuiteRun(const SuiteRun&) = delete;
  SuiteRun& operator=(const SuiteRun&) = delete;

  /// Which formats of each test are verified and which masters are left out:
  /// a format that `checksFormat` refuses for a test gives no results for
  /// it, and results whose master `ignoresMaster` names are dropped. Either may be empty: all.
  struct TestSelection {
    std::function<bool(const std::string& test, const std::string& format)> checksFormat;
    std::function<bool(const std::string& test, const std::string& master)> ignoresMaster;
  };
  void selectPerTest(TestSelection selection) { m_selection = std::move(selection); }

  /// What a listener could not do since it was last asked, one line each.
  using ListenerFailures = std::function<std::vector<std::string>()>;

  /// Adds a further listener of every result; not owned, it must outlive the run.
  void addListener(MxDiffListener* listener);
  /// Adds a further listener whose failures (a file it could not write) count:
  /// `failures` is asked after each format, and each line it gives becomes an
  /// Error result of that format, after its other results.
  void addListener(MxDiffListener* listener, ListenerFailures failures);
  /// From now on, each format of a file engine gives a NewOutput record for
  /// each output of the test that no master checks, after its results.
  /// `suite` is every test of the run, before sharding (see NewOutputFinder).
  void reportNewOutputs(const std::vector<std::string>& suite);

  /// Verifies `test` with every format, in row order. An error the library
  /// raises ends that format for this test and is recorded as an Error result.
  TestOutcome verifyTest(const std::string& test);
  /// Verifies `test` with the format at `format` (0-based, in row order) only;
  /// the results are those verifyTest gives for that format.
  std::vector<ResultRecord> verifyWithFormat(const std::string& test, std::size_t format);

  /// The masters the format at `format` compares for `test`, named as its
  /// results name them: none when it does not check the test, is no file
  /// engine, or cannot list the masters folder (which its results report).
  /// Masters left out by the selection are not among them.
  std::vector<std::string> mastersOf(const std::string& test, std::size_t format);
  /// Whether the format at `format` compares a master of one of `tests`.
  bool hasMastersAmong(const std::vector<std::string>& tests, std::size_t format);
  /// The masters that accepting the outputs of `test` that no master of the
  /// format at `format` checks would create; none unless new outputs are reported.
  std::vector<std::string> newMastersOf(const std::string& test, std::size_t format);

  std::size_t formatCount() const { return m_formats.size(); }
  /// The name of the format at `format`, as users type it.
  const std::string& formatName(std::size_t format) const { return m_formats[format].row->name; }
  /// The engine of the format at `format` when it is a file engine; null otherwise.
  const MxDiffFileEngine* fileEngine(std::size_t format) const { return m_formats[format].built.fileEngine; }
  /// The engine of the format at `format` when it runs a comparison script; null otherwise.
  const MxDiffScriptFileEngine* scriptEngine(std::size_t format) const {
    return m_formats[format].built.scriptEngine;
  }

 private:
  struct Format {
    const FormatRow* row;
    BuiltEngine built;
  };

  bool checks(const std::string& test, const Format& format) const;

  EngineSettings m_settings;  // first: the engines may point into it
  ResultCollector m_collector;
  MxDiffListenerSet m_listeners;   // those added, who hear the run's own errors too
  MxDirectoryCache m_directories;  // before the engines, which list through it
  std::optional<NewOutputFinder> m_newOutputs;
  std::vector<Format> m_formats;
  MxDiffEngineRegistry m_registry;
  std::vector<ListenerFailures> m_listenerFailures;
  TestSelection m_selection;
};

}  // namespace mxcli
