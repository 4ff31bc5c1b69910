#include "support/FakeInterpreter.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempWorkspace.h"

namespace {

const char* const kVariable = "MXDIFF_PYTHON";

std::string behaviourCommands(FakeInterpreter::Behaviour behaviour) {
  switch (behaviour) {
    case FakeInterpreter::COMPARES_FILES:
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
  return "exit 2\n";
}

void setVariable(const char* value) {
  if (value) {
    setenv(kVariable, value, 1);
  } else {
    unsetenv(kVariable);
  }
}

}  // namespace

InterpreterSetting::InterpreterSetting(const char* interpreter) {
  const char* previous = std::getenv(kVariable);
  m_hadPrevious = previous != nullptr;
  if (previous) m_previous = previous;
  setVariable(interpreter);
}

InterpreterSetting::~InterpreterSetting() { setVariable(m_hadPrevious ? m_previous.c_str() : nullptr); }

FakeInterpreter::FakeInterpreter(const TempWorkspace& workspace, Behaviour behaviour)
    : m_path(workspace.path() + "/../fake-python"),
      m_record(workspace.path() + "/../fake-python.args"),
      m_setting(m_path.c_str()) {
  {
    std::ofstream script(m_path, std::ios::trunc);
    script << "#!/bin/sh\n"
           << "for argument in \"$0\" \"$@\"; do printf '%s\\n' \"$argument\"; done > '" << m_record << "'\n"
           << behaviourCommands(behaviour);
  }
  chmod(m_path.c_str(), 0700);
}

FakeInterpreter::~FakeInterpreter() = default;

std::vector<std::string> FakeInterpreter::recordedArguments() const {
  std::ifstream record(m_record);
  std::vector<std::string> arguments;
  for (std::string line; std::getline(record, line);) arguments.push_back(line);
  return arguments;
}

void FakeInterpreter::clearRecord() const { std::remove(m_record.c_str()); }
