#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "review/DiffExcerpt.h"
#include "review/PendingAccept.h"
#include "review/Review.h"

namespace mxcli {

/// What became of one master, or of one format of a test that the library
/// stopped with an error.
enum class ResultKind {
  Pass,
  ContentsDiffer,
  ContentsDifferNormalized,
  MissingMaster,
  MissingActual,
  NotEquivalent,    ///< failed without a more precise kind, for example invalid XML
  CouldNotCompare,  ///< the comparison could not run (a script that failed, a file that could not be read)
  Error,            ///< the library raised an error; the format's remaining masters were skipped
  NewOutput,        ///< an output that no master checks; `master` is where its master would lie
  NoMasters,  ///< a test of which no selected format found a master; a result of the test, not of a format
  NotRun      ///< a format of a test that was not verified; `reason` says why
};

/// The words that describe a kind on the console and in reports ("contents differ", ...).
const char* describe(ResultKind kind);
/// The kind's stable name in machine-readable reports ("pass", "fail-normalized", ...).
const char* nameOf(ResultKind kind);
/// The kind whose stable name is `name`, or none.
std::optional<ResultKind> resultKindNamed(std::string_view name);
/// Every kind, in the order reports list them.
const std::vector<ResultKind>& everyResultKind();
/// Whether a result of `kind` has to be looked at: anything but a pass, a
/// test without masters or a test that was not run.
bool needsReview(ResultKind kind);

/// Results counted by kind.
using KindCounts = std::map<ResultKind, std::size_t>;

/// One result as the command keeps it after the library destroyed its own,
/// from the listener that collects it to every report. Texts are the bytes
/// as they came (file names may hold any byte); each report escapes them
/// for its own medium.
struct ResultRecord {
  std::string format;  ///< name of the format whose engine gave the result
  ResultKind kind = ResultKind::Pass;
  std::string master;
  std::string actual;
  std::optional<DiffExcerpt> excerpt;  ///< contents differ after normalization only
  std::string reason;        ///< CouldNotCompare: why; ContentsDiffer: what differs, when the engine said
  std::string errorMessage;  ///< Error only
  std::string errorDetail;   ///< Error only: where it was raised, one line per place
  /// What the engine printed before giving this result (the framed parser
  /// messages of the XML engines), whole lines already shown as on the console.
  std::string parseMessages;
  /// What a review of the result shows beyond the above; often empty.
  Review review;
  /// For a result that --accept would take, in a run with an HTML report:
  /// what accepting it later from the report needs. None otherwise.
  std::optional<PendingAccept> pending;
  /// How long the comparison took: from the start of its format, or from the
  /// format's previous result, to this result.
  double seconds = 0;

  bool isPassed() const { return kind == ResultKind::Pass; }
  bool needsReview() const { return mxcli::needsReview(kind); }
  /// Why it failed, as the reports give it: the error's message or the reason.
  const std::string& why() const { return kind == ResultKind::Error ? errorMessage : reason; }
  /// Whether the result is an error rather than a verdict on the contents.
  bool isError() const { return kind == ResultKind::CouldNotCompare || kind == ResultKind::Error; }

  /// Equal in everything the results document keeps: not the console's excerpt, parser messages and time.
  bool operator==(const ResultRecord& other) const;
};

/// Everything one test file gave, in the order the library delivered it.
struct TestOutcome {
  std::string test;
  std::vector<ResultRecord> results;
  /// When its verification started; none when it never did.
  std::optional<std::chrono::system_clock::time_point> started{};
  /// The test's place in the whole suite, from 0, also when the run is one shard of it.
  std::size_t testIndex = 0;

  /// True when no selected format found a master of the test (outputs that no master checks aside).
  bool hasNoMasters() const;
  bool operator==(const TestOutcome& other) const;
};

}  // namespace mxcli
