/*
 * Tests how the library starts other programs on POSIX and waits for them. KELProcess::run gives
 * an exit status. runApart also applies a time limit, keeps the start of standard error, and ends
 * what the program left in its process group. MxChildProcess::reap keeps waiting through
 * interrupting signals, and a process-wide stop request ends a running program. Tests that change
 * signal handling or make a stop request run in a forked child through askChild, so this process
 * is unaffected. Several tests end by checking that no child is left unreaped.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "mxdiff/platform/KELProcess.h"
#include "mxdiff/platform/KELStopRequest.h"
#include "mxdiff/platform/MxChildProcess.h"
#include "support/ForkedChild.h"
#include "support/TempWorkspace.h"

namespace {

TEST(KELProcess, ReturnsTheExitStatusOfTheProgram) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int expected;
  } cases[] = {
      {"exit 0", {"sh", "-c", "exit 0"}, 0},
      {"exit 3", {"sh", "-c", "exit 3"}, 3},
      {"signal", {"sh", "-c", "kill -KILL $$"}, 128 + 9},
      {"program not found", {"/nonexistent/program"}, -1},
      {"no program", {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KELProcess::run(c.arguments), c.expected);
  }
  // Every child was reaped.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(KELProcess, HandsEveryArgumentOverUnchangedWithoutAShell) {
  TempWorkspace workspace;
  // Every shell metacharacter here would create a file in the workspace if any shell interpreted
  // the text.
  const std::string hostile = "a \"b\" $(touch pwned) `touch pwned2`; touch pwned3 'c'";
  // The child succeeds only when it received the text exactly as one argument.
  EXPECT_EQ(KELProcess::run({"sh", "-c", "test \"$1\" = \"$2\" && test $# -eq 2", "sh", hostile, hostile}),
            0);
  EXPECT_EQ(KELProcess::run({"test", hostile, "=", hostile}), 0);
  EXPECT_FALSE(workspace.exists("pwned"));
  EXPECT_FALSE(workspace.exists("pwned2"));
  EXPECT_FALSE(workspace.exists("pwned3"));
}

using std::chrono::milliseconds;
using Kind = KELProcessEnd::Kind;

// Named kinds make a failed EXPECT_STREQ print readable words rather than enum numbers.
const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Exited:
      return "exited";
    case Kind::Signalled:
      return "signalled";
    case Kind::CouldNotStart:
      return "could not start";
    case Kind::TimedOut:
      return "timed out";
    case Kind::Stopped:
      return "stopped";
    case Kind::Unobserved:
      return "unobserved";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

void expectEnd(const KELProcessEnd& end, Kind kind, int code, const std::string& errorOutput) {
  EXPECT_STREQ(kindName(end.kind), kindName(kind));
  EXPECT_EQ(end.code, code);
  EXPECT_EQ(end.errorOutput, errorOutput);
}

void expectEveryChildReaped() {
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

// Reaping a child says how it ended, and a signal that interrupts the wait
// does not end the wait: the child is still reaped. The child sends this
// process signals whose handler interrupts system calls, then ends.
TEST(MxChildProcess, ReapsTheChildThroughInterruptingSignals) {
  const ChildAnswer answer = askChild(
      [] {
        struct sigaction interrupting = {};
        // The handler does nothing; it is installed only so that the signals interrupt blocking
        // calls.
        interrupting.sa_handler = [](int) {};
        sigemptyset(&interrupting.sa_mask);
        interrupting.sa_flags = 0;  // no SA_RESTART: a blocked waitpid returns EINTR
        sigaction(SIGUSR1, &interrupting, nullptr);
        const pid_t parent = getpid();
        const pid_t signalling = fork();
        if (signalling == 0) {
          // 200 signals about 1 ms apart keep interrupting the wait in reap for at least 0.2 s
          // before the signalling child exits with 7.
          for (int count = 0; count < 200; ++count) {
            kill(parent, SIGUSR1);
            usleep(1000);
          }
          _exit(7);
        }
        // reap returns the raw wait status, which the W macros decode below.
        const int exited = MxChildProcess::reap(signalling);
        const pid_t killed = fork();
        if (killed == 0) {
          raise(SIGKILL);
          _exit(0);
        }
        const int signalled = MxChildProcess::reap(killed);
        // This process is not its own child, so reap yields -1 and leaves ECHILD in errno.
        const int notAChild = MxChildProcess::reap(getpid());
        // Read at once, before the string building below can change errno.
        const int noChildError = errno;
        return std::to_string(WIFEXITED(exited) ? WEXITSTATUS(exited) : -1) + " " +
               std::to_string(WIFSIGNALED(signalled) ? WTERMSIG(signalled) : -1) + " " +
               std::to_string(notAChild) + " " + (noChildError == ECHILD ? "ECHILD" : "other");
      },
      60);
  ASSERT_TRUE(answer.end.exited) << "signal " << answer.end.code;
  EXPECT_EQ(answer.text, "7 " + std::to_string(SIGKILL) + " -1 ECHILD");
}

TEST(KELProcessApart, SaysHowTheProgramEndedAndKeepsTheStartOfItsStandardError) {
  TempWorkspace workspace;
  workspace.writeFile("not-executable", "#!/bin/sh\nexit 0\n");
  // A script without execute permission makes starting it fail with EACCES.
  chmod("not-executable", 0644);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    milliseconds timeLimit;
    Kind kind;
    int code;
    std::string errorOutput;
  } cases[] = {
      {"exit 0", {"sh", "-c", "exit 0"}, milliseconds(30000), Kind::Exited, 0, ""},
      {"exit 3 with a reason",
       {"sh", "-c", "echo why >&2; exit 3"},
       milliseconds(30000),
       Kind::Exited,
       3,
       "why\n"},
      {"signal",
       {"sh", "-c", "echo dying >&2; kill -KILL $$"},
       milliseconds(30000),
       Kind::Signalled,
       9,
       "dying\n"},
      {"program not found", {"/nonexistent/program"}, milliseconds(30000), Kind::CouldNotStart, ENOENT, ""},
      {"program not executable", {"./not-executable"}, milliseconds(30000), Kind::CouldNotStart, EACCES, ""},
      {"no program", {}, milliseconds(30000), Kind::CouldNotStart, EINVAL, ""},
      // Long enough for the shell to start and write, however busy the machine.
      {"time limit",
       {"sh", "-c", "echo started >&2; sleep 60"},
       milliseconds(2000),
       Kind::TimedOut,
       0,
       "started\n"},
      {"megabytes on standard error",
       {"sh", "-c", "printf first >&2; head -c 8000000 /dev/zero >&2; exit 5"},
       milliseconds(30000),
       Kind::Exited,
       5,
       "first" + std::string(4096 - 5, '\0')},
      {"ended while a process it started holds standard error",
       {"sh", "-c", "sleep 60 & echo done >&2; exit 4"},
       milliseconds(30000),
       Kind::Exited,
       4,
       "done\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 4096 bounds the standard error kept: the megabytes case keeps "first" plus 4091 zero bytes,
    // 4096 in all. The code is the exit status for Exited, the signal for Signalled, errno for
    // CouldNotStart and 0 for TimedOut. The last case shows that a background process still
    // holding standard error does not delay the result.
    expectEnd(KELProcess::runApart(c.arguments, c.timeLimit, 4096), c.kind, c.code, c.errorOutput);
  }
  expectEveryChildReaped();
}

/// Whether process `pid` has ended: gone, or a zombie its new parent has not reaped yet.
bool hasEnded(const std::string& pid) {
  // Field three of /proc/<pid>/stat is the state letter, and "Z" marks a zombie.
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string field;
  for (int index = 0; index < 3 && stat >> field; ++index) {
  }
  // A file that cannot be read means the process is gone.
  return !stat || field == "Z";
}

/// Waits until process `pid` has ended: SIGKILL takes effect at once, but only
/// the next scheduling of the process shows it. False after half a minute.
bool waitUntilEnded(const std::string& pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!hasEnded(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

/// Waits until the file `path` holds a whole line. False after half a minute.
bool waitForLine(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The file is reopened on every pass so that new content is seen, and the loop returns once the
  // first line read is non-empty.
  for (std::string text;; text.clear()) {
    std::ifstream in(path);
    std::getline(in, text);
    if (in && !text.empty()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
}

TEST(KELProcessApart, KillsWhatTheProgramLeftInItsProcessGroup) {
  TempWorkspace workspace;
  const struct {
    const char* name;
    const char* script;
    milliseconds timeLimit;
    Kind kind;
  } cases[] = {
      {"time limit", "sleep 60 & echo $! > left.pid; sleep 60", milliseconds(2000), Kind::TimedOut},
      {"program ended", "sleep 60 & echo $! > left.pid; exit 0", milliseconds(30000), Kind::Exited},
      {"program ended, its standard error closed", "exec 2>&-; sleep 60 & echo $! > left.pid; exit 0",
       milliseconds(30000), Kind::Exited},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(kindName(KELProcess::runApart({"sh", "-c", c.script}, c.timeLimit, 4096).kind),
                 kindName(c.kind));
    std::string left = workspace.readFile("left.pid");
    ASSERT_FALSE(left.empty());
    // Drops the newline written by echo.
    left.pop_back();
    EXPECT_TRUE(waitUntilEnded(left)) << "process " << left << " still runs";
    // Removed so that the next case cannot read a stale pid.
    std::remove("left.pid");
  }
}

/// Puts `replacement` in place of descriptor `target` for the life of the object.
class DescriptorSwap {
 public:
  // dup keeps a copy of the target so that the destructor can restore it; dup2 then makes the
  // target refer to the replacement.
  DescriptorSwap(int target, int replacement) : m_target(target), m_saved(dup(target)) {
    dup2(replacement, target);
  }
  ~DescriptorSwap() {
    dup2(m_saved, m_target);
    close(m_saved);
  }
  DescriptorSwap(const DescriptorSwap&) = delete;
  DescriptorSwap& operator=(const DescriptorSwap&) = delete;

 private:
  int m_target;
  int m_saved;
};

TEST(KELProcessApart, TheProgramGetsNoTerminalAndNoOtherDescriptorOfThisProcess) {
  TempWorkspace workspace;
  // Without O_CLOEXEC, the descriptor would stay open in the program unless runApart closes it.
  const int inherited = open(".", O_RDONLY);  // without O_CLOEXEC
  ASSERT_GE(inherited, 0);
  int typed[2];
  ASSERT_EQ(pipe(typed), 0);
  // Closing the write end lets cat see end of input after "typed".
  ASSERT_EQ(write(typed[1], "typed\n", 6), 6);
  close(typed[1]);
  const int printed = open("printed", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(printed, 0);
  // The script prints to standard output, copies standard input to standard error and reports the
  // inherited descriptor if it is open. Empty error output and an empty "printed" file show that
  // the program received none of these descriptors.
  const std::string script = "echo printed; cat >&2; [ -e /proc/self/fd/" + std::to_string(inherited) +
                             " ] && echo 'descriptor open' >&2; exit 0";
  KELProcessEnd end;
  {
    // The swaps end with this block, which restores stdin and stdout before the descriptors are
    // closed.
    const DescriptorSwap input(STDIN_FILENO, typed[0]);
    const DescriptorSwap output(STDOUT_FILENO, printed);
    end = KELProcess::runApart({"sh", "-c", script}, milliseconds(30000), 4096);
  }
  close(typed[0]);
  close(printed);
  close(inherited);
  expectEnd(end, Kind::Exited, 0, "");
  EXPECT_EQ(workspace.readFile("printed"), "");
}

/// Sets the disposition of `signal` for the life of the object.
class SignalDisposition {
 public:
  SignalDisposition(int signal, sighandler_t handler)
      : m_signal(signal), m_saved(::signal(signal, handler)) {}
  ~SignalDisposition() { ::signal(m_signal, m_saved); }
  SignalDisposition(const SignalDisposition&) = delete;
  SignalDisposition& operator=(const SignalDisposition&) = delete;

 private:
  int m_signal;
  sighandler_t m_saved;
};

TEST(KELProcessApart, AnIgnoredSigpipeIsNotPassedOn) {
  // An ignored disposition survives exec. The program still ending Signalled by SIGPIPE shows that
  // runApart gives the program the default disposition back.
  const SignalDisposition ignored(SIGPIPE, SIG_IGN);
  expectEnd(KELProcess::runApart({"sh", "-c", "kill -PIPE $$; exit 0"}, milliseconds(30000), 4096),
            Kind::Signalled, SIGPIPE, "");
}

TEST(KELProcessApart, AProgramReapedByTheSystemIsUnobservedNotAwaitedForever) {
  // With SIGCHLD ignored, the system reaps children itself and waiting yields ECHILD, so runApart
  // reports Unobserved with that code instead of waiting.
  const SignalDisposition reapedBySystem(SIGCHLD, SIG_IGN);
  expectEnd(KELProcess::runApart({"sh", "-c", "exit 0"}, milliseconds(30000), 4096), Kind::Unobserved, ECHILD,
            "");
}

// A stop requested while a program runs ends the wait as the time limit does,
// with everything the program started. The request is process-wide: a child makes it.
TEST(KELProcessApart, AStopRequestEndsTheProgramAndItsGroup) {
  TempWorkspace workspace;
  const ChildAnswer answer = askChild(
      [] {
        // Prepared before the thread starts, so the request below has something to act on.
        KELStopRequest::prepare();
        // Once the program runs, and has started the one it leaves behind.
        std::thread stopSoon([] {
          // Waiting for left.pid makes the request arrive only after the background sleep exists.
          waitForLine("left.pid");
          KELStopRequest::request(SIGTERM);
        });
        const KELProcessEnd end = KELProcess::runApart(
            {"sh", "-c", "sleep 60 & echo $! > left.pid; sleep 60"}, milliseconds(60000), 4096);
        stopSoon.join();
        return std::string(kindName(end.kind));
      },
      30);
  EXPECT_EQ(answer.text, "stopped");
  // The child wrote left.pid in the working directory inherited through fork, and here the parent
  // reads it.
  std::string left = workspace.readFile("left.pid");
  ASSERT_FALSE(left.empty());
  left.pop_back();
  EXPECT_TRUE(waitUntilEnded(left)) << "process " << left << " still runs";
}

}  // namespace
