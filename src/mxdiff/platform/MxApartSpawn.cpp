#include "mxdiff/platform/MxApartSpawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

std::vector<char*> argumentVector(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

/// Makes `target` a copy of `source`, or opens /dev/null on it for -1.
int standardDescriptor(posix_spawn_file_actions_t& actions, int source, int target, int openFlags) {
  return source >= 0 ? posix_spawn_file_actions_adddup2(&actions, source, target)
                     : posix_spawn_file_actions_addopen(&actions, target, "/dev/null", openFlags, 0);
}

}  // namespace

int MxApartSpawn::spawn(pid_t& child, const std::vector<std::string>& arguments, int input, int output,
                        int error) {
  if (arguments.empty()) return EINVAL;
  std::vector<char*> argv = argumentVector(arguments);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  int failure = posix_spawn_file_actions_init(&actions);
  if (failure != 0) return failure;
  failure = posix_spawnattr_init(&attributes);
  if (failure != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return failure;
  }
  sigset_t noSignals;
  sigemptyset(&noSignals);
  // An ignored SIGPIPE would survive the exec and change how the program fails on a closed pipe.
  sigset_t defaultSignals;
  sigemptyset(&defaultSignals);
  sigaddset(&defaultSignals, SIGPIPE);
  // A descriptor given may be one of 0, 1 and 2 in this process: each is
  // copied before anything is opened over it, standard error first.
  const int steps[] = {
      posix_spawn_file_actions_adddup2(&actions, error, STDERR_FILENO),
      standardDescriptor(actions, input, STDIN_FILENO, O_RDONLY),
      standardDescriptor(actions, output, STDOUT_FILENO, O_WRONLY),
      posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1),
      posix_spawnattr_setpgroup(&attributes, 0),
      posix_spawnattr_setsigmask(&attributes, &noSignals),
      posix_spawnattr_setsigdefault(&attributes, &defaultSignals),
      posix_spawnattr_setflags(&attributes,
                               POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF),
  };
  for (const int step : steps) {
    if (failure == 0) failure = step;
  }
  if (failure == 0) failure = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failure;
}
