/*
 * Decides whether a master and an actual output are equivalent by running an external program on
 * their paths and reading how it ended. compare settles unreadable files and byte-identical pairs
 * itself, then either launches one process for each pair through the replaceable launcher or hands
 * the pair to one long-lived serving process guarded by a mutex. getArguments builds the argument
 * vector from a script definition under the interpreter or from the caller's command. Every run is
 * bounded by a time limit read from the environment, and each way a process can end becomes a
 * pass, a difference in contents or an error with a one-line reason.
 */
#include "mxdiff/engines/MxDiffScriptFileEngine.h"

#include <cstdlib>
#include <cstring>

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/detail/MxDiffScriptServing.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/engines/MxDiffScriptDefinition.h"
#include "mxdiff/platform/KELApartProcessLauncher.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFmDir.h"
#include "mxdiff/platform/MxByteIdentity.h"
#include "mxdiff/platform/MxInputFile.h"

namespace {

// The variable is read anew at each compare and checkScript, so a change to it takes effect at the
// next pair.
const char* const kTimeLimitVariable = "MXDIFF_SCRIPT_TIMEOUT";
const std::chrono::seconds kDefaultTimeLimit(600);
/// Nine digits: the limit never overflows a clock's count of nanoseconds.
const std::size_t kMostTimeLimitDigits = 9;
/// What a script may write on standard error that is kept; a reason is one line of it.
const std::size_t kErrorOutputLimit = 4096;
// A longer first line is cut and marked: a line of 600 characters becomes its first 512 followed
// by "...".
const std::size_t kReasonLimit = 512;

/// The first line of what a script wrote on standard error, cut to a length that fits a reason.
std::string firstLine(const std::string& errorOutput) {
  // When there is no newline, find returns npos and substr keeps the whole text.
  std::string line = errorOutput.substr(0, errorOutput.find('\n'));
  // Drops the carriage return of a CRLF ending, so the reason does not depend on the line endings
  // the script writes.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kReasonLimit) line = line.substr(0, kReasonLimit) + "...";
  return line;
}

/// `what` followed by the first line of `errorOutput`, when there is one.
std::string withFirstLine(const std::string& what, const std::string& errorOutput) {
  const std::string line = firstLine(errorOutput);
  return line.empty() ? what : what + ": " + line;
}

/// Why a script run that gave no verdict (neither 0 nor 1) gave none, in one line.
std::string whyNoVerdict(const KELProcessEnd& end, const std::string& interpreter,
                         std::chrono::seconds timeLimit) {
  // From compare, Exited reaches here only with a status other than 0 and 1; from checkScript,
  // status 1 comes here as well.
  switch (end.kind) {
    case KELProcessEnd::Kind::Exited:
      return withFirstLine("the script ended with status " + std::to_string(end.code), end.errorOutput);
    case KELProcessEnd::Kind::Signalled:
      return withFirstLine(
          "killed by signal " + std::to_string(end.code) + " (" + std::string(strsignal(end.code)) + ")",
          end.errorOutput);
    case KELProcessEnd::Kind::CouldNotStart:
      // The code is treated as an errno value, so strerror gives the cause.
      return interpreter + " could not be started: " + std::strerror(end.code);
    case KELProcessEnd::Kind::TimedOut:
      return "no result within " + std::to_string(timeLimit.count()) + " s: the script was stopped";
    case KELProcessEnd::Kind::Stopped:
      return "the run was stopped before the script ended";
    // Unobserved leaves the switch for the return below, which also catches any kind the switch
    // does not list.
    case KELProcessEnd::Kind::Unobserved:
      break;
  }
  return "the end of the script could not be observed: " + std::string(std::strerror(end.code));
}

/// The result a pair has before any script runs: a file that cannot be read,
/// or a pass for two files of the same bytes (read a chunk at a time up to the
/// first difference); null when the script decides.
std::unique_ptr<MxDiffResult> resultWithoutScript(const std::string& masterFile,
                                                  const std::string& actualFile) {
  MxInputFile master(masterFile);
  MxInputFile actual(actualFile);
  // The master is checked first, so when both files fail it is the master's failure that is
  // reported, ahead of any comparison of contents.
  for (const MxInputFile* input : {&master, &actual}) {
    if (std::unique_ptr<MxDiffResult> unread = MxDiffLib::checkInputFile(masterFile, actualFile, *input)) {
      return unread;
    }
  }
  // A file can still fail while its bytes are read; that side is passed through the same check
  // again to build its result.
  switch (MxByteIdentity::compare(master, actual)) {
    case MxByteIdentity::IDENTICAL:
      return std::make_unique<MxDiffResultPass>(masterFile, actualFile);
    case MxByteIdentity::MASTER_UNREAD:
      return MxDiffLib::checkInputFile(masterFile, actualFile, master);
    case MxByteIdentity::ACTUAL_UNREAD:
      return MxDiffLib::checkInputFile(masterFile, actualFile, actual);
    case MxByteIdentity::DIFFERENT:
      break;
  }
  // Null tells compare that the script must decide.
  return nullptr;
}

KELProcessEnd runScript(KELProcessLauncher& launcher, const std::vector<std::string>& arguments,
                        std::chrono::seconds timeLimit) {
  return launcher.launchApart(arguments, timeLimit, kErrorOutputLimit);
}

}  // namespace

MxDiffScriptFileEngine::MxDiffScriptFileEngine(const char* subFolder,
                                               const MxDiffEngineDefinition& definition,
                                               const MxDiffScriptDefinition& script)
    : MxDiffDefinedFileEngine(subFolder, definition),
      m_script(&script),
      m_launcher(std::make_shared<KELApartProcessLauncher>()) {}

MxDiffScriptFileEngine::MxDiffScriptFileEngine(const char* subFolder,
                                               const MxDiffEngineDefinition& definition,
                                               std::vector<std::string> command)
    : MxDiffDefinedFileEngine(subFolder, definition),
      m_script(nullptr),
      m_command(std::move(command)),
      m_launcher(std::make_shared<KELApartProcessLauncher>()) {
  // The first element is the program: getScriptPath returns it, and compare names it in error
  // reasons.
  KEL_ASSERT(!m_command.empty());
}

MxDiffScriptFileEngine::~MxDiffScriptFileEngine() = default;

void MxDiffScriptFileEngine::setServing(bool serving) {
  const std::lock_guard<std::mutex> lock(m_servingLock);
  m_serving = serving;
  // The serving process is dropped under the lock, so it cannot vanish while serve is using it;
  // turning serving on starts nothing until the next pair.
  if (!serving) m_server.reset();
}

bool MxDiffScriptFileEngine::isServing() const { return m_serving; }

std::vector<std::string> MxDiffScriptFileEngine::getServingArguments() const {
  std::vector<std::string> arguments = m_command;
  // With a script definition, the command is replaced by the interpreter and the script path; the
  // options are left out here because serve sends them with each request.
  if (m_script) arguments = {getInterpreter(), m_script->scriptPath};
  arguments.emplace_back("--serve");
  return arguments;
}

std::string MxDiffScriptFileEngine::getInterpreter() {
  const char* interpreter = std::getenv("MXDIFF_PYTHON");
  // An empty value counts as unset.
  return interpreter && *interpreter ? interpreter : "python";
}

std::optional<std::chrono::seconds> MxDiffScriptFileEngine::parseTimeLimit(const std::string& text) {
  // At most nine digits keeps seconds * 10 from overflowing. "600" builds 6, then 60, then 600
  // seconds; "", "-5" and "1.5" give none.
  if (text.empty() || text.size() > kMostTimeLimitDigits) return std::nullopt;
  std::chrono::seconds::rep seconds = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    seconds = seconds * 10 + (digit - '0');
  }
  // Zero is refused, so no text can mean a run without a limit.
  if (seconds == 0) return std::nullopt;
  return std::chrono::seconds(seconds);
}

std::chrono::seconds MxDiffScriptFileEngine::getTimeLimit() {
  const char* text = std::getenv(kTimeLimitVariable);
  // An unset variable and any text that parseTimeLimit refuses both fall back to 600 s.
  return text ? parseTimeLimit(text).value_or(kDefaultTimeLimit) : kDefaultTimeLimit;
}

const char* MxDiffScriptFileEngine::getScriptPath() const {
  // The command constructor asserts that the command is not empty, so front() always has an
  // element.
  return m_script ? m_script->scriptPath : m_command.front().c_str();
}

void MxDiffScriptFileEngine::setLauncher(std::shared_ptr<KELProcessLauncher> launcher) {
  KEL_ASSERT(launcher != nullptr);
  m_launcher = std::move(launcher);
}

std::vector<std::string> MxDiffScriptFileEngine::getArguments(const std::string& masterFile,
                                                              const std::string& actualFile) const {
  std::vector<std::string> arguments = m_command;
  if (m_script) {
    arguments = {getInterpreter(), m_script->scriptPath};
    // The options sit between the script path and the two paths: script s.py with the options
    // {"-q"} gives python s.py -q <master> <actual>.
    arguments.insert(arguments.end(), m_script->options.begin(), m_script->options.end());
  }
  arguments.push_back(masterFile);
  arguments.push_back(actualFile);
  return arguments;
}

std::string MxDiffScriptFileEngine::getDisplayCommandLine(const std::string& masterFile,
                                                          const std::string& actualFile) const {
  const std::vector<std::string> arguments = getArguments(masterFile, actualFile);
  std::string commandLine;
  // The loop stops two elements before the end, because the two paths always come last and are
  // added below between quotes.
  for (std::size_t index = 0; index + 2 < arguments.size(); ++index)
    commandLine += (index == 0 ? "" : " ") + arguments[index];
  return commandLine + " \"" + masterFile + "\" \"" + actualFile + "\"";
}

std::string MxDiffScriptFileEngine::checkScript() const {
  // A command of the caller's own has no self-check, so it passes.
  if (!m_script) return std::string();
  const std::string interpreter = getInterpreter();
  const std::chrono::seconds timeLimit = getTimeLimit();
  const KELProcessEnd end =
      runScript(*m_launcher, {interpreter, m_script->scriptPath, "--self-check"}, timeLimit);
  if (end.kind == KELProcessEnd::Kind::Exited && end.code == 0) return std::string();
  // When the interpreter cannot be started the reason already names it, so the prefix with the
  // script path is left off.
  if (end.kind == KELProcessEnd::Kind::CouldNotStart) return whyNoVerdict(end, interpreter, timeLimit);
  return interpreter + " " + m_script->scriptPath +
         " --self-check: " + whyNoVerdict(end, interpreter, timeLimit);
}

std::unique_ptr<MxDiffResult> MxDiffScriptFileEngine::compare(const std::string& masterFile,
                                                              const std::string& actualFile,
                                                              std::stringstream* /*actualStream*/) {
  // The script is handed only files that it can read, and only files that differ.
  if (std::unique_ptr<MxDiffResult> decided = resultWithoutScript(masterFile, actualFile)) return decided;
  // The report folder is created before each run, so the script can write into it from the first
  // pair on.
  if (m_script && m_script->reportFolder) KELFmDir::createRecursiveDir(m_script->reportFolder);
  const std::chrono::seconds timeLimit = getTimeLimit();
  // Kept so that an error reason names the program actually started: the interpreter, or the first
  // element of the command.
  std::string program = getArguments(masterFile, actualFile).front();
  KELProcessEnd end;
  if (m_serving) {
    MxDiffScriptVerdict verdict = serve(masterFile, actualFile, timeLimit);
    // An answer from the serving process that cannot be read is an error of its own, reported
    // before any process end is looked at.
    if (!verdict.unreadableAnswer.empty())
      return std::make_unique<MxDiffResultFailError>(masterFile, actualFile, verdict.unreadableAnswer);
    end = std::move(verdict.end);
  } else {
    end = runScript(*m_launcher, getArguments(masterFile, actualFile), timeLimit);
  }
  // Status 0 passes; 1 is a difference in contents whose reason is the first line of standard
  // error; every other end is an error.
  if (end.kind == KELProcessEnd::Kind::Exited && end.code == 0) {
    return std::make_unique<MxDiffResultPass>(masterFile, actualFile);
  }
  if (end.kind == KELProcessEnd::Kind::Exited && end.code == 1) {
    return std::make_unique<MxDiffResultFailDiff>(masterFile, actualFile, firstLine(end.errorOutput));
  }
  return std::make_unique<MxDiffResultFailError>(masterFile, actualFile,
                                                 whyNoVerdict(end, program, timeLimit));
}

MxDiffScriptVerdict MxDiffScriptFileEngine::serve(const std::string& masterFile,
                                                  const std::string& actualFile,
                                                  std::chrono::seconds timeLimit) {
  const std::lock_guard<std::mutex> lock(m_servingLock);
  // Rebuilt at each pair under the lock, so it reflects the interpreter in effect at this pair.
  std::vector<std::string> arguments = getServingArguments();
  // A changed interpreter is a new serving process.
  if (!m_server || m_server->arguments() != arguments)
    m_server = std::make_unique<MxDiffScriptServing>(std::move(arguments));
  std::vector<std::string> options;
  // The options travel with each request because the serving arguments leave them out; a command
  // of the caller's own sends none.
  if (m_script) options.assign(m_script->options.begin(), m_script->options.end());
  return m_server->compare(options, masterFile, actualFile, timeLimit);
}
