/*
 * Covers the three XML output engines. EveryXmlEngine runs common cases over all three engines
 * listed in kXmlEngines. WellFormednessEngine runs the first two, which check only that the output
 * is well-formed. LayoutDataXmlEngine covers the third engine, which also validates against the
 * schema at kSchemaPath. Each test writes masters and outputs into a TempWorkspace or a test's
 * in-memory streams and runs verifyOutput or performDiff. It then checks the result types, the
 * listener calls and the framed parse-error block printed to the captured console.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "mxdiff/detail/DOM_ParserImpl.h"
#include "mxdiff/mxdiff.h"
#include "support/ConsoleCapture.h"
#include "support/ForkedChild.h"
#include "support/RecordingListener.h"
#include "support/TempWorkspace.h"

namespace {

// The spec the engines verify. Only outputs named after it, such as Report.xml and Report_p2.xml,
// are reported; a master named Other.xml yields no call.
const char* const kTestName = "suite/Report.spec";
// The namespace that kLayoutSchema targets; a document in any other namespace fails validation.
const std::string kLayoutNamespace =
    std::string("http://") + MXDIFF_LAYOUT_DATA_NS_HOST + "/xmlns/prod/zenith/layoutData/201310";
// Relative to the workspace, which is why the workspace sits two levels deep.
const char* const kSchemaPath = "../../src/hub/prod/templates/hub/wsdl/layoutDataXMLV3.xsd";

// The tests' own layout-data schema: pages, each with an optional coord and
// file name and an integer value.
const std::string kLayoutSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace=")" +
                                  kLayoutNamespace + R"(" elementFormDefault="qualified">
  <xs:element name="layoutData">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="page" maxOccurs="unbounded">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="coord" type="xs:string" minOccurs="0"/>
              <xs:element name="filename" type="xs:string" minOccurs="0"/>
              <xs:element name="value" type="xs:integer"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

std::string layoutData(const std::string& pages, const std::string& ns = kLayoutNamespace) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layoutData xmlns=\"" + ns + "\">" + pages +
         "</layoutData>\n";
}

// An empty coord or file name leaves that element out, which the schema allows.
std::string page(const std::string& value, const std::string& coord = "", const std::string& file = "") {
  return "<page>" + (coord.empty() ? "" : "<coord>" + coord + "</coord>") +
         (file.empty() ? "" : "<filename>" + file + "</filename>") + "<value>" + value + "</value></page>";
}

std::string contextMetadata(const std::string& items) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ctx>" + items + "</ctx>\n";
}

/// Every XML engine's test works in a workspace deep enough that the schema
/// path "../../src/..." stays inside it, with the tests' schema in place, and
/// collects what the engines print.
class XmlEngineTest : public ::testing::Test {
 protected:
  // Writes the schema before any engine runs, so that validation can find it.
  XmlEngineTest() { m_workspace.writeFile(kSchemaPath, kLayoutSchema); }

  std::string takeConsole() { return m_console.take(); }

  TempWorkspace m_workspace{"root/run"};
  ConsoleCapture m_console;
  RecordingListener m_listener;
  const MxDiffListenerSet m_listeners{&m_listener};
};

template <class Engine>
std::unique_ptr<MxDiffFileEngine> makeEngine() {
  return std::make_unique<Engine>(nullptr);
}

struct XmlEngineCase {
  const char* name;
  // Builds a fresh engine; the parameter type must stay copyable.
  std::unique_ptr<MxDiffFileEngine> (*make)();
  const char* mastersFolder;
  const char* outputFolder;
  const char* rootElement;
  std::string (*validDocument)();
  // True only for the layout-data engine, whose validating parser reports a DTD it cannot open.
  bool validatesSchema;
};

// Order matters: the first two entries are the well-formedness-only engines that
// WellFormednessEngine instantiates.
const XmlEngineCase kXmlEngines[] = {
    {"CtxMetadata", makeEngine<MxDiffCtxMetadataXmlFileEngine>, "suite/Masters/CtxMetadata/",
     "../webcontent/bi/v5DebugCtxMetadata/", "ctx", [] { return contextMetadata("<item>a</item>"); }, false},
    {"AuthoredDThroughTargets", makeEngine<MxDiffAuthoredDThroughTargetsXmlFileEngine>,
     "suite/Masters/VirtualDThroughTargets/", "../webcontent/bi/v5DebugVirtualDrillTargets/", "ctx",
     [] { return contextMetadata("<item>a</item>"); }, false},
    {"LayoutData", makeEngine<MxDiffLayoutDataXmlFileEngine>, "suite/Masters/DataXML/",
     "../webcontent/bi/v5DebugDataXML/", "layoutData", [] { return layoutData(page("1")); }, true},
};

class EveryXmlEngine : public XmlEngineTest, public ::testing::WithParamInterface<XmlEngineCase> {
 protected:
  std::string master(const std::string& file) const { return GetParam().mastersFolder + file; }
  std::string actual(const std::string& file) const { return GetParam().outputFolder + file; }
  /// The valid document with a document type declaration naming `dtd` before its root.
  std::string withDoctype(const std::string& dtd) const {
    std::string document = GetParam().validDocument();
    // The root's '<' is the first one after the XML declaration, so every valid document must
    // begin with a declaration.
    const std::size_t root = document.find('<', document.find("?>"));
    return document.insert(root,
                           std::string("<!DOCTYPE ") + GetParam().rootElement + " SYSTEM \"" + dtd + "\">\n");
  }

  /// Compares `bytes` as both master and actual: only the parse can make the result fail.
  std::unique_ptr<MxDiffResult> compareWithItself(const std::string& bytes) {
    // The same bytes go to master and actual, so the comparison itself cannot fail.
    m_workspace.writeFile(master("Report.xml"), bytes);
    m_workspace.writeFile(actual("Report.xml"), bytes);
    return m_engine->performDiff(master("Report.xml"), actual("Report.xml"), nullptr);
  }

  std::unique_ptr<MxDiffFileEngine> m_engine = GetParam().make();
};

std::string engineName(const ::testing::TestParamInfo<XmlEngineCase>& info) { return info.param.name; }
void PrintTo(const XmlEngineCase& engine, std::ostream* out) { *out << engine.name; }

TEST_P(EveryXmlEngine, BrokenOutputFailsAndIsNotComparedWithItsMaster) {
  // An empty message matches any console output; only the empty file is checked for a specific
  // message. The two marker cases make sure that a name merely quoting the marker of a tolerated
  // encoding error does not get the parse error tolerated.
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } broken[] = {
      {"mismatched end tag", "<?xml version=\"1.0\"?>\n<a><b></a>\n", ""},
      {"unbound namespace prefix", "<?xml version=\"1.0\"?>\n<p:a/>\n", ""},
      {"text after the root", "<?xml version=\"1.0\"?>\n<a/>\n<b/>\n", ""},
      {"empty file", "", "invalid document structure"},
      {"invalid UTF-8 bytes", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>caf\xE9 au lait</a>\n", ""},
      // The text of an output may quote the marker of a tolerated encoding error.
      {"end tag expected for a name quoting the UTF error marker",
       "<?xml version=\"1.0\"?>\n<a><Type:UTFDataFormatException xmlns:Type=\"urn:t\"></a>\n", ""},
      {"DTD not opened under a name quoting the UTF error marker",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE a SYSTEM \"/Type:UTFDataFormatException\">\n<a><b></a>\n", ""},
      {"internal subset with nested entities",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY x \"xxxxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;&x;\">]>\n"
       "<a>&y;&y;&y;</a>\n",
       ""},
  };
  for (const auto& output : broken) {
    SCOPED_TRACE(output.name);
    const std::unique_ptr<MxDiffResult> result = compareWithItself(output.text);
    const MxDiffResult& failure = *result;
    // typeid, unlike dynamic_cast, rejects subclasses such as FailDiff, so the result must be
    // exactly MxDiffResultFail. Both names are the actual path, since the master was never
    // compared.
    EXPECT_EQ(typeid(failure), typeid(MxDiffResultFail));
    EXPECT_EQ(failure.getMasterName(), actual("Report.xml"));
    EXPECT_EQ(failure.getActualName(), actual("Report.xml"));
    const std::string console = takeConsole();
    EXPECT_NE(console.find("Schema validation error for file: " + actual("Report.xml") + "\n"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find(output.message), std::string::npos) << console;
  }
}

// Each verify reports the broken Report.xml first and the valid Report_p2.xml second. The second
// verify repeats the first exactly, so no error state carries over between parses.
TEST_P(EveryXmlEngine, NextOutputIsParsedAfreshAfterAnError) {
  m_workspace.writeFile(master("Report.xml"), GetParam().validDocument());
  m_workspace.writeFile(actual("Report.xml"), "<?xml version=\"1.0\"?>\n<a><b></a>\n");
  m_workspace.writeFile(master("Report_p2.xml"), GetParam().validDocument());
  m_workspace.writeFile(actual("Report_p2.xml"), GetParam().validDocument());
  m_engine->verifyOutput(m_listeners, kTestName, nullptr);
  m_engine->verifyOutput(m_listeners, kTestName, nullptr);
  const std::vector<std::string> expected = {
      "Fail:" + actual("Report.xml"), "Pass:" + actual("Report_p2.xml"), "Fail:" + actual("Report.xml"),
      "Pass:" + actual("Report_p2.xml")};
  EXPECT_EQ(m_listener.calls, expected);
}

TEST_P(EveryXmlEngine, MissingActualFileIsAFileMissingResult) {
  m_workspace.writeFile(master("Report.xml"), GetParam().validDocument());
  const std::unique_ptr<MxDiffResult> result =
      m_engine->performDiff(master("Report.xml"), actual("Report.xml"), nullptr);
  const auto* missing = dynamic_cast<const MxDiffResultFailFileMissing*>(result.get());
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->getMissingFile(), actual("Report.xml"));
  // A missing actual prints nothing; it is reported through the result alone.
  EXPECT_EQ(takeConsole(), "");
}

// The DTD on disk is not even well-formed, and nothing listens at the URL:
// reading or fetching either would fail the parse with another message.
TEST_P(EveryXmlEngine, ExternalDtdIsNeverRead) {
  const std::string brokenDtd = "<!ELEMENT broken\n";
  m_workspace.writeFile("broken.dtd", brokenDtd);
  m_workspace.writeFile(actual("broken.dtd"), brokenDtd);
  // A relative path, an absolute file URL and an unreachable URL. Port 9 is the discard port.
  const std::string references[] = {
      "broken.dtd",
      "file://" + m_workspace.path() + "/broken.dtd",
      "http://127.0.0.1:9/broken.dtd",
  };
  for (const std::string& reference : references) {
    SCOPED_TRACE(reference);
    const std::unique_ptr<MxDiffResult> result = compareWithItself(withDoctype(reference));
    const std::string console = takeConsole();
    if (GetParam().validatesSchema) {
      // A validating parser cannot skip the DTD: it reports it as not opened.
      EXPECT_FALSE(result->isPassed());
      EXPECT_NE(
          console.find("Schema validation error message: unable to open DTD document '" + reference + "'\n"),
          std::string::npos)
          << console;
    } else {
      // The engines that only check well-formedness skip the DTD silently and pass.
      EXPECT_TRUE(result->isPassed());
      EXPECT_EQ(console, "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(XmlEngines, EveryXmlEngine, ::testing::ValuesIn(kXmlEngines), engineName);

// The two engines that check well-formedness only.
class WellFormednessEngine : public EveryXmlEngine {};

// The coordinates and the trailing carriage return are cleansed away, so Report.xml passes. The
// differing item leaves a normalized difference in Report_p2.xml. Other.xml has no actual and is
// not reported.
TEST_P(WellFormednessEngine, ComparesWellFormedOutputsAsCleansedText) {
  m_workspace.writeFile(master("Report.xml"), contextMetadata("<coord>1,2</coord><item>a</item>"));
  m_workspace.writeFile(actual("Report.xml"), contextMetadata("<coord>7,9</coord><item>a</item>\r"));
  m_workspace.writeFile(master("Report_p2.xml"), contextMetadata("<item>a</item>"));
  m_workspace.writeFile(actual("Report_p2.xml"), contextMetadata("<item>b</item>"));
  m_workspace.writeFile(master("Other.xml"), contextMetadata(""));
  m_engine->verifyOutput(m_listeners, kTestName, nullptr);
  const std::vector<std::string> expected = {"Pass:" + actual("Report.xml"),
                                             "FailDiffNormalized:" + actual("Report_p2.xml")};
  EXPECT_EQ(m_listener.calls, expected);
  EXPECT_EQ(takeConsole(), "");
}

// The file on disk is what is parsed; the text held in memory is what is compared.
TEST_P(WellFormednessEngine, OutputHeldInMemoryIsParsedFromDisk) {
  m_workspace.writeFile(master("Report.xml"), contextMetadata("<item>a</item>"));
  std::stringstream inMemory(contextMetadata("<item>a</item>"));
  // Although the text is held in memory, the missing file on disk makes the result FileMissing.
  // Once a file exists, its differing item does not matter: the comparison uses the in-memory
  // text, which equals the master.
  std::unique_ptr<MxDiffResult> result =
      m_engine->performDiff(master("Report.xml"), actual("Report.xml"), &inMemory);
  const auto* missing = dynamic_cast<const MxDiffResultFailFileMissing*>(result.get());
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->getMissingFile(), actual("Report.xml"));

  m_workspace.writeFile(actual("Report.xml"), contextMetadata("<item>on disk</item>"));
  result = m_engine->performDiff(master("Report.xml"), actual("Report.xml"), &inMemory);
  EXPECT_TRUE(result->isPassed());
}

/// `ascii` in code units of `unitSize` bytes, most significant byte first or last.
std::string widened(const std::string& ascii, std::size_t unitSize, bool bigEndian) {
  std::string wide;
  for (const char c : ascii) {
    // Each character goes into the last byte for big-endian and the first byte for little-endian.
    // For example, '<' with unit size 2 becomes NUL, '<' big-endian and '<', NUL little-endian.
    std::string unit(unitSize, '\0');
    unit[bigEndian ? unitSize - 1 : 0] = c;
    wide += unit;
  }
  return wide;
}

std::string declaring(const std::string& encoding) {
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n";
}

const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kCtx = "<ctx><item>a</item></ctx>\n";

// Xerces reads these documents in the encoding their bytes show and lets
// elements take the reserved prefix: each is not well-formed all the same.
// Beside them, well-formed documents that look alike.
TEST_P(WellFormednessEngine, EncodingThatContradictsTheBytesAndTheXmlnsPrefixAreRefused) {
  const std::string wider16 = "has 16-bit code units, but the document is written in 8-bit units";
  const std::string wider32 = "has 32-bit code units, but the document is written in 8-bit units";
  const std::string againstMark = "contradicts the UTF-8 byte order mark the document begins with";
  const struct {
    const char* name;
    std::string bytes;
    std::string message;  // empty: the document passes
  } documents[] = {
      {"single bytes declaring UTF-16", declaring("UTF-16") + kCtx,
       "the declared encoding 'UTF-16' " + wider16},
      {"single bytes declaring ucs-2", declaring("ucs-2") + kCtx, "the declared encoding 'ucs-2' " + wider16},
      {"single bytes declaring UTF-32", declaring("UTF-32") + kCtx,
       "the declared encoding 'UTF-32' " + wider32},
      {"single bytes declaring ISO-10646-UCS-4", declaring("ISO-10646-UCS-4") + kCtx,
       "the declared encoding 'ISO-10646-UCS-4' " + wider32},
      {"4-byte units declaring UTF-16", widened(declaring("UTF-16") + kCtx, 4, true),
       "the declared encoding 'UTF-16' has 16-bit code units, but the document is written in 32-bit units"},
      {"UTF-8 mark declaring iso-8859-1", kUtf8Mark + declaring("iso-8859-1") + kCtx,
       "the declared encoding 'iso-8859-1' " + againstMark},
      {"UTF-8 mark declaring US-ASCII", kUtf8Mark + declaring("US-ASCII") + kCtx,
       "the declared encoding 'US-ASCII' " + againstMark},
      {"UTF-8 mark declaring UTF-16", kUtf8Mark + declaring("UTF-16") + kCtx,
       "the declared encoding 'UTF-16' " + againstMark},
      {"UTF-8 mark declaring windows-1252", kUtf8Mark + declaring("windows-1252") + kCtx,
       "the declared encoding 'windows-1252' " + againstMark},
      {"root element with the prefix xmlns", "<?xml version=\"1.0\"?>\n<xmlns:foo/>\n",
       "element 'xmlns:foo' has the prefix 'xmlns', which is reserved for namespace declarations"},
      {"inner element with the prefix xmlns", "<ctx><xmlns:item>a</xmlns:item></ctx>\n",
       "element 'xmlns:item' has the prefix 'xmlns', which is reserved for namespace declarations"},

      {"UTF-16LE with its mark", "\xFF\xFE" + widened(declaring("UTF-16") + kCtx, 2, false), ""},
      {"UTF-16BE with its mark", "\xFE\xFF" + widened(declaring("UTF-16") + kCtx, 2, true), ""},
      {"UTF-16LE with its mark and no declaration", "\xFF\xFE" + widened(kCtx, 2, false), ""},
      {"UTF-16LE declared in UTF-16LE", widened(declaring("UTF-16LE") + kCtx, 2, false), ""},
      {"UCS-4 declared in 4-byte units", widened(declaring("ISO-10646-UCS-4") + kCtx, 4, true), ""},
      {"UTF-8 mark declaring UTF-8", kUtf8Mark + declaring("UTF-8") + kCtx, ""},
      {"UTF-8 mark declaring utf-8", kUtf8Mark + declaring("utf-8") + kCtx, ""},
      {"UTF-8 mark and no declaration", kUtf8Mark + kCtx, ""},
      {"ISO-8859-1 declared and used", declaring("ISO-8859-1") + "<ctx><item>caf\xE9</item></ctx>\n", ""},
      {"windows-1252 declared and used", declaring("windows-1252") + "<ctx><item>\x80 caf\xE9</item></ctx>\n",
       ""},
      {"UTF-16 named by a processing instruction only",
       "<?xml-stylesheet href=\"a.xsl\" encoding=\"UTF-16\"?>\n" + kCtx, ""},
      {"element named xmlns without a prefix", "<ctx><xmlns/></ctx>\n", ""},
      {"namespace declared with the prefix xmlns", "<ctx xmlns:p=\"urn:p\"><p:item>a</p:item></ctx>\n", ""},
  };
  for (const auto& document : documents) {
    SCOPED_TRACE(document.name);
    const std::unique_ptr<MxDiffResult> result = compareWithItself(document.bytes);
    const std::string console = takeConsole();
    // An empty message marks a document that must pass; the others must fail as plain
    // MxDiffResultFail with their message.
    if (document.message.empty()) {
      EXPECT_TRUE(result->isPassed()) << console;
      continue;
    }
    const MxDiffResult& failure = *result;
    EXPECT_EQ(typeid(failure), typeid(MxDiffResultFail));
    EXPECT_EQ(failure.getActualName(), actual("Report.xml"));
    EXPECT_NE(console.find("Schema validation error message: " + document.message + "\n"), std::string::npos)
        << console;
  }
}

std::string repeated(const std::string& text, std::size_t times) {
  std::string all;
  // Reserving the whole size avoids repeated growth when building documents with up to a million
  // levels.
  all.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) all += text;
  return all;
}

/// Elements `e` nested `depth` deep around `innermost`.
std::string nested(std::size_t depth, const std::string& innermost = "") {
  return "<?xml version=\"1.0\"?>\n" + repeated("<e>", depth) + innermost + repeated("</e>", depth);
}

const std::string kTooDeep =
    "Schema validation error message: elements are nested deeper than 10000 levels\n";

// An empty element counts as a level. nested(limit - 1, ...) puts <s/> and <t></t> at depth 10000,
// which passes. nested(limit, "<s/>") puts <s/> at depth 10001, which fails.
TEST_P(WellFormednessEngine, ElementsNestedDeeperThanTheLimitAreRefused) {
  const std::size_t limit = DOM_ParserImpl::kMaxElementDepth;
  ASSERT_EQ(limit, 10000u);
  const struct {
    const char* name;
    std::string bytes;
    bool passes;
  } documents[] = {
      {"at the limit", nested(limit), true},
      {"empty and closed elements at the limit", nested(limit - 1, "<s/><t></t><s/><t></t>"), true},
      {"one level deeper", nested(limit + 1), false},
      {"one empty element deeper", nested(limit, "<s/>"), false},
  };
  for (const auto& document : documents) {
    SCOPED_TRACE(document.name);
    const std::unique_ptr<MxDiffResult> result = compareWithItself(document.bytes);
    EXPECT_EQ(result->isPassed(), document.passes);
    const std::string console = takeConsole();
    // Only the first 1000 characters of the console are shown on failure.
    EXPECT_EQ(console.find(kTooDeep) != std::string::npos, !document.passes) << console.substr(0, 1000);
  }
}

// The first two entries of kXmlEngines, the engines without schema validation.
INSTANTIATE_TEST_SUITE_P(XmlEngines, WellFormednessEngine, ::testing::ValuesIn(kXmlEngines, kXmlEngines + 2),
                         engineName);

TEST_F(XmlEngineTest, ParseErrorIsPrintedAsOneFramedBlock) {
  const std::string output = "../webcontent/bi/v5DebugCtxMetadata/Report.xml";
  m_workspace.writeFile("suite/Masters/CtxMetadata/Report.xml", contextMetadata("<item>a</item>"));
  m_workspace.writeFile(output, "<?xml version=\"1.0\"?>\n<ctx><item>a</ctx>\n");
  MxDiffCtxMetadataXmlFileEngine engine(nullptr);
  engine.verifyOutput(m_listeners, kTestName, nullptr);
  // The block is framed by two lines of 57 '+' and names the file, the message, the line and the
  // column of the error.
  const std::string separator(57, '+');
  EXPECT_EQ(takeConsole(), separator + "\n" + "Schema validation error for file: " + output + "\n" +
                               "Schema validation error message: expected end of tag 'item'\n" +
                               "Schema validation error at line 2\n" +
                               "Schema validation error at column number 15\n" + separator + "\n");
  EXPECT_EQ(m_listener.calls, std::vector<std::string>{"Fail:" + output});
}

// The parse stops at the limit rather than building the whole tree first,
// which took Xerces minutes. A watchdog ends the child should it hang.
TEST_F(XmlEngineTest, AMillionNestedLevelsEndWithTheDepthMessage) {
  const std::string output = "../webcontent/bi/v5DebugCtxMetadata/Report.xml";
  m_workspace.writeFile(output, nested(1000000));
  // runInChild runs the lambda in a child process, and the 120 passed to it is the watchdog limit.
  // The child exits 0 only if the result failed and the console carries the depth message.
  const ChildEnd end = runInChild(
      [&] {
        MxDiffCtxMetadataXmlFileEngine engine(nullptr);
        const bool passed = engine.performDiff(output, output, nullptr)->isPassed();
        return !passed && takeConsole().find(kTooDeep) != std::string::npos ? 0 : 1;
      },
      120);
  EXPECT_TRUE(end.exited) << "ended by signal " << end.code;
  EXPECT_EQ(end.code, 0);
}

class LayoutDataXmlEngine : public XmlEngineTest {
 protected:
  // The folders the layout-data engine pairs: masters under suite/Masters/DataXML, outputs under
  // the debug DataXML folder.
  static std::string master(const std::string& file) { return "suite/Masters/DataXML/" + file; }
  static std::string actual(const std::string& file) { return "../webcontent/bi/v5DebugDataXML/" + file; }

  MxDiffLayoutDataXmlFileEngine m_engine{nullptr};
};

// Report.xml passes although its coord and filename differ. Report_p2.xml has a different value.
// Report_p3.xml and Report_p4.xml are identical on both sides, yet fail validation: the value
// "one" is not an integer, and the foreign namespace is not the schema's. Report_p5.xml still
// passes after those failures. Only the invalid files appear in the console.
TEST_F(LayoutDataXmlEngine, ComparesOnlyValidOutputsWithTheirMasters) {
  // Coordinates and file names differ from run to run.
  m_workspace.writeFile(master("Report.xml"), layoutData(page("1", "0,0", "a.png") + page("2")));
  m_workspace.writeFile(actual("Report.xml"), layoutData(page("1", "5,7", "b.png") + page("2")));
  m_workspace.writeFile(master("Report_p2.xml"), layoutData(page("1")));
  m_workspace.writeFile(actual("Report_p2.xml"), layoutData(page("2")));
  // Identical texts, but not valid: the value is no integer.
  m_workspace.writeFile(master("Report_p3.xml"), layoutData(page("one")));
  m_workspace.writeFile(actual("Report_p3.xml"), layoutData(page("one")));
  // Valid, but in another namespace than the schema's.
  const std::string foreign = layoutData(page("1"), "http://www.other.example/layoutData");
  m_workspace.writeFile(master("Report_p4.xml"), foreign);
  m_workspace.writeFile(actual("Report_p4.xml"), foreign);
  m_workspace.writeFile(master("Report_p5.xml"), layoutData(page("5")));
  m_workspace.writeFile(actual("Report_p5.xml"), layoutData(page("5")));

  m_engine.verifyOutput(m_listeners, kTestName, nullptr);
  const std::vector<std::string> expected = {
      "Pass:" + actual("Report.xml"), "FailDiffNormalized:" + actual("Report_p2.xml"),
      "Fail:" + actual("Report_p3.xml"), "Fail:" + actual("Report_p4.xml"),
      "Pass:" + actual("Report_p5.xml")};
  EXPECT_EQ(m_listener.calls, expected);
  const std::string console = takeConsole();
  EXPECT_NE(console.find("Schema validation error for file: " + actual("Report_p3.xml") + "\n"),
            std::string::npos);
  EXPECT_NE(console.find("Schema validation error for file: " + actual("Report_p4.xml") + "\n"),
            std::string::npos);
  EXPECT_EQ(console.find("Report.xml\n"), std::string::npos) << console;
}

// Without the schema file, validation finds no declaration for the root. After the file is
// rewritten, the next verify passes, so the schema is read again on each verify.
TEST_F(LayoutDataXmlEngine, SchemaIsReadFromItsConfiguredLocation) {
  std::filesystem::remove(kSchemaPath);
  m_workspace.writeFile(master("Report.xml"), layoutData(page("1")));
  m_workspace.writeFile(actual("Report.xml"), layoutData(page("1")));
  m_engine.verifyOutput(m_listeners, kTestName, nullptr);
  EXPECT_NE(takeConsole().find("no declaration found for element 'layoutData'"), std::string::npos);

  m_workspace.writeFile(kSchemaPath, kLayoutSchema);
  m_engine.verifyOutput(m_listeners, kTestName, nullptr);
  const std::vector<std::string> expected = {"Fail:" + actual("Report.xml"), "Pass:" + actual("Report.xml")};
  EXPECT_EQ(m_listener.calls, expected);
}

TEST_F(LayoutDataXmlEngine, OutputHeldInMemoryIsValidatedAndCompared) {
  MxTestInfo testInfo;
  m_workspace.writeFile(master("Report.xml"), layoutData(page("1", "0,0")));
  testInfo.addOutputStream(actual("Report.xml"), false) << layoutData(page("1", "3,4"));
  m_workspace.writeFile(master("Report_p2.xml"), layoutData(page("one")));
  testInfo.addOutputStream(actual("Report_p2.xml"), false) << layoutData(page("one"));
  // The parser sees the whole text: it stops at the NUL byte, which is no XML
  // character, instead of at a premature end of the text.
  const std::string whole = layoutData(page("1"));
  const std::size_t split = whole.find("</value>");
  m_workspace.writeFile(master("Report_p3.xml"), whole);
  // The NUL is inserted just before "</value>", so the parser meets it inside the value.
  testInfo.addOutputStream(actual("Report_p3.xml"), false)
      << whole.substr(0, split) << std::string(1, '\0') << whole.substr(split);

  m_engine.verifyOutput(m_listeners, kTestName, &testInfo);
  const std::vector<std::string> expected = {
      "Pass:" + actual("Report.xml"), "Fail:" + actual("Report_p2.xml"), "Fail:" + actual("Report_p3.xml")};
  EXPECT_EQ(m_listener.calls, expected);
  EXPECT_NE(takeConsole().find("invalid character 0x0"), std::string::npos);
  // In-memory outputs are validated and compared without writing the output to disk.
  EXPECT_FALSE(m_workspace.exists(actual("Report.xml")));
}

// The checks before and around the parse hold for outputs parsed from memory too.
TEST_F(LayoutDataXmlEngine, EncodingThatContradictsTheMarkIsRefusedInMemoryToo) {
  MxTestInfo testInfo;
  const std::string valid = layoutData(page("1"));
  // The document after its XML declaration, so the declaration can be replaced.
  const std::string body = valid.substr(valid.find("?>") + 2);
  const std::string consistent = kUtf8Mark + declaring("UTF-8") + body;
  const std::string contradicting = kUtf8Mark + declaring("ISO-8859-1") + body;
  m_workspace.writeFile(master("Report.xml"), consistent);
  testInfo.addOutputStream(actual("Report.xml"), false) << consistent;
  m_workspace.writeFile(master("Report_p2.xml"), contradicting);
  testInfo.addOutputStream(actual("Report_p2.xml"), false) << contradicting;

  m_engine.verifyOutput(m_listeners, kTestName, &testInfo);
  const std::vector<std::string> expected = {"Pass:" + actual("Report.xml"),
                                             "Fail:" + actual("Report_p2.xml")};
  EXPECT_EQ(m_listener.calls, expected);
  EXPECT_NE(
      takeConsole().find("Schema validation error message: the declared encoding 'ISO-8859-1' contradicts "
                         "the UTF-8 byte order mark the document begins with\n"),
      std::string::npos);
}

TEST_F(LayoutDataXmlEngine, AddedCleansingPatternsApplyAfterTheOwnOnes) {
  try {
    // A null pattern is refused with an assertion.
    m_engine.addCleansingPattern(nullptr);
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(pattern);");
  }
  m_workspace.writeFile(master("Report.xml"), layoutData(page("1") + page("2")));
  // The actual adds a line break and a coord on the second page. The engine's own patterns remove
  // the coord, but the line break remains until LINE_BREAK is added.
  m_workspace.writeFile(actual("Report.xml"), layoutData(page("1") + "\n" + page("2", "1,1")));
  std::unique_ptr<MxDiffResult> result =
      m_engine.performDiff(master("Report.xml"), actual("Report.xml"), nullptr);
  EXPECT_FALSE(result->isPassed());

  m_engine.addCleansingPattern(
      MxDiffNormalizationPatterns::getPattern(MxDiffNormalizationPatterns::LINE_BREAK));
  result = m_engine.performDiff(master("Report.xml"), actual("Report.xml"), nullptr);
  EXPECT_TRUE(result->isPassed());
}

}  // namespace
