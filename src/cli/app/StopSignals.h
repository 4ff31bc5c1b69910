#pragma once

#include <signal.h>

#include <string>

namespace mxcli {

/// While it lives, SIGINT and SIGTERM ask the run to stop (KELStopRequest)
/// instead of ending the process at once; a second signal of the same kind
/// does end it. A write to a closed pipe fails with EPIPE instead of ending
/// the process at once: a worker's or a script's pipe that closed is an error
/// of the run, and standard output's reader gone stops the run, which closes
/// its reports before the command ends by SIGPIPE. Programs the run starts
/// get the usual handling of all three. The previous handling comes back when
/// it is destroyed.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  /// "signal 15 (Terminated)".
  static std::string describe(int signal);

 private:
  struct sigaction m_previousInterrupt {};
  struct sigaction m_previousTerminate {};
  struct sigaction m_previousPipe {};
};

}  // namespace mxcli
