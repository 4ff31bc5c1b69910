#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/FakeInterpreter.h"
#include "support/RecordingListener.h"
#include "support/TempWorkspace.h"

namespace {

const char* const kTestName = "suite/Q1Sales.spec";
const char* const kPdfScript = "../../src/lumen/testdata/Scripts/diffpdf/diffPdfFiles.py";
const char* const kXlsxScript = "../../src/lumen/testdata/Scripts/DiffXlsx/DiffXlsx.py";
const char* const kXlsxReport = "../temp/lumen/testResults/DiffXlsx.ctr";

// A file name that runs commands when pasted between double quotes into a shell command.
const std::string kHostileName = "Q1Sales\" $(touch pwned) `touch pwned2` \"x.pdf";

class ScriptEngine : public ::testing::Test {
 protected:
  std::vector<std::string> verify(MxDiffEngine& engine) {
    RecordingListener listener;
    engine.verifyOutput({&listener}, kTestName, nullptr);
    return listener.calls;
  }

  void expectNothingRan() const {
    for (const char* trace : {"pwned", "pwned2", "../pwned", "../pwned2"}) {
      EXPECT_FALSE(m_workspace.exists(trace)) << trace;
    }
  }

  TempWorkspace m_workspace;
};

TEST_F(ScriptEngine, DisplaysTheCommandLineWithQuotedPaths) {
  const InterpreterSetting defaultInterpreter(nullptr);
  MxDiffPdfFileEngine pdf(nullptr);
  MxDiffXlsxFileEngine xlsx(nullptr);
  EXPECT_EQ(MxDiffScriptFileEngine::getInterpreter(), "python");
  EXPECT_EQ(pdf.getDisplayCommandLine("m.pdf", "a.pdf"),
            std::string("python ") + kPdfScript + " \"m.pdf\" \"a.pdf\"");
  EXPECT_EQ(xlsx.getDisplayCommandLine("m.xlsx", "a.xlsx"),
            std::string("python ") + kXlsxScript + " -o " + kXlsxReport + " \"m.xlsx\" \"a.xlsx\"");
  EXPECT_EQ(pdf.getArguments("m.pdf", "a.pdf"),
            (std::vector<std::string>{"python", kPdfScript, "m.pdf", "a.pdf"}));

  const InterpreterSetting emptyInterpreter("");
  EXPECT_EQ(MxDiffScriptFileEngine::getInterpreter(), "python");
  const InterpreterSetting ownInterpreter("/opt/python3/bin/python3");
  EXPECT_EQ(pdf.getArguments("m.pdf", "a.pdf").front(), "/opt/python3/bin/python3");
}

TEST_F(ScriptEngine, PdfPathsReachTheInterpreterAsSingleArgumentsAndRunNothing) {
  const FakeInterpreter interpreter(m_workspace, FakeInterpreter::EXITS_0);
  const std::string master = "suite/Masters/PDF/" + kHostileName;
  const std::string actual = "../webcontent/bi/v5DebugPDF/" + kHostileName;
  m_workspace.writeFile(master, "%PDF master");
  m_workspace.writeFile(actual, "%PDF actual");
  MxDiffPdfFileEngine engine(nullptr);

  EXPECT_EQ(verify(engine), (std::vector<std::string>{"Pass:" + actual}));
  EXPECT_EQ(interpreter.recordedArguments(),
            (std::vector<std::string>{interpreter.path(), kPdfScript, master, actual}));
  expectNothingRan();
}

TEST_F(ScriptEngine, XlsxRunsWithItsReportOptionAfterCreatingTheReportFolder) {
  const FakeInterpreter interpreter(m_workspace, FakeInterpreter::EXITS_1);
  const std::string name = "Q1Sales $(touch pwned).xlsx";
  const std::string master = "suite/Masters/XLS2007_fr/" + name;
  const std::string actual = "../webcontent/bi/v5DebugXLS2007_fr/" + name;
  m_workspace.writeFile(master, "PK master");
  m_workspace.writeFile(actual, "PK actual");
  MxDiffXlsxFileEngine engine(nullptr);
  engine.setMasterAndOutputFoldersSuffix("_fr");

  EXPECT_FALSE(m_workspace.exists("../temp/lumen/testResults"));
  EXPECT_EQ(verify(engine), (std::vector<std::string>{"FailDiff:" + actual}));
  EXPECT_EQ(interpreter.recordedArguments(),
            (std::vector<std::string>{interpreter.path(), kXlsxScript, "-o", kXlsxReport, master, actual}));
  EXPECT_TRUE(m_workspace.exists("../temp/lumen/testResults"));
  expectNothingRan();
}

// What a comparison gave: "Pass", or the failure's class and its reason.
std::string verdictOf(const MxDiffResult& result) {
  if (const auto* error = dynamic_cast<const MxDiffResultFailError*>(&result))
    return "FailError: " + error->getReason();
  if (const auto* diff = dynamic_cast<const MxDiffResultFailDiff*>(&result))
    return "FailDiff: " + diff->getReason();
  return result.isPassed() ? "Pass" : "other failure";
}

TEST_F(ScriptEngine, OnlyStatusZeroPassesOnlyStatusOneDiffersAndEveryOtherEndIsAnError) {
  m_workspace.writeFile("m.pdf", "%PDF");
  m_workspace.writeFile("a.pdf", "%PDF");
  MxDiffPdfFileEngine engine(nullptr);
  const std::string longLine(100000, 'x');
  const struct {
    const char* name;
    std::string commands;
    const char* timeLimit;
    const char* interpreter;  ///< null: the fake
    std::string verdict;
  } cases[] = {
      {"exit 0", "exit 0", "30", nullptr, "Pass"},
      {"exit 1 with the script's reason", "echo 'page 2 text differs at line 4' >&2; echo more >&2; exit 1",
       "30", nullptr, "FailDiff: page 2 text differs at line 4"},
      {"exit 1 without a reason", "exit 1", "30", nullptr, "FailDiff: "},
      {"exit 2: a file it cannot read", "printf 'cannot read m.pdf: EOF marker not found\\r\\n' >&2; exit 2",
       "30", nullptr, "FailError: the script ended with status 2: cannot read m.pdf: EOF marker not found"},
      {"exit 3 without a reason", "exit 3", "30", nullptr, "FailError: the script ended with status 3"},
      {"killed by a signal", "kill -KILL $$", "30", nullptr, "FailError: killed by signal 9 (Killed)"},
      {"missing interpreter", "exit 0", "30", "/nonexistent/python",
       "FailError: /nonexistent/python could not be started: No such file or directory"},
      {"time limit, a grandchild holding standard error", "sleep 60 & sleep 60", "1", nullptr,
       "FailError: no result within 1 s: the script was stopped"},
      {"megabytes of control bytes on standard error",
       "printf 'first\\001line\\033[2J\\n' >&2; head -c 8000000 /dev/zero | tr '\\000' '\\007' >&2; exit 3",
       "30", nullptr, "FailError: the script ended with status 3: first\001line\033[2J"},
      {"one endless line", "head -c 100000 /dev/zero | tr '\\000' x >&2; exit 2", "30", nullptr,
       "FailError: the script ended with status 2: " + longLine.substr(0, 512) + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FakeInterpreter fake(m_workspace, c.commands);
    const EnvironmentSetting timeLimit("MXDIFF_SCRIPT_TIMEOUT", c.timeLimit);
    const InterpreterSetting interpreter(c.interpreter ? c.interpreter : fake.path().c_str());
    EXPECT_EQ(verdictOf(*engine.performDiff("m.pdf", "a.pdf", nullptr)), c.verdict);
  }
}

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
  MxDiffXlsxFileEngine engine(nullptr);
  const std::string selfCheck = std::string(kXlsxScript) + " --self-check";
  const struct {
    const char* name;
    const char* selfCheckCommands;
    const char* interpreter;  ///< null: the fake
    std::string problem;      ///< "<fake>" stands for the fake's path
  } cases[] = {
      {"dependencies import", "exit 0", nullptr, ""},
      {"a module is missing", "echo 'DiffXlsx: needs openpyxl (Debian package python3-openpyxl)' >&2; exit 2",
       nullptr,
       "<fake> " + selfCheck +
           ": the script ended with status 2: DiffXlsx: needs openpyxl (Debian package python3-openpyxl)"},
      {"killed", "kill -KILL $$", nullptr, "<fake> " + selfCheck + ": killed by signal 9 (Killed)"},
      {"missing interpreter", "exit 0", "/nonexistent/python",
       "/nonexistent/python could not be started: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FakeInterpreter fake(m_workspace, "exit 1", c.selfCheckCommands);
    const InterpreterSetting interpreter(c.interpreter ? c.interpreter : fake.path().c_str());
    std::string expected = c.problem;
    if (expected.rfind("<fake>", 0) == 0) expected.replace(0, 6, fake.path());
    EXPECT_EQ(engine.checkScript(), expected);
    if (!c.interpreter) {
      EXPECT_EQ(fake.recordedArguments(),
                (std::vector<std::string>{fake.path(), kXlsxScript, "--self-check"}));
    }
  }
  EXPECT_FALSE(m_workspace.exists("../temp/lumen/testResults"));
}

TEST_F(ScriptEngine, MissingFilesAreReportedWithoutRunningTheScript) {
  const FakeInterpreter interpreter(m_workspace, FakeInterpreter::EXITS_0);
  m_workspace.writeFile("present.xlsx", "PK");
  MxDiffXlsxFileEngine engine(nullptr);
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
  EXPECT_TRUE(interpreter.recordedArguments().empty());
  EXPECT_FALSE(m_workspace.exists("../temp/lumen/testResults"));
}

}  // namespace
