#pragma once

#include "mxdiff/mxdiff_export.h"

/// A request to stop, made by a signal handler and seen by every loop that
/// waits: between tests, for worker processes, for an outside program. A loop
/// that blocks polls descriptor() beside what it waits for and, when that is
/// readable, asks signal().
class MXDIFF_API KELStopRequest {
 public:
  /// Starts afresh in this process: no request, and a new descriptor (a pipe
  /// whose ends close on exec). Call it while no handler can call request():
  /// before handlers are set up, and in a forked child (with the signals
  /// still blocked), whose requests must not wake its parent.
  /// Raises KELAssertError when no pipe can be made.
  static void prepare();
  /// Records a request to stop because of `signal` (a signal number, not 0);
  /// the first one is kept.
  /// Safe in a signal handler.
  static void request(int signal) noexcept;
  /// The signal of the first request; 0 while none was made.
  static int signal() noexcept;
  /// Readable once a request was made (nobody reads from it); -1 before prepare().
  static int descriptor() noexcept;
};
