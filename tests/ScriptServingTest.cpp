// The serving mode of comparison scripts, against a real serving process (a
// shell script) that passes, differs, hangs, dies, answers garbage or prints
// on standard error as each master tells it to: every fault is an error of
// its own pair only, and the next pairs are compared correctly.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/detail/MxDiffScriptServing.h"
#include "mxdiff/mxdiff.h"
#include "support/FakeInterpreter.h"
#include "support/TempWorkspace.h"

namespace {

// Serves requests; the first word of the master file says what to do. Each
// start appends its process id to "starts".
const char* const kServingScript = R"(echo $$ >> starts
while IFS= read -r request; do
  master=${request#*'"master": "'}
  master=${master%%'"'*}
  read -r behaviour < "$master"
  case $behaviour in
    pass) echo '{"status": 0, "reason": "", "seconds": 0.001}' ;;
    differ) printf '%s\n' '{"status": 1, "reason": "fake: page 1 differs\nsecond line", "seconds": 0.002}' ;;
    unreadable) echo '{"status": 2, "reason": "fake: cannot read it"}' ;;
    hang) sleep 600 ;;
    crash) echo 'fake: crashed mid-pair' >&2; kill -9 $$ ;;
    exits) echo 'fake: gave up' >&2; exit 3 ;;
    garbage) echo 'Traceback (most recent call last):' ;;
    endless) head -c 70000 /dev/zero | tr '\0' x ;;
    noisy) head -c 300000 /dev/zero | tr '\0' y >&2; echo '{"status": 1, "reason": "fake: noisy"}' ;;
    twice) echo '{"status": 0}'; echo '{"status": 0}' ;;
    stop) kill -TERM $PPID; sleep 600 ;;
  esac
done
)";

// The same verdict mapping as the one-shot tests, with error checked before difference.
std::string verdictOf(const MxDiffResult& result) {
  if (const auto* error = dynamic_cast<const MxDiffResultFailError*>(&result))
    return "FailError: " + error->getReason();
  if (const auto* diff = dynamic_cast<const MxDiffResultFailDiff*>(&result))
    return "FailDiff: " + diff->getReason();
  return result.isPassed() ? "Pass" : "other failure";
}

// SIGTERM handler installed by the stop test; it forwards the signal number to
// KELStopRequest::request.
void requestStop(int signal) { KELStopRequest::request(signal); }

class ScriptServing : public ::testing::Test {
 protected:
  // m_workspace and m_definition are declared above m_engine, so they exist when the engine is
  // built with /bin/sh and the workspace's serve.sh. The script itself is written afterwards,
  // before any comparison starts it.
  ScriptServing()
      : m_engine(nullptr, m_definition.definition(), {"/bin/sh", m_workspace.path() + "/serve.sh"}) {
    m_workspace.writeFile("serve.sh", kServingScript);
    // Serving keeps one process for many pairs, each sent as one request line; getServingArguments
    // shows the launch adds "--serve".
    m_engine.setServing(true);
  }

  /// The verdict on a pair whose master tells the serving process `behaviour`.
  std::string compare(const std::string& behaviour) {
    // The master's first line is the behaviour word the serving script reads. The actual is always
    // the same, so only the master steers the answer.
    m_workspace.writeFile("m.log", behaviour + "\n");
    m_workspace.writeFile("a.log", "the actual output\n");
    return verdictOf(*m_engine.performDiff("m.log", "a.log", nullptr));
  }

  // One line in "starts" per process start, because each start appends its process id.
  std::size_t starts() const {
    const std::string text = m_workspace.readFile("starts");
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }

  TempWorkspace m_workspace;
  const MxDiffOwnedEngineDefinition m_definition{"v5DebugLOG", "/LOG/", "*.log",
                                                 MxDiffEngineDefinition::ON_DISK};
  MxDiffScriptFileEngine m_engine;
  // Declared last so it is set after the engine is built; cases override it in a nested scope.
  EnvironmentSetting m_timeLimit{"MXDIFF_SCRIPT_TIMEOUT", "600"};
};

// Four pairs are answered by one start. A status 2 answer becomes an error carrying its reason,
// and only the first line of a multi-line reason is kept, as in one-shot runs.
TEST_F(ScriptServing, OneProcessAnswersPairAfterPairAsOneShotRunsWould) {
  EXPECT_EQ(compare("pass"), "Pass");
  EXPECT_EQ(compare("differ"), "FailDiff: fake: page 1 differs");
  EXPECT_EQ(compare("unreadable"), "FailError: the script ended with status 2: fake: cannot read it");
  EXPECT_EQ(compare("pass"), "Pass");
  EXPECT_EQ(starts(), 1u);
  EXPECT_EQ(m_engine.getServingArguments(),
            (std::vector<std::string>{"/bin/sh", m_workspace.path() + "/serve.sh", "--serve"}));
}

// Each fault is followed by a difference and a pass to show the next pairs are compared correctly.
TEST_F(ScriptServing, AFaultIsAnErrorOfItsPairAndAFreshProcessComparesTheNext) {
  const struct {
    const char* name;
    const char* behaviour;
    const char* timeLimit;
    std::string verdict;
    std::size_t restarts;  ///< processes started for the pair after it
  } cases[] = {
      {"time limit mid-pair", "hang", "1", "FailError: no result within 1 s: the script was stopped", 1},
      {"killed mid-pair", "crash", "600", "FailError: killed by signal 9 (Killed): fake: crashed mid-pair",
       1},
      {"ends mid-pair", "exits", "600", "FailError: the script ended with status 3: fake: gave up", 1},
      {"garbage answer", "garbage", "600",
       "FailError: the script answered something other than a result: it was stopped: "
       "Traceback (most recent call last):",
       1},
      {"endless answer", "endless", "600",
       "FailError: the script answered more than 64 KiB without a line feed: it was stopped", 1},
      {"prints plenty on standard error", "noisy", "600", "FailDiff: fake: noisy", 0},
      {"answers twice: out of step", "twice", "600", "Pass", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = starts();
    {
      // The setting's scope ends before the follow-up pairs, so they run under 600 s again.
      const EnvironmentSetting timeLimit("MXDIFF_SCRIPT_TIMEOUT", c.timeLimit);
      EXPECT_EQ(compare(c.behaviour), c.verdict);
    }
    EXPECT_EQ(compare("differ"), "FailDiff: fake: page 1 differs");
    EXPECT_EQ(compare("pass"), "Pass");
    // For example, with before 0 and the hang row: one start for the hung pair, then one restart
    // for the next pair, so starts() rises by 2. The noisy row needs no restart, since plenty of
    // standard error does not stall the process.
    EXPECT_EQ(starts() - before, c.restarts + (before == 0 ? 1 : 0));
  }
}

// The "stop" behaviour sends SIGTERM to its parent, this test process. The handler records a stop
// request and the pair ends as stopped. With the previous handler restored and prepare called
// again, the next pair needs a second start.
TEST_F(ScriptServing, AStopRequestEndsThePairAndTheProcessGroup) {
  KELStopRequest::prepare();
  struct sigaction handler = {};
  struct sigaction previous = {};
  handler.sa_handler = requestStop;
  sigaction(SIGTERM, &handler, &previous);
  EXPECT_EQ(compare("stop"), "FailError: the run was stopped before the script ended");
  sigaction(SIGTERM, &previous, nullptr);
  KELStopRequest::prepare();
  EXPECT_EQ(compare("pass"), "Pass");
  EXPECT_EQ(starts(), 2u);
}

// Each pair reports the start failure on its own, naming the program that could not start.
TEST_F(ScriptServing, AProgramThatCannotStartIsAnErrorOfEachPair) {
  MxDiffScriptFileEngine engine(nullptr, m_definition.definition(),
                                std::vector<std::string>{"/nonexistent/compare"});
  engine.setServing(true);
  m_workspace.writeFile("m.log", "master\n");
  m_workspace.writeFile("a.log", "actual\n");
  for (int pair = 0; pair < 2; ++pair) {
    EXPECT_EQ(verdictOf(*engine.performDiff("m.log", "a.log", nullptr)),
              "FailError: /nonexistent/compare could not be started: No such file or directory");
  }
}

TEST(ScriptServingRequest, PathsOfAnyBytesTravelAsJsonThatPythonReadsBackToTheSameBytes) {
  // UTF-8 as it is; a quote, a backslash and control bytes escaped; other bytes as \udcXX.
  EXPECT_EQ(MxDiffScriptServing::request({"-o", "r\xC3\xA9p.ctr"}, "a\"b\\c\n\x01.pdf", "x\xFF\xC3y.pdf"),
            "{\"master\": \"a\\\"b\\\\c\\u000a\\u0001.pdf\", \"actual\": \"x\\udcff\\udcc3y.pdf\", "
            "\"options\": [\"-o\", \"r\xC3\xA9p.ctr\"]}");
}

// An answer must be a JSON object whose status is a whole number like 0, 1 or 2; -1, 1.5, "0" and
// 99999999999 are refused. A reason must be a string and seconds a number. Any other line gives no
// value.
TEST(ScriptServingAnswer, OnlyAnObjectWithAWholeStatusIsAnAnswer) {
  const struct {
    const char* line;
    bool isAnswer;
    int status;
    const char* reason;
  } cases[] = {
      {R"({"status": 0, "reason": "", "seconds": 0.1})", true, 0, ""},
      {R"({"status": 1, "reason": "page 2 \u001b[2J differs"})", true, 1, "page 2 \x1b[2J differs"},
      {R"({"status": 2})", true, 2, ""},
      {R"({"reason": "no status"})", false, 0, ""},
      {R"({"status": "0"})", false, 0, ""},
      {R"({"status": 1.5})", false, 0, ""},
      {R"({"status": -1})", false, 0, ""},
      {R"({"status": 99999999999})", false, 0, ""},
      {R"({"status": 0, "reason": 7})", false, 0, ""},
      {R"({"status": 0, "seconds": "fast"})", false, 0, ""},
      {R"([0])", false, 0, ""},
      {R"({"status": 0)", false, 0, ""},
      {"", false, 0, ""},
      {"Traceback (most recent call last):", false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<KELProcessEnd> end = MxDiffScriptServing::readAnswer(c.line);
    ASSERT_EQ(end.has_value(), c.isAnswer);
    if (!end) continue;
    EXPECT_EQ(end->kind, KELProcessEnd::Kind::Exited);
    EXPECT_EQ(end->code, c.status);
    EXPECT_EQ(end->errorOutput, c.reason);
  }
}

}  // namespace
