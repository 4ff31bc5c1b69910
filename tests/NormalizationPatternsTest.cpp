/*
 * Tests the regular-expression rules that rewrite text before comparison. It runs each predefined
 * catalogue rule on a sample, then checks how a single rule handles its buffer, replacement
 * syntax, output growth, invalid UTF-8 and error messages, and checks that very long inputs still
 * give results. A rule rewrites a heap char array held in a unique_ptr and swaps in a new array
 * unless the text is empty. The catalogue builds each rule on first getPattern and keeps it until
 * reset; holders keep the built rules alive until the last holder is destroyed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "mxdiff/detail/MxDiffCompiledRule.h"
#include "mxdiff/mxdiff.h"

namespace {

using Catalogue = MxDiffNormalizationPatterns;

// Copies the text into a fresh heap array, the form normalizeText takes; the unique_ptr owns
// strdupnew's result.
std::unique_ptr<char[]> buffer(const std::string& text) { return MxDiffLib::strdupnew(text.c_str()); }

// normalizeText may put a different array in the unique_ptr, so the result is read from it after
// the call, never from a pointer saved before.
std::string normalized(const MxDiffNormalizationPattern& pattern, const std::string& text) {
  std::unique_ptr<char[]> rewritten = buffer(text);
  pattern.normalizeText(rewritten);
  return rewritten.get();
}

// The schema host comes from a build macro, so the expectations are built from it instead of being
// written out.
const std::string kHost = MXDIFF_REPORT_SCHEMA_HOST;
const std::string kSchema = "xmlns=\"http://" + kHost + "/schemas/report/";

struct PatternCase {
  const char* name;
  Catalogue::MxNormalizationPatternsEnum id;
  std::string input;
  std::string expected;
};

// Each row names one catalogue rule, an input and the exact output. The names double as test
// names, so they must be unique and contain only letters, digits and underscores.
const PatternCase kPatternCases[] = {
    {"ScriptAcrossLines", Catalogue::SCRIPT_ELEMENT, "a<script>x=1;\ny=2;</script>b", "ab"},
    {"ScriptReluctant", Catalogue::SCRIPT_ELEMENT, "<script>1</script>keep<script>2</script>", "keep"},
    {"ChartName", Catalogue::CHART_NAME_ATTRIBUTE, "<img name=\"chart12\" src=\"x\">", "<img  src=\"x\">"},
    {"ChartNameNeedsWordStart", Catalogue::CHART_NAME_ATTRIBUTE, "rename=\"chart1\"", "rename=\"chart1\""},
    {"NextNameAndId", Catalogue::NEXT_NAME_ID_ATTRIBUTES, "<a name=\"next3\" id=\"next3\">", "<a >"},
    {"MetaCopyright", Catalogue::META_COPYRIGHT, "<meta name=\"Copyright\" content=\"c\">\r\n<p>", "<p>"},
    {"MetaGeneratorId", Catalogue::META_GENERATOR_ID, "<meta name=\"GeneratorID\" content=\"4\">\n<p>",
     "<p>"},
    {"MetaTrademarkKeepsLineEnd", Catalogue::META_TRADEMARK, "<meta name=\"Trademark\" content=\"t\">\n<p>",
     "\n<p>"},
    {"MetaXUaCompatible", Catalogue::META_X_UA_COMPATIBLE,
     "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n<p>", "<p>"},
    {"EventHandler", Catalogue::EVENT_HANDLER_ATTRIBUTES, "<td onclick=\"go(1)\"  class=\"c\">",
     "<td class=\"c\">"},
    {"ImgSrcPrefix", Catalogue::IMG_SRC_PREFIX, "<img src=\"http://h:80/bi/v1/disp/x.png\">",
     "disp/x.png\">"},
    {"Ctx", Catalogue::CTX_ATTRIBUTE, "<td ctx=\"12:3:45\">", "<td>"},
    {"CtxAtTextStartStays", Catalogue::CTX_ATTRIBUTE, "ctx=\"1:2\"/>", "ctx=\"1:2\"/>"},
    {"Name", Catalogue::NAME_ATTRIBUTE, "<input name=\"p_Year\"  value=\"1\">", "<inputvalue=\"1\">"},
    {"PromptId", Catalogue::PROMPT_ID_ATTRIBUTE, "<div id=\"PRMT_SV_12\" class=\"p\">", "<divclass=\"p\">"},
    {"For", Catalogue::FOR_ATTRIBUTE, "<label for=\"PRMT_x[0]\" >A</label>", "<label>A</label>"},
    {"AriaHiddenSpan", Catalogue::ARIA_LABELLEDBY_HIDDENSPAN,
     "<td  aria-labelledby=\" _THIS_rt1.hiddenspan12 lbl_3\" >x", "<td>x"},
    {"AriaHeaders", Catalogue::ARIA_LABELLEDBY_HEADERS,
     "<td aria-labelledby=\"_THIS_hdr1 _THIS_hdr2 cell_9\" class=\"c\">", "<td class=\"c\">"},
    {"Id", Catalogue::ID_ATTRIBUTE, "<div  id=\"rt_1.a\" >x</div>", "<div>x</div>"},
    {"ChartTmpName", Catalogue::CHART_TMP_NAME, "src=\"chart_tmp_123.png\"", "src=\".png\""},
    {"RemoveReference", Catalogue::REMOVE_REFERENCE_CALL, "c12.removeReference();", "();"},
    {"Coords", Catalogue::COORDS_ATTRIBUTE, "<area coords=\"1,2,3,4\" href=\"#\">", "<area  href=\"#\">"},
    {"Coord", Catalogue::COORD_ELEMENT, "a<coord>10,20</coord>b", "ab"},
    {"CoordAcrossLineBreakStays", Catalogue::COORD_ELEMENT, "a<coord>1\n2</coord>b", "a<coord>1\n2</coord>b"},
    {"LabelFor", Catalogue::LABEL_FOR_TAG, "<label for=\"x1\">Year</label>", "Year</label>"},
    {"QpEncodedEquals", Catalogue::QP_ENCODED_EQUALS, "a=3Db", "a=b"},
    {"BinDirectory", Catalogue::BIN_DIRECTORY, "C:\\prod\\bin\\x.dll /opt/bind/lib /binary/",
     "C:\\prodx.dll /optlib /binary/"},
    {"XData", Catalogue::X_DATA_ELEMENT, "<x:Data>secret</x:Data>!", "!"},
    {"ExponentNumber", Catalogue::EXPONENT_NUMBER, "v=1.5e+10; w=-3E-2; n=7", "v=; w=; n=7"},
    {"DecimalNumber", Catalogue::DECIMAL_NUMBER, "x 12.50 y .5 z 7 e 1.5e-3", "x  y  z 7 e "},
    {"QuotedChartTmpName", Catalogue::QUOTED_CHART_TMP_NAME, "src=\"/tmp/chart_tmp_42\" alt=\"a\"",
     "src= alt=\"a\""},
    {"Filename", Catalogue::FILENAME_ELEMENT, "<filename>out_123.pdf</filename>!", "!"},
    {"AreaElement", Catalogue::AREA_ELEMENT, "<area shape=\"rect\">text</area>!", "!"},
    {"AreaTag", Catalogue::AREA_TAG, "<area shape=\"rect\" href=\"#\"/>!", "!"},
    {"PngContentTail", Catalogue::PNG_CONTENT_TAIL, "Content-Type: image/png; name=x\nnext", "\nnext"},
    {"LineBreakKeepsLoneCarriageReturn", Catalogue::LINE_BREAK, "a\nb\r\nc\rd", "abc\rd"},
    {"QpSoftLineBreak", Catalogue::QP_SOFT_LINE_BREAK, "ab=\ncd=\r\nef=\rg\nh", "abcdef=\rg\nh"},
    {"CssWidth", Catalogue::CSS_WIDTH, "style=\"width:120px;height:3px\"", "style=\"height:3px\""},
    {"CssWidthUnitRangeReachesLowerZ", Catalogue::CSS_WIDTH, "width:10_^;x", "x"},
    {"AxisValueScriptLine", Catalogue::AXIS_VALUE_SCRIPT_LINE, "a\nvar s = getAxisValueAsString(v);\r\nb",
     "a\nb"},
    {"Title", Catalogue::TITLE_ATTRIBUTE, "<td title=\"Revenue 2024\" x>", "<td  x>"},
    {"SchemaMinorVersion5", Catalogue::REPORT_SCHEMA_VERSION, kSchema + "13.5/\"", kSchema + "13/\""},
    {"SchemaMinorVersion20", Catalogue::REPORT_SCHEMA_VERSION, kSchema + "13.20/\"", kSchema + "13/\""},
    {"SchemaWithoutMinorVersionStays", Catalogue::REPORT_SCHEMA_VERSION, kSchema + "13/\"",
     kSchema + "13/\""},
};

// Makes gtest print a row by its name instead of by its bytes.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class PredefinedPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PredefinedPattern, RewritesItsContent) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(normalized(*Catalogue::getPattern(c.id), c.input), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PredefinedPattern, ::testing::ValuesIn(kPatternCases),
                         [](const ::testing::TestParamInfo<PatternCase>& row) { return row.param.name; });

// Fails for any catalogue id that has no row in kPatternCases. Ids index the array, so each row's
// id must lie below m_numPatternsInArray.
TEST(PredefinedPatterns, EveryRowHasACase) {
  bool covered[Catalogue::m_numPatternsInArray] = {};
  for (const PatternCase& c : kPatternCases) covered[c.id] = true;
  for (unsigned int id = 0; id < Catalogue::m_numPatternsInArray; ++id) {
    EXPECT_TRUE(covered[id]) << "row " << id;
  }
}

TEST(PredefinedPatterns, SchemaHostDotsMatchOnlyDots) {
  const std::string::size_type dot = kHost.find('.');
  if (dot == std::string::npos) GTEST_SKIP() << "host without dots";
  std::string otherHost = kHost;
  // Swaps the host's first dot for X: if dots matched any character, 13.5 would become 13 here and
  // the text would change.
  otherHost[dot] = 'X';
  const std::string text = "http://" + otherHost + "/schemas/report/13.5/";
  EXPECT_EQ(normalized(*Catalogue::getPattern(Catalogue::REPORT_SCHEMA_VERSION), text), text);
}

TEST(MxDiffNormalizationPattern, EmptyTextKeepsItsArray) {
  const MxDiffNormalizationPattern pattern("x", "y");
  std::unique_ptr<char[]> empty = buffer("");
  const char* const before = empty.get();
  pattern.normalizeText(empty);
  // An empty text keeps its array, so the pointer is unchanged; the next test shows that a
  // non-empty text gets a new one.
  EXPECT_EQ(empty.get(), before);
}

TEST(MxDiffNormalizationPattern, ReplacesTheBufferWithANewArray) {
  // A null replacement deletes each match.
  const MxDiffNormalizationPattern pattern("b", nullptr);
  std::unique_ptr<char[]> text = buffer("abc");
  pattern.normalizeText(text);
  EXPECT_STREQ(text.get(), "ac");
}

TEST(MxDiffNormalizationPattern, ReplacementSyntaxAndReplacementChanges) {
  MxDiffNormalizationPattern pattern("(\\d+)-(\\d+)", "$2-$1");
  EXPECT_EQ(normalized(pattern, "1-2 and 30-40"), "2-1 and 40-30");
  // A backslash escapes the dollar, so the replacement is a literal $ and not a group reference;
  // the replacement can be changed after construction.
  pattern.setReplacementText("\\$");
  EXPECT_EQ(normalized(pattern, "1-2"), "$");
  pattern.setReplacementText(nullptr);
  EXPECT_EQ(normalized(pattern, "a1-2b"), "ab");
}

// A replacement longer than its match: the output grows to what ICU needs.
TEST(MxDiffNormalizationPattern, LengtheningRulesWork) {
  // "<ä>" is four bytes in UTF-8, so each one-byte match grows by three, and 100000 a's give
  // 400000 bytes.
  const MxDiffNormalizationPattern pattern("a", "<ä>");
  EXPECT_EQ(normalized(pattern, "banana"), "b<ä>n<ä>n<ä>");
  EXPECT_EQ(normalized(pattern, std::string(100000, 'a')).size(), 100000u * 4);
  // x? also matches the empty string, so "-" is inserted at every position, including both ends.
  const MxDiffNormalizationPattern everywhere("x?", "-");
  EXPECT_EQ(normalized(everywhere, "ab"), "-a-b-");
}

TEST(MxDiffNormalizationPattern, KeepsInvalidUtf8Bytes) {
  const MxDiffNormalizationPattern pattern("x", nullptr);
  // Invalid bytes outside the matches pass through untouched; only the x is removed.
  EXPECT_EQ(normalized(pattern, "caf\xE9 x\xFF\xE2\x82"), "caf\xE9 \xFF\xE2\x82");
  // (?s) makes the dot match line breaks as well, so every byte is a candidate.
  const MxDiffNormalizationPattern anyCharacter("(?s).", "_");
  EXPECT_EQ(normalized(anyCharacter, "\xE9\xE8"), "__");  // each invalid byte is one character
}

TEST(MxDiffNormalizationPattern, FailuresNameTheirCauseAndKeepTheBuffer) {
  try {
    // A pattern with a syntax error throws from the constructor, not on first use.
    MxDiffNormalizationPattern broken("(unclosed", nullptr);
    FAIL() << "compiled";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "Regular expression compiled");
  }

  // $3 names a group the pattern lacks: construction succeeds, but the replacement throws.
  const MxDiffNormalizationPattern missingGroup("a", "$3");
  std::unique_ptr<char[]> text = buffer("abc");
  const char* const before = text.get();
  try {
    missingGroup.normalizeText(text);
    FAIL() << "replaced";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "Replacement using regular expression failed.");
  }
  // After a failed replacement the caller keeps the same array with its text unchanged.
  EXPECT_EQ(text.get(), before);
  EXPECT_STREQ(text.get(), "abc");

  // An empty unique_ptr is rejected by the assertion, not dereferenced.
  std::unique_ptr<char[]> none;
  try {
    missingGroup.normalizeText(none);
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(buffer.get());");
  }
}

// Inputs on which ICU's plain replace-all takes time quadratic in a run's
// length or overflows its backtrack stack ("Replacement using regular
// expression failed."): each gives its result.
struct LongInputCase {
  const char* name;
  Catalogue::MxNormalizationPatternsEnum id;
  std::string input;
  std::string expected;
};

// With a million blanks, 200000 header ids and 100000 repeated tags, a scan quadratic in a run's
// length, or a match that went deeper for each repetition, would be too slow or fail.
std::vector<LongInputCase> longInputCases() {
  const std::string blanks(1000000, ' ');
  std::string headers = "<td aria-labelledby=\"_THIS_hdr1";
  for (int i = 0; i < 200000; ++i) headers += " _THIS_hdr2";
  std::string unclosedScripts;
  std::string nextWithoutId;
  for (int i = 0; i < 100000; ++i) {
    unclosedScripts += "<script>x";
    nextWithoutId += "<a name=\"nextPage\">";
  }
  // Rows without a closing tag or an id expect their input back unchanged, because nothing in them
  // is removed.
  return {
      {"BlanksBeforeAriaLabel", Catalogue::ARIA_LABELLEDBY_HIDDENSPAN,
       "<td" + blanks + "aria-labelledby=\"x\"  >", "<td>"},
      {"BlanksInsideAriaLabel", Catalogue::ARIA_LABELLEDBY_HIDDENSPAN,
       " aria-labelledby=\"" + blanks + "x\">", ">"},
      {"BlanksWithoutAriaLabel", Catalogue::ARIA_LABELLEDBY_HIDDENSPAN, "<pre>" + blanks + "</pre>",
       "<pre>" + blanks + "</pre>"},
      {"BlanksBeforeId", Catalogue::ID_ATTRIBUTE, "<td" + blanks + "id=\"a\">", "<td>"},
      {"BlanksWithoutId", Catalogue::ID_ATTRIBUTE, "<pre>" + blanks + "</pre>", "<pre>" + blanks + "</pre>"},
      {"BlanksAfterName", Catalogue::NAME_ATTRIBUTE, "<a name=\"n\"" + blanks + ">", "<a>"},
      {"ManyHeaders", Catalogue::ARIA_LABELLEDBY_HEADERS, headers + " c\" >", "<td >"},
      {"UnclosedScripts", Catalogue::SCRIPT_ELEMENT, unclosedScripts, unclosedScripts},
      {"NextWithoutId", Catalogue::NEXT_NAME_ID_ATTRIBUTES, nextWithoutId, nextWithoutId},
  };
}

TEST(PredefinedPatterns, LongRunsAndDeepMatchesGiveResults) {
  for (const LongInputCase& c : longInputCases()) {
    SCOPED_TRACE(c.name);
    // EXPECT_TRUE on == is used instead of EXPECT_EQ so a failure does not print strings megabytes
    // long.
    EXPECT_TRUE(normalized(*Catalogue::getPattern(c.id), c.input) == c.expected);
  }
}

// Hints describe the shape of the pattern to MxDiffPatternInternals::make, which asserts that they
// agree with it. Each row pairs a pattern with hints it does not fit, so every row must throw.
TEST(MxDiffNormalizationPattern, RejectsHintsThatDoNotFitThePattern) {
  using Hints = MxDiffPatternHints;
  const struct {
    const char* name;
    const char* pattern;
    Hints hints;
  } cases[] = {
      {"literal with metacharacters", "a.b", Hints::literalText("a.b")},
      {"literal other than the pattern", "ab", Hints::literalText("abc")},
      {"leading run not in the pattern", "x +y", Hints::startingWith("x").afterRunOf(' ')},
      {"anchor beginning with the run's character", " +xy", Hints::startingWith(" x").afterRunOf(' ')},
      {"leading run without anchor", " +x", Hints::none().afterRunOf(' ')},
      {"trailing run escaped", "a\\ *", Hints::startingWith("a").followedByRunOf(' ')},
      {"trailing run not in the pattern", "a *b", Hints::startingWith("a").followedByRunOf(' ')},
      {"word boundary not in the pattern", "name", Hints::startingWith("name").afterWordBoundary()},
      {"floating without anchor or required text", ".*x", Hints::none().floatingInLine()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      MxDiffPatternInternals::make(c.pattern, nullptr, c.hints);
      FAIL() << "accepted";
    } catch (const KELAssertError& error) {
      EXPECT_STREQ(error.what(), "Pattern hints do not fit the pattern");
    }
  }
}

TEST(MxDiffNormalizationPatterns, BuildsEachRuleOnceUntilReset) {
  // The catalogue starts empty, whatever earlier tests have built.
  Catalogue::reset();
  EXPECT_FALSE(Catalogue::isBuilt(Catalogue::TITLE_ATTRIBUTE));
  const MxDiffNormalizationPattern* first = Catalogue::getPattern(Catalogue::TITLE_ATTRIBUTE);
  EXPECT_TRUE(Catalogue::isBuilt(Catalogue::TITLE_ATTRIBUTE));
  // Getting one rule builds only that rule.
  EXPECT_FALSE(Catalogue::isBuilt(Catalogue::CSS_WIDTH));
  // Later calls return the same object, not a rebuilt one.
  EXPECT_EQ(Catalogue::getPattern(Catalogue::TITLE_ATTRIBUTE), first);
  Catalogue::reset();
  EXPECT_FALSE(Catalogue::isBuilt(Catalogue::TITLE_ATTRIBUTE));
  // After a reset, getPattern builds the rule again.
  EXPECT_NE(Catalogue::getPattern(Catalogue::TITLE_ATTRIBUTE), nullptr);
  // Reset again at the end so later tests do not inherit built rules.
  Catalogue::reset();
}

TEST(MxDiffNormalizationPatterns, RejectsIdsOutsideTheTable) {
  try {
    // An id cast from an integer past the table must hit the bounds assertion instead of indexing
    // the array.
    Catalogue::getPattern(static_cast<Catalogue::MxNormalizationPatternsEnum>(37));
    FAIL() << "no assertion";
  } catch (const KELAssertError& error) {
    EXPECT_STREQ(error.what(), "KEL_ASSERT(static_cast<unsigned int>(id) < m_numPatternsInArray);");
  }
}

// Engines hold a holder for as long as they keep catalogue pointers. Freeing
// the catalogue when any one of them goes would leave the others with freed
// rules; it is freed when the last holder goes.
TEST(MxDiffNormalizationPatternsHolder, KeepsRulesAliveUntilTheLastHolderGoes) {
  // Starts with no holders and an empty catalogue, so the counts below are exact.
  Catalogue::reset();
  ASSERT_EQ(MxDiffNormalizationPatternsHolder::getHolderCount(), 0u);
  auto first = std::make_unique<MxDiffNormalizationPatternsHolder>();
  const MxDiffNormalizationPattern* firstEnginesRule = Catalogue::getPattern(Catalogue::QP_ENCODED_EQUALS);
  auto second = std::make_unique<MxDiffNormalizationPatternsHolder>();
  const MxDiffNormalizationPattern* secondEnginesRule = Catalogue::getPattern(Catalogue::QP_ENCODED_EQUALS);
  ASSERT_EQ(firstEnginesRule, secondEnginesRule);
  {
    // A copy counts as one more holder; the count drops back when the copy leaves scope.
    const MxDiffNormalizationPatternsHolder copy(*second);
    EXPECT_EQ(MxDiffNormalizationPatternsHolder::getHolderCount(), 3u);
  }

  first.reset();
  EXPECT_TRUE(Catalogue::isBuilt(Catalogue::QP_ENCODED_EQUALS));
  EXPECT_EQ(normalized(*secondEnginesRule, "a=3Db"), "a=b");  // still alive

  second.reset();
  EXPECT_EQ(MxDiffNormalizationPatternsHolder::getHolderCount(), 0u);
  // Destroying the last holder frees the built rules, just as reset does.
  EXPECT_FALSE(Catalogue::isBuilt(Catalogue::QP_ENCODED_EQUALS));
}

TEST(MxDiffNormalizationPatternsHolder, ExplicitResetStillFreesEverything) {
  const MxDiffNormalizationPatternsHolder holder;
  Catalogue::getPattern(Catalogue::LINE_BREAK);
  // reset frees the rules even while a holder is alive; the holder count is unchanged, and the
  // next getPattern would build the rule again.
  Catalogue::reset();
  EXPECT_FALSE(Catalogue::isBuilt(Catalogue::LINE_BREAK));
  EXPECT_EQ(MxDiffNormalizationPatternsHolder::getHolderCount(), 1u);
}

}  // namespace
