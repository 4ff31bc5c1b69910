#pragma once

#include <string>
#include <vector>

/// Runs a command as a child process and measures it: wall time, peak
/// resident memory (from the kernel's accounting of that child alone), exit
/// status and what it wrote.
class ChildProcess {
 public:
  struct Outcome {
    int exitStatus = -1;  ///< -1 when it did not exit normally
    double seconds = 0;
    long peakKilobytes = 0;
    std::string out;
    std::string err;
  };

  /// Runs `arguments` (the program first, looked up in PATH) to its end.
  /// Throws std::runtime_error when it cannot be started.
  static Outcome run(const std::vector<std::string>& arguments);
};
