/*
 * Implements a launcher that records every launch and returns whatever its behaviour function
 * gives for the arguments, with static helpers that build each kind of KELProcessEnd.
 * comparesFiles is a ready-made behaviour that reads the last two arguments as files.
 * launchScriptsWith installs a launcher only on script engines.
 */
#include "support/RecordingLauncher.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace {

KELProcessEnd endOf(KELProcessEnd::Kind kind, int code, std::string errorOutput = std::string()) {
  KELProcessEnd end;
  end.kind = kind;
  end.code = code;
  end.errorOutput = std::move(errorOutput);
  return end;
}

bool readWhole(const std::string& path, std::string& contents) {
  std::ifstream file(path, std::ios::binary);
  contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // A file that cannot be opened also leaves contents empty, so the is_open check keeps a missing
  // file from matching an empty one.
  return !file.bad() && file.is_open();
}

}  // namespace

RecordingLauncher::RecordingLauncher() : RecordingLauncher([](const auto&) { return exited(0); }) {}

RecordingLauncher::RecordingLauncher(Behaviour behaviour) : m_behaviour(std::move(behaviour)) {}

KELProcessEnd RecordingLauncher::launchApart(const std::vector<std::string>& arguments,
                                             std::chrono::milliseconds timeLimit,
                                             std::size_t errorOutputLimit) {
  // The launch is recorded before the behaviour runs, so it is kept even when the behaviour
  // throws.
  m_launches.push_back({arguments, timeLimit, errorOutputLimit});
  return m_behaviour(arguments);
}

std::vector<std::string> RecordingLauncher::lastArguments() const {
  return m_launches.empty() ? std::vector<std::string>() : m_launches.back().arguments;
}

KELProcessEnd RecordingLauncher::exited(int status, std::string errorOutput) {
  return endOf(KELProcessEnd::Kind::Exited, status, std::move(errorOutput));
}

KELProcessEnd RecordingLauncher::signalled(int signal, std::string errorOutput) {
  return endOf(KELProcessEnd::Kind::Signalled, signal, std::move(errorOutput));
}

KELProcessEnd RecordingLauncher::couldNotStart(int error) {
  return endOf(KELProcessEnd::Kind::CouldNotStart, error);
}

KELProcessEnd RecordingLauncher::timedOut() { return endOf(KELProcessEnd::Kind::TimedOut, 0); }

KELProcessEnd RecordingLauncher::stopped() { return endOf(KELProcessEnd::Kind::Stopped, 0); }

KELProcessEnd RecordingLauncher::comparesFiles(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return exited(1);
  std::string master;
  std::string actual;
  // For ["cmp", "m.txt", "a.txt"] the master is m.txt and the actual is a.txt. If the master
  // cannot be read, the actual is never read and the end is exit 1.
  const bool read = readWhole(arguments[arguments.size() - 2], master) && readWhole(arguments.back(), actual);
  return exited(read && master == actual ? 0 : 1);
}

void launchScriptsWith(MxDiffEngine& engine, const std::shared_ptr<KELProcessLauncher>& launcher) {
  if (auto* script = dynamic_cast<MxDiffScriptFileEngine*>(&engine)) script->setLauncher(launcher);
}
