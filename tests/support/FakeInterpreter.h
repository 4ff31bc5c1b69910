#pragma once

#include <string>
#include <vector>

class TempWorkspace;

/// Sets or (for null) unsets an environment variable for the life of the object.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const char* value);
  ~EnvironmentSetting();
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  const char* m_name;
  bool m_hadPrevious;
  std::string m_previous;
};

/// Sets or (for null) unsets MXDIFF_PYTHON for the life of the object.
class InterpreterSetting : public EnvironmentSetting {
 public:
  explicit InterpreterSetting(const char* interpreter) : EnvironmentSetting("MXDIFF_PYTHON", interpreter) {}
};

/// A shell script that stands in for the script interpreter: MXDIFF_PYTHON
/// points at it while the object lives. Each run records its argument vector
/// ($0 first), one argument per line, replacing the previous record, and then
/// behaves as chosen. A run whose last argument is --self-check (a script's
/// self-check) runs the self-check commands instead.
class FakeInterpreter {
 public:
  enum Behaviour {
    COMPARES_FILES,  ///< exits 0 when its last two arguments name files with equal contents, else 1
    EXITS_0,
    EXITS_1,
    KILLS_ITSELF  ///< ends by SIGKILL
  };

  /// The self-check commands of a script whose dependencies all import.
  static const char* const kSelfCheckPasses;

  FakeInterpreter(const TempWorkspace& workspace, Behaviour behaviour);
  /// Runs the shell `commands`, or `selfCheckCommands` for a self-check.
  FakeInterpreter(const TempWorkspace& workspace, const std::string& commands,
                  const std::string& selfCheckCommands = kSelfCheckPasses);
  ~FakeInterpreter();
  FakeInterpreter(const FakeInterpreter&) = delete;
  FakeInterpreter& operator=(const FakeInterpreter&) = delete;

  /// Absolute path of the script.
  const std::string& path() const { return m_path; }
  /// The arguments of the last run; empty when it never ran.
  std::vector<std::string> recordedArguments() const;
  /// Forgets the last run.
  void clearRecord() const;

 private:
  std::string m_path;
  std::string m_record;
  InterpreterSetting m_setting;
};
