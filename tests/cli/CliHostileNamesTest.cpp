// The built mxdiff command (MXDIFF_EXE) on reports whose names hold quotes,
// command substitutions, backticks, blanks, line ends, control bytes, terminal
// escape codes and bytes that are not UTF-8: each master meets its own
// output, no name runs a command (the PDF and XLSX scripts run under a fake
// interpreter), every console line shows one result with the names escaped,
// and the summary and JUnit report are well-formed XML that give the names back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CliRun.h"
#include "support/FakeInterpreter.h"
#include "support/HostileNames.h"
#include "support/ParsedXml.h"
#include "support/TempWorkspace.h"

namespace {

// Where one format's master and output files live and what they contain.
struct FormatFiles {
  const char* format;
  // Relative to ../suite/area/.
  const char* masters;  ///< below the test's folder
  const char* outputs;
  const char* extension;
  const char* before;  ///< the contents are before + "same" or "other" + after
  const char* after;
};

// The pdf and xlsx rows go through scripts run by the fake interpreter; the others go to built-in
// comparisons.
const FormatFiles kFormats[] = {
    {"html", "Masters/", "../webcontent/bi/v5DebugHTML/", ".html", "<html><body>", "</body></html>\n"},
    {"ctx-metadata", "Masters/CtxMetadata/", "../webcontent/bi/v5DebugCtxMetadata/", ".xml",
     "<?xml version=\"1.0\"?>\n<ctx>", "</ctx>\n"},
    {"csv", "Masters/CSV/", "../webcontent/bi/v5DebugCSV/", ".csv", "a,b\n", "\n"},
    {"pdf", "Masters/PDF/", "../webcontent/bi/v5DebugPDF/", ".pdf", "%PDF-1.4\n", "\n"},
    {"xlsx", "Masters/XLS2007/", "../webcontent/bi/v5DebugXLS2007/", ".xlsx", "PK", "\n"},
};

const char* const kFormatList = "html,ctx-metadata,csv,pdf,xlsx";

// Masters always hold "same"; an output holds "same" only for a passing name, so its verdict is
// known in advance.
std::string contents(const FormatFiles& format, bool same) {
  return std::string(format.before) + (same ? "same" : "other") + format.after;
}

std::string master(const FormatFiles& format, const std::string& name) {
  return "../suite/area/" + std::string(format.masters) + name + format.extension;
}

std::string actual(const FormatFiles& format, const std::string& name) {
  return std::string(format.outputs) + name + format.extension;
}

// Names at even indexes pass and those at odd indexes fail, so both the PASS and the FAIL output
// paths carry every kind of name.
bool passes(std::size_t nameIndex) { return nameIndex % 2 == 0; }

Finished runMxdiff(const std::vector<std::string>& arguments) {
  return runExecutable(std::getenv("MXDIFF_EXE"), arguments);
}

class CliHostileNames : public testing::Test {
 protected:
  // For each name, a spec file marks it as a report, and each format gets a master and an output
  // under that name.
  CliHostileNames() {
    for (std::size_t index = 0; index < hostileNames().size(); ++index) {
      const std::string& name = hostileNames()[index].report;
      m_workspace.writeFile("../suite/area/" + name + ".spec", "a report\n");
      for (const FormatFiles& format : kFormats) {
        m_workspace.writeFile(master(format, name), contents(format, true));
        m_workspace.writeFile(actual(format, name), contents(format, passes(index)));
      }
    }
  }

  TempWorkspace m_workspace{"root/run"};  // the scripts' paths "../../src/..." stay inside it
  FakeInterpreter m_interpreter{m_workspace, FakeInterpreter::COMPARES_FILES};
};

TEST_F(CliHostileNames, EveryNameIsPairedJudgedShownAndWrittenAsWellFormedXml) {
  const Finished run = runMxdiff(
      {"verify", "-f", kFormatList, "--summary", "../summary.xml", "--junit", "../junit.xml", "../suite"});

  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "");
  // The search starts two levels up, at the root holding the run folder and the suite.
  EXPECT_EQ(filesCreatedByHostileNames(m_workspace.path() + "/../.."), std::vector<std::string>{})
      << "a name ran a command";
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "a terminal code reached the console";

  // One line per result; excerpt lines, indented, stand under some failures.
  const std::vector<std::string> lines = linesOf(run.out);
  std::vector<std::string> resultLines;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(resultLines), [](const std::string& line) {
    // Result lines start with the verdict and two blanks; the indented excerpt lines under
    // failures do not match.
    return line.rfind("PASS  ", 0) == 0 || line.rfind("FAIL  ", 0) == 0;
  });
  // Each name is judged once per format.
  const std::size_t results = hostileNames().size() * std::size(kFormats);
  EXPECT_EQ(resultLines.size(), results) << run.out;
  std::size_t failed = 0;
  std::vector<std::string> masters;
  std::vector<std::string> actuals;
  std::vector<std::string> caseNames;
  for (std::size_t index = 0; index < hostileNames().size(); ++index) {
    const HostileName& name = hostileNames()[index];
    for (const FormatFiles& format : kFormats) {
      SCOPED_TRACE(std::string(format.format) + " " + name.shown);
      std::string expected = std::string(passes(index) ? "PASS  " : "FAIL  ") + format.format;
      // Format names are padded to the 12 characters of "ctx-metadata" plus two blanks; "csv" gets
      // nine blanks then two more.
      expected += std::string(sizeof "ctx-metadata" - 1 - std::string(format.format).size(), ' ') + "  " +
                  master(format, name.shown) + " vs " + actual(format, name.shown);
      const auto found = std::find_if(resultLines.begin(), resultLines.end(),
                                      [&](const std::string& line) { return line.rfind(expected, 0) == 0; });
      EXPECT_NE(found, resultLines.end()) << expected << "\n" << run.out;
      if (!passes(index)) ++failed;
      // The files give names back as they were read; the console shows them escaped.
      masters.push_back(master(format, name.asRead));
      actuals.push_back(actual(format, name.asRead));
      caseNames.push_back(std::string(format.format) + ": " + name.asRead + format.extension);
    }
  }
  EXPECT_EQ(lines.back(),
            std::to_string(results - failed) + " passed, " + std::to_string(failed) + " failed");

  // The summary lists the results in the order of the run: compare as sets.
  const std::string summaryText = m_workspace.readFile("../summary.xml");
  const ParsedXml summary(summaryText);
  ASSERT_TRUE(summary.isWellFormed()) << summary.error() << "\n" << summaryText;
  // The summary has one line per result and two more.
  EXPECT_EQ(static_cast<std::size_t>(std::count(summaryText.begin(), summaryText.end(), '\n')), results + 2);
  auto sorted = [](std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  EXPECT_EQ(sorted(summary.textsOf("MasterFile")), sorted(masters));
  EXPECT_EQ(sorted(summary.textsOf("CurrentFile")), sorted(actuals));

  const std::string junitText = m_workspace.readFile("../junit.xml");
  const ParsedXml junit(junitText);
  ASSERT_TRUE(junit.isWellFormed()) << junit.error() << "\n" << junitText;
  // JUnit case names are the format, a colon and the report's file name.
  EXPECT_EQ(sorted(junit.attributesOf("testcase", "name")), sorted(caseNames));
  EXPECT_EQ(junit.attributesOf("failure", "message").size(), failed);
}

TEST_F(CliHostileNames, AcceptReplacesEachFailingMasterByItsOwnOutput) {
  const Finished run = runMxdiff({"verify", "-f", kFormatList, "--accept", "../suite"});

  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  const std::vector<std::string> lines = linesOf(run.out);
  for (std::size_t index = 0; index < hostileNames().size(); ++index) {
    const HostileName& name = hostileNames()[index];
    for (const FormatFiles& format : kFormats) {
      SCOPED_TRACE(std::string(format.format) + " " + name.shown);
      // A passing name keeps its master; a failing one now holds its output's "other" contents.
      EXPECT_EQ(m_workspace.readFile(master(format, name.report)), contents(format, passes(index)));
      const std::string accepted =
          "accepted " + master(format, name.shown) + " (from " + actual(format, name.shown) + ")";
      // Only failing results print an accept line, and each prints exactly one.
      EXPECT_EQ(std::count(lines.begin(), lines.end(), accepted), passes(index) ? 0 : 1) << run.out;
    }
  }
  EXPECT_EQ(filesCreatedByHostileNames(m_workspace.path() + "/../.."), std::vector<std::string>{});

  const Finished again = runMxdiff({"verify", "-f", kFormatList, "../suite"});
  // After accepting, every master matches its output, so a plain run passes.
  EXPECT_EQ(again.status, 0) << again.out << again.err;
}

}  // namespace
