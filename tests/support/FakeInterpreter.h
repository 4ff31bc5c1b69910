#pragma once

#include <string>
#include <vector>

class TempWorkspace;

/// Sets or (for null) unsets MXDIFF_PYTHON for the life of the object.
class InterpreterSetting {
 public:
  explicit InterpreterSetting(const char* interpreter);
  ~InterpreterSetting();
  InterpreterSetting(const InterpreterSetting&) = delete;
  InterpreterSetting& operator=(const InterpreterSetting&) = delete;

 private:
  bool m_hadPrevious;
  std::string m_previous;
};

/// A shell script that stands in for the script interpreter: MXDIFF_PYTHON
/// points at it while the object lives. Each run records its argument vector
/// ($0 first), one argument per line, replacing the previous record, and then
/// behaves as chosen.
class FakeInterpreter {
 public:
  enum Behaviour {
    COMPARES_FILES,  ///< exits 0 when its last two arguments name files with equal contents, else 1
    EXITS_0,
    EXITS_1,
    KILLS_ITSELF  ///< ends by SIGKILL
  };

  FakeInterpreter(const TempWorkspace& workspace, Behaviour behaviour);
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
