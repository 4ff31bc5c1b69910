#pragma once

#include <sys/types.h>

#include "mxdiff/mxdiff_export.h"

/// The end of a child process of this process.
class MXDIFF_API MxChildProcess {
 public:
  /// Waits for the child `child` to end and reaps it, waiting on through the
  /// signals that interrupt the wait. Returns its wait status as waitpid
  /// gives it (read with WIFEXITED, WTERMSIG and the like), or -1 when it
  /// cannot be waited for, with errno saying why (ECHILD: no such child, or
  /// the system reaped it already).
  static int reap(pid_t child);
  /// Whether the child `child` has ended, without waiting; leaves it
  /// unreaped, so that its process id (and process group id) cannot be taken
  /// by another process. Sets `error` to the errno when it cannot tell.
  static bool hasEnded(pid_t child, int& error);
};
