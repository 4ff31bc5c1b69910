/*
 * Runs test code or programs in forked child processes and reports how each one ended. runInChild
 * and askChild fork and run a body under an alarm watchdog, then end the child with _exit.
 * askChild also passes the body's text back through a pipe, which the parent drains before it
 * reaps the child. startExecutable only forks and execs, and leaves the caller to reap with
 * waitForChild or waitForStopOrEnd. Those two turn a finished child's wait4 status and resource
 * usage into a ChildEnd.
 */
#include "support/ForkedChild.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

ChildEnd runInChild(const std::function<int()>& body, unsigned watchdogSeconds) {
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    alarm(watchdogSeconds);
    int code = 99;
    try {
      code = body();
    } catch (...) {
    }
    std::fflush(nullptr);
    _exit(code);  // no exit handlers: they belong to the parent
  }
  return waitForChild(child);
}

ChildAnswer askChild(const std::function<std::string()>& body, unsigned watchdogSeconds) {
  int channel[2];
  if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(channel[0]);
    alarm(watchdogSeconds);
    std::string text;
    try {
      text = body();
    } catch (const std::exception& error) {
      text = std::string("raised: ") + error.what();
    }
    // write may send fewer bytes than asked, so the loop resumes from `sent`; a failed or
    // zero-byte write ends the child with status 98 instead.
    for (std::size_t sent = 0; sent < text.size();) {
      const ssize_t count = write(channel[1], text.data() + sent, text.size() - sent);
      if (count <= 0) _exit(98);
      sent += static_cast<std::size_t>(count);
    }
    _exit(0);  // no exit handlers: they belong to the parent
  }
  // Closing the parent's copy of the write end lets read return 0 once the child has exited and
  // its end is closed.
  close(channel[1]);
  ChildAnswer answer;
  char buffer[4096];
  // The pipe is drained before waiting because a child whose answer exceeds the pipe's buffer
  // blocks in write until it is read, so waiting first would never return.
  for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) break;
    answer.text.append(buffer, static_cast<std::size_t>(count));
  }
  close(channel[0]);
  answer.end = waitForChild(child);
  return answer;
}

pid_t startExecutable(const std::string& executable, const std::vector<std::string>& arguments) {
  return startExecutable(executable, arguments, {});
}

pid_t startExecutable(const std::string& executable, const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& variables) {
  std::vector<char*> argv = {const_cast<char*>(executable.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
    execv(executable.c_str(), argv.data());
    // Reached only when execv fails; 127 is the status shells give a program that could not be
    // run.
    _exit(127);
  }
  return child;
}

namespace {

ChildEnd endOf(int status, const rusage& usage) {
  ChildEnd end;
  end.exited = WIFEXITED(status);
  // A child ended by the watchdog gets exited false and code set to SIGALRM's number.
  end.code = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  end.maxResidentKiB = usage.ru_maxrss;
  return end;
}

}  // namespace

ChildEnd waitForChild(pid_t pid) {
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
  return endOf(status, usage);
}

std::optional<ChildEnd> waitForStopOrEnd(pid_t pid) {
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, WUNTRACED, &usage) != pid) throw std::runtime_error("wait4 failed");
  // WUNTRACED makes wait4 return for a stopped child as well, and a stopped child has no ending to
  // report yet.
  if (WIFSTOPPED(status)) return std::nullopt;
  return endOf(status, usage);
}
