// `mxdiff verify --accept` killed at any point leaves every master either old
// or new, byte for byte, never cut short; its summary holds only whole
// entries; and the temporary files of an interrupted run are never taken for
// masters. The built command (MXDIFF_EXE) runs on a suite of many failing
// masters, one of 1 MB. It is killed while it verifies, right after it opened
// its n-th output, and at each step of replacing its n-th master, where it
// stops itself for the test (MXDIFF_TEST_STOP_AT), so that the kill lands
// exactly there however busy the machine is.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "CliRun.h"
#include "support/FolderWatch.h"
#include "support/ForkedChild.h"
#include "support/ParsedXml.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

namespace {

const char* const kMastersFolder = "../suite/a/Masters/CSV";
const char* const kOutputsFolder = "../webcontent/bi/v5DebugCSV";
constexpr int kFailing = 12;
constexpr int kPassing = 2;
constexpr std::size_t kLarge = 1 << 20;
constexpr int kLargeMaster = 3;  // the fourth failing master

std::string fileName(int index) { return "Report_p" + std::to_string(100 + index) + ".csv"; }

/// `size` bytes of lines that name `index` and `version`.
std::string contents(int index, const std::string& version, std::size_t size) {
  const std::string line = version + "," + std::to_string(index) + ",0123456789\n";
  std::string text;
  text.reserve(size + line.size());
  while (text.size() < size) text += line;
  text.resize(size);
  return text;
}

struct Master {
  std::string name;
  std::string oldContents;
  std::string newContents;
};

/// One master is large; new contents are longer or shorter than the
/// old by turns, so a master cut short or padded never equals either.
std::vector<Master> makeMasters() {
  std::vector<Master> masters;
  for (int index = 0; index < kFailing; ++index) {
    const std::size_t size = index == kLargeMaster ? kLarge : 4096 + 97 * static_cast<std::size_t>(index);
    const std::size_t newSize = index % 2 == 0 ? size + size / 10 : size - size / 10;
    masters.push_back({fileName(index), contents(index, "old", size), contents(index, "new", newSize)});
  }
  for (int index = kFailing; index < kFailing + kPassing; ++index) {
    const std::string same = contents(index, "same", 1000);
    masters.push_back({fileName(index), same, same});
  }
  return masters;
}

std::string readFile(const fs::path& path) {
  std::string text(static_cast<std::size_t>(fs::file_size(path)), '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  const std::size_t read = std::fread(text.data(), 1, text.size(), file);
  std::fclose(file);
  text.resize(read);
  return text;
}

class CliAcceptKill : public testing::Test {
 protected:
  CliAcceptKill() : m_masters(makeMasters()) {
    m_workspace.writeFile("../suite/a/Report.spec", "a report\n");
    for (const Master& master : m_masters) {
      m_workspace.writeFile(std::string(kOutputsFolder) + "/" + master.name, master.newContents);
    }
    resetMasters();
  }

  void resetMasters() const {
    for (const Master& master : m_masters) {
      m_workspace.writeFile(std::string(kMastersFolder) + "/" + master.name, master.oldContents);
    }
  }

  /// Starts `mxdiff verify --accept`, which stops itself at each `stopAt`
  /// step of replacing a file when one is given.
  pid_t startAccept(const std::string& stopAt = {}) const {
    const std::vector<std::string> arguments = {"verify",         "-f",      "csv", "--accept", "--summary",
                                                "../summary.xml", "../suite"};
    if (stopAt.empty()) return startExecutable(m_executable, arguments);
    return startExecutable(m_executable, arguments, {{"MXDIFF_TEST_STOP_AT", stopAt}});
  }

  /// What a run that was killed (or ended) left in the masters folder.
  struct MastersFolder {
    std::size_t renewed = 0;      ///< masters that hold their new contents
    std::size_t temporaries = 0;  ///< temporary files of the run
  };

  /// Checks the masters folder after a run that was killed (or ended): each
  /// master old or new, no other file but temporary files of run `pid`.
  MastersFolder checkMastersFolder(pid_t pid) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(kMastersFolder)) names.insert(entry.path().filename());
    MastersFolder folder;
    for (const Master& master : m_masters) {
      SCOPED_TRACE(master.name);
      if (names.erase(master.name) != 1) {
        ADD_FAILURE() << "the master is gone";
        continue;
      }
      const std::string text = readFile(fs::path(kMastersFolder) / master.name);
      const bool isOld = text == master.oldContents;
      const bool isNew = text == master.newContents;
      EXPECT_TRUE(isOld || isNew) << "the master is neither old nor new: " << text.size() << " bytes";
      if (isNew && !isOld) ++folder.renewed;
    }
    // The temporary file of the master being written, "<master>.mxdiff-<process id>-<count>.tmp",
    // besides those of earlier runs.
    const std::regex temporary("Report_p[0-9]+\\.csv\\.mxdiff-" + std::to_string(pid) + "-[0-9]+\\.tmp");
    for (const std::string& name : names) {
      if (m_leftBehind.count(name) > 0) continue;
      EXPECT_TRUE(std::regex_match(name, temporary)) << "a stray file: " << name;
      m_leftBehind.insert(name);
      ++folder.temporaries;
    }
    return folder;
  }

  /// Checks that the summary holds its opening line and whole, well-formed entries only.
  void checkSummary() const {
    const std::string text = m_workspace.readFile("../summary.xml");
    if (text.empty()) return;  // killed before the log was opened
    EXPECT_EQ(text.back(), '\n') << "the last line was cut short";
    const std::vector<std::string> lines = linesOf(text);
    EXPECT_EQ(lines.front(), "<TestSummary>");
    for (std::size_t index = 1; index < lines.size(); ++index) {
      if (lines[index] == "</TestSummary>") {
        EXPECT_EQ(index, lines.size() - 1);
        continue;
      }
      const ParsedXml entry(lines[index]);
      EXPECT_TRUE(entry.isWellFormed()) << entry.error() << ": " << lines[index];
    }
  }

  TempWorkspace m_workspace;
  const std::vector<Master> m_masters;
  const std::string m_executable = std::getenv("MXDIFF_EXE");
  std::set<std::string> m_leftBehind;
};

TEST_F(CliAcceptKill, EveryMasterIsOldOrNewWhereverTheRunIsKilled) {
  // A whole run, continued at each stop: it replaces every failing master, one after the other.
  const pid_t whole = startAccept("replacement-renamed");
  std::optional<ChildEnd> end;
  std::size_t stops = 0;
  for (; !(end = waitForStopOrEnd(whole)); ++stops) kill(whole, SIGCONT);
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 1) << "the run had failures";
  EXPECT_EQ(stops, static_cast<std::size_t>(kFailing));
  EXPECT_EQ(checkMastersFolder(0).renewed, static_cast<std::size_t>(kFailing));
  resetMasters();

  auto killAndCheck = [&](pid_t pid) {
    kill(pid, SIGKILL);
    const ChildEnd killed = waitForChild(pid);
    EXPECT_FALSE(killed.exited);
    EXPECT_EQ(killed.code, SIGKILL);
    const MastersFolder folder = checkMastersFolder(pid);
    checkSummary();
    resetMasters();
    return folder;
  };

  // At each step of replacing the n-th master: its temporary file made, then
  // written and flushed, then renamed over the master.
  const struct {
    const char* step;
    std::size_t renewedBefore;  // of the masters before the n-th
    std::size_t temporaries;
  } steps[] = {{"replacement-created", 0, 1}, {"replacement-written", 0, 1}, {"replacement-renamed", 1, 0}};
  for (const auto& step : steps) {
    // The first master, the large one, the last one.
    for (const std::size_t nth : {std::size_t{1}, std::size_t{kLargeMaster + 1}, std::size_t{kFailing}}) {
      SCOPED_TRACE(std::string("killed at ") + step.step + " of master " + std::to_string(nth));
      const pid_t pid = startAccept(step.step);
      bool stopped = true;
      for (std::size_t stop = 1; stopped && stop <= nth; ++stop) {
        if (stop > 1) kill(pid, SIGCONT);
        const std::optional<ChildEnd> ended = waitForStopOrEnd(pid);
        stopped = !ended;
        EXPECT_TRUE(stopped) << "the run ended before stop " << stop;
      }
      if (!stopped) continue;
      const MastersFolder folder = killAndCheck(pid);
      EXPECT_EQ(folder.renewed, nth - 1 + step.renewedBefore);
      EXPECT_EQ(folder.temporaries, step.temporaries);
    }
  }

  // While it verifies: right after it opened its n-th output, each of which
  // it opens once to compare it. Should the kill come late, the run waits
  // for it before it replaces its first master.
  for (const std::size_t opened : {std::size_t{1}, std::size_t{kFailing / 2}, std::size_t{kFailing}}) {
    SCOPED_TRACE("killed after " + std::to_string(opened) + " outputs were opened");
    FolderWatch watch(kOutputsFolder, IN_OPEN);
    const pid_t pid = startAccept("replacement-created");
    EXPECT_EQ(watch.waitFor(opened, 120000).size(), opened);
    const MastersFolder folder = killAndCheck(pid);
    EXPECT_EQ(folder.renewed, 0u);
    EXPECT_LE(folder.temporaries, 1u);
  }

  // The temporary files left behind are never taken for masters.
  const Finished verify = runExecutable(m_executable.c_str(), {"verify", "-f", "csv", "../suite"});
  EXPECT_EQ(verify.status, 1);
  const std::vector<std::string> lines = linesOf(verify.out);
  EXPECT_EQ(lines.back(), std::to_string(kPassing) + " passed, " + std::to_string(kFailing) + " failed");
  for (const std::string& line : lines) {
    for (const std::string& name : m_leftBehind) EXPECT_EQ(line.find(name), std::string::npos) << line;
  }
}

}  // namespace
