#pragma once

#include <map>
#include <string>
#include <vector>

#include "cli/config/FormatCatalogue.h"

/// What one in-process run of the mxdiff command printed and returned.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

/// How the run's console looks to the command.
struct CliTerminal {
  bool isTerminal = false;
  bool noColor = false;  ///< NO_COLOR is set
  std::size_t width = 80;
};

/// The environment variables a run of the command sees, by name.
using CliEnvironment = std::map<std::string, std::string>;

/// Runs the command with `arguments` (after the program name) and `catalogue`.
CliRun runCli(const std::vector<std::string>& arguments, const mxcli::FormatCatalogue& catalogue,
              CliTerminal terminal = {}, const CliEnvironment& environment = {});

/// The lines of `text`, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

/// The lines of `text` that report a result (PASS, FAIL, ERROR, WARN), with
/// runs of blanks made one, sorted: what runs that order their output
/// differently have in common.
std::vector<std::string> resultLines(const std::string& text);

/// A JUnit report without its times and timestamps, which differ from run to run.
std::string junitWithoutTimes(const std::string& junit);

/// What a finished process printed and returned.
struct Finished {
  int status = -1;  ///< exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

/// Runs `executable` with `arguments` in the current folder, its standard
/// output and error going to files (so not to a terminal).
Finished runExecutable(const char* executable, const std::vector<std::string>& arguments);
/// The same with `environment` ("NAME=value" each) in place of this process's.
Finished runExecutable(const char* executable, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment);

/// This process's environment, without the variables named in `left`.
std::vector<std::string> environmentWithout(const std::vector<std::string>& left);
