#include "cli/app/StopSignals.h"

#include <cstring>

#include "mxdiff/platform/KELStopRequest.h"

namespace mxcli {
namespace {

void requestStop(int signal) { KELStopRequest::request(signal); }

// A handler, unlike SIG_IGN, is not passed on to the programs the run starts.
void ignoreSignal(int) {}

struct sigaction handling(void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  return action;
}

/// Handles `signal` with `action` and keeps the previous handling in `previous`,
/// unless the signal was ignored: a command started in the background keeps
/// ignoring the terminal's interrupts.
void handle(int signal, const struct sigaction& action, struct sigaction& previous) {
  sigaction(signal, nullptr, &previous);
  if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals() {
  KELStopRequest::prepare();
  // Restarted system calls: the library's reads and waits need not expect EINTR.
  // SA_RESETHAND is the sign bit of the int that sa_flags is.
  const struct sigaction stop = handling(requestStop, static_cast<int>(SA_RESTART | SA_RESETHAND));
  handle(SIGINT, stop, m_previousInterrupt);
  handle(SIGTERM, stop, m_previousTerminate);
  handle(SIGPIPE, handling(ignoreSignal, SA_RESTART), m_previousPipe);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &m_previousInterrupt, nullptr);
  sigaction(SIGTERM, &m_previousTerminate, nullptr);
  sigaction(SIGPIPE, &m_previousPipe, nullptr);
}

std::string StopSignals::describe(int signal) {
  return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

}  // namespace mxcli
