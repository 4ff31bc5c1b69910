#pragma once

#include <csignal>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/base/Environment.h"
#include "cli/config/FormatCatalogue.h"

namespace mxcli {

/// Where the command writes, and what it knows of the terminal.
struct Console {
  std::ostream& out;
  std::ostream& err;
  bool outIsTerminal = false;  ///< standard output is a terminal: colour and progress line
  std::size_t width = 80;      ///< terminal columns
  /// The variables the command reads (colour, CI shards); by default none is set.
  Environment environment = [](const std::string&) { return std::optional<std::string>(); };
  /// The error number of the write to `out` that failed (ENOSPC, EPIPE); 0 or unset: not known.
  std::function<int()> outError = nullptr;
};

/// Exit statuses of the command. A run stopped by a signal exits with 128 +
/// the signal (130 for SIGINT, 143 for SIGTERM). kReaderGone: standard output
/// is a pipe that its reader closed; the program then ends by SIGPIPE, as
/// Unix filters do.
enum ExitStatus { kAllPassed = 0, kSomeFailed = 1, kStartupFailed = 2, kReaderGone = 128 + SIGPIPE };

/// Whether `console.out` failed because nobody reads it any more: a pipe
/// whose reader closed it, as `head` does once it has its lines. The run
/// then ends without a word, as a Unix filter does.
bool readerGone(const Console& console);

/// Runs the mxdiff command on `arguments` (without the program name) with the
/// formats of `catalogue` and returns its exit status. The working directory,
/// MXDIFF_PYTHON and MXDIFF_SCRIPT_TIMEOUT are set for the run and restored
/// afterwards, and so is the handling of SIGINT, SIGTERM and SIGPIPE (see
/// StopSignals). When `console.out` cannot be written, the run stops, says so
/// on `console.err` and exits with 2; when its reader has gone (EPIPE), it
/// stops without a word and returns kReaderGone.
int runMxdiff(const std::vector<std::string>& arguments, const FormatCatalogue& catalogue,
              const Console& console);

}  // namespace mxcli
