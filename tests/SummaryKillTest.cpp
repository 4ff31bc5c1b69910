// A summary file is complete up to the last result when the process is
// killed: a child verifies a report with a summary log and is killed after
// its n-th result; the file then holds the opening line and exactly n whole,
// well-formed entries, and nothing else.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/ForkedChild.h"
#include "support/ParsedXml.h"
#include "support/TempWorkspace.h"

namespace {

const char* const kTestName = "suite/Report.spec";
constexpr int kMasters = 10;

/// Hands each result to the summary log, then kills the process at the n-th.
class KillAfterResults : public MxDiffListener {
 public:
  KillAfterResults(MxDiffListener& log, int results) : m_log(log), m_left(results) {}

  using MxDiffListener::comparisonNotification;
  void comparisonNotification(const MxDiffResult& result) override {
    result.notifyListener(m_log);
    if (--m_left == 0) std::raise(SIGKILL);
  }

 private:
  MxDiffListener& m_log;
  int m_left;
};

std::string master(int index) { return "suite/Masters/Report_p" + std::to_string(10 + index) + ".html"; }

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (std::string::size_type end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));  // a line cut short
  return lines;
}

TEST(SummaryKill, SummaryHoldsEveryResultBeforeTheKillAndNothingCutShort) {
  TempWorkspace workspace;
  // Passes, differences and missing outputs by turns.
  for (int index = 0; index < kMasters; ++index) {
    workspace.writeFile(master(index), "<p>" + std::to_string(index) + "</p>\n");
    const std::string actual = "../webcontent/bi/v5DebugHTML/Report_p" + std::to_string(10 + index) + ".html";
    if (index % 3 == 0) workspace.writeFile(actual, "<p>" + std::to_string(index) + "</p>\n");
    if (index % 3 == 1) workspace.writeFile(actual, "<p>changed</p>\n");
  }

  for (int results : {1, 2, 5, kMasters - 1, kMasters}) {
    SCOPED_TRACE(std::to_string(results) + " results before the kill");
    const ChildEnd end = runInChild(
        [&] {
          MxDiffFileLog summary("../summary.xml");
          KillAfterResults killer(summary, results);
          MxDiffHtmlFileEngine engine(nullptr);
          engine.verifyOutput({&killer}, kTestName, nullptr);
          return 0;  // not reached
        },
        30);
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.code, SIGKILL);

    const std::string text = workspace.readFile("../summary.xml");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the last line was cut short";
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(results) + 1) << text;
    EXPECT_EQ(lines.front(), "<TestSummary>");
    for (int index = 0; index < results; ++index) {
      SCOPED_TRACE(lines[index + 1]);
      const ParsedXml entry(lines[index + 1]);
      ASSERT_TRUE(entry.isWellFormed()) << entry.error();
      EXPECT_EQ(entry.textsOf("MasterFile"), std::vector<std::string>{master(index)});
    }
  }
}

}  // namespace
