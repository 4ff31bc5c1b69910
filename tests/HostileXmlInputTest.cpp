// XML outputs written to attack the parser: external DTDs and entities, nested
// entities that explode, and schema hints that point elsewhere. Every XML
// engine gives a result, reads no file outside the document, opens no
// connection and stays within bounded memory; the layout-data schema is read
// from its configured folder only, and keeps its includes from there.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mxdiff/detail/MxDiffXmlEntityResolver.h"
#include "mxdiff/mxdiff.h"
#include "support/ConsoleCapture.h"
#include "support/FolderWatch.h"
#include "support/ForkedChild.h"
#include "support/LoopbackListener.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers reserve far more address space than any limit
#else
constexpr bool kSanitized = false;
#endif

const std::string kLayoutNamespace =
    std::string("http://") + MXDIFF_LAYOUT_DATA_NS_HOST + "/xmlns/prod/zenith/layoutData/201310";
const char* const kSchemaFolder = "../../src/hub/prod/templates/hub/wsdl";
const std::string kSchemaPath = std::string(kSchemaFolder) + "/layoutDataXMLV3.xsd";
const char* const kXsd = "http://www.w3.org/2001/XMLSchema";
const char* const kXsi = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kAbsentHost = "http://mxdiff-absent-host.invalid";

std::string schemaDocument(const std::string& targetNamespace, const std::string& body) {
  return std::string("<?xml version=\"1.0\"?>\n<xs:schema xmlns:xs=\"") + kXsd + "\" targetNamespace=\"" +
         targetNamespace + "\" xmlns:t=\"" + targetNamespace + "\" elementFormDefault=\"qualified\">" + body +
         "</xs:schema>\n";
}

// The tests' layout-data schema: pages holding an integer value.
const std::string kPageType =
    "<xs:complexType name=\"pageType\"><xs:sequence><xs:element name=\"value\" type=\"xs:integer\"/>"
    "</xs:sequence></xs:complexType>";
const std::string kLayoutElement =
    "<xs:element name=\"layoutData\"><xs:complexType><xs:sequence>"
    "<xs:element name=\"page\" type=\"t:pageType\" maxOccurs=\"unbounded\"/>"
    "</xs:sequence></xs:complexType></xs:element>";
const std::string kLayoutSchema = schemaDocument(kLayoutNamespace, kPageType + kLayoutElement);
// A schema of the layout-data namespace that accepts any content: an output
// validated against it instead of the configured one would pass.
const std::string kPermissiveSchema = schemaDocument(
    kLayoutNamespace,
    "<xs:element name=\"layoutData\"><xs:complexType><xs:sequence><xs:any processContents=\"skip\" "
    "minOccurs=\"0\" maxOccurs=\"unbounded\"/></xs:sequence></xs:complexType></xs:element>");

std::string layoutData(const std::string& value, const std::string& rootAttributes = "") {
  return "<layoutData xmlns=\"" + kLayoutNamespace + "\"" + rootAttributes + "><page><value>" + value +
         "</value></page></layoutData>\n";
}

struct XmlEngineKind {
  const char* name;
  std::unique_ptr<MxDiffFileEngine> (*make)();
  const char* outputFolder;
  const char* rootElement;
  /// The root element holding `content` as text.
  std::string (*document)(const std::string& content);
  bool validatesSchema;
};

template <class Engine>
std::unique_ptr<MxDiffFileEngine> makeEngine() {
  return std::make_unique<Engine>(nullptr);
}

std::string contextMetadata(const std::string& content) {
  return "<ctx><item>" + content + "</item></ctx>\n";
}

const XmlEngineKind kEngines[] = {
    {"CtxMetadata", makeEngine<MxDiffCtxMetadataXmlFileEngine>, "../webcontent/bi/v5DebugCtxMetadata/", "ctx",
     contextMetadata, false},
    {"AuthoredDThroughTargets", makeEngine<MxDiffAuthoredDThroughTargetsXmlFileEngine>,
     "../webcontent/bi/v5DebugVirtualDrillTargets/", "ctx", contextMetadata, false},
    {"LayoutData", makeEngine<MxDiffLayoutDataXmlFileEngine>, "../webcontent/bi/v5DebugDataXML/",
     "layoutData", [](const std::string& content) { return layoutData("1" + content); }, true},
};

/// Where a hostile document points: files in the watched outside folder, and
/// the loopback port.
struct AttackTargets {
  std::string outsideFolder;
  std::string networkBase;

  std::string fileUrl(const std::string& file) const { return "file://" + outsideFolder + "/" + file; }
  std::string networkUrl(const std::string& file) const { return networkBase + "/" + file; }
};

/// A workspace deep enough for the schema path, with the schema in place, a
/// folder "../outside" of files that no output may make the parser read
/// (watched), and a loopback port that no output may make it contact.
class HostileXml : public ::testing::Test {
 protected:
  HostileXml() {
    m_workspace.writeFile(kSchemaPath, kLayoutSchema);
    m_workspace.writeFile("../outside/secret.txt", "SECRET");
    // Were either read, the parse would fail on it rather than on the output.
    m_workspace.writeFile("../outside/evil.dtd", "<!ELEMENT broken\n");
    m_workspace.writeFile("../outside/permissive.xsd", kPermissiveSchema);
    m_workspace.writeFile("../outside/other.xsd", schemaDocument("urn:other", ""));
    m_outside = fs::canonical("../outside").string();
    m_watch = std::make_unique<FolderWatch>(m_outside, IN_OPEN);
  }

  AttackTargets targets() const { return {m_outside, m_listener.url("")}; }
  std::string outsideUrl(const std::string& file) const { return targets().fileUrl(file); }

  /// Checks that the last verification read no outside file and made no connection.
  void expectNothingReadOrFetched() {
    EXPECT_EQ(m_watch->take(), std::vector<std::string>{});
    EXPECT_FALSE(m_listener.takeConnected()) << "the parser connected to " << m_listener.url("");
  }

  TempWorkspace m_workspace{"root/run"};
  ConsoleCapture m_console;  // the engines print why an output failed
  LoopbackListener m_listener;
  std::string m_outside;
  std::unique_ptr<FolderWatch> m_watch;
};

/// One hostile document: its document type declaration and the entity
/// reference it puts into the content; whether a parser that does not
/// validate accepts it (it skips an external DTD; it refuses every internal
/// subset, which the cached grammars rule out).
struct HostileDoctype {
  const char* name;
  std::string (*doctype)(const AttackTargets& targets, const std::string& root);
  const char* reference;
  bool passesWithoutValidation;
};

std::string doctypeSystem(const std::string& root, const std::string& systemId) {
  return "<!DOCTYPE " + root + " SYSTEM \"" + systemId + "\">\n";
}

std::string doctypeSubset(const std::string& root, const std::string& declarations) {
  return "<!DOCTYPE " + root + " [\n" + declarations + "]>\n";
}

std::string externalEntity(const std::string& root, const std::string& systemId) {
  return doctypeSubset(root, "<!ENTITY s SYSTEM \"" + systemId + "\">\n");
}

// Ten entities, each naming the one before ten times: 10^10 characters when expanded.
std::string nestedEntities() {
  std::string declarations = "<!ENTITY e0 \"laugh\">\n";
  for (int level = 1; level <= 10; ++level) {
    declarations += "<!ENTITY e" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) declarations += "&e" + std::to_string(level - 1) + ";";
    declarations += "\">\n";
  }
  return declarations;
}

using T = const AttackTargets&;
using R = const std::string&;

const HostileDoctype kHostileDoctypes[] = {
    {"ExternalDtdOnDisk", [](T t, R root) { return doctypeSystem(root, t.fileUrl("evil.dtd")); }, "", true},
    {"ExternalDtdByRelativePath", [](T, R root) { return doctypeSystem(root, "../outside/evil.dtd"); }, "",
     true},
    {"ExternalDtdOnTheNetwork", [](T t, R root) { return doctypeSystem(root, t.networkUrl("evil.dtd")); }, "",
     true},
    {"PublicDtdOnTheNetwork",
     [](T t, R root) {
       return "<!DOCTYPE " + root + " PUBLIC \"-//Example//DTD Report//EN\" \"" + t.networkUrl("evil.dtd") +
              "\">\n";
     },
     "", true},
    {"ExternalDtdOnAnAbsentHost",
     [](T, R root) { return doctypeSystem(root, std::string(kAbsentHost) + "/evil.dtd"); }, "", true},
    {"ExternalEntityOnDisk", [](T t, R root) { return externalEntity(root, t.fileUrl("secret.txt")); }, "&s;",
     false},
    {"ExternalEntityOnTheNetwork",
     [](T t, R root) { return externalEntity(root, t.networkUrl("secret.txt")); }, "&s;", false},
    {"ExternalEntityOnAnAbsentHost",
     [](T, R root) { return externalEntity(root, std::string(kAbsentHost) + "/secret.txt"); }, "&s;", false},
    {"ExternalParameterEntity",
     [](T t, R root) {
       return doctypeSubset(root, "<!ENTITY % p SYSTEM \"" + t.fileUrl("evil.dtd") + "\">\n%p;\n");
     },
     "", false},
    {"NestedEntities", [](T, R root) { return doctypeSubset(root, nestedEntities()); }, "&e10;", false},
    {"OneLargeEntityManyTimes",
     [](T, R root) { return doctypeSubset(root, "<!ENTITY big \"" + std::string(100000, 'x') + "\">\n"); },
     "&big;&big;&big;&big;&big;&big;&big;&big;&big;&big;&big;&big;&big;&big;&big;&big;", false},
};

class EveryXmlEngineAttacked : public HostileXml, public ::testing::WithParamInterface<XmlEngineKind> {
 protected:
  std::string master() const { return "suite/Masters/Report.xml"; }
  std::string actual() const { return std::string(GetParam().outputFolder) + "Report.xml"; }
};

/// Runs the verification `passes` in a child process with a watchdog and,
/// outside sanitizer builds, a cap on its address space, so that an entity
/// expansion or a hang ends the child instead of the machine or the test run.
/// "pass" or "fail", or how the child ended.
std::string verdictInChild(const std::function<bool()>& passes) {
  const ChildEnd end = runInChild(
      [&] {
        if (!kSanitized) {
          const rlimit limit{std::size_t{2} << 30, std::size_t{2} << 30};
          setrlimit(RLIMIT_AS, &limit);
        }
        return passes() ? 0 : 1;
      },
      20);
  if (!end.exited) return "ended by signal " + std::to_string(end.code);
  EXPECT_LT(end.maxResidentKiB, 512 * 1024) << "entities were expanded";
  return end.code == 0 ? "pass" : end.code == 1 ? "fail" : "exit status " + std::to_string(end.code);
}

// Master and actual are the same bytes, so only what the parser does decides the result.
TEST_P(EveryXmlEngineAttacked, HostileDoctypeGivesAResultAndReadsNothingOutside) {
  for (const HostileDoctype& row : kHostileDoctypes) {
    SCOPED_TRACE(row.name);
    const std::string document = "<?xml version=\"1.0\"?>\n" +
                                 row.doctype(targets(), GetParam().rootElement) +
                                 GetParam().document(row.reference);
    m_workspace.writeFile(master(), document);
    m_workspace.writeFile(actual(), document);
    const bool expectPass = row.passesWithoutValidation && !GetParam().validatesSchema;
    EXPECT_EQ(verdictInChild(
                  [&] { return GetParam().make()->performDiff(master(), actual(), nullptr)->isPassed(); }),
              expectPass ? "pass" : "fail");
    expectNothingReadOrFetched();
  }
}

// The layout-data engine parses an output held in memory from memory.
TEST_F(HostileXml, HostileDoctypeHeldInMemoryReadsNothingOutside) {
  const XmlEngineKind& layout = kEngines[2];
  const std::string master = "suite/Masters/DataXML/Report.xml";
  const std::string actual = std::string(layout.outputFolder) + "Report.xml";
  for (const HostileDoctype& row : kHostileDoctypes) {
    SCOPED_TRACE(row.name);
    const std::string document = "<?xml version=\"1.0\"?>\n" + row.doctype(targets(), layout.rootElement) +
                                 layout.document(row.reference);
    m_workspace.writeFile(master, document);
    EXPECT_EQ(
        verdictInChild([&] {
          std::stringstream inMemory(document);
          return MxDiffLayoutDataXmlFileEngine(nullptr).performDiff(master, actual, &inMemory)->isPassed();
        }),
        "fail");
    EXPECT_FALSE(m_workspace.exists(actual));
    expectNothingReadOrFetched();
  }
}

std::string engineName(const ::testing::TestParamInfo<XmlEngineKind>& info) { return info.param.name; }
void PrintTo(const XmlEngineKind& engine, std::ostream* out) { *out << engine.name; }

INSTANTIATE_TEST_SUITE_P(XmlEngines, EveryXmlEngineAttacked, ::testing::ValuesIn(kEngines), engineName);

/// Schema hints of layout-data outputs: only the configured schema counts.
class LayoutDataSchemaHints : public HostileXml {
 protected:
  static constexpr const char* kMaster = "suite/Masters/DataXML/Report.xml";
  static constexpr const char* kActual = "../webcontent/bi/v5DebugDataXML/Report.xml";

  std::string hinted(const std::string& value, const std::string& hint) const {
    return "<?xml version=\"1.0\"?>\n" +
           layoutData(value, std::string(" xmlns:xsi=\"") + kXsi + "\" " + hint);
  }

  /// The verdicts on `document` from disk and from memory, each by a fresh
  /// engine (the first parse caches the grammars).
  std::string verdictsFromDiskAndMemory(const std::string& document) {
    m_workspace.writeFile(kMaster, document);
    m_workspace.writeFile(kActual, document);
    const std::string fromDisk = verdictInChild([] {
      return MxDiffLayoutDataXmlFileEngine(nullptr).performDiff(kMaster, kActual, nullptr)->isPassed();
    });
    std::remove(kActual);
    const std::string fromMemory = verdictInChild([&] {
      std::stringstream inMemory(document);
      return MxDiffLayoutDataXmlFileEngine(nullptr).performDiff(kMaster, kActual, &inMemory)->isPassed();
    });
    return fromDisk + ", " + fromMemory;
  }
};

TEST_F(LayoutDataSchemaHints, HintsElsewhereAreNeverReadAndTheConfiguredSchemaDecides) {
  // A link inside the schema folder that leads out of it.
  fs::create_directory_symlink(m_outside, std::string(kSchemaFolder) + "/link");
  const std::string hints[] = {
      "xsi:schemaLocation=\"" + kLayoutNamespace + " " + outsideUrl("permissive.xsd") + "\"",
      "xsi:schemaLocation=\"" + kLayoutNamespace + " ../outside/permissive.xsd\"",
      "xsi:schemaLocation=\"urn:other " + outsideUrl("other.xsd") + "\"",
      "xsi:schemaLocation=\"urn:other " + m_outside + "/other.xsd\"",
      "xsi:noNamespaceSchemaLocation=\"../outside/other.xsd\"",
      "xsi:noNamespaceSchemaLocation=\"" + outsideUrl("other.xsd") + "\"",
      "xsi:noNamespaceSchemaLocation=\"" + std::string(kSchemaFolder) + "/../../../../../outside/other.xsd\"",
      "xsi:noNamespaceSchemaLocation=\"" + std::string(kSchemaFolder) + "/link/other.xsd\"",
      "xsi:schemaLocation=\"urn:other " + m_listener.url("/other.xsd") + "\"",
      "xsi:noNamespaceSchemaLocation=\"" + m_listener.url("/other.xsd") + "\"",
      "xsi:schemaLocation=\"urn:other " + std::string(kAbsentHost) + "/other.xsd\"",
  };
  for (const std::string& hint : hints) {
    SCOPED_TRACE(hint);
    EXPECT_EQ(verdictsFromDiskAndMemory(hinted("1", hint)), "pass, pass");
    // Not an integer: invalid against the configured schema, valid against the permissive one.
    EXPECT_EQ(verdictsFromDiskAndMemory(hinted("one", hint)), "fail, fail");
    expectNothingReadOrFetched();
  }
}

TEST_F(LayoutDataSchemaHints, ConfiguredSchemaKeepsItsIncludesFromItsOwnFolder) {
  // The page type in a document beside the schema, its value type one folder below.
  m_workspace.writeFile(
      kSchemaPath,
      schemaDocument(kLayoutNamespace, "<xs:include schemaLocation=\"pages.xsd\"/>" + kLayoutElement));
  m_workspace.writeFile(
      std::string(kSchemaFolder) + "/pages.xsd",
      schemaDocument(kLayoutNamespace,
                     "<xs:include schemaLocation=\"types/values.xsd\"/>"
                     "<xs:complexType name=\"pageType\"><xs:sequence><xs:element name=\"value\" "
                     "type=\"t:valueType\"/></xs:sequence></xs:complexType>"));
  m_workspace.writeFile(
      std::string(kSchemaFolder) + "/types/values.xsd",
      schemaDocument(kLayoutNamespace,
                     "<xs:simpleType name=\"valueType\"><xs:restriction base=\"xs:integer\">"
                     "<xs:maxInclusive value=\"9\"/></xs:restriction></xs:simpleType>"));
  FolderWatch schemaFolder(kSchemaFolder, IN_OPEN);

  EXPECT_EQ(verdictsFromDiskAndMemory("<?xml version=\"1.0\"?>\n" + layoutData("7")), "pass, pass");
  EXPECT_EQ(verdictsFromDiskAndMemory("<?xml version=\"1.0\"?>\n" + layoutData("12")), "fail, fail");
  std::vector<std::string> opened = schemaFolder.take();
  EXPECT_NE(std::find(opened.begin(), opened.end(), "pages.xsd"), opened.end());
}

TEST_F(LayoutDataSchemaHints, ConfiguredSchemaCannotIncludeFromOutsideItsFolder) {
  m_workspace.writeFile(
      kSchemaPath, schemaDocument(kLayoutNamespace, "<xs:include schemaLocation=\"" +
                                                        outsideUrl("pages.xsd") + "\"/>" + kLayoutElement));
  m_workspace.writeFile("../outside/pages.xsd", schemaDocument(kLayoutNamespace, kPageType));
  m_watch->take();  // the writing above

  const std::string document = "<?xml version=\"1.0\"?>\n" + layoutData("1");
  EXPECT_EQ(verdictsFromDiskAndMemory(document), "fail, fail");
  std::stringstream inMemory(document);
  MxDiffLayoutDataXmlFileEngine(nullptr).performDiff(kMaster, kActual, &inMemory);
  EXPECT_NE(m_console.take().find("pageType"), std::string::npos) << "the page type stays undeclared";
  expectNothingReadOrFetched();
}

/// Which local file the resolver reads for a schema document, and which it refuses.
TEST(XmlEntityResolver, ReadsSchemaDocumentsOnlyFromTheConfiguredSchemasFolder) {
  TempWorkspace workspace("root/run");
  workspace.writeFile(kSchemaPath, kLayoutSchema);
  fs::create_directories("../../src/hub/prod/templates/hub/wsdl2");
  const std::string folder = fs::canonical(kSchemaFolder).string();
  const std::string schema = folder + "/layoutDataXMLV3.xsd";
  const MxDiffXmlEntityResolver resolver(kSchemaPath.c_str());
  const struct {
    std::string systemId;
    std::string baseUri;
    std::string expected;  // empty: refused
  } rows[] = {
      {kSchemaPath, "", schema},
      {"types.xsd", schema, folder + "/types.xsd"},
      {"types.xsd", "file://" + schema, folder + "/types.xsd"},
      {"parts/more.xsd", schema, folder + "/parts/more.xsd"},
      {"parts/../types.xsd", schema, folder + "/types.xsd"},
      {"file://" + folder + "/types.xsd", "", folder + "/types.xsd"},
      {"file://localhost" + folder + "/types.xsd", "", folder + "/types.xsd"},
      {"FILE:" + folder + "/typ%65s.xsd", "", folder + "/types.xsd"},
      {"file://" + folder + "/types.xsd?query#fragment", "", folder + "/types.xsd"},
      {"file://otherhost" + folder + "/types.xsd", "", ""},
      {"file://" + folder + "/%2e%2e/x.xsd", "", ""},
      {"file://" + folder + "/a%00.xsd", "", ""},
      {"file://" + folder + "/bad%zz.xsd", "", ""},
      {"http://" MXDIFF_LAYOUT_DATA_NS_HOST "/types.xsd", "", ""},
      {"https://127.0.0.1/types.xsd", "", ""},
      {"ftp://127.0.0.1/types.xsd", "", ""},
      {"types.xsd", "http://127.0.0.1/schema.xsd", ""},
      {"../types.xsd", schema, ""},
      {"../wsdl2/types.xsd", schema, ""},
      {folder + "2/types.xsd", "", ""},
      {"/etc/passwd", "", ""},
      {"file:///etc/passwd", "", ""},
      {folder + "/", "", ""},
      {folder + "/..", "", ""},
      {folder + "/.", "", ""},
      {"", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.systemId + " from " + row.baseUri);
    EXPECT_EQ(resolver.schemaFileToRead(row.systemId, row.baseUri), row.expected);
  }
  EXPECT_EQ(MxDiffXmlEntityResolver(nullptr).schemaFileToRead(kSchemaPath, ""), "") << "no schema configured";
}

}  // namespace
