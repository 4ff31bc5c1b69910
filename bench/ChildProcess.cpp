/*
 * Starts a program with fork and execvp, collects its standard output through a pipe and its
 * standard error through an unlinked temporary file, and waits with wait4 to get the kernel's
 * resource figures for that child alone. The output is read to its end before waiting, so a child
 * that writes a lot cannot stall on a full pipe while the parent waits. Exit status 127 is raised
 * as a failed start together with the captured error text.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace {

// Reads what `fd` delivers until it closes.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) {
      text.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      return text;
    }
  }
}

}  // namespace

ChildProcess::Outcome ChildProcess::run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Standard error goes to a file, so that the child never blocks on a full pipe.
  char errName[] = "/tmp/mxdiff_bench_errXXXXXX";
  const int errFd = mkstemp(errName);
  int outPipe[2];
  if (errFd < 0 || pipe(outPipe) != 0) throw std::runtime_error("cannot set up a child process");
  // Unlinked at once: the open descriptor keeps the file alive for both processes, and it
  // disappears when the last copy is closed.
  unlink(errName);

  // The clock starts before fork, so seconds includes creating the process and starting the
  // program.
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  // In the child, stdout goes to the pipe's write end and stderr to the file; the originals are
  // closed so the parent sees end of file once the child exits.
  if (pid == 0) {
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    close(outPipe[0]);
    close(outPipe[1]);
    close(errFd);
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  // The parent must close its write end, or drain would never see end of file.
  close(outPipe[1]);
  Outcome outcome;
  outcome.out = drain(outPipe[0]);
  close(outPipe[0]);
  int status = 0;
  struct rusage usage {};
  // Retried only when interrupted by a signal; ru_maxrss is reported in kilobytes on Linux.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.peakKilobytes = usage.ru_maxrss;
  // The child wrote through the shared file offset, so the file is rewound before its text is
  // read.
  lseek(errFd, 0, SEEK_SET);
  outcome.err = drain(errFd);
  close(errFd);
  // The child's status 127 after a failed execvp surfaces here as an exception carrying the
  // message it wrote to standard error.
  if (outcome.exitStatus == 127) throw std::runtime_error(outcome.err);
  return outcome;
}
