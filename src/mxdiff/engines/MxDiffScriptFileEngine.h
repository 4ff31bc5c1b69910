#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "mxdiff/engines/MxDiffDefinedFileEngine.h"

struct MxDiffScriptDefinition;
class KELProcessLauncher;
class MxDiffScriptServing;
struct MxDiffScriptVerdict;

/// Outputs whose equivalence an external script decides: the interpreter
/// (environment variable MXDIFF_PYTHON, "python" when unset or empty) runs
/// the script with the master and actual paths, started directly without a
/// command interpreter, apart from the terminal and within a time limit
/// (getTimeLimit()). Exit status 0 means equivalent; 1 means the contents
/// differ, for the reason the script gives in the first line of its standard
/// error. Any other status, a signal, an interpreter that cannot be started
/// or the time limit reached means the comparison could not run: a
/// MxDiffResultFailError saying why in one line. Master and actual are always
/// files on disk. A master and actual of the same bytes pass without running
/// the script.
class MXDIFF_API MxDiffScriptFileEngine : public MxDiffDefinedFileEngine {
 public:
  ~MxDiffScriptFileEngine() override;

  /// Outputs compared by a command of the caller's own instead of a script
  /// under the interpreter: `command` (the program, then its arguments; not
  /// empty) is run with the master and actual paths appended, started as the
  /// scripts are, without a command interpreter; a program without a "/" is
  /// looked for on the PATH. Its exit status means what a script's does. It
  /// has no self-check. `definition` must outlive the engine (one the caller
  /// owns: MxDiffOwnedEngineDefinition). Raises KELAssertError for an empty command.
  MxDiffScriptFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition,
                         std::vector<std::string> command);

  /// The argument vector that compares `masterFile` with `actualFile`:
  /// interpreter, script path, options, master, actual (or the command, master, actual).
  std::vector<std::string> getArguments(const std::string& masterFile, const std::string& actualFile) const;
  /// The same as a command line for display, each path between double quotes:
  /// python <script> <options> "<master>" "<actual>". Not for running: the
  /// paths are not escaped.
  std::string getDisplayCommandLine(const std::string& masterFile, const std::string& actualFile) const;

  /// Runs the script's self-check (the script with the single option
  /// --self-check, which exits with 0 when every module the script needs
  /// imports) under the interpreter, within the time limit. Returns an empty
  /// text when it passed; otherwise one line that names the interpreter and
  /// says what failed, with the first line the script wrote on standard error.
  /// A command of the caller's own always passes.
  std::string checkScript() const;
  /// Path of the script, relative to the working directory; the program of a command.
  const char* getScriptPath() const;
  /// Starts the script runs with `launcher` from now on, instead of starting
  /// them as processes (KELApartProcessLauncher, the default). Throws
  /// KELAssertError for a null launcher.
  void setLauncher(std::shared_ptr<KELProcessLauncher> launcher);
  /// Compares pairs through one serving process of the script from now on
  /// (`serving`), or with one script run a pair (the default). The serving
  /// process runs the script's argument vector without the two paths, with
  /// --serve appended; it is started at the first pair and reads a request
  /// line for each pair (MxDiffScriptServing says what the lines hold). Every
  /// bound of a script run holds for each pair: past the time limit, or when
  /// it ends, answers something other than a result or a stop is requested,
  /// the process group is killed and that pair is an error, and a fresh
  /// process serves the next pair. The launcher is not used for serving.
  void setServing(bool serving);
  /// Whether pairs are compared through a serving process.
  bool isServing() const;
  /// The argument vector of the serving process.
  std::vector<std::string> getServingArguments() const;

  /// The interpreter that runs the scripts.
  static std::string getInterpreter();
  /// How long one script run may take: MXDIFF_SCRIPT_TIMEOUT seconds; 600 s
  /// when that is unset or empty, and when it is not a time limit that
  /// parseTimeLimit accepts, so that no value means "no limit".
  static std::chrono::seconds getTimeLimit();
  /// The time limit `text` gives: a whole number of seconds from 1 to
  /// 999999999, in digits only; none for any other text.
  static std::optional<std::chrono::seconds> parseTimeLimit(const std::string& text);

 protected:
  /// `script` must outlive the engine, as `definition` must.
  MxDiffScriptFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition,
                         const MxDiffScriptDefinition& script);

  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) override;

 private:
  MxDiffScriptVerdict serve(const std::string& masterFile, const std::string& actualFile,
                            std::chrono::seconds timeLimit);

  const MxDiffScriptDefinition* m_script;  ///< null for a command of the caller's own
  std::vector<std::string> m_command;
  std::shared_ptr<KELProcessLauncher> m_launcher;
  bool m_serving = false;
  std::mutex m_servingLock;  ///< one pair at a time through the serving process
  std::unique_ptr<MxDiffScriptServing> m_server;
};
