#include "mxdiff/platform/KELProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "mxdiff/platform/KELFileDescriptor.h"
#include "mxdiff/platform/KELStopRequest.h"
#include "mxdiff/platform/MxApartSpawn.h"
#include "mxdiff/platform/MxBoundedPipeReader.h"
#include "mxdiff/platform/MxChildProcess.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::vector<char*> argumentVector(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

KELProcessEnd KELProcessEnd::ofWaitStatus(int status) {
  KELProcessEnd end;
  if (status != -1 && WIFSIGNALED(status)) {
    end.kind = Kind::Signalled;
    end.code = WTERMSIG(status);
  } else if (status != -1 && WIFEXITED(status)) {
    end.kind = Kind::Exited;
    end.code = WEXITSTATUS(status);
  } else {
    end.kind = Kind::Unobserved;
    end.code = ECHILD;
  }
  return end;
}

int KELProcess::run(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return -1;
  std::vector<char*> argv = argumentVector(arguments);

  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;

  // The child is always reaped, so that no zombie stays behind.
  const int status = MxChildProcess::reap(child);
  if (status == -1) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

KELProcessEnd KELProcess::runApart(const std::vector<std::string>& arguments, milliseconds timeLimit,
                                   std::size_t errorOutputLimit) {
  KELProcessEnd end;
  if (arguments.empty()) {
    end.code = EINVAL;
    return end;
  }
  const Clock::time_point deadline = Clock::now() + timeLimit;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    end.code = errno;
    return end;
  }
  KELFileDescriptor readEnd(pipeEnds[0]);
  KELFileDescriptor writeEnd(pipeEnds[1]);
  if (fcntl(readEnd.get(), F_SETFL, O_NONBLOCK) != 0) {
    end.code = errno;
    return end;
  }
  MxBoundedPipeReader errorOutput(std::move(readEnd), errorOutputLimit);
  pid_t child = 0;
  end.code = MxApartSpawn::spawn(child, arguments, -1, -1, writeEnd.get());
  writeEnd.reset();  // the child's copy is the only one left: its end shows as the end of the pipe
  if (end.code != 0) return end;

  // The pipe wakes the loop when output comes or the last writer is gone; the
  // pause bounds the wait for a program that ended while processes it started
  // hold the pipe, or that closed its standard error and runs on.
  milliseconds pause(1);
  const milliseconds longestPause(64);
  int waitError = 0;
  while (!MxChildProcess::hasEnded(child, waitError)) {
    if (waitError != 0) {
      end.kind = KELProcessEnd::Kind::Unobserved;
      end.code = waitError;
      errorOutput.readAvailable();
      end.errorOutput = std::move(errorOutput.kept());
      return end;
    }
    const Clock::time_point now = Clock::now();
    const bool stopRequested = KELStopRequest::signal() != 0;
    if (now >= deadline || stopRequested) {
      killpg(child, SIGKILL);
      MxChildProcess::reap(child);
      end.kind = stopRequested ? KELProcessEnd::Kind::Stopped : KELProcessEnd::Kind::TimedOut;
      end.code = 0;
      end.errorOutput = std::move(errorOutput.kept());
      return end;
    }
    const milliseconds left = std::chrono::ceil<milliseconds>(deadline - now);
    pause =
        errorOutput.waitAndRead(std::min(pause, left)) ? milliseconds(1) : std::min(pause * 2, longestPause);
  }
  // Whatever it started and left behind in its group goes with it.
  killpg(child, SIGKILL);
  errorOutput.readAvailable();
  const int status = MxChildProcess::reap(child);
  end = KELProcessEnd::ofWaitStatus(status);
  end.errorOutput = std::move(errorOutput.kept());
  return end;
}
