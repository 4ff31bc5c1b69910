// Formats whose comparison script runs under an interpreter: the check that
// each script can run before anything is verified, how a script's end shows
// on the console and in the JUnit report, and the time limit of a script run.
// The scripts run under a fake interpreter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CliRun.h"
#include "FakeFormats.h"
#include "cli/config/FileEngineFactory.h"
#include "mxdiff/mxdiff.h"
#include "support/FakeInterpreter.h"
#include "support/ParsedXml.h"
#include "support/TempWorkspace.h"

namespace {

// Path of the pdf engine's script, relative to the run folder. The self-check passes it as the
// interpreter's first argument, which is why the check log of the second test holds this exact
// text.
const char* const kPdfScript = "../../src/lumen/testdata/Scripts/diffpdf/diffPdfFiles.py";
const char* const kXlsxScript = "../../src/lumen/testdata/Scripts/DiffXlsx/DiffXlsx.py";
// The console and the JUnit report both name Q1's pdf pair as "master vs actual". The console puts
// the pair before the reason, while the JUnit message puts it after.
const char* const kPdfPair = "../suite/area/Masters/PDF/Q1.pdf vs ../webcontent/bi/v5DebugPDF/Q1.pdf";

// Builds a run folder with three reports, Q1 to Q3, each with text, pdf and xlsx masters and
// outputs. Text runs no script, while pdf and xlsx run theirs under the interpreter given to the
// run.
class CliComparisonScripts : public testing::Test {
 protected:
  // m_catalogue is initialised from rows(), which reads m_log. This works only because m_log is
  // declared before m_catalogue, so that member order must be kept.
  CliComparisonScripts() : m_catalogue(rows()) {
    // Each report gets a .spec under ../suite/area, which makes it a test. Its masters go under
    // Masters, Masters/PDF and Masters/XLS2007, and its outputs go under
    // ../webcontent/bi/v5Debug<TYPE>. The pdf and xlsx masters hold other bytes than their
    // outputs.
    for (const char* report : {"Q1", "Q2", "Q3"}) {
      const std::string name = report;
      m_workspace.writeFile("../suite/area/" + name + ".spec", "a report\n");
      m_workspace.writeFile("../suite/area/Masters/" + name + ".txt", "text\n");
      m_workspace.writeFile("../webcontent/bi/v5DebugTXT/" + name + ".txt", "text\n");
      m_workspace.writeFile("../suite/area/Masters/PDF/" + name + ".pdf", "%PDF master\n");
      m_workspace.writeFile("../webcontent/bi/v5DebugPDF/" + name + ".pdf", "%PDF actual\n");
      m_workspace.writeFile("../suite/area/Masters/XLS2007/" + name + ".xlsx", "PK master\n");
      m_workspace.writeFile("../webcontent/bi/v5DebugXLS2007/" + name + ".xlsx", "PK actual\n");
    }
  }

  // Builds a catalogue of three formats: the first fake row ("text") and this build's pdf and xlsx
  // engine classes. Their masters lie in the subfolders the constructor fills.
  std::vector<mxcli::FormatRow> rows() {
    std::vector<mxcli::FormatRow> rows = {fakeFormatRows(m_log).front()};  // "text": runs no script
    rows.push_back(
        {"pdf", MX_OUTPUT_PDF, "MxDiffPdfFileEngine", mxcli::subFolderEngine<MxDiffPdfFileEngine>()});
    rows.push_back(
        {"xlsx", MX_OUTPUT_XLSX, "MxDiffXlsxFileEngine", mxcli::subFolderEngine<MxDiffXlsxFileEngine>()});
    return rows;
  }

  // Every run is "verify", then the case's options, then the suite folder last as the one
  // positional argument.
  CliRun run(const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {"verify"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("../suite");
    return runCli(arguments, m_catalogue);
  }

  TempWorkspace m_workspace{"root/run"};  // the scripts' paths "../../src/..." stay inside it
  // The fake formats append to this log. It must exist before m_catalogue is built from it.
  std::vector<std::string> m_log;
  mxcli::FormatCatalogue m_catalogue;
};

// Makes the pdf script's self-check fail in two ways: the script exits with status 2, or the
// interpreter cannot start. The run must then end with status 2 before any pair is compared or any
// report is written.
TEST_F(CliComparisonScripts, AScriptThatCannotRunStopsTheRunBeforeAnythingIsVerified) {
  const struct {
    const char* name;
    const char* selfCheck;
    const char* python;   ///< --python; null: the fake
    // For the missing-module case the expected text shows the script's control character as \x1B,
    // so the script's standard error reaches the message escaped, not raw.
    std::string message;  ///< "<fake>" stands for the fake's path
  } cases[] = {
      {"a module is missing", "printf 'diffPdfFiles: needs \\033[1mpypdf\\n' >&2; exit 2", nullptr,
       "mxdiff: cannot verify pdf: <fake> " + std::string(kPdfScript) +
           " --self-check: the script ended with status 2: diffPdfFiles: needs \\x1B[1mpypdf\n"},
      {"the interpreter cannot start", "exit 0", "/nonexistent/python3",
       "mxdiff: cannot verify pdf: /nonexistent/python3 could not be started: No such file or directory\n"},
  };
  // Followed by the masters that need the script and where the scripts are looked for.
  const std::string needed =
      "mxdiff: 3 pdf masters need it: ../suite/area/Masters/PDF/Q1.pdf, ../suite/area/Masters/PDF/Q2.pdf, "
      "../suite/area/Masters/PDF/Q3.pdf\n"
      "mxdiff: the comparison scripts are looked for relative to the folder mxdiff runs in, " +
      m_workspace.path() +
      ": start it in the folder the test driver ran in or name that folder with -C DIR, name the interpreter "
      "with --python CMD, or leave pdf out with -f\n";
  // Each case gets a fresh fake. The compare commands append to ../compared.log, so that file
  // exists only if a comparison ran.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second command string runs for each comparison and the third for the self-check, going
    // by what each case expects of them.
    const FakeInterpreter fake(m_workspace, "echo compared >> ../compared.log; exit 0", c.selfCheck);
    // xlsx is selected too, yet the expected error names pdf alone. In the first case xlsx's check
    // would fail the same way, so the run stops at the first failing check.
    std::vector<std::string> options = {"-f", "text,pdf,xlsx", "--summary", "../summary.xml"};
    // --python is added only where the case names an interpreter; otherwise the fake's own path
    // appears in the message.
    if (c.python) options.insert(options.end(), {"--python", c.python});
    const CliRun result = run(options);
    // The fake's path is known only at run time, so the placeholder "<fake>" (6 characters) is
    // replaced by it. find replaces the first occurrence only; each message holds at most one.
    std::string expected = c.message + needed;
    if (const auto fakeAt = expected.find("<fake>"); fakeAt != std::string::npos)
      expected.replace(fakeAt, 6, fake.path());
    // Status 2 marks a run that could not verify, as opposed to 1 for differences found.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, expected);
    // Neither file may exist: a failed check stops the run before any comparison and before the
    // summary is written.
    EXPECT_FALSE(m_workspace.exists("../compared.log"));
    EXPECT_FALSE(m_workspace.exists("../summary.xml"));
  }
}

// The self-check logs its first argument, the script path, once per call. The log therefore shows
// how often and in what order each script was checked.
TEST_F(CliComparisonScripts, EachScriptIsCheckedOnceAndOnlyWhenAFormatRunsIt) {
  // Expected order: pdf's script, then xlsx's, one line each.
  const std::string bothScripts = std::string(kPdfScript) + "\n" + kXlsxScript + "\n";
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string checked;
  } cases[] = {
      {"one process", {"-f", "text,pdf,xlsx"}, bothScripts},
      {"worker processes", {"-f", "text,pdf,xlsx", "-j", "2"}, bothScripts},
      {"no format runs a script", {"-f", "text", "--python", "/nonexistent/python3"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every comparison exits 0, so any nonzero status would come from the checks.
    const FakeInterpreter fake(m_workspace, "exit 0", "echo \"$1\" >> ../checked.log; exit 0");
    const CliRun result = run(c.options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(m_workspace.readFile("../checked.log"), c.checked);
    // Removing the log lets the next case start with no lines. The result of std::remove is
    // ignored, so a missing file in the third case does no harm.
    std::remove("../checked.log");
  }
}

// The interpreter named here cannot start, so any run that needs a pdf or xlsx script fails its
// check with status 2. A status of 0 therefore proves that no script was needed.
TEST_F(CliComparisonScripts, OnlyFormatsWithMastersAmongTheSelectedTestsNeedTheirScripts) {
  // Beside the area whose reports have PDF and XLSX masters, one whose report has text masters only.
  m_workspace.writeFile("../suite/plain/P1.spec", "a report\n");
  // P1's test has only a text master and output, so verifying it alone needs no script.
  m_workspace.writeFile("../suite/plain/Masters/P1.txt", "text\n");
  m_workspace.writeFile("../webcontent/bi/v5DebugTXT/P1.txt", "text\n");
  // This adds a second pdf master to Q1, so Q1 has two and the suite has four.
  m_workspace.writeFile("../suite/area/Masters/PDF/Q1_p2.pdf", "%PDF master\n");
  const std::string cannotVerify =
      "mxdiff: cannot verify pdf: /nonexistent/python3 could not be started: No such file or directory\n";
  const std::string hint =
      "mxdiff: the comparison scripts are looked for relative to the folder mxdiff runs "
      "in, " +
      m_workspace.path() +
      ": start it in the folder the test driver ran in or name that folder with -C DIR, "
      "name the interpreter with --python CMD, or leave pdf out with -f\n";
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* config;  ///< mxdiff.toml; null: none
    int status;
    std::string err;
  } cases[] = {
      {"every format, a test without their masters", {"../suite/plain"}, nullptr, 0, ""},
      {"named formats, a test without their masters", {"-f", "text,pdf", "../suite/plain"}, nullptr, 0, ""},
      {"their masters in the other shard", {"--shard", "4/4", "../suite"}, nullptr, 0, ""},
      {"their masters ignored",
       {"../suite"},
       "[[tests]]\npattern = \"*\"\nignore = [\"*.pdf\", \"*.xlsx\"]\n",
       0,
       ""},
      {"a test with their masters",
       {"../suite/area/Q1.spec"},
       nullptr,
       2,
       cannotVerify +
           "mxdiff: 2 pdf masters need it: ../suite/area/Masters/PDF/Q1.pdf, "
           "../suite/area/Masters/PDF/Q1_p2.pdf\n" +
           hint},
      {"many masters: a few named, the others counted",
       {"../suite"},
       nullptr,
       2,
       cannotVerify +
           "mxdiff: 4 pdf masters need it: ../suite/area/Masters/PDF/Q1.pdf, "
           "../suite/area/Masters/PDF/Q1_p2.pdf, "
           "../suite/area/Masters/PDF/Q2.pdf and 1 more\n" +
           hint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // mxdiff.toml is written only for the case that has one and removed right after the run, so no
    // other case reads it.
    if (c.config) m_workspace.writeFile("mxdiff.toml", c.config);
    // The arguments are built here rather than through run(), because several cases name a test or
    // a subfolder instead of ../suite.
    std::vector<std::string> arguments = {"verify", "--python", "/nonexistent/python3"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CliRun result = runCli(arguments, m_catalogue);
    std::remove("mxdiff.toml");
    EXPECT_EQ(result.status, c.status) << result.out;
    EXPECT_EQ(result.err, c.err);
  }
}

// Only Q1's pdf comparison gets the case's verdict. Exit 1 with a reason is a FAIL and a JUnit
// failure; exit 2 is an ERROR and a JUnit error. Overrunning --script-timeout is an ERROR too.
// Control characters in the reason appear escaped (\x1B, \x07) on the console and in the XML.
TEST_F(CliComparisonScripts, AScriptThatGaveNoVerdictIsAnErrorWithItsReasonEscaped) {
  const struct {
    const char* name;
    const char* commands;
    std::vector<std::string> options;
    std::string line;   ///< the console line of Q1.pdf
    std::string junit;  ///< "<element> <message>" of its JUnit test case
  } cases[] = {
      {"a difference",
       "echo 'page 1 text differs at line 3' >&2; exit 1",
       {},
       std::string("FAIL  pdf  ") + kPdfPair + ": contents differ: page 1 text differs at line 3",
       std::string("failure contents differ: page 1 text differs at line 3: ") + kPdfPair},
      {"a file it cannot read",
       "printf 'cannot read \\033[2J\\a%s\\n' \"$2\" >&2; exit 2",
       {},
       std::string("ERROR  pdf  ") + kPdfPair +
           ": could not compare: the script ended with status 2: cannot read \\x1B[2J\\x07"
           "../suite/area/Masters/PDF/Q1.pdf",
       std::string("error could not compare: the script ended with status 2: cannot read \\x1B[2J\\x07"
                   "../suite/area/Masters/PDF/Q1.pdf: ") +
           kPdfPair},
      {"the time limit",
       "sleep 60 & sleep 60",
       {"--script-timeout", "1"},
       std::string("ERROR  pdf  ") + kPdfPair +
           ": could not compare: no result within 1 s: the script was stopped",
       std::string("error could not compare: no result within 1 s: the script was stopped: ") + kPdfPair},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only Q1's comparison gives the verdict under test; the others pass.
    const std::string commands = std::string("case $2 in *Q1.pdf) ;; *) exit 0;; esac\n") + c.commands;
    const FakeInterpreter fake(m_workspace, commands);
    // Only pdf is selected; the text and xlsx pairs of the fixture play no part.
    std::vector<std::string> options = {"-f", "pdf", "--junit", "../junit.xml"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const CliRun result = run(options);
    // An error counts as failed, as the last line shows, and gives the same status 1 as a
    // difference.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(linesOf(result.out).front(), c.line) << result.out;
    EXPECT_EQ(linesOf(result.out).back(), "2 passed, 1 failed");
    const ParsedXml junit(m_workspace.readFile("../junit.xml"));
    ASSERT_TRUE(junit.isWellFormed()) << junit.error();
    // The element is chosen from the expected text's prefix: "error " selects <error>, anything
    // else <failure>.
    const char* element = c.junit.rfind("error ", 0) == 0 ? "error" : "failure";
    const std::vector<std::string> messages = junit.attributesOf(element, "message");
    // There must be exactly one such element, so the passing pairs add none.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::string(element) + " " + messages.front(), c.junit);
  }
}

// The one format's factory records MXDIFF_SCRIPT_TIMEOUT at the moment an engine is built. So the
// run must set the variable from --script-timeout, then the environment, then 600, before building
// engines. An invalid variable must stop the run before any engine exists.
TEST_F(CliComparisonScripts, TheTimeLimitIsSetForTheRunAndAnInvalidOneIsRefused) {
  // The "text" format, reporting the time limit its engine was built under.
  std::vector<std::string> seen;
  // The fake "text" row keeps its format, class name and factory; only the factory is wrapped.
  const mxcli::FormatRow text = fakeFormatRows(m_log).front();
  const mxcli::FormatCatalogue catalogue(
      {{"text", text.format, text.engineClass, [&seen, &text](const mxcli::EngineSettings& settings) {
          const char* limit = std::getenv("MXDIFF_SCRIPT_TIMEOUT");
          // A variable that is not set is recorded as "unset", so a missing setting cannot pass
          // for "600".
          seen.push_back(limit ? limit : "unset");
          // Builds the engine with the original factory, so the run verifies as it would without
          // the wrapper.
          return text.makeEngine(settings);
        }}});
  const struct {
    const char* name;
    const char* variable;  ///< MXDIFF_SCRIPT_TIMEOUT before the run; null: unset
    std::vector<std::string> options;
    int status;
    std::string seen;  ///< MXDIFF_SCRIPT_TIMEOUT as the engines saw it; empty: never built
    std::string err;
  } cases[] = {
      {"default", nullptr, {}, 0, "600", ""},
      {"empty means unset", "", {}, 0, "600", ""},
      {"from the environment", "45", {}, 0, "45", ""},
      {"the option wins", "45", {"--script-timeout", "7"}, 0, "7", ""},
      {"the option replaces an invalid variable", "soon", {"--script-timeout", "7"}, 0, "7", ""},
      {"an invalid variable",
       "1.5",
       {},
       2,
       "",
       "mxdiff: MXDIFF_SCRIPT_TIMEOUT must be a whole number of seconds from 1 to 999999999, not '1.5'\n"},
      {"an invalid variable, escaped",
       "0\n",
       {},
       2,
       "",
       "mxdiff: MXDIFF_SCRIPT_TIMEOUT must be a whole number of seconds from 1 to 999999999, not '0\\n'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case. Only the first value is compared, so building engines more than once in a
    // run does not matter.
    seen.clear();
    // Sets or unsets the variable for this case. The check at the end compares against the same
    // value, so whatever the run itself set must be undone by the time runCli returns.
    const EnvironmentSetting variable("MXDIFF_SCRIPT_TIMEOUT", c.variable);
    std::vector<std::string> arguments = {"verify"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("../suite");
    const CliRun result = runCli(arguments, catalogue);
    EXPECT_EQ(result.status, c.status);
    // An empty expectation means no engine was built, as in the refused cases.
    EXPECT_EQ(seen.empty() ? std::string() : seen.front(), c.seen);
    EXPECT_EQ(result.err, c.err);
    const char* after = std::getenv("MXDIFF_SCRIPT_TIMEOUT");
    EXPECT_EQ(after ? std::string(after) : "unset", c.variable ? c.variable : "unset") << "not restored";
  }
}

}  // namespace
