/*
 * Writes a shell script in the workspace's parent folder to act as the script interpreter. An
 * EnvironmentSetting member points MXDIFF_PYTHON at the script and restores the variable's earlier
 * value on destruction. Each run of the script writes its argument vector to a record file,
 * handles a trailing --self-check, then runs the chosen commands. recordedArguments and
 * clearRecord read and remove that record.
 */
#include "support/FakeInterpreter.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempWorkspace.h"

namespace {

std::string behaviourCommands(FakeInterpreter::Behaviour behaviour) {
  switch (behaviour) {
    case FakeInterpreter::COMPARES_FILES:
      // The loop leaves the next-to-last argument in previous and the last one in last. cmp -s
      // exits 0 only for equal contents, and the script then exits 0; otherwise it exits 1.
      return "for argument; do previous=$last; last=$argument; done\n"
             "cmp -s -- \"$previous\" \"$last\" && exit 0\n"
             "exit 1\n";
    case FakeInterpreter::EXITS_0:
      return "exit 0\n";
    case FakeInterpreter::EXITS_1:
      return "exit 1\n";
    case FakeInterpreter::KILLS_ITSELF:
      return "kill -KILL $$\n";
  }
  // Reached only for a value outside the enumeration; the script then exits 2.
  return "exit 2\n";
}

void setVariable(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace

EnvironmentSetting::EnvironmentSetting(const char* name, const char* value) : m_name(name) {
  // The old value is copied into m_previous before setVariable, since the pointer from getenv may
  // not survive the setenv or unsetenv that follows.
  const char* previous = std::getenv(name);
  m_hadPrevious = previous != nullptr;
  if (previous) m_previous = previous;
  setVariable(name, value);
}

EnvironmentSetting::~EnvironmentSetting() {
  setVariable(m_name, m_hadPrevious ? m_previous.c_str() : nullptr);
}

const char* const FakeInterpreter::kSelfCheckPasses = "exit 0\n";

FakeInterpreter::FakeInterpreter(const TempWorkspace& workspace, Behaviour behaviour)
    : FakeInterpreter(workspace, behaviourCommands(behaviour)) {}

FakeInterpreter::FakeInterpreter(const TempWorkspace& workspace, const std::string& commands,
                                 const std::string& selfCheckCommands)
    : m_path(workspace.path() + "/../fake-python"),
      m_record(workspace.path() + "/../fake-python.args"),
      m_setting(m_path.c_str()) {
  {
    // The inner block closes the stream, so the script is fully written before chmod and before
    // any run.
    std::ofstream script(m_path, std::ios::trunc);
    script << "#!/bin/sh\n"
           << "for argument in \"$0\" \"$@\"; do printf '%s\\n' \"$argument\"; done > '" << m_record << "'\n"
           << "for argument; do last=$argument; done\n"
           << "case $last in --self-check)\n"
           << selfCheckCommands << ";; esac\n"
           << commands;
  }
  // Mode 0700 lets only the owner execute the script; the result of chmod is not checked.
  chmod(m_path.c_str(), 0700);
}

FakeInterpreter::~FakeInterpreter() = default;

std::vector<std::string> FakeInterpreter::recordedArguments() const {
  std::ifstream record(m_record);
  std::vector<std::string> arguments;
  for (std::string line; std::getline(record, line);) arguments.push_back(line);
  return arguments;
}

// Once the record is removed, recordedArguments returns an empty list until the script runs again.
void FakeInterpreter::clearRecord() const { std::remove(m_record.c_str()); }
