#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "mxdiff/platform/KELProcess.h"
#include "mxdiff/platform/MxServedProgram.h"

/// How a served script decided one pair: `end` reads as a one-shot run's
/// would (Exited with the status it answered and its reason as the error
/// output, or how the serving process ended), unless `unreadableAnswer` says
/// why its answer was no result.
struct MxDiffScriptVerdict {
  KELProcessEnd end;
  std::string unreadableAnswer;
};

/// A comparison script in its serving mode: one process, started with the
/// script's arguments and --serve, compares pair after pair. Each request is
/// one line of JSON, {"master": M, "actual": A, "options": [...]}, its
/// strings in UTF-8, the bytes of a path that are not UTF-8 written as
/// \udcXX (U+DC80 to U+DCFF, as Python's surrogateescape reads them). Each
/// answer is one line of JSON, {"status": S, "reason": R, "seconds": T}: S
/// means what a one-shot run's exit status means, R the line it would write
/// on standard error (optional) and T the time the pair took (optional).
class MxDiffScriptServing {
 public:
  /// `arguments`: the program that serves and its arguments, --serve included.
  explicit MxDiffScriptServing(std::vector<std::string> arguments);

  /// Compares `master` with `actual`, giving the script `options` before
  /// them; within `timeLimit`, past which the process is stopped (a fresh
  /// one serves the next pair).
  MxDiffScriptVerdict compare(const std::vector<std::string>& options, const std::string& master,
                              const std::string& actual, std::chrono::milliseconds timeLimit);
  const std::vector<std::string>& arguments() const { return m_arguments; }

  /// The request line that asks for one comparison.
  static std::string request(const std::vector<std::string>& options, const std::string& master,
                             const std::string& actual);
  /// The end an answer line reads as; none when it is not an answer.
  static std::optional<KELProcessEnd> readAnswer(const std::string& line);

 private:
  std::vector<std::string> m_arguments;
  MxServedProgram m_program;
};
