/*
 * Turns the benchmark's command line into a BenchOptions value and supplies the usage text that
 * main prints beside a parse error. parse walks the arguments from left to right. Each flag either
 * sets a field or takes the next argument as its value through a shared helper. Every problem is
 * raised as std::invalid_argument, so the caller can tell a bad command line from other failures.
 */
#include "BenchOptions.h"

#include <stdexcept>

const char* BenchOptions::usage() {
  return "usage: mxdiff_bench [options]\n"
         "  --shared DIR         make the pages with the generators in DIR and also run the Perl peer\n"
         "                       there (default: the repository's generator, no peer)\n"
         "  --work DIR           generate the pages into DIR and reuse them there (default: a temporary\n"
         "                       folder, removed at the end)\n"
         "  --large              also the 100 MB pair (takes minutes)\n"
         "  --repeat N           runs per measurement, the fastest counts (default 3)\n"
         "  --adversarial-mb S   size of the adversarial pages at 1x (default 1)\n"
         "  --only realistic|adversarial\n"
         "  --no-peer            leave out the Perl peer of --shared\n"
         "  --run LIST MASTER ACTUAL\n"
         "                       one comparison, measured inside this process (used by the benchmark)\n";
}

BenchOptions BenchOptions::parse(int argc, char** argv) {
  BenchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Consumes the argument after the flag by advancing the loop index, so the outer loop skips
    // it; with {"bench", "--repeat"} i + 1 equals argc and it throws instead of reading past the
    // end.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(option + " needs a value");
      return argv[++i];
    };
    if (option == "--shared") {
      options.sharedDir = value();
    } else if (option == "--work") {
      options.workDir = value();
    } else if (option == "--large") {
      options.large = true;
    } else if (option == "--repeat") {
      // std::stoi throws std::invalid_argument on text that is not a number; trailing characters
      // are ignored, so "3x" gives 3.
      options.repeat = std::stoi(value());
      if (options.repeat < 1) throw std::invalid_argument("--repeat needs a positive count");
    } else if (option == "--adversarial-mb") {
      options.adversarialMb = std::stod(value());
    } else if (option == "--only") {
      const std::string part = value();
      if (part != "realistic" && part != "adversarial") throw std::invalid_argument("unknown part " + part);
      // Choosing one part switches the other off; a later --only replaces an earlier one
      // completely.
      options.realistic = part == "realistic";
      options.adversarial = part == "adversarial";
    } else if (option == "--no-peer") {
      options.peer = false;
    } else if (option == "--run") {
      // Takes the next three arguments in the order LIST MASTER ACTUAL; if fewer remain, value
      // throws on the first missing one, and a second --run appends three more that main never
      // reads.
      for (int k = 0; k < 3; ++k) options.run.push_back(value());
    } else {
      throw std::invalid_argument("unknown option " + option);
    }
  }
  return options;
}
