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

TEST_F(ScriptEngine, OnlyExitStatusZeroMeansEquivalent) {
  m_workspace.writeFile("m.pdf", "%PDF");
  m_workspace.writeFile("a.pdf", "%PDF");
  MxDiffPdfFileEngine engine(nullptr);
  const struct {
    const char* name;
    FakeInterpreter::Behaviour behaviour;
    bool passes;
  } cases[] = {
      {"exit 0", FakeInterpreter::EXITS_0, true},
      {"exit 1", FakeInterpreter::EXITS_1, false},
      {"killed by a signal", FakeInterpreter::KILLS_ITSELF, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FakeInterpreter interpreter(m_workspace, c.behaviour);
    EXPECT_EQ(engine.performDiff("m.pdf", "a.pdf", nullptr)->isPassed(), c.passes);
  }
  const InterpreterSetting missingInterpreter("/nonexistent/python");
  const std::unique_ptr<MxDiffResult> result = engine.performDiff("m.pdf", "a.pdf", nullptr);
  EXPECT_NE(dynamic_cast<const MxDiffResultFailDiff*>(result.get()), nullptr);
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
