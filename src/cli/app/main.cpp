// The mxdiff command: verifies the outputs of a report test suite against
// their masters with the formats of this build.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>

#include "cli/app/MxdiffCommand.h"
#include "cli/config/FormatCatalogue.h"
#include "mxdiff/platform/KELCheckedFileBuffer.h"

namespace {

std::size_t terminalWidth() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

/// Points standard input, output and error at /dev/null when they were closed,
/// before anything else is opened: the first file opened would otherwise take
/// their place and get what is meant for the console. False when that fails.
bool fillClosedStandardDescriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: this one, since those below it are open.
    if (open("/dev/null", O_RDWR) != descriptor) return false;
  }
  return true;
}

/// Ends the process by SIGPIPE, as a program that wrote into a pipe without
/// a reader would have ended had it not handled the signal: the shell then
/// sees why, and says nothing.
void endBySigpipe() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
  std::raise(SIGPIPE);
}

}  // namespace

int main(int argc, char** argv) {
  if (!fillClosedStandardDescriptors()) return mxcli::kStartupFailed;
  // Every write to standard output is checked, so that a full disk or a closed pipe is noticed.
  KELCheckedFileBuffer standardOutput(KELCheckedFileBuffer::Borrowed{STDOUT_FILENO});
  std::streambuf* const previousBuffer = std::cout.rdbuf(&standardOutput);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  mxcli::Console console{std::cout, std::cerr};
  console.outIsTerminal = isatty(STDOUT_FILENO) != 0;
  console.width = console.outIsTerminal ? terminalWidth() : 80;
  console.environment = mxcli::processEnvironment();
  console.outError = [&] { return standardOutput.error(); };
  int status = mxcli::kStartupFailed;
  try {
    status = mxcli::runMxdiff(arguments, mxcli::FormatCatalogue::standard(), console);
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << "mxdiff: " << error.what() << '\n';
  }
  std::cout.rdbuf(previousBuffer);
  if (status == mxcli::kReaderGone) endBySigpipe();
  return status;
}
