// The XML engines' parser messages through the built mxdiff command
// (MXDIFF_EXE): each framed block stands right before the result line it
// explains, every line of it escaped like the result lines, so that neither a
// file name nor a message that quotes the document can forge a line; and
// worker processes send the blocks back with their results, so that -j 2
// prints byte for byte what -j 1 prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CliRun.h"
#include "support/TempWorkspace.h"

namespace {

struct XmlFormat {
  const char* name;
  const char* masters;  ///< below the test's folder
  const char* outputs;
};

const XmlFormat kCtx{"ctx-metadata", "Masters/CtxMetadata/", "../webcontent/bi/v5DebugCtxMetadata/"};
const XmlFormat kDrill{"drill-through-targets", "Masters/VirtualDThroughTargets/",
                       "../webcontent/bi/v5DebugVirtualDrillTargets/"};
const char* const kFormats = "ctx-metadata,drill-through-targets";
const std::string kSeparator(57, '+');

const std::string kWellFormed = "<?xml version=\"1.0\"?>\n<ctx><item>a</item></ctx>\n";

Finished runMxdiff(const std::vector<std::string>& arguments) {
  return runExecutable(std::getenv("MXDIFF_EXE"), arguments);
}

/// The result line of an output that failed its check: it names the output
/// twice, after the format name padded to the longest one selected.
std::string notEquivalentLine(const XmlFormat& format, const std::string& shownOutput) {
  std::string name = format.name;
  name.resize(std::string(kDrill.name).size(), ' ');
  return "FAIL  " + name + "  " + shownOutput + " vs " + shownOutput + ": not equivalent";
}

class CliXmlMessages : public testing::Test {
 protected:
  /// Writes the test "area/<report>.spec" and, for `format`, a master and an
  /// output that both hold `document`, named `file` (default: the report).
  void writePair(const std::string& report, const XmlFormat& format, const std::string& document,
                 const std::string& file = "") {
    const std::string name = (file.empty() ? report : file) + ".xml";
    m_workspace.writeFile("../suite/area/" + report + ".spec", "a report\n");
    m_workspace.writeFile("../suite/area/" + std::string(format.masters) + name, document);
    m_workspace.writeFile(std::string(format.outputs) + name, document);
  }

  TempWorkspace m_workspace;
};

TEST_F(CliXmlMessages, EachBlockStandsEscapedBeforeItsResultAndWorkersPrintTheSame) {
  writePair("Good", kCtx, kWellFormed);
  writePair("Good", kDrill, kWellFormed);
  writePair("Declared", kCtx, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ctx/>\n");
  writePair("Declared", kDrill, kWellFormed);
  // The parser quotes the encoding name, line end included.
  writePair("Forged", kCtx, "<?xml version=\"1.0\" encoding=\"foo\nPASS  ctx-metadata  x vs y\"?>\n<ctx/>\n");
  writePair("Name\nPASS  ctx-metadata  Caf\xE9", kDrill, "<?xml version=\"1.0\"?>\n<ctx><item></ctx>\n");
  writePair("Two", kCtx, "<?xml version=\"1.0\"?>\n<ctx><item>a</ctx>\n");
  writePair("Two", kCtx, "<?xml version=\"1.0\"?>\n<ctx><xmlns:item/></ctx>\n", "Two_p2");
  writePair("Two", kDrill, kWellFormed);

  const Finished one = runMxdiff({"verify", "-f", kFormats, "-j", "1", "../suite"});
  const Finished two = runMxdiff({"verify", "-f", kFormats, "-j", "2", "../suite"});
  EXPECT_EQ(one.status, 1) << one.err;
  EXPECT_EQ(one.err, "");
  EXPECT_EQ(two.status, 1) << two.err;
  EXPECT_EQ(two.out, one.out);

  const std::vector<std::string> lines = linesOf(one.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "4 passed, 5 failed");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.rfind("PASS  ", 0) == 0; }),
            4)
      << one.out;

  const struct {
    const XmlFormat& format;
    std::string shownOutput;
    std::string message;
  } failures[] = {
      {kCtx, "../webcontent/bi/v5DebugCtxMetadata/Declared.xml",
       "the declared encoding 'UTF-16' has 16-bit code units, but the document is written in 8-bit units"},
      {kCtx, "../webcontent/bi/v5DebugCtxMetadata/Forged.xml",
       "invalid XML encoding declaration 'foo\\nPASS  ctx-metadata  x vs y'"},
      {kDrill, "../webcontent/bi/v5DebugVirtualDrillTargets/Name\\nPASS  ctx-metadata  Caf\\xE9.xml",
       "expected end of tag 'item'"},
      {kCtx, "../webcontent/bi/v5DebugCtxMetadata/Two.xml", "expected end of tag 'item'"},
      {kCtx, "../webcontent/bi/v5DebugCtxMetadata/Two_p2.xml",
       "element 'xmlns:item' has the prefix 'xmlns', which is reserved for namespace declarations"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.shownOutput);
    const auto line =
        std::find(lines.begin(), lines.end(), notEquivalentLine(failure.format, failure.shownOutput));
    ASSERT_NE(line, lines.end()) << one.out;
    ASSERT_GE(line - lines.begin(), 6);
    EXPECT_EQ(*(line - 6), kSeparator);
    EXPECT_EQ(*(line - 5), "Schema validation error for file: " + failure.shownOutput);
    EXPECT_EQ(*(line - 4), "Schema validation error message: " + failure.message);
    EXPECT_EQ((line - 3)->rfind("Schema validation error at line ", 0), 0u) << *(line - 3);
    EXPECT_EQ((line - 2)->rfind("Schema validation error at column number ", 0), 0u) << *(line - 2);
    EXPECT_EQ(*(line - 1), kSeparator);
  }
}

}  // namespace
