/*
 * Tests the script-driven engines: the PDF and XLSX engines, which run a fixed script under a
 * configurable interpreter, and an engine running a command the caller supplies. The display
 * command line quotes each path for reading, while the real launch passes each path as one
 * argument. That is checked once with a fake interpreter process and elsewhere with a recording
 * launcher that returns a scripted process end. Other tests map each kind of process end (exit
 * status, signal, start failure, time limit, stop) to a pass, a difference or an error with its
 * reason. They also parse the time limit from the environment, run the script's self-check, and
 * skip the launch when a file is missing or both files are byte-identical.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/FakeInterpreter.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingListener.h"
#include "support/TempWorkspace.h"

namespace {

const char* const kTestName = "suite/Q1Sales.spec";
// Script paths relative to the working directory; the expected argument vectors compare against
// these exact strings.
const char* const kPdfScript = "../../src/lumen/testdata/Scripts/diffpdf/diffPdfFiles.py";
const char* const kXlsxScript = "../../src/lumen/testdata/Scripts/DiffXlsx/DiffXlsx.py";
// Report file the XLSX engine passes after "-o". The tests show its folder is created only by a
// comparison that actually launches.
const char* const kXlsxReport = "../temp/lumen/testResults/DiffXlsx.ctr";
// The fixture sets this interpreter for every test, so launches expect it as the first argument
// unless a test sets another.
const char* const kInterpreter = "/opt/python3/bin/python3";

// A file name that runs commands when pasted between double quotes into a shell command.
const std::string kHostileName = "Q1Sales\" $(touch pwned) `touch pwned2` \"x.pdf";

class ScriptEngine : public ::testing::Test {
 protected:
  // Runs verifyOutput without test info, so outputs are read from disk, and returns the listener's
  // log.
  std::vector<std::string> verify(MxDiffEngine& engine) {
    RecordingListener listener;
    engine.verifyOutput({&listener}, kTestName, nullptr);
    return listener.calls;
  }

  // Looks for the files the hostile names would create if run by a shell, both in the workspace
  // and in its parent folder.
  void expectNothingRan() const {
    for (const char* trace : {"pwned", "pwned2", "../pwned", "../pwned2"}) {
      EXPECT_FALSE(m_workspace.exists(trace)) << trace;
    }
  }

  TempWorkspace m_workspace;
  InterpreterSetting m_interpreter{kInterpreter};
};

TEST_F(ScriptEngine, DisplaysTheCommandLineWithQuotedPaths) {
  // A null setting leaves the interpreter unset, so getInterpreter gives "python". The empty
  // setting further down shows that an empty value also gives "python".
  const InterpreterSetting defaultInterpreter(nullptr);
  MxDiffPdfFileEngine pdf(nullptr);
  MxDiffXlsxFileEngine xlsx(nullptr);
  EXPECT_EQ(MxDiffScriptFileEngine::getInterpreter(), "python");
  // Display form: the interpreter, the script, then each path in double quotes; XLSX adds "-o" and
  // the report path before the paths.
  EXPECT_EQ(pdf.getDisplayCommandLine("m.pdf", "a.pdf"),
            std::string("python ") + kPdfScript + " \"m.pdf\" \"a.pdf\"");
  EXPECT_EQ(xlsx.getDisplayCommandLine("m.xlsx", "a.xlsx"),
            std::string("python ") + kXlsxScript + " -o " + kXlsxReport + " \"m.xlsx\" \"a.xlsx\"");
  // The argument vector holds each path unquoted as a single element, which is what reaches the
  // process.
  EXPECT_EQ(pdf.getArguments("m.pdf", "a.pdf"),
            (std::vector<std::string>{"python", kPdfScript, "m.pdf", "a.pdf"}));

  const InterpreterSetting emptyInterpreter("");
  EXPECT_EQ(MxDiffScriptFileEngine::getInterpreter(), "python");
  // A non-empty setting replaces the first argument of the launch.
  const InterpreterSetting ownInterpreter("/opt/python3/bin/python3");
  EXPECT_EQ(pdf.getArguments("m.pdf", "a.pdf").front(), "/opt/python3/bin/python3");
}

// The one test that starts the interpreter as a process: what it records is
// what a real interpreter would be given.
TEST_F(ScriptEngine, PdfPathsReachTheInterpreterAsSingleArgumentsAndRunNothing) {
  // A real process that records its arguments and exits with status 0, so process creation itself
  // is exercised.
  const FakeInterpreter interpreter(m_workspace, FakeInterpreter::EXITS_0);
  // Both names carry quotes, $() and backticks. The master lies under suite/Masters/PDF and the
  // actual under the v5DebugPDF output folder, which is where the engine looks for kTestName's
  // files.
  const std::string master = "suite/Masters/PDF/" + kHostileName;
  const std::string actual = "../webcontent/bi/v5DebugPDF/" + kHostileName;
  m_workspace.writeFile(master, "%PDF master");
  m_workspace.writeFile(actual, "%PDF actual");
  MxDiffPdfFileEngine engine(nullptr);

  // Status 0 gives a pass. The recorded vector shows each path arrived whole as one argument, and
  // expectNothingRan shows none of the embedded commands ran.
  EXPECT_EQ(verify(engine), (std::vector<std::string>{"Pass:" + actual}));
  EXPECT_EQ(interpreter.recordedArguments(),
            (std::vector<std::string>{interpreter.path(), kPdfScript, master, actual}));
  expectNothingRan();
}

TEST_F(ScriptEngine, XlsxRunsWithItsReportOptionAfterCreatingTheReportFolder) {
  const std::string name = "Q1Sales $(touch pwned).xlsx";
  const std::string master = "suite/Masters/XLS2007_fr/" + name;
  const std::string actual = "../webcontent/bi/v5DebugXLS2007_fr/" + name;
  m_workspace.writeFile(master, "PK master");
  m_workspace.writeFile(actual, "PK actual");
  // Exit status 1 for any arguments, which the engine reports as a difference.
  const auto launcher =
      std::make_shared<RecordingLauncher>([](const auto&) { return RecordingLauncher::exited(1); });
  MxDiffXlsxFileEngine engine(nullptr);
  engine.setLauncher(launcher);
  // The suffix "_fr" changes both the master folder (XLS2007_fr) and the output folder
  // (v5DebugXLS2007_fr).
  engine.setMasterAndOutputFoldersSuffix("_fr");

  // The report folder is absent before verifying and present afterwards, so the launch path
  // creates it.
  EXPECT_FALSE(m_workspace.exists("../temp/lumen/testResults"));
  EXPECT_EQ(verify(engine), (std::vector<std::string>{"FailDiff:" + actual}));
  ASSERT_EQ(launcher->launches().size(), 1u);
  EXPECT_EQ(launcher->lastArguments(),
            (std::vector<std::string>{kInterpreter, kXlsxScript, "-o", kXlsxReport, master, actual}));
  EXPECT_TRUE(m_workspace.exists("../temp/lumen/testResults"));
}

// What a comparison gave: "Pass", or the failure's class and its reason.
std::string verdictOf(const MxDiffResult& result) {
  // Error is tested first so that an error is never labelled a difference if the cast to
  // MxDiffResultFailDiff would also succeed.
  if (const auto* error = dynamic_cast<const MxDiffResultFailError*>(&result))
    return "FailError: " + error->getReason();
  if (const auto* diff = dynamic_cast<const MxDiffResultFailDiff*>(&result))
    return "FailDiff: " + diff->getReason();
  return result.isPassed() ? "Pass" : "other failure";
}

TEST_F(ScriptEngine, OnlyStatusZeroPassesOnlyStatusOneDiffersAndEveryOtherEndIsAnError) {
  m_workspace.writeFile("m.pdf", "%PDF master");
  m_workspace.writeFile("a.pdf", "%PDF actual");
  // What the launcher keeps of an endless standard error: its limit's worth.
  const std::string keptOfEndlessLine(4096, 'x');
  // Each row gives the launcher's process end, the time limit in the environment and the expected
  // verdict. The reason is the first line of standard error without its LF or CR LF, with control
  // bytes kept. A 4096-byte line is cut to 512 bytes plus "...". Status 1 without output yields an
  // empty reason.
  const struct {
    const char* name;
    // The launcher's report: a kind, a code and the captured standard error, in the order the
    // Unobserved row spells out. For Unobserved, the text comes from the code (ECHILD) and the
    // captured output is ignored.
    KELProcessEnd end;
    const char* timeLimit;
    std::string verdict;
  } cases[] = {
      {"exit 0", RecordingLauncher::exited(0), "30", "Pass"},
      {"exit 1 with the script's reason",
       RecordingLauncher::exited(1, "page 2 text differs at line 4\nmore\n"), "30",
       "FailDiff: page 2 text differs at line 4"},
      {"exit 1 without a reason", RecordingLauncher::exited(1), "30", "FailDiff: "},
      {"exit 2: a file it cannot read",
       RecordingLauncher::exited(2, "cannot read m.pdf: EOF marker not found\r\n"), "30",
       "FailError: the script ended with status 2: cannot read m.pdf: EOF marker not found"},
      {"exit 3 without a reason", RecordingLauncher::exited(3), "30",
       "FailError: the script ended with status 3"},
      {"killed by a signal", RecordingLauncher::signalled(SIGKILL), "30",
       "FailError: killed by signal 9 (Killed)"},
      {"killed by a signal with a reason", RecordingLauncher::signalled(SIGSEGV, "fault in page 3\n"), "30",
       "FailError: killed by signal 11 (Segmentation fault): fault in page 3"},
      {"missing interpreter", RecordingLauncher::couldNotStart(ENOENT), "30",
       std::string("FailError: ") + kInterpreter + " could not be started: No such file or directory"},
      {"time limit", RecordingLauncher::timedOut(), "1",
       "FailError: no result within 1 s: the script was stopped"},
      {"stop requested", RecordingLauncher::stopped(), "30",
       "FailError: the run was stopped before the script ended"},
      {"end not observed", KELProcessEnd{KELProcessEnd::Kind::Unobserved, ECHILD, "ignored\n"}, "30",
       "FailError: the end of the script could not be observed: No child processes"},
      {"control bytes on standard error",
       RecordingLauncher::exited(3, "first\001line\033[2J\n" + std::string(4000, '\007')), "30",
       "FailError: the script ended with status 3: first\001line\033[2J"},
      {"one endless line", RecordingLauncher::exited(2, keptOfEndlessLine), "30",
       "FailError: the script ended with status 2: " + keptOfEndlessLine.substr(0, 512) + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh launcher and engine for each row keep the launch count at zero per row, and the
    // lambda returns the row's end whatever the arguments.
    const auto launcher = std::make_shared<RecordingLauncher>([&](const auto&) { return c.end; });
    MxDiffPdfFileEngine engine(nullptr);
    engine.setLauncher(launcher);
    // The limit is set after the engine is built and still reaches the launch, together with a
    // 4096-byte cap on standard error, so it is read when launching.
    const EnvironmentSetting timeLimit("MXDIFF_SCRIPT_TIMEOUT", c.timeLimit);
    EXPECT_EQ(verdictOf(*engine.performDiff("m.pdf", "a.pdf", nullptr)), c.verdict);
    ASSERT_EQ(launcher->launches().size(), 1u);
    EXPECT_EQ(launcher->launches().front().timeLimit, std::chrono::seconds(std::stoi(c.timeLimit)));
    EXPECT_EQ(launcher->launches().front().errorOutputLimit, 4096u);
  }
}

// Only a plain decimal from 1 to 999999999 counts. Unset, empty, zero, negative, fractional,
// signed, padded, suffixed, non-numeric or larger values all give the 600-second default.
TEST_F(ScriptEngine, TheTimeLimitComesFromTheEnvironmentAndNoValueMeansNone) {
  const struct {
    const char* value;
    long long seconds;
  } rows[] = {
      {nullptr, 600}, {"", 600},   {"1", 1},    {"999999999", 999999999}, {"0", 600},   {"-5", 600},
      {"1.5", 600},   {" 7", 600}, {"7s", 600}, {"1000000000", 600},      {"abc", 600}, {"+5", 600},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value ? row.value : "unset");
    const EnvironmentSetting timeLimit("MXDIFF_SCRIPT_TIMEOUT", row.value);
    EXPECT_EQ(MxDiffScriptFileEngine::getTimeLimit().count(), row.seconds);
  }
}

TEST_F(ScriptEngine, SelfCheckRunsTheScriptWithItsOptionAndSaysWhatIsMissing) {
  // Problems are prefixed with the self-check command line, unquoted. The exception is a start
  // failure, which names the interpreter alone, and success yields an empty string.
  const std::string selfCheck = std::string(kInterpreter) + " " + kXlsxScript + " --self-check";
  // The limit of 45 also applies to the self-check launch, as both the time-limit message and the
  // recorded limit show.
  const EnvironmentSetting timeLimit("MXDIFF_SCRIPT_TIMEOUT", "45");
  const struct {
    const char* name;
    KELProcessEnd end;
    std::string problem;
  } cases[] = {
      {"dependencies import", RecordingLauncher::exited(0), ""},
      {"a module is missing",
       RecordingLauncher::exited(2, "DiffXlsx: needs openpyxl (Debian package python3-openpyxl)\n"),
       selfCheck +
           ": the script ended with status 2: DiffXlsx: needs openpyxl (Debian package python3-openpyxl)"},
      {"killed", RecordingLauncher::signalled(SIGKILL), selfCheck + ": killed by signal 9 (Killed)"},
      {"time limit", RecordingLauncher::timedOut(),
       selfCheck + ": no result within 45 s: the script was stopped"},
      {"missing interpreter", RecordingLauncher::couldNotStart(ENOENT),
       std::string(kInterpreter) + " could not be started: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto launcher = std::make_shared<RecordingLauncher>([&](const auto&) { return c.end; });
    MxDiffXlsxFileEngine engine(nullptr);
    engine.setLauncher(launcher);
    EXPECT_EQ(engine.checkScript(), c.problem);
    ASSERT_EQ(launcher->launches().size(), 1u);
    EXPECT_EQ(launcher->lastArguments(),
              (std::vector<std::string>{kInterpreter, kXlsxScript, "--self-check"}));
    EXPECT_EQ(launcher->launches().front().timeLimit, std::chrono::seconds(45));
  }
  // The self-check passes only its option, so it never creates the report folder.
  EXPECT_FALSE(m_workspace.exists("../temp/lumen/testResults"));
}

// Missing files are reported before any launch. When both files are missing the master is named,
// and the report folder stays absent.
TEST_F(ScriptEngine, MissingFilesAreReportedWithoutRunningTheScript) {
  m_workspace.writeFile("present.xlsx", "PK");
  const auto launcher = std::make_shared<RecordingLauncher>();
  MxDiffXlsxFileEngine engine(nullptr);
  engine.setLauncher(launcher);
  const struct {
    const char* name;
    const char* master;
    const char* actual;
    const char* missing;
  } cases[] = {
      {"both missing", "gone.xlsx", "lost.xlsx", "gone.xlsx"},
      {"master missing", "gone.xlsx", "present.xlsx", "gone.xlsx"},
      {"actual missing", "present.xlsx", "lost.xlsx", "lost.xlsx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<MxDiffResult> result = engine.performDiff(c.master, c.actual, nullptr);
    const auto* missing = dynamic_cast<const MxDiffResultFailFileMissing*>(result.get());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getMissingFile(), c.missing);
  }
  EXPECT_TRUE(launcher->launches().empty());
  EXPECT_FALSE(m_workspace.exists("../temp/lumen/testResults"));
}

TEST_F(ScriptEngine, ACommandOfTheCallersOwnRunsWithBothPathsAndNeedsNoInterpreterOrSelfCheck) {
  const MxDiffOwnedEngineDefinition definition("v5DebugLOG", "/LOG/", "*.log",
                                               MxDiffEngineDefinition::ON_DISK);
  // The command runs as given with the two paths appended, and no interpreter or script is added.
  MxDiffScriptFileEngine engine(nullptr, definition.definition(), {"./compare-logs", "--strict"});
  // comparesFiles lets the launcher decide by the files' contents; the contents differ here, so
  // the result is a difference.
  const auto launcher = std::make_shared<RecordingLauncher>(RecordingLauncher::comparesFiles);
  engine.setLauncher(launcher);
  const std::string name = "Q1Sales\" $(touch pwned) `touch pwned2` \".log";
  const std::string master = "suite/Masters/LOG/" + name;
  const std::string actual = "../webcontent/bi/v5DebugLOG/" + name;
  m_workspace.writeFile(master, "master");
  m_workspace.writeFile(actual, "actual");

  EXPECT_EQ(verify(engine), (std::vector<std::string>{"FailDiff:" + actual}));
  EXPECT_EQ(launcher->lastArguments(),
            (std::vector<std::string>{"./compare-logs", "--strict", master, actual}));
  EXPECT_EQ(engine.getDisplayCommandLine("m.log", "a.log"), "./compare-logs --strict \"m.log\" \"a.log\"");
  // An empty answer means no problem, and the launch count that stays at 1 shows checkScript
  // launched nothing for a caller's command.
  EXPECT_EQ(engine.checkScript(), "");
  EXPECT_EQ(launcher->launches().size(), 1u);
  expectNothingRan();

  // An empty command is refused at construction with KELAssertError.
  EXPECT_THROW(MxDiffScriptFileEngine(nullptr, definition.definition(), std::vector<std::string>()),
               KELAssertError);
}

TEST_F(ScriptEngine, IdenticalBytesPassWithoutTheScriptAndAnyDifferenceRunsIt) {
  // Byte-identical files, including two empty ones, pass without a launch. Any difference in a
  // byte or in length launches the script, and comparesFiles then reports a difference with an
  // empty reason.
  const std::string page(100000, 'p');
  const struct {
    const char* name;
    std::string master;
    std::string actual;
    std::size_t launches;
  } cases[] = {
      {"identical", page, page, 0},
      {"both empty", "", "", 0},
      {"last byte differs", page, page.substr(0, page.size() - 1) + "q", 1},
      {"actual longer", page, page + "p", 1},
      {"actual empty", page, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_workspace.writeFile("m.pdf", c.master);
    m_workspace.writeFile("a.pdf", c.actual);
    const auto launcher = std::make_shared<RecordingLauncher>(RecordingLauncher::comparesFiles);
    MxDiffPdfFileEngine engine(nullptr);
    engine.setLauncher(launcher);
    EXPECT_EQ(verdictOf(*engine.performDiff("m.pdf", "a.pdf", nullptr)), c.launches ? "FailDiff: " : "Pass");
    EXPECT_EQ(launcher->launches().size(), c.launches);
  }
}

}  // namespace
