/*
 * Turns an Outcome into one report line and gives each kind its label and its words, both taken
 * from one table. It also defines the VerifyError exception, which carries the path it concerns.
 */
#include <algorithm>
#include <iterator>
#include <utility>

#include "mxdiff/verify.h"

namespace mxdiff {
namespace {

struct KindWords {
  Outcome::Kind kind;
  const char* label;  ///< what the line starts with
  const char* words;  ///< what the line says of the kind
};

// Several kinds share the label FAIL; their words tell them apart.
constexpr KindWords kKindWords[] = {
    {Outcome::Kind::Pass, "PASS", "passed"},
    {Outcome::Kind::Differs, "FAIL", "contents differ"},
    {Outcome::Kind::DiffersAfterNormalization, "FAIL", "contents differ after normalization"},
    {Outcome::Kind::MissingMaster, "FAIL", "missing master"},
    {Outcome::Kind::MissingActual, "FAIL", "missing actual"},
    {Outcome::Kind::Error, "ERROR", "could not compare"},
    {Outcome::Kind::NewOutput, "NEW", "no master"},
    {Outcome::Kind::NoMasters, "WARN", "no masters"},
};

// The kind must have a row in kKindWords, because the row that is found is dereferenced without a
// check.
const KindWords& wordsOf(Outcome::Kind kind) {
  return *std::find_if(std::begin(kKindWords), std::end(kKindWords),
                       [kind](const KindWords& words) { return words.kind == kind; });
}

}  // namespace

const char* describe(Outcome::Kind kind) { return wordsOf(kind).words; }

// Example: a Differs outcome of format xml, with master m.xml, actual a.xml and reason "contents
// differ", gives "FAIL  xml  m.xml vs a.xml: contents differ".
std::string describe(const Outcome& outcome) {
  const KindWords& words = wordsOf(outcome.kind);
  std::string line = std::string(words.label) + "  ";
  switch (outcome.kind) {
    // NoMasters names only the test path, which is kept in master, and no format.
    case Outcome::Kind::NoMasters:
      return line + outcome.master + ": " + words.words;
    case Outcome::Kind::NewOutput:
      line += outcome.format + "  " + outcome.actual + ": " + words.words;
      break;
    default:
      line += outcome.format + "  " + outcome.master + " vs " + outcome.actual;
      // A pass line ends at the pair and carries no reason.
      if (outcome.kind == Outcome::Kind::Pass) return line;
      line += std::string(": ") + words.words;
      break;
  }
  // The reason is added only when it says more than the kind's words. OutcomeCollector fills an
  // empty reason with those words, and this check stops them from appearing twice.
  if (!outcome.reason.empty() && outcome.reason != words.words) line += ": " + outcome.reason;
  return line;
}

VerifyError::VerifyError(const std::string& message, std::string path)
    : std::runtime_error(message), m_path(std::move(path)) {}

VerifyError::~VerifyError() = default;

}  // namespace mxdiff
