#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// How a child process ended.
struct ChildEnd {
  bool exited = false;      ///< ended by exit; `code` holds its status
  int code = -1;            ///< exit status, or the signal that ended the child
  long maxResidentKiB = 0;  ///< the child's peak resident memory
};

/// Runs `body` in a forked child and waits for it; the child exits with what
/// `body` returns (an exception counts as 99). A watchdog alarm ends a child
/// still running after `watchdogSeconds` with SIGALRM, so a hang shows as
/// that signal instead of stalling the test run.
ChildEnd runInChild(const std::function<int()>& body, unsigned watchdogSeconds);

/// How a child process ended, and the text it handed back.
struct ChildAnswer {
  ChildEnd end;
  /// What the child's body returned, or "raised: <what>" for a std::exception.
  std::string text;
};

/// Runs `body` in a forked child under the same watchdog as runInChild and
/// hands back the text it returns; the child exits with 0 once it is sent.
ChildAnswer askChild(const std::function<std::string()>& body, unsigned watchdogSeconds);

/// Starts `executable` with `arguments` in the current folder, its standard
/// output and error going to /dev/null, and returns at once with its process
/// id. Raises std::runtime_error when it cannot fork.
pid_t startExecutable(const std::string& executable, const std::vector<std::string>& arguments);
/// The same with the environment variables `variables` (name, value) set too.
pid_t startExecutable(const std::string& executable, const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& variables);

/// Waits for the child `pid` to end.
ChildEnd waitForChild(pid_t pid);

/// Waits until the child `pid` stops (SIGSTOP) or ends: nothing when it is
/// stopped, and may then be continued (SIGCONT) or killed; how it ended otherwise.
std::optional<ChildEnd> waitForStopOrEnd(pid_t pid);
