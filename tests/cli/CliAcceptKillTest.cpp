// `mxdiff verify --accept` killed at any point leaves every master either old
// or new, byte for byte, never cut short; its summary holds only whole
// entries; and the temporary files of an interrupted run are never taken for
// masters. The built command (MXDIFF_EXE) runs on a suite of many failing
// masters, some of 5 MB, and is killed with SIGKILL right after each of a
// range of file events in the masters folder and at a range of delays.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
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
constexpr int kFailing = 40;
constexpr int kPassing = 2;
constexpr std::size_t kLarge = 5 << 20;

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

/// Every tenth master is large; new contents are longer or shorter than the
/// old by turns, so a master cut short or padded never equals either.
std::vector<Master> makeMasters() {
  std::vector<Master> masters;
  for (int index = 0; index < kFailing; ++index) {
    const std::size_t size = index % 10 == 3 ? kLarge : 4096 + 97 * static_cast<std::size_t>(index);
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

  pid_t startAccept() const {
    return startExecutable(m_executable,
                           {"verify", "-f", "csv", "--accept", "--summary", "../summary.xml", "../suite"});
  }

  /// Checks the masters folder after a run that was killed (or ended): each
  /// master old or new, no other file but the temporary file of run `pid`.
  /// Returns how many masters are new.
  std::size_t checkMastersFolder(pid_t pid) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(kMastersFolder)) names.insert(entry.path().filename());
    std::size_t renewed = 0;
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
      if (isNew && !isOld) ++renewed;
    }
    // The temporary file of the master being written, "<master>.mxdiff-<process id>-<count>.tmp",
    // besides those of earlier runs.
    const std::regex temporary("Report_p[0-9]+\\.csv\\.mxdiff-" + std::to_string(pid) + "-[0-9]+\\.tmp");
    std::size_t temporaries = 0;
    for (const std::string& name : names) {
      if (m_leftBehind.count(name) > 0) continue;
      EXPECT_TRUE(std::regex_match(name, temporary)) << "a stray file: " << name;
      m_leftBehind.insert(name);
      ++temporaries;
    }
    EXPECT_LE(temporaries, 1u) << "more than one master was being written";
    return renewed;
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
  // A whole run, to learn how long one takes and that it replaces every failing master.
  const auto started = std::chrono::steady_clock::now();
  const ChildEnd whole = waitForChild(startAccept());
  const auto duration = std::chrono::steady_clock::now() - started;
  EXPECT_TRUE(whole.exited);
  EXPECT_EQ(whole.code, 1) << "the run had failures";
  EXPECT_EQ(checkMastersFolder(0), static_cast<std::size_t>(kFailing));
  resetMasters();

  std::size_t killed = 0;
  std::size_t interruptedWhileAccepting = 0;
  auto afterKill = [&](pid_t pid) {
    const ChildEnd end = waitForChild(pid);
    if (!end.exited) {
      EXPECT_EQ(end.code, SIGKILL);
      ++killed;
    }
    const std::size_t renewed = checkMastersFolder(pid);
    if (renewed > 0 && renewed < static_cast<std::size_t>(kFailing)) ++interruptedWhileAccepting;
    checkSummary();
    resetMasters();
  };

  // Right after the n-th file created or renamed in the masters folder: while
  // a temporary file is being written, or just after one replaced a master.
  for (std::size_t events = 1; events <= std::size_t{2} * kFailing; events += 8) {
    SCOPED_TRACE("killed after " + std::to_string(events) + " file events");
    FolderWatch watch(kMastersFolder, IN_CREATE | IN_MOVED_TO);
    const pid_t pid = startAccept();
    watch.waitFor(events, 15000);  // fewer events come when the run ends first
    kill(pid, SIGKILL);
    afterKill(pid);
  }
  // At delays spread over a whole run: while it verifies, too.
  for (int step = 0; step < 10; ++step) {
    SCOPED_TRACE("killed after " + std::to_string(step) + " tenths of a run");
    const pid_t pid = startAccept();
    std::this_thread::sleep_for(duration * step / 10);
    kill(pid, SIGKILL);
    afterKill(pid);
  }
  EXPECT_GT(killed, 0u);
  EXPECT_GT(interruptedWhileAccepting, 0u) << "no kill came while masters were being replaced";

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
