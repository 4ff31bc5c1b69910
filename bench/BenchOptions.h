#pragma once

#include <string>
#include <vector>

/// The benchmark's command line.
struct BenchOptions {
  std::string sharedDir;         ///< the generators and the peer; empty: the repository's generator, no peer
  std::string workDir;           ///< where pages are generated and kept; empty: a temporary folder
  bool large = false;            ///< also the 100 MB pair
  bool peer = true;              ///< also the Perl peer
  bool realistic = true;         ///< the realistic pairs
  bool adversarial = true;       ///< the adversarial cases
  int repeat = 3;                ///< runs per measurement; the fastest counts
  double adversarialMb = 1;      ///< size of the adversarial pages at 1x
  std::vector<std::string> run;  ///< LIST MASTER ACTUAL: one comparison in this process

  /// Throws std::invalid_argument with a message for a bad command line.
  static BenchOptions parse(int argc, char** argv);
  static const char* usage();
};
