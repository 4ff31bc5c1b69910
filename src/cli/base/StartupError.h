#pragma once

#include <stdexcept>
#include <string>

namespace mxcli {

/// A problem that stops the command before anything is verified (exit status 2):
/// a bad command line, or a test, folder or output path that is not usable.
class StartupError : public std::runtime_error {
 public:
  enum class Cause { Usage, Setup };

  StartupError(Cause cause, const std::string& message) : std::runtime_error(message), m_cause(cause) {}

  /// Usage errors are followed by a hint at --help.
  bool isUsageError() const { return m_cause == Cause::Usage; }

 private:
  Cause m_cause;
};

/// A problem with the machine, the files or the folders the command was given.
inline StartupError setupError(const std::string& message) {
  return StartupError(StartupError::Cause::Setup, message);
}

/// A problem with the command line, followed by a hint at --help.
inline StartupError usageError(const std::string& message) {
  return StartupError(StartupError::Cause::Usage, message);
}

}  // namespace mxcli
