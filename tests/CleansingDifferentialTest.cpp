// The optimized cleansing against the plain one (each pattern compiled by
// itself and applied with ICU's replace-all to the whole text): identical
// bytes for every engine's pattern list and for every predefined pattern, on
// generated report pages, hostile variants of them and random mixtures of the
// patterns' literals. MXDIFF_DIFFERENTIAL_LARGE=1 runs larger and more inputs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mxdiff/detail/MxDiffCompiledRule.h"
#include "mxdiff/mxdiff.h"
#include "support/PlainCleanser.h"
#include "support/ReportTextGenerator.h"
#include "support/TempWorkspace.h"

// Found by the test output through the list's type, so outside the anonymous namespace.
void PrintTo(const MxDiffEngineDefinitions::NamedPatternIds& list, std::ostream* out) { *out << list.name; }

namespace {

using Catalogue = MxDiffNormalizationPatterns;
using NamedPatternIds = MxDiffEngineDefinitions::NamedPatternIds;
using NamedText = ReportTextGenerator::NamedText;

bool largeMode() {
  const char* large = std::getenv("MXDIFF_DIFFERENTIAL_LARGE");
  return large && std::string(large) == "1";
}

std::string excerpt(const std::string& text, std::size_t at) {
  const std::size_t from = at < 40 ? 0 : at - 40;
  std::string shown;
  for (const char c : text.substr(from, 80)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown;
}

::testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  return ::testing::AssertionFailure()
         << "first difference at byte " << at << " (lengths " << expected.size() << " and " << actual.size()
         << ")\n  plain:     " << excerpt(expected, at) << "\n  optimized: " << excerpt(actual, at);
}

std::string optimizedCleansing(const std::string& text, const MxDiffNormalizationPatternList& rules) {
  std::unique_ptr<char[]> master = MxDiffLib::strdupnew(text.c_str());
  std::unique_ptr<char[]> current = MxDiffLib::strdupnew(text.c_str());
  MxDiffLib::cleanse(master, current, rules);
  EXPECT_STREQ(master.get(), current.get());
  return master.get();
}

// Texts at the edges of what the patterns' hints say about their matches.
const NamedText kEdgeTexts[] = {
    {"empty", ""},
    {"failed word boundary, then a match on the same line",
     "<a xname=\"next1\" id=\"next1\"><a name=\"next2\" id=\"next2\"> xtitle=\"a\" title=\"b\" "
     "xcoords=\"1\" coords=\"2\" xname=\"chart1\" name=\"chart2\""},
    {"no word boundary after a combining mark or a joiner",
     "e\xCC\x81name=\"chart1\" a\xE2\x80\x8Dtitle=\"t\" name=\"chart2\" \xCC\x81title=\"u\""},
    {"name and id across a line break", "name=\"next1\"\nid=\"next1\" name=\"next2\"\r\nid=\"next2\""},
    {"blank runs shared by neighbouring attributes",
     "<td id=\"a\" id=\"b\"  id=\"c\"   aria-labelledby=\"x\"aria-labelledby=\"y\" name=\"n\"  name=\"m\">"},
    {"blank runs at the ends of the text", "   id=\"a\"   aria-labelledby=\" _THIS_t1hiddenspan2 z\"   "},
    {"anchors cut off by the end of the text", "x <script <meta name=\"Copyright\" id=\"a"},
    {"the required text only before the anchor", "</script>v1/ <script <img src=x"},
    {"scripts closed far away", "<script>a\n<script>b\r\n</script>c</script><script>"},
    {"axis script on a later line", "a long first line\nsecond getAxisValueAsString(v);\r\n\n\nthird\n"},
    {"soft and hard line breaks", "a=\r\nb=\nc=\rd\r\ne\n=3D=3D=\n3D"},
    {"metadata made by deleting metadata, before and after the last one",
     "<me<meta name=\"Copyright\">ta name=\"GeneratorID\" z><me<meta name=\"GeneratorID\">ta "
     "name=\"Trademark\"><meta name=\"Copyright\" a><meta name=\"Trademark\" b>"},
    {"metadata made by deleting the last metadata",
     "<meta name=\"Copyright\" a>x<me<meta name=\"GeneratorID\">ta name=\"Trademark\" c><meta "
     "name=\"Trademark\"<meta http-equiv=\"X-UA-Compatible\" d>"},
    {"unclosed quotes in the middle of a line",
     "name=\"chart1 title=\"a coords=\"1 <label for=\"x\" \"chart_tmp_1"},
};

// The edge texts, report pages of about `pageSize` bytes, one of each
// variant, and random mixtures of up to a thousand bytes.
std::vector<NamedText> generatedTexts(std::size_t pageSize) {
  const bool large = largeMode();
  std::vector<NamedText> texts(std::begin(kEdgeTexts), std::end(kEdgeTexts));
  for (NamedText& page : ReportTextGenerator::pages(large ? 64 * pageSize : pageSize, 1)) {
    texts.push_back(std::move(page));
  }
  ReportTextGenerator generator(2);
  const std::size_t mixtures = large ? 5000 : 300;
  for (std::size_t i = 0; i < mixtures; ++i) {
    texts.push_back({"mixture " + std::to_string(i), generator.mixture(1 + i % 40 * 25)});
  }
  return texts;
}

// The plain application of some single rules takes time quadratic in the
// length of a line: their pages are smaller.
const std::vector<NamedText>& texts() {
  static const std::vector<NamedText> generated = generatedTexts(16 * 1024);
  return generated;
}

const std::vector<NamedText>& smallerTexts() {
  static const std::vector<NamedText> generated = generatedTexts(2 * 1024);
  return generated;
}

class EngineCleansing : public ::testing::TestWithParam<NamedPatternIds> {
 protected:
  MxDiffNormalizationPatternsHolder m_holder;
};

TEST_P(EngineCleansing, EqualsPlainReplaceAll) {
  const MxDiffNormalizationPatternList rules = MxDiffEngineDefinition::getPatterns(*GetParam().ids);
  const PlainCleanser plain(rules);
  for (const NamedText& text : texts()) {
    SCOPED_TRACE(text.name);
    ASSERT_TRUE(sameBytes(plain.cleanse(text.text), optimizedCleansing(text.text, rules)));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineCleansing,
                         ::testing::ValuesIn(MxDiffEngineDefinitions::patternLists()),
                         [](const ::testing::TestParamInfo<NamedPatternIds>& list) {
                           return std::string(list.param.name);
                         });

// Names of the predefined patterns, in enumerator order, for the test names.
const char* const kPatternNames[] = {"ScriptElement",        "ChartNameAttribute",
                                     "NextNameIdAttributes", "MetaCopyright",
                                     "MetaGeneratorId",      "MetaTrademark",
                                     "MetaXUaCompatible",    "EventHandlerAttributes",
                                     "ImgSrcPrefix",         "CtxAttribute",
                                     "NameAttribute",        "PromptIdAttribute",
                                     "ForAttribute",         "AriaHiddenSpan",
                                     "AriaHeaders",          "IdAttribute",
                                     "ChartTmpName",         "RemoveReferenceCall",
                                     "CoordsAttribute",      "CoordElement",
                                     "LabelForTag",          "QpEncodedEquals",
                                     "BinDirectory",         "XDataElement",
                                     "ExponentNumber",       "DecimalNumber",
                                     "QuotedChartTmpName",   "FilenameElement",
                                     "AreaElement",          "AreaTag",
                                     "PngContentTail",       "LineBreak",
                                     "QpSoftLineBreak",      "CssWidth",
                                     "AxisValueScriptLine",  "TitleAttribute",
                                     "ReportSchemaVersion"};
static_assert(sizeof(kPatternNames) / sizeof(kPatternNames[0]) == Catalogue::m_numPatternsInArray,
              "one name per predefined pattern");

class PredefinedPatternApplication : public ::testing::TestWithParam<int> {
 protected:
  MxDiffNormalizationPatternsHolder m_holder;
};

// Each rule alone, carriage returns left in, through the public per-rule entry point.
TEST_P(PredefinedPatternApplication, EqualsPlainReplaceAll) {
  const MxDiffNormalizationPattern* rule =
      Catalogue::getPattern(static_cast<Catalogue::MxNormalizationPatternsEnum>(GetParam()));
  const PlainCleanser plain({rule});
  for (const NamedText& text : smallerTexts()) {
    SCOPED_TRACE(text.name);
    std::unique_ptr<char[]> buffer = MxDiffLib::strdupnew(text.text.c_str());
    rule->normalizeText(buffer);
    ASSERT_TRUE(sameBytes(plain.applyRules(text.text), buffer.get()));
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PredefinedPatternApplication,
                         ::testing::Range(0, static_cast<int>(Catalogue::m_numPatternsInArray)),
                         [](const ::testing::TestParamInfo<int>& pattern) {
                           return kPatternNames[pattern.param];
                         });

// The benchmark's own inputs, made by the generators kept beside the
// repository, when they are there.
class SharedGenerators : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("MXDIFF_SOURCE_DIR");
    struct stat status {};
    m_bench = source ? std::string(source) + "/../shared/bench" : std::string();
    if (m_bench.empty() || stat((m_bench + "/gen_report.py").c_str(), &status) != 0) {
      GTEST_SKIP() << "no shared generators beside the repository";
    }
  }

  // Runs a generator; the text it wrote to `file`.
  std::string generate(const std::string& arguments, const std::string& file) const {
    const std::string command = "python3 " + m_bench + "/" + arguments + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
  }

  std::string m_bench;
  MxDiffNormalizationPatternsHolder m_holder;
};

TEST_F(SharedGenerators, PagesCleanseAsWithPlainReplaceAll) {
  const TempWorkspace workspace;
  // The plain cleansing of these pages takes time quadratic in their size
  // (that is what they are made for): they are small. The blank run of
  // "space_run" is half its page; "space_runs_4k" has the same runs of blanks
  // as "space_run", only longer, and is left to the benchmark.
  const std::string size = largeMode() ? "0.25" : "0.03";
  const std::string runSize = largeMode() ? "0.03" : "0.004";
  std::vector<NamedText> pages;
  pages.push_back(
      {"report", generate("gen_report.py --size-mb " + size + " --out-dir . --name r", "r.master.html")});
  pages.push_back(
      {"single line",
       generate("gen_report.py --single-line --size-mb " + size + " --out-dir . --name s", "s.master.html")});
  for (const char* adversarial :
       {"script_unclosed", "next_no_id", "chart_unclosed", "img_no_v1", "space_run", "single_line"}) {
    const std::string caseSize = std::string(adversarial) == "space_run" ? runSize : size;
    const std::string arguments = std::string("gen_adversarial.py --case ") + adversarial + " --size-mb " +
                                  caseSize + " --every 1024 --out adversarial.html";
    pages.push_back({adversarial, generate(arguments, "adversarial.html")});
  }
  for (const NamedPatternIds& list : MxDiffEngineDefinitions::patternLists()) {
    const MxDiffNormalizationPatternList rules = MxDiffEngineDefinition::getPatterns(*list.ids);
    const PlainCleanser plain(rules);
    for (const NamedText& page : pages) {
      SCOPED_TRACE(std::string(list.name) + ", " + page.name);
      ASSERT_FALSE(page.text.empty());
      EXPECT_TRUE(sameBytes(plain.cleanse(page.text), optimizedCleansing(page.text, rules)));
    }
  }
}

// Rules rewrite a text where it stands: forwards behind the search, or by
// moving the beginning when the changes lie near it, or into a second buffer
// when a match is shorter than its replacement. Long texts whose matches lie
// where each way is taken, with rules without hints.
struct InPlaceCase {
  const char* name;
  const char* pattern;
  const char* replacement;
  std::string text;
};

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(RewritingInPlace, EqualsPlainReplaceAll) {
  const std::string filler = repeated("abc def ", 20000);
  const InPlaceCase cases[] = {
      {"one match near the start", "<title>[^<]*</title>", nullptr, "<title>x</title>" + filler},
      {"one match near the end", "<title>[^<]*</title>", "T", filler + "<title>x</title>."},
      {"matches at both ends", "<b>[0-9]*</b>", nullptr,
       "<b>1</b>" + filler + "<b>22</b>" + filler + "<b>3</b>"},
      {"dense matches", "id=\"[0-9]+\"", "id", repeated("<td id=\"123\">cell</td>", 20000)},
      {"dense, as long as the replacement", "[0-9]{3}", "###", repeated("<td id=\"123\">cell</td>", 20000)},
      {"a longer replacement after rewriting began", "a+", "XX", repeated("b aaaa ", 20000) + "a" + filler},
      {"a longer replacement near the start", "a+", "XX", "a" + filler + repeated("b aaaa ", 20000)},
      {"empty matches", "x*", "-", repeated("yx", 5000)},
      {"a lookbehind", "(?<=q)z+", nullptr, repeated("qzzz qz z ", 20000)},
      {"dense matches near the start", "id=\"[0-9]+\"", nullptr,
       repeated("<td id=\"123\">cell</td>", 2000) + filler},
      {"a word boundary after each match", "\\bab", nullptr, repeated("abab ab", 30000)},
      // The search must see the text as it was: "a-" before "ab" would make a boundary.
      {"a replacement that would make a word boundary", "\\bab", "a-", repeated("ab", 50000)},
  };
  for (const InPlaceCase& rule : cases) {
    SCOPED_TRACE(rule.name);
    const MxDiffNormalizationPattern pattern(rule.pattern, rule.replacement);
    // The same rule twice: the second sees a text whose beginning moved.
    const MxDiffNormalizationPatternList rules = {&pattern, &pattern};
    const PlainCleanser plain(rules);
    ASSERT_TRUE(sameBytes(plain.cleanse(rule.text), optimizedCleansing(rule.text, rules)));
  }
}

// A rule that finds its matches at the occurrences of a literal, after rules
// that change the text around such occurrences: the listed occurrences must
// follow every change, new ones made where pieces of text join included.
struct ListedCase {
  const char* name;
  const char* before;  ///< the first rule's pattern
  const char* replacement;
  std::string text;
};

TEST(ListedOccurrences, EqualsPlainReplaceAll) {
  // Large enough for the literals to be listed.
  const std::string filler = repeated("abc def ", 80000);
  const std::string some = "<x a>" + filler + "<x b>";
  const ListedCase cases[] = {
      {"deleting joins pieces into the literal", "\\|[0-9]+\\|", nullptr,
       some + "<|1|x c>" + filler + "<x|22| d>" + filler + "<x |3|e>" + some},
      {"adjacent deletions join pieces", "\\|[0-9]\\|", nullptr,
       some + "<|1||2|x f>" + filler + "|1|<|2||3|x|4| g>|5|" + some},
      {"joins at both ends of the text", "\\|[0-9]\\|", nullptr, "|1|<x h>" + filler + "<x|2|"},
      {"a replacement that holds the literal", "Q", "<x q>", some + "Q" + filler + "QQ" + some},
      {"a replacement that begins the literal", "Q", "<", some + "Qx r>" + filler + "<Qx s>" + some},
      {"a replacement that ends the literal", "Q", " ", some + "<xQt>" + filler + "<xQ" + some},
      {"matches that take occurrences apart", "x [a-z]", nullptr, some + "<x u>" + filler + "<x v>" + some},
      {"a match that ends in an occurrence", "Q<", nullptr, some + "Q<x b>" + filler + "Q<x " + some},
      {"more occurrences than are worth listing", "\\|[0-9]\\|", nullptr,
       repeated("<x w>|1|<|2|x y>", 20000) + filler},
      {"joins everywhere", "y*", nullptr, repeated("<xy", 200000) + some},
      {"no occurrence before, some after", "\\|[0-9]\\|", nullptr, filler + "<|1|x z>" + filler},
  };
  const std::unique_ptr<MxDiffNormalizationPattern> hinted =
      MxDiffPatternInternals::make("<x [^>]*>", nullptr, MxDiffPatternHints::startingWith("<x "));
  const MxDiffNormalizationPattern& element = *hinted;
  for (const ListedCase& rule : cases) {
    SCOPED_TRACE(rule.name);
    const MxDiffNormalizationPattern before(rule.before, rule.replacement);
    const MxDiffNormalizationPatternList rules = {&before, &element, &before, &element};
    const PlainCleanser plain(rules);
    ASSERT_TRUE(sameBytes(plain.cleanse(rule.text), optimizedCleansing(rule.text, rules)));
  }
}

}  // namespace
