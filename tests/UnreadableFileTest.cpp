// Masters and outputs that exist but cannot be read, put in place with real
// faults, for each kind of engine: byte identity, cleansed text, VMD
// statistics, XML checked before it is compared, and a comparison script.
// Only a file that does not exist is missing; any other file that cannot be
// read is an error naming it and saying why, never a pass, never a
// difference, and never a hang. Each comparison runs in a forked child, which
// may drop its privileges or its file descriptors and which a watchdog ends.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/EngineProbe.h"
#include "support/ForkedChild.h"
#include "support/TempWorkspace.h"
#include "support/VmdText.h"

namespace fs = std::filesystem;

namespace {

const char* const kTestName = "suite/Report.spec";
constexpr unsigned kWatchdogSeconds = 10;

/// One engine of each kind, with a text that its comparison accepts.
struct EngineKind {
  const char* name;
  std::unique_ptr<EngineProbe> (*make)();
  std::string (*text)();
  bool readsActualFirst;  ///< the XML engines check the output before they read the master
  bool readsFiles;        ///< false for a script engine, which only hands the paths on
};

template <class Engine>
std::unique_ptr<EngineProbe> make() {
  return std::make_unique<ProbedEngine<Engine>>(nullptr);
}

const EngineKind kEngines[] = {
    {"byte", make<MxDiffCsvFileEngine>, [] { return std::string("a,b\n1,2\n"); }, false, true},
    {"text", make<MxDiffHtmlFileEngine>, [] { return std::string("<p>1250</p>\n"); }, false, true},
    {"VMD", make<MxDiffVmdFileEngine>, [] { return wellFormedVmdText(); }, false, true},
    {"XML", make<MxDiffCtxMetadataXmlFileEngine>, [] { return std::string("<ctx><item/></ctx>\n"); }, true,
     true},
    {"script", make<MxDiffPdfFileEngine>, [] { return std::string("%PDF-1.4\n"); }, false, false},
};

/// What a comparison reported, in a form a test can compare: "pass",
/// "differs", "missing: <file>" or "error: <reason>".
std::string describe(const MxDiffResult& result) {
  if (const auto* error = dynamic_cast<const MxDiffResultFailError*>(&result)) {
    return "error: " + error->getReason();
  }
  if (const auto* missing = dynamic_cast<const MxDiffResultFailFileMissing*>(&result)) {
    return "missing: " + missing->getMissingFile();
  }
  return result.isPassed() ? "pass" : "differs";
}

/// Hears the results of a verification.
class DescribingListener : public MxDiffListener {
 public:
  void comparisonNotification(const MxDiffResult& result) override { heard += describe(result) + "\n"; }
  std::string heard;
};

// ---- Faults ---------------------------------------------------------------

void withoutPermission(const std::string& path) { chmod(path.c_str(), 0600); }
void inClosedFolder(const std::string& path) { chmod(fs::path(path).parent_path().c_str(), 0700); }
void replacedBy(const std::string& path, void (*make)(const std::string&)) {
  fs::remove(path);
  make(path);
}
void fifo(const std::string& path) {
  replacedBy(path, [](const std::string& p) { mkfifo(p.c_str(), 0644); });
}
void folder(const std::string& path) {
  replacedBy(path, [](const std::string& p) { fs::create_directory(p); });
}
void device(const std::string& path) {
  replacedBy(path, [](const std::string& p) { fs::create_symlink("/dev/null", p); });
}
void readError(const std::string& path) {
  // Reading the process's memory at offset 0 fails with EIO.
  replacedBy(path, [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); });
}
void linkLoop(const std::string& path) {
  replacedBy(path, [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); });
}
void removed(const std::string& path) { fs::remove(path); }
void folderIsAFile(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  fs::remove_all(parent);
  std::ofstream(parent) << "a file\n";
}

struct Fault {
  const char* name;
  void (*plant)(const std::string& path);
  const char* expected;  ///< "{}" stands for the faulty file
  bool asNobody;         ///< compared by a user to whom permissions apply (root bypasses them)
  bool needsReading;     ///< shows only when the file is read
};

const Fault kFaults[] = {
    {"no permission", withoutPermission, "error: cannot read {}: Permission denied", true, false},
    {"folder without permission", inClosedFolder, "error: cannot read {}: Permission denied", true, false},
    {"FIFO", fifo, "error: {} is not a regular file (FIFO)", false, false},
    {"folder", folder, "error: {} is not a regular file (folder)", false, false},
    {"device", device, "error: {} is not a regular file (character device)", false, false},
    {"read error", readError, "error: cannot read {}: Input/output error", false, true},
    {"link loop", linkLoop, "error: cannot read {}: Too many levels of symbolic links", false, false},
    {"missing", removed, "missing: {}", false, false},
    {"folder is a file", folderIsAFile, "missing: {}", false, false},
};

std::string withPath(std::string text, const std::string& path) {
  const std::size_t at = text.find("{}");
  return at == std::string::npos ? text : text.replace(at, 2, path);
}

// Root reads every file; permissions apply to everyone else.
void becomeNobody() {
  const passwd* nobody = getpwnam("nobody");
  if (!nobody || setgroups(0, nullptr) != 0 ||
      setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
      setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0) {
    _exit(97);
  }
}

// While it lives, every descriptor below the lowest free one is taken and no
// file can be opened.
class DescriptorsUsedUp {
 public:
  DescriptorsUsedUp() {
    const int lowestFree = dup(STDERR_FILENO);
    if (lowestFree < 0 || close(lowestFree) != 0 || getrlimit(RLIMIT_NOFILE, &m_limit) != 0) _exit(96);
    rlimit lowered = m_limit;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    if (setrlimit(RLIMIT_NOFILE, &lowered) != 0) _exit(96);
  }
  ~DescriptorsUsedUp() { setrlimit(RLIMIT_NOFILE, &m_limit); }
  DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
  DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

 private:
  rlimit m_limit{};
};

class UnreadableFile : public ::testing::Test {
 protected:
  UnreadableFile() {
    // The unprivileged user must reach the files through the workspace.
    fs::permissions(fs::path(m_workspace.path()).parent_path(), fs::perms(0755));
  }

  /// How a comparison is asked for: through the verification of the test, as
  /// a run asks, or for the pair directly, as when a master is swapped after
  /// the masters were listed.
  enum Route { VERIFY, PAIR };

  /// What a fresh engine of `kind` reports for its pair.
  static std::string compare(const EngineKind& kind, Route route) {
    const std::unique_ptr<EngineProbe> probe = kind.make();
    if (route == PAIR) {
      const auto [master, actual] = probe->pairFor(kTestName);
      return describe(*probe->engine().performDiff(master, actual, nullptr)) + "\n";
    }
    DescribingListener listener;
    probe->engine().verifyOutput({&listener}, kTestName, nullptr);
    return listener.heard;
  }

  /// The same in a forked child, after `prepare` (may be null) has run there.
  static std::string compareInChild(const EngineKind& kind, Route route, void (*prepare)()) {
    const ChildAnswer answer = askChild(
        [&] {
          if (prepare) prepare();
          return compare(kind, route);
        },
        kWatchdogSeconds);
    if (!answer.end.exited) return "ended by signal " + std::to_string(answer.end.code);
    if (answer.end.code != 0) return "exited with " + std::to_string(answer.end.code);
    return answer.text;
  }

  TempWorkspace m_workspace;
};

TEST_F(UnreadableFile, OnlyAFileThatDoesNotExistIsMissingAndNothingHangs) {
  for (const EngineKind& kind : kEngines) {
    const auto [master, actual] = kind.make()->pairFor(kTestName);
    for (const Fault& fault : kFaults) {
      if (fault.needsReading && !kind.readsFiles) continue;
      for (const bool faultyMaster : {true, false}) {
        const std::string& faulty = faultyMaster ? master : actual;
        SCOPED_TRACE(std::string(kind.name) + ": " + fault.name + " " + (faultyMaster ? "master" : "actual"));
        fs::remove_all("suite");
        fs::remove_all("../webcontent");
        m_workspace.writeFile(master, kind.text());
        m_workspace.writeFile(actual, kind.text());
        const Route route = faultyMaster ? PAIR : VERIFY;
        ASSERT_EQ(compare(kind, route), "pass\n");
        fault.plant(faulty);
        EXPECT_EQ(compareInChild(kind, route, fault.asNobody ? becomeNobody : nullptr),
                  withPath(fault.expected, faulty) + "\n");
      }
    }
  }
}

TEST_F(UnreadableFile, TooManyOpenFilesIsAnErrorNamingTheFirstFileRead) {
  for (const EngineKind& kind : kEngines) {
    SCOPED_TRACE(kind.name);
    const auto [master, actual] = kind.make()->pairFor(kTestName);
    m_workspace.writeFile(master, kind.text());
    m_workspace.writeFile(actual, kind.text());
    const ChildAnswer answer = askChild(
        [&] {
          const std::unique_ptr<EngineProbe> probe = kind.make();
          std::unique_ptr<MxDiffResult> result;
          {
            const DescriptorsUsedUp usedUp;
            result = probe->engine().performDiff(master, actual, nullptr);
          }
          // Described with descriptors to spare, which the sanitizers' checks may need.
          return describe(*result);
        },
        kWatchdogSeconds);
    ASSERT_TRUE(answer.end.exited && answer.end.code == 0) << "ended with " << answer.end.code;
    EXPECT_EQ(answer.text,
              "error: cannot read " + (kind.readsActualFirst ? actual : master) + ": Too many open files");
  }
}

// A file under /proc reports a length of 0 and holds text all the same.
TEST_F(UnreadableFile, WhatIsReadIsComparedNotTheReportedLength) {
  const std::string processName = [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  ASSERT_FALSE(processName.empty());
  for (const EngineKind& kind : kEngines) {
    if (std::string(kind.name) != "byte" && std::string(kind.name) != "text") continue;
    const auto [master, actual] = kind.make()->pairFor(kTestName);
    fs::create_directories(fs::path(actual).parent_path());
    fs::remove(actual);
    fs::create_symlink("/proc/self/cmdline", actual);
    const struct {
      const char* name;
      std::string master;
      const char* expected;
    } cases[] = {{"same text", processName, "pass"}, {"empty master", "", "differs"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
      m_workspace.writeFile(master, c.master);
      const std::unique_ptr<EngineProbe> probe = kind.make();
      EXPECT_EQ(describe(*probe->engine().performDiff(master, actual, nullptr)), c.expected);
    }
  }
}

// The bytes this process has read so far, as the kernel counts them.
std::uint64_t bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

// Byte identity looks no further than the shorter file: a huge output against
// a short master is not read whole, nor the other way round.
TEST_F(UnreadableFile, ByteIdentityStopsWhereTheShorterFileEnds) {
  constexpr off_t kHuge = off_t{64} << 20;
  const std::unique_ptr<EngineProbe> probe = make<MxDiffCsvFileEngine>();
  const auto [master, actual] = probe->pairFor(kTestName);
  const struct {
    const char* name;
    const std::string& shortFile;
    const std::string& hugeFile;
  } cases[] = {{"huge actual", master, actual}, {"huge master", actual, master}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_workspace.writeFile(c.shortFile, "a,b");
    m_workspace.writeFile(c.hugeFile, "");
    ASSERT_EQ(truncate(c.hugeFile.c_str(), kHuge), 0);  // sparse: no disk space
    const std::uint64_t before = bytesReadSoFar();
    EXPECT_EQ(describe(*probe->engine().performDiff(master, actual, nullptr)), "differs");
    EXPECT_LT(bytesReadSoFar() - before, std::uint64_t{1} << 20);
  }
}

}  // namespace
