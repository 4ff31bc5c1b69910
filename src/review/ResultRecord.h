#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "review/DiffExcerpt.h"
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
  NewOutput         ///< an output that no master checks; `master` is where its master would lie
};

/// The words that describe a kind on the console and in reports ("contents differ", ...).
const char* describe(ResultKind kind);
/// The kind's stable name in machine-readable reports ("pass", "fail-normalized", ...).
const char* nameOf(ResultKind kind);
/// Every kind, in the order reports list them.
const std::vector<ResultKind>& everyResultKind();

/// The names that reports listing every result give to a test without masters
/// and to a format of a test that the run stopped before.
inline constexpr const char* kNoMastersName = "no-masters";
inline constexpr const char* kNotRunName = "not-run";
/// Every name a result has in machine-readable reports, in the order they
/// list them: each kind's, then kNoMastersName and kNotRunName.
const std::vector<std::string>& everyKindName();
/// The kind that `name` names; none for kNoMastersName, kNotRunName and an unknown name.
std::optional<ResultKind> resultKindNamed(const std::string& name);
/// The words that describe the result named `name` ("contents differ", "no
/// masters", "not verified"); `name` itself when it names none.
std::string describeKindNamed(const std::string& name);

/// One result as the command keeps it after the library destroyed its own.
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
  /// How long the comparison took: from the start of its format, or from the
  /// format's previous result, to this result.
  double seconds = 0;

  bool isPassed() const { return kind == ResultKind::Pass; }
  /// Whether the result is an error rather than a verdict on the contents.
  bool isError() const { return kind == ResultKind::CouldNotCompare || kind == ResultKind::Error; }
};

/// Everything one test file gave, in the order the library delivered it.
struct TestOutcome {
  std::string test;
  std::vector<ResultRecord> results;
  /// When its verification started; none when it never did.
  std::optional<std::chrono::system_clock::time_point> started{};

  /// True when no selected format found a master of the test (outputs that no master checks aside).
  bool hasNoMasters() const;
};

}  // namespace mxcli
