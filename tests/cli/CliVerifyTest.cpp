// `mxdiff verify` run in-process against fake engines: the console lines of
// every kind of result, exit statuses, errors of the library, set-up errors
// that stop the command before anything is verified, -C, format selection,
// engine settings, the interpreter variable, and the terminal-only output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CliRun.h"
#include "FakeFormats.h"
#include "cli/FakeLayoutEngine.h"
#include "cli/config/FileEngineFactory.h"
#include "mxdiff/platform/KELThrowable.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;
using mxcli::FormatCatalogue;

namespace {

// Each test gets a fresh workspace, a log that the fake engines append to, and a catalogue built
// over that log. m_log is declared before m_catalogue, so it is already constructed when the
// initializer list hands it to fakeFormatRows; members are initialized in declaration order,
// whatever the order of the list.
class CliVerify : public testing::Test {
 protected:
  // Clears MXDIFF_PYTHON so a value set in the shell that runs the tests cannot reach the engines.
  // PythonCommandIsSetForTheRunOnly relies on starting with it unset.
  CliVerify() : m_catalogue(fakeFormatRows(m_log)) { unsetenv("MXDIFF_PYTHON"); }

  /// Writes the master of `report` ("area/Name") and, unless null, its actual output.
  void writePair(const std::string& report, const std::string& extension, const std::string& typeName,
                 const std::string& master, const char* actual) {
    // The report is split at its first '/': "finance/Q1Sales" gives area "finance" and name
    // "Q1Sales", and "a.x/Dotted" gives "a.x" and "Dotted". Without a slash, find returns npos and
    // npos + 1 wraps to 0, so both parts are the whole string.
    const std::string area = report.substr(0, report.find('/'));
    const std::string name = report.substr(report.find('/') + 1);
    // The .spec file is what makes a report a test. Calling writePair twice for one report with
    // two formats rewrites the same spec and adds a second master.
    m_workspace.writeFile("../suite/" + report + ".spec", "a report\n");
    // The master lands in area/Masters/, which is the path the PASS and FAIL lines print on the
    // left of "vs".
    m_workspace.writeFile("../suite/" + area + "/Masters/" + name + extension, master);
    // The actual goes under the folder named by the engine's type (v5DebugTXT, v5DebugBIN). A null
    // `actual` leaves that file absent, which is how the "missing actual" case is built.
    if (actual) m_workspace.writeFile("../webcontent/bi/" + typeName + "/" + name + extension, actual);
  }

  // Prepends the subcommand so rows can list only options. A default CliTerminal behaves as a
  // pipe, with no colour and no progress lines, so output compares as plain text.
  CliRun verify(std::vector<std::string> arguments, CliTerminal terminal = {},
                const CliEnvironment& environment = {}) {
    arguments.insert(arguments.begin(), "verify");
    return runCli(arguments, m_catalogue, terminal, environment);
  }

  /// The verify calls the fake engines saw.
  std::vector<std::string> verifyCalls() const {
    std::vector<std::string> calls;
    for (const std::string& entry : m_log) {
      if (entry.rfind("verify ", 0) == 0) calls.push_back(entry);
    }
    return calls;
  }

  // Temporary folder for the test files. Its path appears in the set-up error messages.
  TempWorkspace m_workspace;
  // Written to by the fake engines; tests clear it between runs in the same test.
  std::vector<std::string> m_log;
  // Built from fakeFormatRows, whose table order text, bin, cgs, prp is the order used for
  // building, verifying and listing valid names.
  FormatCatalogue m_catalogue;
};

// Three master files across two reports. Lines come in sorted test order and, within a test, in
// format order, so Q1Sales prints text before bin. Format names are padded to the longest selected
// name ("bin " beside "text").
TEST_F(CliVerify, AllPassedPrintsOneLinePerMasterAndExitsZero) {
  writePair("finance/Q1Sales", ".txt", "v5DebugTXT", "total 10\n", "total 10\n");
  writePair("finance/Q1Sales", ".bin", "v5DebugBIN", "\x01\x02", "\x01\x02");
  writePair("hr/Staff", ".txt", "v5DebugTXT", "names\n", "names\n");

  const CliRun run = verify({"-f", "text,bin", "../suite"});

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(linesOf(run.out),
            (std::vector<std::string>{
                "PASS  text  ../suite/finance/Masters/Q1Sales.txt vs ../webcontent/bi/v5DebugTXT/Q1Sales.txt",
                "PASS  bin   ../suite/finance/Masters/Q1Sales.bin vs ../webcontent/bi/v5DebugBIN/Q1Sales.bin",
                "PASS  text  ../suite/hr/Masters/Staff.txt vs ../webcontent/bi/v5DebugTXT/Staff.txt",
                "3 passed, 0 failed"}));
}

TEST_F(CliVerify, EveryKindOfFailureHasItsLineAndExitsOne) {
  writePair("a/Differs", ".bin", "v5DebugBIN", "abc", "abd");
  writePair("b/Normalized", ".txt", "v5DebugTXT", "<td>1,250</td>\n", "<td>1,520</td>\n");
  writePair("c/NoActual", ".bin", "v5DebugBIN", "abc", nullptr);
  writePair("d/Unreadable", ".bin", "v5DebugBIN", "UNREADABLE", "abc");
  writePair("e/Invalid", ".bin", "v5DebugBIN", "abc", "INVALID");
  writePair("f/Good", ".bin", "v5DebugBIN", "abc", "abc");

  // Any FAIL makes the exit status 1. Nothing goes to stderr, because these are results, not
  // errors.
  const CliRun run = verify({"-f", "text,bin", "../suite"});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  // The excerpt prints a newline as a literal backslash-n. The caret sits under the first
  // differing character: the prefix "      actual: " is 14 wide, and "<td>1,2" against "<td>1,5"
  // first differs at index 6, so the caret is at column 14 + 6 = 20.
  EXPECT_EQ(
      linesOf(run.out),
      (std::vector<std::string>{
          // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): long lines are split in two literals
          "FAIL  bin   ../suite/a/Masters/Differs.bin vs ../webcontent/bi/v5DebugBIN/Differs.bin: "
          "contents differ: master line 1:3, actual line 1:3",
          "FAIL  text  ../suite/b/Masters/Normalized.txt vs ../webcontent/bi/v5DebugTXT/Normalized.txt: "
          "contents differ after normalization",
          "      master: <td>1,250</td>\\n", "      actual: <td>1,520</td>\\n", "                    ^",
          "FAIL  bin   ../suite/c/Masters/NoActual.bin vs ../webcontent/bi/v5DebugBIN/NoActual.bin: "
          "missing actual",
          "FAIL  bin   ../suite/d/Masters/Unreadable.bin vs ../webcontent/bi/v5DebugBIN/Unreadable.bin: "
          "missing master",
          "FAIL  bin   ../webcontent/bi/v5DebugBIN/Invalid.bin vs ../webcontent/bi/v5DebugBIN/Invalid.bin: "
          "not equivalent",
          "PASS  bin   ../suite/f/Masters/Good.bin vs ../webcontent/bi/v5DebugBIN/Good.bin",
          "1 passed, 5 failed"}));
}

// An actual holding "THROW" makes the fake engine throw. The error goes to stderr with the spec
// path and the format, and the run goes on: the same report still passes in bin, and the error
// counts among the failed.
TEST_F(CliVerify, LibraryErrorIsReportedWithTestAndFormatAndTheRunGoesOn) {
  writePair("a/Broken", ".txt", "v5DebugTXT", "x", "THROW");
  writePair("a/Broken", ".bin", "v5DebugBIN", "x", "x");
  writePair("b/Fine", ".txt", "v5DebugTXT", "y", "y");

  const CliRun run = verify({"-f", "text,bin", "../suite"});

  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> errors = linesOf(run.err);
  // ASSERT rather than EXPECT, so the indexing below never reads past the end.
  ASSERT_EQ(errors.size(), 2u) << run.err;
  EXPECT_EQ(
      errors[0],
      "ERROR  text  ../suite/a/Broken.spec: fake engine failure on ../webcontent/bi/v5DebugTXT/Broken.txt");
  // Only the start and the ": KEL_THROW" tail are checked, so the source line number of the throw
  // may move.
  EXPECT_EQ(errors[1].rfind("      at FakeLayoutEngine.cpp(", 0), 0u) << errors[1];
  EXPECT_NE(errors[1].find("): KEL_THROW"), std::string::npos) << errors[1];
  EXPECT_EQ(linesOf(run.out),
            (std::vector<std::string>{
                "PASS  bin   ../suite/a/Masters/Broken.bin vs ../webcontent/bi/v5DebugBIN/Broken.bin",
                "PASS  text  ../suite/b/Masters/Fine.txt vs ../webcontent/bi/v5DebugTXT/Fine.txt",
                "2 passed, 1 failed"}));
}

// Every row must fail before any engine is touched: status 2, empty stdout, one stderr line, and
// an empty log. The hint names the folder that relative paths resolve from; in the -C row, that is
// the workspace path plus "/a-folder".
TEST_F(CliVerify, SetupErrorsStopBeforeAnythingIsVerified) {
  const std::string hint = "' (relative paths start from the folder mxdiff runs in; -C DIR changes it)";
  writePair("a/Report", ".txt", "v5DebugTXT", "x", "x");
  // A folder holding only a non-.spec file: it exists, but the default '*.spec' pattern matches
  // nothing in it.
  m_workspace.writeFile("../empty/readme.txt", "no tests here");
  // a-folder is both a -C target that lacks ../suite and a --junit path that is a folder.
  fs::create_directories("a-folder");
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } rows[] = {
      {{"../suite/a/Missing.spec"},
       "mxdiff: test file or folder '../suite/a/Missing.spec' does not exist in '" + m_workspace.path() +
           hint},
      {{"../suite", "../nowhere"},
       "mxdiff: test file or folder '../nowhere' does not exist in '" + m_workspace.path() + hint},
      {{"-C", "a-folder", "../suite"},
       "mxdiff: test file or folder '../suite' does not exist in '" + m_workspace.path() + "/a-folder" +
           hint},
      {{"../empty"}, "mxdiff: no test file matching '*.spec' below '../empty'"},
      {{"--tests", "*.test", "../suite"}, "mxdiff: no test file matching '*.test' below '../suite'"},
      {{"-C", "no-such-folder", "../suite"},
       "mxdiff: cannot run in folder 'no-such-folder': No such file or directory"},
      {{"--summary", "missing/summary.xml", "../suite"},
       "mxdiff: cannot write the --summary file 'missing/summary.xml': folder 'missing' does not exist"},
      {{"--junit", "a-folder", "../suite"},
       "mxdiff: cannot write the --junit file 'a-folder': it is a folder"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    // Cleared for each row so the check below sees only this row's run.
    m_log.clear();
    const CliRun run = verify(row.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, row.message + "\n");
    // gtest evaluates the streamed message only on failure, so front() is reached only when the
    // log is not empty.
    EXPECT_TRUE(m_log.empty()) << m_log.front();
  }
}

// With CI_NODE_INDEX 2 of 2, the slice is the second of the two sorted tests, b/Second; the index
// counts from 1. Index 3 of 2 is out of range: status 2, and no engine is built or run.
TEST_F(CliVerify, ShardAutoVerifiesTheSliceTheVariablesGiveOrNothingWhenTheyDisagree) {
  writePair("a/First", ".txt", "v5DebugTXT", "x", "x");
  writePair("b/Second", ".txt", "v5DebugTXT", "x", "x");
  const std::vector<std::string> arguments = {"-f", "text", "--shard", "auto", "../suite"};

  const CliRun second = verify(arguments, {}, {{"CI_NODE_INDEX", "2"}, {"CI_NODE_TOTAL", "2"}});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(verifyCalls(), std::vector<std::string>{"verify v5DebugTXT ../suite/b/Second.spec"});

  m_log.clear();
  const CliRun outOfRange = verify(arguments, {}, {{"CI_NODE_INDEX", "3"}, {"CI_NODE_TOTAL", "2"}});
  EXPECT_EQ(outOfRange.status, 2);
  EXPECT_EQ(outOfRange.out, "");
  EXPECT_EQ(
      outOfRange.err,
      "mxdiff: --shard auto: CI_NODE_INDEX is 3, out of range for CI_NODE_TOTAL 2 (GitLab counts from 1 to "
      "2)\n");
  EXPECT_TRUE(m_log.empty());
}

// -f and --format add to one list, and every unknown name is reported in a single message. The
// valid names follow table order, not the order given.
TEST_F(CliVerify, UnknownFormatsAreAUsageErrorListingTheValidNames) {
  writePair("a/Report", ".txt", "v5DebugTXT", "x", "x");
  const CliRun run = verify({"-f", "text,htlm", "--format", "pfd", "../suite"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "mxdiff: unknown formats 'htlm', 'pfd'; valid formats: text, bin, cgs, prp\n"
            "Try 'mxdiff --help' for more information.\n");
  EXPECT_TRUE(m_log.empty());
}

// Names match in any case, and repeats collapse: "BIN,Text,bin" verifies text then bin, once each,
// in table order. A near miss gets a suggestion, a far one ('xml') gets none, and "formats" turns
// plural once two names are unknown.
TEST_F(CliVerify, FormatNamesInAnyCaseAndSuggestionsForNearlyRightOnes) {
  writePair("a/Report", ".txt", "v5DebugTXT", "x", "x");
  writePair("a/Report", ".bin", "v5DebugBIN", "x", "x");
  const CliRun anyCase = verify({"-f", "BIN,Text,bin", "../suite"});
  EXPECT_EQ(anyCase.status, 0) << anyCase.err;
  EXPECT_EQ(verifyCalls(), (std::vector<std::string>{"verify v5DebugTXT ../suite/a/Report.spec",
                                                     "verify v5DebugBIN ../suite/a/Report.spec"}));

  const struct {
    const char* formats;
    std::string message;
  } rows[] = {
      {"tetx", "unknown format 'tetx' (did you mean text?)"},
      {"BNI,cgs", "unknown format 'BNI' (did you mean bin?)"},
      {"prpp,cgz,xml", "unknown formats 'prpp' (did you mean prp?), 'cgz' (did you mean cgs?), 'xml'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.formats);
    const CliRun run = verify({"-f", row.formats, "../suite"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "mxdiff: " + row.message +
                  "; valid formats: text, bin, cgs, prp\nTry 'mxdiff --help' for more information.\n");
  }
}

// The factory of the added row throws. No -f is given, so every row is built, and the throw stops
// the command with status 2 before any verify call. runCli receives a catalogue of its own here,
// yet fakeFormatRows still logs into m_log.
TEST_F(CliVerify, EngineThatCannotBeBuiltIsASetupError) {
  std::vector<mxcli::FormatRow> rows = fakeFormatRows(m_log);
  rows.push_back({"broken", MX_OUTPUT_JSON, "Broken", [](const mxcli::EngineSettings&) -> mxcli::BuiltEngine {
                    throw KELThrowable("pattern does not compile", __FILE__, __LINE__);
                  }});
  writePair("a/Report", ".txt", "v5DebugTXT", "x", "x");
  const CliRun run = runCli({"verify", "../suite"}, FormatCatalogue(std::move(rows)));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "mxdiff: cannot build the engines: pattern does not compile\n");
  EXPECT_TRUE(verifyCalls().empty());
}

// Only text and bin are built, each once, in table order, even though -f names bin first and
// twice. Builds happen before any verify.
TEST_F(CliVerify, SelectedFormatsOnlyAreBuiltAndVerifiedInTableOrder) {
  writePair("a/Report", ".txt", "v5DebugTXT", "x", "x");
  // Looking for unread masters asks every format where it reads them: left out here.
  const CliRun run = verify({"-f", "bin,text,bin", "--unread-masters", "ignore", "../suite/a/Report.spec"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(m_log, (std::vector<std::string>{"build text sub= suffix=", "build bin sub= suffix=",
                                             "verify v5DebugTXT ../suite/a/Report.spec",
                                             "verify v5DebugBIN ../suite/a/Report.spec"}));
}

// The order is by path component, not by plain string: "a.x/Dotted" comes after "a/Zeta". A byte
// comparison would put it first, since '.' sorts before '/'.
TEST_F(CliVerify, EveryFormatByDefaultAndTestsInSortedOrder) {
  for (const char* report : {"b/Second", "a/Zeta", "a/Alpha", "a.x/Dotted"})
    writePair(report, ".txt", "v5DebugTXT", "x", "x");
  const CliRun run = verify({"-f", "text", "../suite"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(verifyCalls(),
            (std::vector<std::string>{
                "verify v5DebugTXT ../suite/a/Alpha.spec", "verify v5DebugTXT ../suite/a/Zeta.spec",
                "verify v5DebugTXT ../suite/a.x/Dotted.spec", "verify v5DebugTXT ../suite/b/Second.spec"}));

  m_log.clear();
  // Without -f, every format in the table is verified, even though this report has a master only
  // for text.
  verify({"../suite/b/Second.spec"});
  EXPECT_EQ(verifyCalls(),
            (std::vector<std::string>{
                "verify v5DebugTXT ../suite/b/Second.spec", "verify v5DebugBIN ../suite/b/Second.spec",
                "verify v5DebugCGS ../suite/b/Second.spec", "verify v5DebugPRP ../suite/b/Second.spec"}));
}

// --sub-folder and --suffix shape both sides of the pair: the master is under Masters/batch1, the
// actual under v5DebugTXT_fr/batch1. The first four log entries are the builds in table order;
// only cgs and prp receive their own options.
TEST_F(CliVerify, EngineSettingsReachTheFactories) {
  m_workspace.writeFile("../suite/a/Report.spec", "a report\n");
  m_workspace.writeFile("../suite/a/Masters/batch1/Report.txt", "x");
  m_workspace.writeFile("../webcontent/bi/v5DebugTXT_fr/batch1/Report.txt", "x");

  const CliRun run = verify({"--sub-folder", "batch1", "--suffix", "_fr", "--cgs-type", "v5DebugCGSTree",
                             "--cgs-master-dir", "CGS", "--cgs-suffix", "tree", "--prp-type", "v5DebugPrompt",
                             "--prp-master-dir", "PRP", "../suite"});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      linesOf(run.out).front(),
      "PASS  text  ../suite/a/Masters/batch1/Report.txt vs ../webcontent/bi/v5DebugTXT_fr/batch1/Report.txt");
  EXPECT_EQ(std::vector<std::string>(m_log.begin(), m_log.begin() + 4),
            (std::vector<std::string>{
                "build text sub=batch1 suffix=_fr", "build bin sub=batch1 suffix=_fr",
                "build cgs sub=batch1 suffix=_fr type=v5DebugCGSTree master-dir=CGS name-suffix=tree",
                "build prp sub=batch1 suffix=_fr type=v5DebugPrompt master-dir=PRP"}));
}

// -C resolves both ../suite and the --junit file from elsewhere/run. The process's current folder
// is the same after the run as before it.
TEST_F(CliVerify, DirectoryOptionRunsInThatFolderAndRestoresTheOldOne) {
  const std::string before = fs::current_path().string();
  m_workspace.writeFile("elsewhere/suite/a/Report.spec", "a report\n");
  m_workspace.writeFile("elsewhere/suite/a/Masters/Report.txt", "x");
  m_workspace.writeFile("elsewhere/webcontent/bi/v5DebugTXT/Report.txt", "x");
  fs::create_directories("elsewhere/run");

  const CliRun run = verify({"-C", "elsewhere/run", "-f", "text", "--junit", "report.xml", "../suite"});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(linesOf(run.out).front(),
            "PASS  text  ../suite/a/Masters/Report.txt vs ../webcontent/bi/v5DebugTXT/Report.txt");
  EXPECT_TRUE(m_workspace.exists("elsewhere/run/report.xml"));
  EXPECT_EQ(fs::current_path().string(), before);
}

// A test with no master in any selected format still exits 0. It gets a WARN line on stdout and a
// general warning on stderr.
TEST_F(CliVerify, NoMastersAtAllIsWarnedAbout) {
  m_workspace.writeFile("../suite/a/Report.spec", "a report\n");
  const CliRun run = verify({"../suite"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "WARN  ../suite/a/Report.spec: no masters\n0 passed, 0 failed\n");
  EXPECT_EQ(run.err, "mxdiff: warning: no masters found for the selected formats\n");
}

// The probe factory records MXDIFF_PYTHON at build time. --python sets it only for the run:
// afterwards the variable is unset again, or back to its earlier value. An explicit --python wins
// over the variable set beforehand.
TEST_F(CliVerify, PythonCommandIsSetForTheRunOnly) {
  std::vector<std::string> seen;
  std::vector<mxcli::FormatRow> rows = {
      {"probe", MX_OUTPUT_PDF, "FakeLayoutEngine", [&seen](const mxcli::EngineSettings& settings) {
         const char* python = std::getenv("MXDIFF_PYTHON");
         seen.push_back(python ? python : "unset");
         return mxcli::makeFileEngine<FakeLayoutEngine>(settings, nullptr, "v5DebugPDF", ".pdf", false);
       }}};
  const FormatCatalogue catalogue(std::move(rows));
  m_workspace.writeFile("../suite/a/Report.spec", "a report\n");

  runCli({"verify", "--python", "/opt/py/bin/python3 -B", "../suite"}, catalogue);
  EXPECT_EQ(std::getenv("MXDIFF_PYTHON"), nullptr);

  setenv("MXDIFF_PYTHON", "configured-python", 1);
  runCli({"verify", "../suite"}, catalogue);
  runCli({"verify", "--python", "given", "../suite"}, catalogue);
  EXPECT_STREQ(std::getenv("MXDIFF_PYTHON"), "configured-python");
  unsetenv("MXDIFF_PYTHON");

  EXPECT_EQ(seen, (std::vector<std::string>{"/opt/py/bin/python3 -B", "configured-python", "given"}));
}

// Going by the rows here, CliTerminal {true, true, 80} still shows progress but no colour, so the
// second field turns colour off and the third is the width.
TEST_F(CliVerify, ColourAndProgressOnlyOnATerminal) {
  writePair("a/Good", ".txt", "v5DebugTXT", "x", "x");
  writePair("b/Bad", ".txt", "v5DebugTXT", "x", "y");
  const std::vector<std::string> arguments = {"-f", "text", "../suite"};

  const CliRun piped = verify(arguments);
  EXPECT_EQ(piped.out.find('\033'), std::string::npos);
  EXPECT_EQ(piped.out.find('\r'), std::string::npos);

  const CliRun terminal = verify(arguments, {true, false, 80});
  EXPECT_NE(terminal.out.find("\033[32mPASS\033[0m  text  ../suite/a/Masters/Good.txt"), std::string::npos);
  EXPECT_NE(terminal.out.find("\033[31mFAIL\033[0m  text  ../suite/b/Masters/Bad.txt"), std::string::npos);
  // Each progress line starts by returning to column 0 and erasing the line (\r\033[K).
  EXPECT_NE(terminal.out.find("\r\033[K[1/2] ../suite/a/Good.spec"), std::string::npos);
  EXPECT_NE(terminal.out.find("\r\033[K[2/2] ../suite/b/Bad.spec"), std::string::npos);
  // Each progress line is erased before the next output, so none is left behind.
  for (const char* progress : {"[1/2] ../suite/a/Good.spec", "[2/2] ../suite/b/Bad.spec"}) {
    EXPECT_NE(terminal.out.find(std::string(progress) + "\r\033[K"), std::string::npos) << progress;
  }

  // Colour is off here, yet progress lines still appear; only the colour codes must be absent.
  const CliRun noColor = verify(arguments, {true, true, 80});
  EXPECT_EQ(noColor.out.find("\033[3"), std::string::npos);
  EXPECT_EQ(noColor.out.find("\033[0m"), std::string::npos);
  EXPECT_NE(noColor.out.find("\r\033[K[1/2]"), std::string::npos);
}

// Quiet mode prints only FAIL lines with their excerpts, then a "Failures:" list that also repeats
// ERRORs, which otherwise appear only on stderr. The report without masters adds nothing, and the
// count is 1 passed against Bad, Broken and Missing failed. The caret is at 14 + 4 = 18, since
// "<td>1" and "<td>2" first differ at index 4.
TEST_F(CliVerify, QuietShowsOnlyFailuresAndListsThemAgainAtTheEnd) {
  writePair("a/Good", ".txt", "v5DebugTXT", "x", "x");
  writePair("b/Bad", ".txt", "v5DebugTXT", "<td>1</td>\n", "<td>2</td>\n");
  writePair("c/Broken", ".txt", "v5DebugTXT", "x", "THROW");
  writePair("d/Missing", ".bin", "v5DebugBIN", "abc", nullptr);
  m_workspace.writeFile("../suite/e/NoMasters.spec", "a report\n");

  const CliRun run = verify({"-q", "-f", "text,bin", "../suite"});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      linesOf(run.out),
      (std::vector<std::string>{
          // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): long lines are split in two literals
          "FAIL  text  ../suite/b/Masters/Bad.txt vs ../webcontent/bi/v5DebugTXT/Bad.txt: contents differ "
          "after normalization",
          "      master: <td>1</td>\\n", "      actual: <td>2</td>\\n", "                  ^",
          "FAIL  bin   ../suite/d/Masters/Missing.bin vs ../webcontent/bi/v5DebugBIN/Missing.bin: missing "
          "actual",
          "", "Failures:",
          "  FAIL  text  ../suite/b/Masters/Bad.txt vs ../webcontent/bi/v5DebugTXT/Bad.txt: contents "
          "differ after normalization",
          "  ERROR  text  ../suite/c/Broken.spec: fake engine failure on "
          "../webcontent/bi/v5DebugTXT/Broken.txt",
          "  FAIL  bin   ../suite/d/Masters/Missing.bin vs ../webcontent/bi/v5DebugBIN/Missing.bin: "
          "missing actual",
          "1 passed, 3 failed"}));
  EXPECT_EQ(
      linesOf(run.err).front(),
      "ERROR  text  ../suite/c/Broken.spec: fake engine failure on ../webcontent/bi/v5DebugTXT/Broken.txt");

  // Without failures only the closing line is left.
  const CliRun passed = verify({"--quiet", "-f", "text", "../suite/a"});
  EXPECT_EQ(passed.status, 0);
  EXPECT_EQ(passed.out, "1 passed, 0 failed\n");
}

// TERM=dumb turns off both colour and progress. --color=never keeps progress. --color always and
// FORCE_COLOR colour a pipe but add no progress. An empty NO_COLOR is ignored.
TEST_F(CliVerify, ColourOptionAndVariables) {
  writePair("a/Good", ".txt", "v5DebugTXT", "x", "x");
  const std::string green = "\033[32mPASS\033[0m";
  const struct {
    const char* name;
    std::vector<std::string> options;
    CliTerminal terminal;
    CliEnvironment environment;
    bool colour;
    bool progress;
  } rows[] = {
      {"terminal", {}, {true, false, 80}, {}, true, true},
      {"dumb terminal", {}, {true, false, 80}, {{"TERM", "dumb"}}, false, false},
      {"never", {"--color=never"}, {true, false, 80}, {}, false, true},
      {"always in a pipe", {"--color", "always"}, {}, {}, true, false},
      {"FORCE_COLOR in a pipe", {"--color=auto"}, {}, {{"FORCE_COLOR", "1"}}, true, false},
      {"empty NO_COLOR", {}, {true, false, 80}, {{"NO_COLOR", ""}}, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments = row.options;
    arguments.insert(arguments.end(), {"-f", "text", "../suite"});
    const CliRun run = verify(arguments, row.terminal, row.environment);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find(green) != std::string::npos, row.colour) << run.out;
    EXPECT_EQ(run.out.find("[1/1]") != std::string::npos, row.progress) << run.out;
  }
}

// At a width of 30, the progress text is cut from the front after "[1/1] ...", keeping the end of
// the path, and stays under 30 characters.
TEST_F(CliVerify, ProgressLineFitsANarrowTerminal) {
  writePair("a/AVeryLongReportNameThatWouldWrapOnANarrowTerminal", ".txt", "v5DebugTXT", "x", "x");
  const CliRun run = verify({"-f", "text", "../suite"}, {true, true, 30});
  const std::string::size_type start = run.out.find("[1/1]");
  ASSERT_NE(start, std::string::npos);
  // The progress text runs up to the '\r' that erases it.
  const std::string progress = run.out.substr(start, run.out.find('\r', start) - start);
  EXPECT_LT(progress.size(), 30u) << progress;
  EXPECT_EQ(progress.rfind("[1/1] ...", 0), 0u) << progress;
  EXPECT_EQ(progress.substr(progress.size() - 13), "Terminal.spec") << progress;
}

}  // namespace
