/*
 * Waits on child processes through waitpid and waitid, and retries each call that a signal
 * interrupts.
 */
#include "mxdiff/platform/MxChildProcess.h"

#include <sys/wait.h>

#include <cerrno>

int MxChildProcess::reap(pid_t child) {
  int status = 0;
  pid_t reaped = 0;
  do {
    reaped = waitpid(child, &status, 0);
  } while (reaped == -1 && errno == EINTR);
  return reaped == child ? status : -1;
}

bool MxChildProcess::hasEnded(pid_t child, int& error) {
  while (true) {
    siginfo_t info = {};
    // With WNOHANG, si_pid stays 0 while the child runs, and WNOWAIT leaves an ended child
    // waitable.
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
      return info.si_pid == child;
    if (errno != EINTR) {
      error = errno;
      return false;
    }
  }
}
