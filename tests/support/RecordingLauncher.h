#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"

/// Stands in for the process launcher: starts nothing, records each launch and
/// answers with the end its behaviour gives for the arguments.
class RecordingLauncher : public KELProcessLauncher {
 public:
  using Behaviour = std::function<KELProcessEnd(const std::vector<std::string>& arguments)>;

  struct Launch {
    std::vector<std::string> arguments;
    std::chrono::milliseconds timeLimit;
    std::size_t errorOutputLimit;
  };

  /// A launcher whose programs exit with status 0.
  RecordingLauncher();
  explicit RecordingLauncher(Behaviour behaviour);

  KELProcessEnd launchApart(const std::vector<std::string>& arguments, std::chrono::milliseconds timeLimit,
                            std::size_t errorOutputLimit) override;

  /// Every launch so far, the first first.
  const std::vector<Launch>& launches() const { return m_launches; }
  /// The arguments of the last launch; empty when there was none.
  std::vector<std::string> lastArguments() const;
  void forgetLaunches() { m_launches.clear(); }

  // Ends to script, as runApart reports them.
  static KELProcessEnd exited(int status, std::string errorOutput = std::string());
  static KELProcessEnd signalled(int signal, std::string errorOutput = std::string());
  static KELProcessEnd couldNotStart(int error);
  static KELProcessEnd timedOut();
  static KELProcessEnd stopped();
  /// The end of a comparison that compares bytes: exit 0 when the last two
  /// arguments name files with equal contents, else exit 1.
  static KELProcessEnd comparesFiles(const std::vector<std::string>& arguments);

 private:
  Behaviour m_behaviour;
  std::vector<Launch> m_launches;
};

/// Lets `engine` start its script runs with `launcher` when it is a script engine.
void launchScriptsWith(MxDiffEngine& engine, const std::shared_ptr<KELProcessLauncher>& launcher);
