#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "mxdiff/mxdiff_export.h"

/// How a program that KELProcess::runApart started came to its end.
struct KELProcessEnd {
  enum class Kind {
    Exited,         ///< it exited; `code` is its exit status
    Signalled,      ///< a signal ended it; `code` is the signal number
    CouldNotStart,  ///< it never ran; `code` is the errno saying why
    TimedOut,       ///< the time limit passed first; its process group was killed
    Stopped,        ///< a stop was requested (KELStopRequest) first; its process group was killed
    Unobserved      ///< its end could not be waited for; `code` is the errno saying why
  };

  Kind kind = Kind::CouldNotStart;
  int code = 0;
  /// The first bytes it wrote on standard error, at most the limit the run was given.
  std::string errorOutput;

  /// The end that a wait status (as waitpid gives it) tells: Exited or
  /// Signalled; Unobserved (ECHILD) for -1 or any other status.
  static KELProcessEnd ofWaitStatus(int status);
};

/// Starts programs without a command interpreter.
class MXDIFF_API KELProcess {
 public:
  /// Runs the program `arguments[0]` (looked up in PATH when it holds no "/")
  /// with `arguments` as its argument vector, each element one argument
  /// whatever characters it holds, and waits for it to end. Returns its exit
  /// status; 128 + the signal number when a signal ended it; -1 when it could
  /// not be started or `arguments` is empty. Blocks the calling thread.
  static int run(const std::vector<std::string>& arguments);

  /// Runs the program as run() does, but kept apart: in a process group of
  /// its own, with standard input and output on /dev/null and none of this
  /// process's other descriptors; its standard error goes to a pipe, of which
  /// the first `errorOutputLimit` bytes are kept and the rest read and dropped,
  /// so the program never blocks on it. When the program has not ended within
  /// `timeLimit`, every process of its group is killed (SIGKILL) and the
  /// program reaped; when it ends first, the processes it left in its group
  /// are killed. A stop requested through KELStopRequest ends the wait as the
  /// time limit does. Never waits for its standard error to close, which
  /// processes it started may hold open. Empty `arguments` could not start (EINVAL).
  /// Blocks the calling thread.
  static KELProcessEnd runApart(const std::vector<std::string>& arguments,
                                std::chrono::milliseconds timeLimit, std::size_t errorOutputLimit);
};
