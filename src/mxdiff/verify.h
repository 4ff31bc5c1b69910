#pragma once

// Verifying report outputs from a test driver in a few calls: a Verifier finds
// the masters of a test, compares each with its actual output (on disk or
// handed over in memory) and returns one Outcome per pair, whose reason says
// why it failed. This header needs nothing but the standard library.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class MxDiffListener;

namespace mxdiff {

/// A place in a file as stored, both counted from 1 (columns in characters).
struct Place {
  std::size_t line = 1;
  std::size_t column = 1;
};

/// Where master and actual output first differ as stored: the byte of each,
/// and its line and column. For texts compared after normalization, the
/// places in the files from which the first differing normalized byte came.
struct FirstDifference {
  std::size_t masterByte = 0;
  std::size_t actualByte = 0;
  Place master;
  Place actual;
};

/// What became of one master, or of a test.
struct Outcome {
  enum class Kind {
    Pass,
    Differs,                    ///< the contents differ
    DiffersAfterNormalization,  ///< the contents differ after both were normalized
    MissingMaster,
    MissingActual,
    Error,      ///< the comparison could not run or failed; nothing is known of the contents
    NewOutput,  ///< an output on disk that no master checks; `master` is where its master would lie
    NoMasters   ///< no selected format found a master of the test; a result of the test
  };

  Kind kind = Kind::Pass;
  std::string format;  ///< the format's name; empty for NoMasters
  std::string master;
  std::string actual;
  /// Why, in the words of the mxdiff command's FAIL and ERROR lines: the first
  /// difference at line:column of the stored files, the VMD figures beyond
  /// their tolerance, the first numbers that differ, a comparison script's
  /// reason, the error's message. Empty for a pass, never for anything else.
  std::string reason;
  /// Where the contents first differ, when known.
  std::optional<FirstDifference> firstDifference;

  bool passed() const { return kind == Kind::Pass; }
};

/// The kind as the command's lines say it: "passed", "contents differ", ...
[[gnu::visibility("default")]] const char* describe(Outcome::Kind kind);
/// One line: "PASS  html  MASTER vs ACTUAL", "FAIL  csv  MASTER vs ACTUAL:
/// contents differ: master line 3:7, actual line 3:7", "ERROR  ...", "NEW ...",
/// "WARN  TEST: no masters". Paths and reasons as they are, not escaped.
[[gnu::visibility("default")]] std::string describe(const Outcome& outcome);

/// A call that cannot be answered with outcomes: an unknown format, an
/// output held in memory that no master pairs with or that its format reads
/// from disk only, a rule that does not build. Nothing was compared.
class [[gnu::visibility("default")]] VerifyError : public std::runtime_error {
 public:
  VerifyError(const std::string& message, std::string path);
  ~VerifyError() override;
  VerifyError(const VerifyError&) = default;
  VerifyError& operator=(const VerifyError&) = default;
  /// The path, format or rule name the error is about.
  const std::string& path() const noexcept { return m_path; }

 private:
  std::string m_path;
};

/// A cleansing rule of the caller's own: every match of `pattern` (ICU
/// syntax) is replaced by `replacement` (ICU syntax; "$1" names group 1)
/// before texts are compared, after the format's own rules.
struct Rule {
  std::string name;
  std::string pattern;
  std::string replacement;
  /// The formats whose texts it cleanses (Verifier); ignored by compareTexts.
  std::vector<std::string> formats;
};

/// How far the figures of two VMD texts may differ and still be equal.
struct VmdTolerances {
  unsigned int virtualObjects = 20;
  unsigned int pageOuts = 2;
};

/// An output held in memory: its bytes, keyed by the path where it would lie.
using Outputs = std::map<std::string, std::string>;

/// Verifies the outputs of tests, one call per test. Everything is resolved
/// against the settings, never against the working folder, so that verifiers
/// with different folders may live in one process and be used on different
/// threads; their comparisons take turns, since the library's cleansing
/// rules are shared by the whole process. One verifier is used by one
/// thread at a time.
class [[gnu::visibility("default")]] Verifier {
 public:
  struct Settings {
    /// The folder test names are relative to; the working folder when empty.
    std::string runFolder;
    /// The folder holding the output folders (v5DebugHTML, ...);
    /// runFolder/../webcontent/bi when empty.
    std::string outputRoot;
    /// Checked when the verifier is built.
    std::vector<Rule> rules;
  };

  /// Raises VerifyError for a rule that names an unknown format or one that
  /// does not compare cleansed texts, whose pattern does not compile (the
  /// message gives ICU's words and the offset) or whose replacement names a
  /// capture group the pattern does not have.
  explicit Verifier(Settings settings);
  ~Verifier();
  Verifier(Verifier &&) noexcept;
  Verifier& operator=(Verifier&&) noexcept;

  /// Compares every master of `test` (relative to the run folder) for each
  /// of `formats`, in that order, and returns one outcome per master, then
  /// one per output on disk that no master checks, or a single NoMasters.
  /// `outputs` replace the files at their paths (relative to the run folder,
  /// or absolute; compared after both are made absolute and normal); a
  /// failing one is written there to be looked at. A comparison that raises
  /// an error is an Error outcome, and the other masters are still compared.
  /// Raises VerifyError, before comparing anything, for an unknown format
  /// name and for an output that no master of the formats pairs with or whose
  /// format reads its outputs from disk only.
  std::vector<Outcome> verify(const std::string& test, const std::vector<std::string>& formats,
                              const Outputs& outputs = {});

  /// Delivers every result to `listener` too, as the library's registry does;
  /// the caller keeps it alive while the verifier lives.
  void addListener(MxDiffListener & listener);

  /// The names of the formats, in the order the command lists them.
  static std::vector<std::string> formatNames();
  /// Whether the format's outputs can be handed over in memory; false for
  /// those it reads from disk only (and for unknown names).
  static bool takesOutputsInMemory(std::string_view format);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

/// Two texts compared as the text engines compare them: carriage returns
/// removed, then `rules` applied to both in order. Pass, Differs, or
/// DiffersAfterNormalization when a rule changed either text; an Error for a
/// rule that does not build or fails.
[[gnu::visibility("default")]] Outcome compareTexts(std::string_view master, std::string_view actual,
                                                    const std::vector<Rule>& rules = {});
/// The numbers of two texts compared in order within `significantDigits`
/// (1 to 17); the text between them plays no part. An Error for another number of digits.
[[gnu::visibility("default")]] Outcome compareNumbers(std::string_view master, std::string_view actual,
                                                      int significantDigits = 14);
/// Two VMD memory-statistics texts compared figure by figure within `tolerances`.
[[gnu::visibility("default")]] Outcome compareVmd(std::string_view master, std::string_view actual,
                                                  const VmdTolerances& tolerances = {});

}  // namespace mxdiff
