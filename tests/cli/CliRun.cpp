/*
 * Runs the mxdiff command either in-process against string streams or as a child process whose
 * output goes to temporary files, and offers helpers that take run-to-run differences out of what
 * it printed. runCli builds a Console over two string streams and gives it a fixed map of
 * environment variables through a lookup callback, then returns the status with both streams'
 * text. runExecutable forks, points the child's standard output and error at files named after
 * this process's id, execs, waits, then reads the files back and removes them. junitWithoutTimes
 * and resultLines drop times, ordering and extra blanks so that separate runs can be compared.
 */
#include "CliRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "cli/app/MxdiffCommand.h"

CliRun runCli(const std::vector<std::string>& arguments, const mxcli::FormatCatalogue& catalogue,
              CliTerminal terminal, const CliEnvironment& environment) {
  std::ostringstream out;
  std::ostringstream err;
  mxcli::Console console{out, err};
  console.outIsTerminal = terminal.isTerminal;
  console.width = terminal.width;
  CliEnvironment variables = environment;
  // emplace does not overwrite, so a NO_COLOR the caller already put in `environment` keeps its
  // own value.
  if (terminal.noColor) variables.emplace("NO_COLOR", "1");
  // The map is captured by copy, so the lookup does not depend on the caller's map; a name not in
  // it gives std::nullopt, as for an unset variable.
  console.environment = [variables](const std::string& name) {
    const auto found = variables.find(name);
    return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  CliRun run;
  run.status = mxcli::runMxdiff(arguments, catalogue, console);
  run.out = out.str();
  run.err = err.str();
  return run;
}

std::string junitWithoutTimes(const std::string& junit) {
  // The pattern takes the leading blank with the attribute, so `<testcase name="x" time="0.2"/>`
  // becomes `<testcase name="x"/>`.
  return std::regex_replace(junit, std::regex(R"( (time|timestamp)="[^"]*")"), "");
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each '\n' and a trailing newline adds no empty last line: "a\n\nb\n" gives {"a",
  // "", "b"}; a last line without '\n' is still kept.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> resultLines(const std::string& text) {
  std::vector<std::string> results;
  for (const std::string& line : linesOf(text)) {
    // With no blank, find gives npos and substr takes the whole line, so a line that is only
    // "PASS" counts too.
    const std::string word = line.substr(0, line.find(' '));
    if (word != "PASS" && word != "FAIL" && word != "ERROR" && word != "WARN") continue;
    std::string squeezed;
    for (char c : line) {
      // Only blanks are squeezed, tabs are kept: "PASS   x  y" becomes "PASS x y".
      if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
    }
    results.push_back(squeezed);
  }
  // Sorting makes the list independent of the order in which a run printed its results.
  std::sort(results.begin(), results.end());
  return results;
}

namespace {

std::string readAll(const std::string& path) {
  // Binary mode keeps the bytes exactly as the child wrote them.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

Finished runExecutable(const char* executable, const std::vector<std::string>& arguments) {
  // environmentWithout({}) keeps every variable, so the child sees this process's whole
  // environment.
  return runExecutable(executable, arguments, environmentWithout({}));
}

std::vector<std::string> environmentWithout(const std::vector<std::string>& left) {
  std::vector<std::string> kept;
  // environ is the null-terminated array of "NAME=value" strings of this process.
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    // An entry without '=' is matched by its whole text.
    const std::string name = entry.substr(0, entry.find('='));
    if (std::find(left.begin(), left.end(), name) == left.end()) kept.push_back(entry);
  }
  return kept;
}

Finished runExecutable(const char* executable, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment) {
  if (!executable) throw std::invalid_argument("no executable given");
  namespace fs = std::filesystem;
  // Standard output goes to a file in the system temp folder named after this process's id,
  // standard error to the same name with ".err".
  const std::string outPath = fs::temp_directory_path() / ("mxdiff-test-out-" + std::to_string(getpid()));
  const std::string errPath = outPath + ".err";
  // execve takes mutable char* arrays; the pointers refer to `executable` and the strings in
  // `arguments`, which outlive the child's exec. The executable also serves as argv[0].
  std::vector<char*> argv = {const_cast<char*>(executable)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  // execve needs both arrays to end with a null pointer.
  envp.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  // In the child, dup2 makes the two files its standard output and error, so the program never
  // writes to a terminal.
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(executable, argv.data(), envp.data());
    // Reached only when execve fails; _exit skips the atexit handlers and stdio flushing the child
    // inherited from the test process.
    _exit(127);
  }
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  Finished finished;
  // A child ended by a signal gives -1, so it cannot be mistaken for an exit status.
  finished.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  finished.out = readAll(outPath);
  finished.err = readAll(errPath);
  // The files are removed once read, so no run leaves them behind.
  fs::remove(outPath);
  fs::remove(errPath);
  return finished;
}
