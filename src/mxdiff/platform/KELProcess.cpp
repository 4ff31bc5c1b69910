#include "mxdiff/platform/KELProcess.h"

#include <fcntl.h>
#include <poll.h>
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

/// Starts `argv` in a process group of its own, with standard input and
/// output on /dev/null, standard error on `errorOutput` and no other
/// descriptor, and with the signal dispositions a fresh program expects.
/// Returns 0, or the errno of what failed (the program's exec included).
int spawnApart(pid_t& child, char* const argv[], int errorOutput) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  int error = posix_spawn_file_actions_init(&actions);
  if (error != 0) return error;
  error = posix_spawnattr_init(&attributes);
  if (error != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return error;
  }
  sigset_t noSignals;
  sigemptyset(&noSignals);
  // An ignored SIGPIPE would survive the exec and change how the program fails on a closed pipe.
  sigset_t defaultSignals;
  sigemptyset(&defaultSignals);
  sigaddset(&defaultSignals, SIGPIPE);
  // Standard error first: the pipe may have been given descriptor 0 or 1 in this process.
  const int steps[] = {
      posix_spawn_file_actions_adddup2(&actions, errorOutput, STDERR_FILENO),
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0),
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0),
      posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1),
      posix_spawnattr_setpgroup(&attributes, 0),
      posix_spawnattr_setsigmask(&attributes, &noSignals),
      posix_spawnattr_setsigdefault(&attributes, &defaultSignals),
      posix_spawnattr_setflags(&attributes,
                               POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF),
  };
  for (const int step : steps) {
    if (error == 0) error = step;
  }
  if (error == 0) error = posix_spawnp(&child, argv[0], &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

/// Reads a child's standard error from the read end of its pipe without ever
/// blocking: keeps the first bytes up to a limit and drops the rest.
class ErrorOutputReader {
 public:
  /// `readEnd` must not block.
  ErrorOutputReader(KELFileDescriptor readEnd, std::size_t limit)
      : m_readEnd(std::move(readEnd)), m_limit(limit) {}

  /// Waits at most `timeout` for output or its end, and reads what came.
  /// Returns whether anything came. Once the output ended it only waits.
  bool waitAndRead(milliseconds timeout) {
    pollfd watched = {m_readEnd.get(), POLLIN, 0};
    const int ready = poll(&watched, m_readEnd.get() >= 0 ? 1 : 0, static_cast<int>(timeout.count()));
    return ready > 0 && readAvailable();
  }

  /// Reads what is in the pipe now, at most a few pipe buffers. Returns
  /// whether it read anything or saw the end.
  bool readAvailable() {
    char buffer[16384];
    bool anything = false;
    for (std::size_t budget = 16 * sizeof buffer; m_readEnd.get() >= 0 && budget > 0;
         budget -= sizeof buffer) {
      const ssize_t count = ::read(m_readEnd.get(), buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && errno == EAGAIN) break;
      anything = true;
      if (count <= 0) {
        m_readEnd.reset();  // ended, or failed: nothing more will come
        break;
      }
      const std::size_t kept = std::min(static_cast<std::size_t>(count), m_limit - m_kept.size());
      m_kept.append(buffer, kept);
    }
    return anything;
  }

  std::string& kept() { return m_kept; }

 private:
  KELFileDescriptor m_readEnd;
  std::size_t m_limit;
  std::string m_kept;
};

/// Whether `child` has ended; leaves it unreaped, so that its process group
/// id cannot be taken by another process. Sets `error` when it cannot tell.
bool hasEnded(pid_t child, int& error) {
  while (true) {
    siginfo_t info = {};
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
      return info.si_pid == child;
    if (errno != EINTR) {
      error = errno;
      return false;
    }
  }
}

}  // namespace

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
  ErrorOutputReader errorOutput(std::move(readEnd), errorOutputLimit);
  pid_t child = 0;
  std::vector<char*> argv = argumentVector(arguments);
  end.code = spawnApart(child, argv.data(), writeEnd.get());
  writeEnd.reset();  // the child's copy is the only one left: its end shows as the end of the pipe
  if (end.code != 0) return end;

  // The pipe wakes the loop when output comes or the last writer is gone; the
  // pause bounds the wait for a program that ended while processes it started
  // hold the pipe, or that closed its standard error and runs on.
  milliseconds pause(1);
  const milliseconds longestPause(64);
  int waitError = 0;
  while (!hasEnded(child, waitError)) {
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
  end.errorOutput = std::move(errorOutput.kept());
  if (status != -1 && WIFSIGNALED(status)) {
    end.kind = KELProcessEnd::Kind::Signalled;
    end.code = WTERMSIG(status);
  } else if (status != -1 && WIFEXITED(status)) {
    end.kind = KELProcessEnd::Kind::Exited;
    end.code = WEXITSTATUS(status);
  } else {
    end.kind = KELProcessEnd::Kind::Unobserved;
    end.code = ECHILD;
  }
  return end;
}
