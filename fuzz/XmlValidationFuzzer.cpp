// Validation of arbitrary bytes by the three XML engines, each through its
// verifyOutput with a master holding the same bytes. The first input byte
// picks the engine; the rest is the output. The context-metadata and
// drill-through engines parse the file on disk; the layout-data engine parses
// the output held in memory and validates it against the examples' schema.
// Everything happens in a private workspace whose sub-folder "root/run" is the
// working directory during each run, so that the schema path "../../src/..."
// stays inside it. What the engines print goes to a null stream.
// Properties: exactly one result, which is a pass or a parse failure (master
// and actual are the same bytes); a failing output held in memory is saved
// byte for byte, a passing one is not written; a document valid against the
// schema is well-formed for the other engines too; Xerces opens no file but
// those of the schema's folder and fetches no URL.

#include <filesystem>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLFileMgr.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>

#include "FuzzInput.h"
#include "FuzzWorkspace.h"
#include "mxdiff/mxdiff.h"

namespace fs = std::filesystem;

namespace {

const char* const kTestName = "suite/Report.spec";
const char* const kSchemaPath = "src/hub/prod/templates/hub/wsdl/layoutDataXMLV3.xsd";

std::string runFolder() { return fuzz::workFolder() + "/root/run"; }

fs::path schemaFolder() { return fs::canonical(fuzz::workFolder()) / fs::path(kSchemaPath).parent_path(); }

// The working directory is the workspace's run folder while an object lives.
class InRunFolder {
 public:
  InRunFolder() : m_previous(fs::current_path()) { fs::current_path(runFolder()); }
  ~InRunFolder() {
    std::error_code ignored;
    fs::current_path(m_previous, ignored);
  }
  InRunFolder(const InRunFolder&) = delete;
  InRunFolder& operator=(const InRunFolder&) = delete;

 private:
  fs::path m_previous;
};

// ---- Xerces's access to files and the network ------------------------------------

std::string utf8(const XMLCh* text) {
  return I18NString(reinterpret_cast<const char16_t*>(text)).toString("UTF-8");
}

// Xerces's file manager, letting it open nothing but the files of the schema's
// folder (and the folders below it), and those only for reading.
class SchemaFolderOnlyFileMgr : public xercesc::XMLFileMgr {
 public:
  explicit SchemaFolderOnlyFileMgr(xercesc::XMLFileMgr* files) : m_files(files), m_allowed(schemaFolder()) {}
  ~SchemaFolderOnlyFileMgr() override { delete m_files; }

  xercesc::FileHandle fileOpen(const XMLCh* path, bool toWrite, xercesc::MemoryManager* manager) override {
    checkAllowed(utf8(path), toWrite);
    return m_files->fileOpen(path, toWrite, manager);
  }
  xercesc::FileHandle fileOpen(const char* path, bool toWrite, xercesc::MemoryManager* manager) override {
    checkAllowed(path, toWrite);
    return m_files->fileOpen(path, toWrite, manager);
  }
  xercesc::FileHandle openStdIn(xercesc::MemoryManager* /*manager*/) override {
    fuzz::fail("Xerces reads no standard input");
  }
  void fileClose(xercesc::FileHandle f, xercesc::MemoryManager* manager) override {
    m_files->fileClose(f, manager);
  }
  void fileReset(xercesc::FileHandle f, xercesc::MemoryManager* manager) override {
    m_files->fileReset(f, manager);
  }
  XMLFilePos curPos(xercesc::FileHandle f, xercesc::MemoryManager* manager) override {
    return m_files->curPos(f, manager);
  }
  XMLFilePos fileSize(xercesc::FileHandle f, xercesc::MemoryManager* manager) override {
    return m_files->fileSize(f, manager);
  }
  XMLSize_t fileRead(xercesc::FileHandle f, XMLSize_t byteCount, XMLByte* buffer,
                     xercesc::MemoryManager* manager) override {
    return m_files->fileRead(f, byteCount, buffer, manager);
  }
  void fileWrite(xercesc::FileHandle f, XMLSize_t byteCount, const XMLByte* buffer,
                 xercesc::MemoryManager* manager) override {
    m_files->fileWrite(f, byteCount, buffer, manager);
  }
  XMLCh* getFullPath(const XMLCh* srcPath, xercesc::MemoryManager* manager) override {
    return m_files->getFullPath(srcPath, manager);
  }
  XMLCh* getCurrentDirectory(xercesc::MemoryManager* manager) override {
    return m_files->getCurrentDirectory(manager);
  }
  bool isRelative(const XMLCh* toCheck, xercesc::MemoryManager* manager) override {
    return m_files->isRelative(toCheck, manager);
  }

 private:
  void checkAllowed(const std::string& path, bool toWrite) const {
    fuzz::check(!toWrite, "Xerces writes no file");
    const fs::path relative = fs::weakly_canonical(path).lexically_relative(m_allowed);
    fuzz::check(!relative.empty() && *relative.begin() != "..",
                "Xerces opens no file outside the schema's folder");
  }

  xercesc::XMLFileMgr* m_files;
  fs::path m_allowed;
};

// Xerces's network access: none at all.
class NoNetAccessor : public xercesc::XMLNetAccessor {
 public:
  explicit NoNetAccessor(xercesc::XMLNetAccessor* accessor) : m_accessor(accessor) {}
  ~NoNetAccessor() override { delete m_accessor; }

  const XMLCh* getId() const override { return m_id; }
  xercesc::BinInputStream* makeNew(const xercesc::XMLURL& /*url*/,
                                   const xercesc::XMLNetHTTPInfo* /*httpInfo*/) override {
    fuzz::fail("Xerces fetches no URL");
  }

 private:
  static constexpr XMLCh m_id[] = {'n', 'o', 'n', 'e', 0};
  xercesc::XMLNetAccessor* m_accessor;  // Xerces's own, kept to be freed with this one
};

// Xerces deletes both guards when the library terminates it at exit.
void guardXercesAccess() {
  XercesProcess::initialize();
  xercesc::XMLPlatformUtils::fgFileMgr = new SchemaFolderOnlyFileMgr(xercesc::XMLPlatformUtils::fgFileMgr);
  xercesc::XMLPlatformUtils::fgNetAccessor = new NoNetAccessor(xercesc::XMLPlatformUtils::fgNetAccessor);
}

// ---- Engines -------------------------------------------------------------------

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
};

// Records the class of every result delivered.
class ResultRecorder : public MxDiffListener {
 public:
  void comparisonNotification(const MxDiffResult& result) override { kinds.push_back(&typeid(result)); }
  std::vector<const std::type_info*> kinds;
};

struct XmlEngine {
  std::unique_ptr<MxDiffFileEngine> engine;
  std::string master;
  std::string actual;
  bool parsesInMemoryOutput;
  bool validatesSchema;
};

template <class Engine>
XmlEngine makeEngine(const char* masters, const char* outputs, bool parsesInMemoryOutput,
                     bool validatesSchema) {
  return {std::make_unique<Engine>(nullptr), std::string("suite/Masters/") + masters + "/Report.xml",
          std::string("../webcontent/bi/") + outputs + "/Report.xml", parsesInMemoryOutput, validatesSchema};
}

// Made after Xerces is initialised, so destroyed before it is terminated.
const std::vector<XmlEngine>& engines() {
  static const std::vector<XmlEngine> all = [] {
    std::vector<XmlEngine> made;
    made.push_back(
        makeEngine<MxDiffCtxMetadataXmlFileEngine>("CtxMetadata", "v5DebugCtxMetadata", false, false));
    made.push_back(makeEngine<MxDiffAuthoredDThroughTargetsXmlFileEngine>(
        "VirtualDThroughTargets", "v5DebugVirtualDrillTargets", false, false));
    made.push_back(makeEngine<MxDiffLayoutDataXmlFileEngine>("DataXML", "v5DebugDataXML", true, true));
    return made;
  }();
  return all;
}

// Verifies `output` against a master of the same bytes; true when it passes.
bool passes(const XmlEngine& xml, const std::string& output) {
  fuzz::writeFile(xml.master, output);
  std::error_code ignored;
  fs::remove(xml.actual, ignored);
  MxTestInfo testInfo;
  if (xml.parsesInMemoryOutput) {
    testInfo.addOutputStream(xml.actual, false) << output;
  } else {
    fuzz::writeFile(xml.actual, output);
  }
  ResultRecorder recorder;
  xml.engine->verifyOutput({&recorder}, kTestName, xml.parsesInMemoryOutput ? &testInfo : nullptr);

  fuzz::check(recorder.kinds.size() == 1, "an output gives exactly one result");
  const std::type_info& kind = *recorder.kinds.front();
  fuzz::check(kind == typeid(MxDiffResultPass) || kind == typeid(MxDiffResultFail),
              "an output equal to its master passes or fails its parse");
  const bool passed = kind == typeid(MxDiffResultPass);
  if (xml.parsesInMemoryOutput) {
    if (passed) {
      fuzz::check(!fs::exists(xml.actual), "a passing output held in memory is not written");
    } else {
      fuzz::check(fuzz::readFile(xml.actual) == output,
                  "a failing output held in memory is saved byte for byte");
    }
  }
  return passed;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  static NullBuffer discard;
  std::cout.rdbuf(&discard);
  const std::string schema = fuzz::readFile(MXDIFF_FUZZ_LAYOUT_SCHEMA);
  fuzz::check(!schema.empty(), "the examples' layout-data schema can be read");
  fuzz::writeFile(fuzz::workFolder() + "/" + kSchemaPath, schema);
  fs::create_directories(runFolder());
  guardXercesAccess();
  engines();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<XmlEngine>& xml = engines();
  const XmlEngine& engine = xml[data[0] % xml.size()];
  const std::string output(reinterpret_cast<const char*>(data) + 1, size - 1);
  const InRunFolder inRunFolder;
  if (passes(engine, output) && engine.validatesSchema) {
    fuzz::check(passes(xml.front(), output), "a document valid against the schema is well-formed");
  }
  return 0;
}
