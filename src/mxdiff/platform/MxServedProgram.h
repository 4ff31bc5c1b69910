#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff_export.h"
#include "mxdiff/platform/KELProcess.h"

/// A program that stays running and answers requests, one line for one line,
/// on its standard input and output (a comparison script in its serving
/// mode). It is started apart as KELProcess::runApart starts a program: in a
/// process group of its own, without this process's descriptors, its
/// standard error captured up to a limit and never reaching the terminal. It
/// starts at the first exchange, and again at the next one after it ended,
/// was stopped or fell out of step. Not for use by several threads at once.
class MXDIFF_API MxServedProgram {
 public:
  /// How one exchange went.
  struct Exchange {
    enum class Outcome {
      Answered,       ///< `answer` holds the line it answered, without the line feed
      AnswerTooLong,  ///< it wrote more than the answer limit without a line feed; it was stopped
      Ended  ///< no answer: `end` says how it ended, or why it was stopped (time limit, stop request)
    };
    Outcome outcome = Outcome::Ended;
    std::string answer;
    /// For Ended; its errorOutput is also kept for the other outcomes.
    KELProcessEnd end;
  };

  /// `arguments`: the program and its arguments (not empty); `errorOutputLimit`:
  /// the bytes of standard error kept per exchange; `answerLimit`: the
  /// longest answer line.
  MxServedProgram(std::vector<std::string> arguments, std::size_t errorOutputLimit, std::size_t answerLimit);
  /// Stops the program, when it runs.
  ~MxServedProgram();
  MxServedProgram(const MxServedProgram&) = delete;
  MxServedProgram& operator=(const MxServedProgram&) = delete;

  /// Sends `request` and a line feed, and waits at most `timeLimit` for one
  /// line of answer. Starts the program first when it is not running, or when
  /// it ended or wrote anything since its last answer. When the time limit
  /// passes or a stop is requested (KELStopRequest) first, its process group
  /// is killed and it is reaped, as when it ends or answers too long a line.
  /// Blocks the calling thread.
  Exchange exchange(const std::string& request, std::chrono::milliseconds timeLimit);
  /// Ends the program now, when it runs: kills its process group and reaps it.
  void stop();
  /// The process id of the running program; 0 when none runs.
  pid_t processId() const;

 private:
  class Running;
  /// Starts the program; says why it could not (CouldNotStart), or nothing.
  KELProcessEnd start();
  std::vector<std::string> m_arguments;
  std::size_t m_errorOutputLimit;
  std::size_t m_answerLimit;
  std::unique_ptr<Running> m_running;
};
