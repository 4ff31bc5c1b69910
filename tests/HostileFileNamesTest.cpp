// Report, master and output names that hold quotes, command substitutions,
// backticks, blanks, line ends, control bytes and bytes that are not UTF-8,
// through the registry and every engine: each master is paired with its own
// output, gets the right result, runs no command, and the XML summary holds
// the names as well-formed XML, one entry per line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/ConsoleCapture.h"
#include "support/EngineProbe.h"
#include "support/HostileNames.h"
#include "support/ParsedXml.h"
#include "support/RecordingListener.h"
#include "support/TempWorkspace.h"

namespace {

const char* const kSame = "same\n";
const char* const kOther = "other\n";

// Only the first occurrence is replaced, and text without `from` comes back unchanged; for
// example, replaced("a/x/x", "x", "y") gives "a/y/x".
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::string::size_type at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// This is one expected listener call: whether the pair should pass, and the master and output
// paths the engine paired for it.
struct ExpectedResult {
  bool passes;
  std::string master;
  std::string actual;
};

class HostileFileNames : public ::testing::Test {
 protected:
  TempWorkspace m_workspace;
  ConsoleCapture m_console;
};

// Every engine but the VMD one, whose texts must be statistics, verifies every
// name; even names pass, odd ones differ.
TEST_F(HostileFileNames, EveryEnginePairsAndJudgesEveryNameAndTheSummaryHoldsIt) {
  // The registry holds raw pointers to the engines inside these probes, so this vector must
  // outlive every verifyOutput call; moving the unique_ptrs as the vector grows leaves the engines
  // where they are.
  std::vector<std::unique_ptr<EngineProbe>> engines;
  MxDiffEngineRegistry registry;
  for (const EngineUnderTest& entry : everyEngine()) {
    if (entry.name == "MxDiffVmdFileEngine") continue;
    engines.push_back(entry.make(nullptr));
    // Every engine is registered under the same output kind, so one verifyOutput call runs all of
    // them.
    registry.registerDiffEngine(MX_OUTPUT_HTML, &engines.back()->engine());
  }
  RecordingListener listener;
  registry.addListener(&listener);
  auto summary = std::make_unique<MxDiffFileLog>("../summary.xml");
  registry.addListener(summary.get());

  std::vector<ExpectedResult> expected;
  std::vector<std::string> expectedCalls;
  // Entries are appended with names outer and engines inner, the order the listener checks below
  // rely on and that index / engines.size() undoes.
  for (std::size_t index = 0; index < hostileNames().size(); ++index) {
    const std::string test = "suite/" + hostileNames()[index].report + ".spec";
    m_workspace.writeFile(test, "a report\n");
    // Even-indexed names get the same bytes in master and output and must pass; odd-indexed ones
    // get "other" and must fail.
    const bool passes = index % 2 == 0;
    for (const auto& engine : engines) {
      const auto [master, actual] = engine->pairFor(test);
      m_workspace.writeFile(master, kSame);
      m_workspace.writeFile(actual, passes ? kSame : kOther);
      expected.push_back({passes, master, actual});
    }
  }
  for (const HostileName& name : hostileNames()) {
    registry.verifyOutput(MX_OUTPUT_HTML, ("suite/" + name.report + ".spec").c_str(), nullptr);
  }
  registry.removeListener(summary.get());
  // The log is destroyed before its file is read below, so the file is read only once the log is
  // gone.
  summary.reset();

  // An equal count shows one call per engine for each name: no pair was dropped or doubled.
  ASSERT_EQ(listener.calls.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    SCOPED_TRACE(expected[index].actual);
    const std::string& call = listener.calls[index];
    // A call reads "Kind:path"; cutting at the first colon keeps any colon inside a hostile name
    // in the path part.
    EXPECT_EQ(call.substr(call.find(':') + 1), expected[index].actual);
    // rfind with position 0 is a prefix test: the call must start with "Pass:" exactly when the
    // pair should pass.
    EXPECT_EQ(call.rfind("Pass:", 0) == 0, expected[index].passes) << call;
  }
  // A name that ran a command would leave a file beside the workspace; the list must stay empty.
  EXPECT_EQ(filesCreatedByHostileNames(m_workspace.path() + "/.."), std::vector<std::string>{})
      << "a name ran a command";

  const std::string text = m_workspace.readFile("../summary.xml");
  // There is one newline per entry plus two more; for example, 3 names and 4 engines give 12
  // entries and 14 newlines, so no name's line end split an entry.
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), expected.size() + 2)
      << "one line per entry";
  const ParsedXml parsed(text);
  ASSERT_TRUE(parsed.isWellFormed()) << parsed.error() << "\n" << text;
  std::vector<std::string> masters;
  std::vector<std::string> actuals;
  for (std::size_t index = 0; index < expected.size(); ++index) {
    // This maps an entry back to its name; with 4 engines, entries 0 to 3 belong to name 0 and
    // entries 4 to 7 to name 1.
    const HostileName& name = hostileNames()[index / engines.size()];
    // The summary holds each name as read back (asRead), so the report part of each written path
    // is swapped for that form before comparing.
    masters.push_back(replaced(expected[index].master, name.report, name.asRead));
    actuals.push_back(replaced(expected[index].actual, name.report, name.asRead));
  }
  EXPECT_EQ(parsed.textsOf("MasterFile"), masters);
  EXPECT_EQ(parsed.textsOf("CurrentFile"), actuals);
}

// The script engines hand each path on as one argument, whatever it holds.
TEST_F(HostileFileNames, ScriptsGetEachPathAsOneArgument) {
  for (const HostileName& name : hostileNames()) {
    SCOPED_TRACE(name.asRead);
    for (const EngineUnderTest& entry : everyEngine()) {
      // Only these two engines hand the pair to a script, whose arguments can be checked.
      if (entry.name != "MxDiffPdfFileEngine" && entry.name != "MxDiffXlsxFileEngine") continue;
      const std::unique_ptr<EngineProbe> probe = entry.make(nullptr);
      const auto [master, actual] = probe->pairFor("suite/" + name.report + ".spec");
      // Bytes that differ, or the pair would pass without its script; the fake script compares them.
      m_workspace.writeFile(master, kSame);
      m_workspace.writeFile(actual, kOther);
      // The bytes differ, so a pass here would show the script was not the one comparing them.
      EXPECT_FALSE(probe->engine().performDiff(master, actual, nullptr)->isPassed()) << entry.name;
      const std::vector<std::string> arguments = probe->scriptLauncher()->lastArguments();
      ASSERT_GE(arguments.size(), 2u);
      // The last two arguments must be the master and output paths whole, each as one argument,
      // however many blanks, quotes or line ends they hold.
      EXPECT_EQ(std::vector<std::string>(arguments.end() - 2, arguments.end()),
                (std::vector<std::string>{master, actual}));
    }
  }
  // This runs after every name and script, to catch a command started by any of them.
  EXPECT_EQ(filesCreatedByHostileNames(m_workspace.path() + "/.."), std::vector<std::string>{});
}

/// The three XML engines, which parse the output first, with hostile names too.
TEST_F(HostileFileNames, XmlEnginesPairAndJudgeEveryName) {
  TempWorkspace deeper("root/run");
  deeper.writeFile("../../src/hub/prod/templates/hub/wsdl/layoutDataXMLV3.xsd",
                   "<?xml version=\"1.0\"?>\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                   "targetNamespace=\"http://" MXDIFF_LAYOUT_DATA_NS_HOST
                   "/xmlns/prod/zenith/layoutData/201310\"><xs:element name=\"layoutData\"/></xs:schema>\n");
  const std::string layoutData =
      "<?xml version=\"1.0\"?>\n<layoutData xmlns=\"http://" MXDIFF_LAYOUT_DATA_NS_HOST
      "/xmlns/prod/zenith/layoutData/201310\">";
  struct {
    std::unique_ptr<MxDiffFileEngine> engine;
    std::string masters;
    std::string outputs;
    std::string document;
  } engines[] = {
      {std::make_unique<MxDiffCtxMetadataXmlFileEngine>(nullptr), "suite/Masters/CtxMetadata/",
       "../webcontent/bi/v5DebugCtxMetadata/", "<?xml version=\"1.0\"?>\n<ctx>"},
      {std::make_unique<MxDiffAuthoredDThroughTargetsXmlFileEngine>(nullptr),
       "suite/Masters/VirtualDThroughTargets/", "../webcontent/bi/v5DebugVirtualDrillTargets/",
       "<?xml version=\"1.0\"?>\n<ctx>"},
      {std::make_unique<MxDiffLayoutDataXmlFileEngine>(nullptr), "suite/Masters/DataXML/",
       "../webcontent/bi/v5DebugDataXML/", layoutData},
  };
  for (auto& kind : engines) {
    const std::string end = kind.document.find("<ctx>") != std::string::npos ? "</ctx>\n" : "</layoutData>\n";
    for (std::size_t index = 0; index < hostileNames().size(); ++index) {
      const std::string& report = hostileNames()[index].report;
      SCOPED_TRACE(kind.outputs + hostileNames()[index].asRead);
      const bool passes = index % 2 == 0;
      deeper.writeFile(kind.masters + report + ".xml", kind.document + "same" + end);
      deeper.writeFile(kind.outputs + report + ".xml", kind.document + (passes ? "same" : "other") + end);
      RecordingListener listener;
      kind.engine->verifyOutput({&listener}, ("suite/" + report + ".spec").c_str(), nullptr);
      EXPECT_EQ(listener.calls, std::vector<std::string>{(passes ? "Pass:" : "FailDiffNormalized:") +
                                                         kind.outputs + report + ".xml"});
    }
  }
}

}  // namespace
