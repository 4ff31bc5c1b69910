// Empty masters and outputs, and binary bytes (NULs, bytes that are not
// UTF-8) handed to every engine, text engines above all: each comparison gives
// one result, never a crash, and a pair that differs never passes.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/ConsoleCapture.h"
#include "support/EngineProbe.h"
#include "support/TempWorkspace.h"

namespace {

const char* const kTestName = "suite/Report.spec";

/// `size` random bytes from a fixed seed: NULs, control bytes and invalid UTF-8 among them.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(generator));
  return bytes;
}

/// Every engine class: the table of the engine tests and the three XML engines.
std::vector<EngineUnderTest> allEngines() {
  std::vector<EngineUnderTest> engines = everyEngine();
  auto add = [&](std::string name, auto make) { engines.push_back({std::move(name), make}); };
  add("MxDiffCtxMetadataXmlFileEngine", [](const char* subFolder) -> std::unique_ptr<EngineProbe> {
    return std::make_unique<ProbedEngine<MxDiffCtxMetadataXmlFileEngine>>(subFolder);
  });
  add("MxDiffAuthoredDThroughTargetsXmlFileEngine",
      [](const char* subFolder) -> std::unique_ptr<EngineProbe> {
        return std::make_unique<ProbedEngine<MxDiffAuthoredDThroughTargetsXmlFileEngine>>(subFolder);
      });
  add("MxDiffLayoutDataXmlFileEngine", [](const char* subFolder) -> std::unique_ptr<EngineProbe> {
    return std::make_unique<ProbedEngine<MxDiffLayoutDataXmlFileEngine>>(subFolder);
  });
  return engines;
}

/// How an engine judges content: as text (byte engines and the scripts
/// alike), as XML that must be well-formed first (an empty or binary output
/// never is), or as VMD statistics, of which only the figures count.
enum class Judges { Text, Xml, VmdStatistics };

Judges judgesBy(const std::string& engine) {
  if (engine == "MxDiffVmdFileEngine") return Judges::VmdStatistics;
  if (engine == "MxDiffCtxMetadataXmlFileEngine" || engine == "MxDiffAuthoredDThroughTargetsXmlFileEngine" ||
      engine == "MxDiffLayoutDataXmlFileEngine") {
    return Judges::Xml;
  }
  return Judges::Text;
}

/// A well-formed text of the engine's kind.
std::string textFor(Judges judges) {
  return judges == Judges::VmdStatistics
             ? "VMD\nprocess\nMapping Mode - Shared\n--\n"
               "Mapping Statistics - Virtual Objects (Current/Max/Cumulative): 1/2/1000\n"
               "Paging Statistics - Page Outs: 5\n"
               "Total Objects with reference count > 0 : 3\n"
             : "text\n";
}

enum Expect { PASS, FAIL };

struct ContentCase {
  const char* name;
  std::string (*master)(const std::string& text);
  std::string (*actual)(const std::string& text);
  Expect text;
  Expect xml;
  Expect vmdStatistics;

  Expect expected(Judges judges) const {
    return judges == Judges::Text ? text : judges == Judges::Xml ? xml : vmdStatistics;
  }
};

const std::string kBinary = randomBytes(std::size_t{64} << 10, 1);
const std::string kOtherBinary = randomBytes(std::size_t{64} << 10, 2);

using T = const std::string&;

// A text without the statistics lines is malformed, so VMD fails empty texts
// and random bytes, even against themselves; a NUL byte is a character like
// any other, and VMD ignores the first line, where it stands here.
const ContentCase kCases[] = {
    {"BothEmpty", [](T) { return std::string(); }, [](T) { return std::string(); }, PASS, FAIL, FAIL},
    {"MasterEmpty", [](T) { return std::string(); }, [](T text) { return text; }, FAIL, FAIL, FAIL},
    {"ActualEmpty", [](T text) { return text; }, [](T) { return std::string(); }, FAIL, FAIL, FAIL},
    {"SameBinary", [](T) { return kBinary; }, [](T) { return kBinary; }, PASS, FAIL, FAIL},
    {"OtherBinary", [](T) { return kBinary; }, [](T) { return kOtherBinary; }, FAIL, FAIL, FAIL},
    {"TextAgainstBinary", [](T text) { return text; }, [](T) { return kBinary; }, FAIL, FAIL, FAIL},
    {"BinaryAgainstText", [](T) { return kBinary; }, [](T text) { return text; }, FAIL, FAIL, FAIL},
    {"BinaryAgainstEmpty", [](T) { return kBinary; }, [](T) { return std::string(); }, FAIL, FAIL, FAIL},
    {"NulFirstAgainstText", [](T text) { return std::string(1, '\0') + text; }, [](T text) { return text; },
     FAIL, FAIL, PASS},
    {"InvalidUtf8", [](T text) { return "caf\xe9\xff\xfe\xc3\n" + text; },
     [](T text) { return "caf\xe9\xff\xfe\xc4\n" + text; }, FAIL, FAIL, FAIL},
};

class HostileContent : public ::testing::Test {
 protected:
  TempWorkspace m_workspace{"root/run"};
  ConsoleCapture m_console;  // the XML engines print why an output failed
};

TEST_F(HostileContent, EveryEngineGivesOneResultAndDifferingPairsFail) {
  for (const EngineUnderTest& entry : allEngines()) {
    const std::unique_ptr<EngineProbe> probe = entry.make(nullptr);
    const auto [master, actual] = probe->pairFor(kTestName);
    const Judges judges = judgesBy(entry.name);
    for (const ContentCase& row : kCases) {
      SCOPED_TRACE(entry.name + " " + row.name);
      const std::string actualText = row.actual(textFor(judges));
      m_workspace.writeFile(master, row.master(textFor(judges)));
      m_workspace.writeFile(actual, actualText);
      const Expect expected = row.expected(judges);
      const std::unique_ptr<MxDiffResult> fromDisk = probe->engine().performDiff(master, actual, nullptr);
      ASSERT_NE(fromDisk, nullptr);
      EXPECT_EQ(fromDisk->isPassed(), expected == PASS) << "from disk";

      // From memory, for the engines that read it; the others read the file.
      std::stringstream inMemory(actualText);
      const std::unique_ptr<MxDiffResult> fromMemory = probe->engine().performDiff(master, actual, &inMemory);
      ASSERT_NE(fromMemory, nullptr);
      EXPECT_EQ(fromMemory->isPassed(), expected == PASS) << "from memory";
    }
  }
}

// A NUL byte is a character like any other: what follows it is compared too.
TEST_F(HostileContent, TextsThatDifferOnlyAfterANulByteFail) {
  const std::string before = "total 1250";
  const std::string master = before + std::string(1, '\0') + " and a regression hidden here\n";
  const std::string actual = before + std::string(1, '\0') + " and something else entirely\n";
  for (const EngineUnderTest& entry : allEngines()) {
    if (judgesBy(entry.name) != Judges::Text)
      continue;  // a NUL makes XML ill-formed; VMD counts figures only
    SCOPED_TRACE(entry.name);
    const std::unique_ptr<EngineProbe> probe = entry.make(nullptr);
    const auto [masterFile, actualFile] = probe->pairFor(kTestName);
    m_workspace.writeFile(masterFile, master);
    m_workspace.writeFile(actualFile, actual);
    EXPECT_FALSE(probe->engine().performDiff(masterFile, actualFile, nullptr)->isPassed()) << "from disk";
    std::stringstream inMemory(actual);
    EXPECT_FALSE(probe->engine().performDiff(masterFile, actualFile, &inMemory)->isPassed()) << "from memory";
  }
}

}  // namespace
