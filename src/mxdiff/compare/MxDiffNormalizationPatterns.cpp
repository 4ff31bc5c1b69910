#include "mxdiff/compare/MxDiffNormalizationPatterns.h"

#include <cstddef>
#include <memory>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/detail/MxDiffCompiledRule.h"
#include "mxdiff/platform/KELAssert.h"

#ifndef MXDIFF_REPORT_SCHEMA_HOST
#error "MXDIFF_REPORT_SCHEMA_HOST must name the host of the report-schema namespace"
#endif

namespace {

// The report-schema namespace with any minor version, the host's dots escaped,
// built at compile time so that the table needs no dynamic initialisation.
constexpr char kSchemaScheme[] = "http://";
constexpr char kSchemaHost[] = MXDIFF_REPORT_SCHEMA_HOST;
constexpr char kSchemaVersionedPath[] = "/schemas/report/13\\.[0-9]+/";

struct PatternText {
  char text[sizeof(kSchemaScheme) + 2 * sizeof(kSchemaHost) + sizeof(kSchemaVersionedPath)];
};

constexpr PatternText reportSchemaVersionPattern() {
  PatternText pattern{};
  std::size_t end = 0;
  for (const char* c = kSchemaScheme; *c; ++c) pattern.text[end++] = *c;
  for (const char* c = kSchemaHost; *c; ++c) {
    if (*c == '.') pattern.text[end++] = '\\';
    pattern.text[end++] = *c;
  }
  for (const char* c = kSchemaVersionedPath; *c; ++c) pattern.text[end++] = *c;
  return pattern;
}

constexpr PatternText kReportSchemaVersionPattern = reportSchemaVersionPattern();

using P = MxDiffNormalizationPatterns;
using Hints = MxDiffPatternHints;

struct PatternRow {
  std::int32_t id;
  const char* pattern;
  const char* replacement;  ///< null: matches are deleted
  Hints hints;              ///< what every match looks like, to skip where none can lie
};

// Rows in enumerator order; a null replacement deletes the matches. Each row's
// hints state what every match of its pattern looks like (see
// MxDiffPatternHints): the literal it starts with, the one it must contain,
// the blank runs at its ends, and whether a failure rules out the rest of the
// line. They only spare work; a wrong hint would change results.
const PatternRow kRows[P::m_numPatternsInArray] = {
    // Scripts, also across lines.
    {P::SCRIPT_ELEMENT, "(?s)<script.*?</script>", nullptr,
     Hints::startingWith("<script").floating().containing("</script>")},
    // Generated chart names.
    {P::CHART_NAME_ATTRIBUTE, "\\bname=\"chart.*?\"", nullptr,
     Hints::startingWith("name=\"chart").afterWordBoundary().floatingInLine().containing("\"")},
    // Generated names and ids of "next" links.
    {P::NEXT_NAME_ID_ATTRIBUTES, "\\bname=\"next.*?\"\\sid=\"next.*?\"", nullptr,
     Hints::startingWith("name=\"next").afterWordBoundary().floatingInLine().containing("id=\"next")},
    // Generator metadata: copyright, generator id, trademark, compatibility mode.
    {P::META_COPYRIGHT, "<meta name=\"Copyright\".*?>[\r\n]*", nullptr,
     Hints::startingWith("<meta name=\"Copyright\"")
         .floatingInLine()
         .containing(">")
         .sharingScanFor("<meta ")},
    {P::META_GENERATOR_ID, "<meta name=\"GeneratorID\".*?>[\r\n]*", nullptr,
     Hints::startingWith("<meta name=\"GeneratorID\"")
         .floatingInLine()
         .containing(">")
         .sharingScanFor("<meta ")},
    {P::META_TRADEMARK, "<meta name=\"Trademark\".*?>", nullptr,
     Hints::startingWith("<meta name=\"Trademark\"")
         .floatingInLine()
         .containing(">")
         .sharingScanFor("<meta ")},
    {P::META_X_UA_COMPATIBLE, "<meta http\\-equiv=\"X\\-UA\\-Compatible\".*?>[\r\n]*", nullptr,
     Hints::startingWith("<meta http-equiv=\"X-UA-Compatible\"")
         .floatingInLine()
         .containing(">")
         .sharingScanFor("<meta ")},
    // Script event handlers.
    {P::EVENT_HANDLER_ATTRIBUTES,
     "on(click|load|mousemove|mouseup|keypress|keydown|dblclick|contextmenu)=\".*?\" *", nullptr,
     Hints::startingWith("on").containing("\"").followedByRunOf(' ')},
    // Server-specific prefix of image sources.
    {P::IMG_SRC_PREFIX, "<img src=.*?v1/", nullptr,
     Hints::startingWith("<img src=").floatingInLine().containing("v1/")},
    // Generated context references.
    {P::CTX_ATTRIBUTE, " ctx=\"[0-9:]+\"", nullptr, Hints::startingWith(" ctx=\"")},
    // Generated names, prompt ids and label targets.
    {P::NAME_ATTRIBUTE, " name=\"[a-zA-Z_0-9]+\" *", nullptr,
     Hints::startingWith(" name=\"").followedByRunOf(' ')},
    {P::PROMPT_ID_ATTRIBUTE, " id=\"PRMT_[A-Za-z_0-9]+\" *", nullptr,
     Hints::startingWith(" id=\"PRMT_").followedByRunOf(' ')},
    {P::FOR_ATTRIBUTE, " for=\"[A-Za-z_0-9\\[\\]]+\" *", nullptr,
     Hints::startingWith(" for=\"").followedByRunOf(' ')},
    // Accessibility references to generated ids.
    {P::ARIA_LABELLEDBY_HIDDENSPAN,
     " +aria-labelledby=\"( _THIS_[A-Za-z_0-9.]+hiddenspan[0-9]+)? *[A-Za-z_0-9.]+\" *", nullptr,
     Hints::startingWith("aria-labelledby=\"").afterRunOf(' ').followedByRunOf(' ')},
    {P::ARIA_LABELLEDBY_HEADERS,
     "aria-labelledby=\"(_THIS_hdr[0-9]+)( _THIS_hdr[0-9]+)*( _THIS_[A-Za-z_0-9.]+hiddenspan[0-9]+)? "
     "[A-Za-z_0-9.]+\" *",
     nullptr, Hints::startingWith("aria-labelledby=\"_THIS_hdr").followedByRunOf(' ')},
    // Generated element ids.
    {P::ID_ATTRIBUTE, " +id=\"[A-Za-z_0-9.]+\" *", nullptr,
     Hints::startingWith("id=\"").afterRunOf(' ').followedByRunOf(' ')},
    // Temporary chart image names.
    {P::CHART_TMP_NAME, "chart_tmp_[0-9]+", nullptr, Hints::startingWith("chart_tmp_")},
    // Numbered chart object clean-up calls.
    {P::REMOVE_REFERENCE_CALL, "c[0-9]+\\.removeReference", nullptr,
     Hints::anywhereContaining(".removeReference").endingAtMostAfter(0)},
    // Image map coordinates.
    {P::COORDS_ATTRIBUTE, "\\bcoords=\".*?\"", nullptr,
     Hints::startingWith("coords=\"").afterWordBoundary().floatingInLine().containing("\"")},
    {P::COORD_ELEMENT, "<coord>.*?</coord>", nullptr,
     Hints::startingWith("<coord>").floatingInLine().containing("</coord>")},
    // Label tags with generated targets.
    {P::LABEL_FOR_TAG, "<label for=\".*?\">", nullptr,
     Hints::startingWith("<label for=\"").floatingInLine().containing("\">")},
    // Quoted-printable encoded equals sign of mail archives.
    {P::QP_ENCODED_EQUALS, "=3D", "=", Hints::literalText("=3D")},
    // Installation-specific binary folder in paths.
    {P::BIN_DIRECTORY, "[\\\\/]bind?[\\\\/]", nullptr,
     Hints::anywhereContaining("bin").startingAtMostBefore(1).endingAtMostAfter(2)},
    // Spreadsheet data islands.
    {P::X_DATA_ELEMENT, "<x:Data>.*?</x:Data>", nullptr,
     Hints::startingWith("<x:Data>").floatingInLine().containing("</x:Data>")},
    // Numbers in exponent and in decimal notation.
    {P::EXPONENT_NUMBER, "[-+]?[0-9]*\\.?[0-9]+[eE][-+][0-9]+", nullptr, Hints::none()},
    {P::DECIMAL_NUMBER, "[-+]?[0-9]*\\.[0-9]+([eE][-+][0-9]+)?", nullptr, Hints::anywhereContaining(".")},
    // Quoted texts ending in a temporary chart name.
    {P::QUOTED_CHART_TMP_NAME, "\".*?chart_tmp_[0-9]+\"", nullptr,
     Hints::startingWith("\"").floatingInLine().containing("chart_tmp_")},
    // Generated file names.
    {P::FILENAME_ELEMENT, "<filename>.*?</filename>", nullptr,
     Hints::startingWith("<filename>").floatingInLine().containing("</filename>")},
    // Image map areas, with and without content.
    {P::AREA_ELEMENT, "<area.*?>.*?</area>", nullptr,
     Hints::startingWith("<area").floatingInLine().containing("</area>")},
    {P::AREA_TAG, "<area.*?>", nullptr, Hints::startingWith("<area").floatingInLine().containing(">")},
    // Embedded PNG content of mail archives, to the end of its line.
    {P::PNG_CONTENT_TAIL, "Content-Type: image/png.*", nullptr,
     Hints::startingWith("Content-Type: image/png")},
    // Line breaks (LF or CR LF; a lone CR stays).
    {P::LINE_BREAK, "((\n)|(\r\n))", nullptr,
     Hints::anywhereContaining("\n")
         .startingAtMostBefore(1)
         .endingAtMostAfter(0)
         .matchingEachWithoutCarriageReturns('\n')},
    // Quoted-printable soft line breaks.
    {P::QP_SOFT_LINE_BREAK, "=((\n)|(\r\n))", nullptr,
     Hints::anywhereContaining("\n").startingAtMostBefore(2).endingAtMostAfter(0)},
    // CSS widths (the second range runs from "A" to "z" on purpose).
    {P::CSS_WIDTH, "width:[0-9]+[a-zA-z]+;", nullptr, Hints::startingWith("width:")},
    // Script lines that format axis values, with their line ends.
    {P::AXIS_VALUE_SCRIPT_LINE, ".*getAxisValueAsString.*[\n\r]*", nullptr,
     Hints::anywhereContaining("getAxisValueAsString").floatingInLine()},
    // Tooltips.
    {P::TITLE_ATTRIBUTE, "\\btitle=\".*?\"", nullptr,
     Hints::startingWith("title=\"").afterWordBoundary().floatingInLine().containing("\"")},
    // Minor version of the report-schema namespace.
    {P::REPORT_SCHEMA_VERSION, kReportSchemaVersionPattern.text,
     "http://" MXDIFF_REPORT_SCHEMA_HOST "/schemas/report/13/",
     Hints::startingWith("http://" MXDIFF_REPORT_SCHEMA_HOST "/schemas/report/13.")},
};

// A row's rule, built the first time it is asked for.
std::unique_ptr<MxDiffNormalizationPattern>& builtPattern(std::size_t id) {
  static std::unique_ptr<MxDiffNormalizationPattern> built[P::m_numPatternsInArray];
  return built[id];
}

}  // namespace

const MxDiffNormalizationPattern* MxDiffNormalizationPatterns::getPattern(MxNormalizationPatternsEnum id) {
  KEL_ASSERT(static_cast<unsigned int>(id) < m_numPatternsInArray);
  std::unique_ptr<MxDiffNormalizationPattern>& pattern = builtPattern(id);
  if (!pattern) {
    const PatternRow& row = kRows[id];
    KEL_ASSERT(row.id == id);
    pattern = MxDiffPatternInternals::make(row.pattern, row.replacement, row.hints);
  }
  return pattern.get();
}

void MxDiffNormalizationPatterns::reset() {
  for (std::size_t id = 0; id < m_numPatternsInArray; ++id) builtPattern(id).reset();
}

bool MxDiffNormalizationPatterns::isBuilt(MxNormalizationPatternsEnum id) {
  KEL_ASSERT(static_cast<unsigned int>(id) < m_numPatternsInArray);
  return builtPattern(id) != nullptr;
}
