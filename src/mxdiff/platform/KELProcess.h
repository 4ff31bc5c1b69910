#pragma once

#include <string>
#include <vector>

#include "mxdiff/mxdiff_export.h"

/// Starts programs without a command interpreter.
class MXDIFF_API KELProcess {
 public:
  /// Runs the program `arguments[0]` (looked up in PATH when it holds no "/")
  /// with `arguments` as its argument vector, each element one argument
  /// whatever characters it holds, and waits for it to end. Returns its exit
  /// status; 128 + the signal number when a signal ended it; -1 when it could
  /// not be started or `arguments` is empty. Blocks the calling thread.
  static int run(const std::vector<std::string>& arguments);
};
