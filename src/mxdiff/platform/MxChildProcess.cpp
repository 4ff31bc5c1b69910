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
