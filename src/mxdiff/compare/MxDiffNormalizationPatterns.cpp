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
  const char* name;  ///< as reports show it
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
    {P::SCRIPT_ELEMENT, "script-element", "(?s)<script.*?</script>", nullptr,
     Hints::startingWith("<script").floating().containing("</script>")},
    // Generated chart names.
    {P::CHART_NAME_ATTRIBUTE, "chart-name-attribute", "\\bname=\"chart.*?\"", nullptr,
     Hints::startingWith("name=\"chart").afterWordBoundary().floatingInLine().containing("\"")},
    // Generated names and ids of "next" links.
    {P::NEXT_NAME_ID_ATTRIBUTES, "next-name-id-attributes", "\\bname=\"next.*?\"\\sid=\"next.*?\"", nullptr,
     Hints::startingWith("name=\"next").afterWordBoundary().floatingInLine().containing("id=\"next")},
    // Generator metadata: copyright, generator id, trademark, compatibility mode.
    {P::META_COPYRIGHT, "meta-copyright", "<meta name=\"Copyright\".*?>[\r\n]*", nullptr,
     Hints::startingWith("<meta name=\"Copyright\"")
         .floatingInLine()
         .containing(">")
         .sharingScanFor("<meta ")},
    {P::META_GENERATOR_ID, "meta-generator-id", "<meta name=\"GeneratorID\".*?>[\r\n]*", nullptr,
     Hints::startingWith("<meta name=\"GeneratorID\"")
         .floatingInLine()
         .containing(">")
         .sharingScanFor("<meta ")},
    {P::META_TRADEMARK, "meta-trademark", "<meta name=\"Trademark\".*?>", nullptr,
     Hints::startingWith("<meta name=\"Trademark\"")
         .floatingInLine()
         .containing(">")
         .sharingScanFor("<meta ")},
    {P::META_X_UA_COMPATIBLE, "meta-x-ua-compatible", "<meta http\\-equiv=\"X\\-UA\\-Compatible\".*?>[\r\n]*",
     nullptr,
     Hints::startingWith("<meta http-equiv=\"X-UA-Compatible\"")
         .floatingInLine()
         .containing(">")
         .sharingScanFor("<meta ")},
    // Script event handlers.
    {P::EVENT_HANDLER_ATTRIBUTES, "event-handler-attributes",
     "on(click|load|mousemove|mouseup|keypress|keydown|dblclick|contextmenu)=\".*?\" *", nullptr,
     Hints::startingWith("on").containing("\"").followedByRunOf(' ')},
    // Server-specific prefix of image sources.
    {P::IMG_SRC_PREFIX, "img-src-prefix", "<img src=.*?v1/", nullptr,
     Hints::startingWith("<img src=").floatingInLine().containing("v1/")},
    // Generated context references.
    {P::CTX_ATTRIBUTE, "ctx-attribute", " ctx=\"[0-9:]+\"", nullptr, Hints::startingWith(" ctx=\"")},
    // Generated names, prompt ids and label targets.
    {P::NAME_ATTRIBUTE, "name-attribute", " name=\"[a-zA-Z_0-9]+\" *", nullptr,
     Hints::startingWith(" name=\"").followedByRunOf(' ')},
    {P::PROMPT_ID_ATTRIBUTE, "prompt-id-attribute", " id=\"PRMT_[A-Za-z_0-9]+\" *", nullptr,
     Hints::startingWith(" id=\"PRMT_").followedByRunOf(' ')},
    {P::FOR_ATTRIBUTE, "for-attribute", " for=\"[A-Za-z_0-9\\[\\]]+\" *", nullptr,
     Hints::startingWith(" for=\"").followedByRunOf(' ')},
    // Accessibility references to generated ids.
    {P::ARIA_LABELLEDBY_HIDDENSPAN, "aria-labelledby-hiddenspan",
     " +aria-labelledby=\"( _THIS_[A-Za-z_0-9.]+hiddenspan[0-9]+)? *[A-Za-z_0-9.]+\" *", nullptr,
     Hints::startingWith("aria-labelledby=\"").afterRunOf(' ').followedByRunOf(' ')},
    {P::ARIA_LABELLEDBY_HEADERS, "aria-labelledby-headers",
     "aria-labelledby=\"(_THIS_hdr[0-9]+)( _THIS_hdr[0-9]+)*( _THIS_[A-Za-z_0-9.]+hiddenspan[0-9]+)? "
     "[A-Za-z_0-9.]+\" *",
     nullptr, Hints::startingWith("aria-labelledby=\"_THIS_hdr").followedByRunOf(' ')},
    // Generated element ids.
    {P::ID_ATTRIBUTE, "id-attribute", " +id=\"[A-Za-z_0-9.]+\" *", nullptr,
     Hints::startingWith("id=\"").afterRunOf(' ').followedByRunOf(' ')},
    // Temporary chart image names.
    {P::CHART_TMP_NAME, "chart-tmp-name", "chart_tmp_[0-9]+", nullptr, Hints::startingWith("chart_tmp_")},
    // Numbered chart object clean-up calls.
    {P::REMOVE_REFERENCE_CALL, "remove-reference-call", "c[0-9]+\\.removeReference", nullptr,
     Hints::anywhereContaining(".removeReference").endingAtMostAfter(0)},
    // Image map coordinates.
    {P::COORDS_ATTRIBUTE, "coords-attribute", "\\bcoords=\".*?\"", nullptr,
     Hints::startingWith("coords=\"").afterWordBoundary().floatingInLine().containing("\"")},
    {P::COORD_ELEMENT, "coord-element", "<coord>.*?</coord>", nullptr,
     Hints::startingWith("<coord>").floatingInLine().containing("</coord>")},
    // Label tags with generated targets.
    {P::LABEL_FOR_TAG, "label-for-tag", "<label for=\".*?\">", nullptr,
     Hints::startingWith("<label for=\"").floatingInLine().containing("\">")},
    // Quoted-printable encoded equals sign of mail archives.
    {P::QP_ENCODED_EQUALS, "qp-encoded-equals", "=3D", "=", Hints::literalText("=3D")},
    // Installation-specific binary folder in paths.
    {P::BIN_DIRECTORY, "bin-directory", "[\\\\/]bind?[\\\\/]", nullptr,
     Hints::anywhereContaining("bin").startingAtMostBefore(1).endingAtMostAfter(2)},
    // Spreadsheet data islands.
    {P::X_DATA_ELEMENT, "x-data-element", "<x:Data>.*?</x:Data>", nullptr,
     Hints::startingWith("<x:Data>").floatingInLine().containing("</x:Data>")},
    // Numbers in exponent and in decimal notation.
    {P::EXPONENT_NUMBER, "exponent-number", "[-+]?[0-9]*\\.?[0-9]+[eE][-+][0-9]+", nullptr, Hints::none()},
    {P::DECIMAL_NUMBER, "decimal-number", "[-+]?[0-9]*\\.[0-9]+([eE][-+][0-9]+)?", nullptr,
     Hints::anywhereContaining(".")},
    // Quoted texts ending in a temporary chart name.
    {P::QUOTED_CHART_TMP_NAME, "quoted-chart-tmp-name", "\".*?chart_tmp_[0-9]+\"", nullptr,
     Hints::startingWith("\"").floatingInLine().containing("chart_tmp_")},
    // Generated file names.
    {P::FILENAME_ELEMENT, "filename-element", "<filename>.*?</filename>", nullptr,
     Hints::startingWith("<filename>").floatingInLine().containing("</filename>")},
    // Image map areas, with and without content.
    {P::AREA_ELEMENT, "area-element", "<area.*?>.*?</area>", nullptr,
     Hints::startingWith("<area").floatingInLine().containing("</area>")},
    {P::AREA_TAG, "area-tag", "<area.*?>", nullptr,
     Hints::startingWith("<area").floatingInLine().containing(">")},
    // Embedded PNG content of mail archives, to the end of its line.
    {P::PNG_CONTENT_TAIL, "png-content-tail", "Content-Type: image/png.*", nullptr,
     Hints::startingWith("Content-Type: image/png")},
    // Line breaks (LF or CR LF; a lone CR stays).
    {P::LINE_BREAK, "line-break", "((\n)|(\r\n))", nullptr,
     Hints::anywhereContaining("\n")
         .startingAtMostBefore(1)
         .endingAtMostAfter(0)
         .matchingEachWithoutCarriageReturns('\n')},
    // Quoted-printable soft line breaks.
    {P::QP_SOFT_LINE_BREAK, "qp-soft-line-break", "=((\n)|(\r\n))", nullptr,
     Hints::anywhereContaining("\n").startingAtMostBefore(2).endingAtMostAfter(0)},
    // CSS widths (the second range runs from "A" to "z" on purpose).
    {P::CSS_WIDTH, "css-width", "width:[0-9]+[a-zA-z]+;", nullptr, Hints::startingWith("width:")},
    // Script lines that format axis values, with their line ends.
    {P::AXIS_VALUE_SCRIPT_LINE, "axis-value-script-line", ".*getAxisValueAsString.*[\n\r]*", nullptr,
     Hints::anywhereContaining("getAxisValueAsString").floatingInLine()},
    // Tooltips.
    {P::TITLE_ATTRIBUTE, "title-attribute", "\\btitle=\".*?\"", nullptr,
     Hints::startingWith("title=\"").afterWordBoundary().floatingInLine().containing("\"")},
    // Minor version of the report-schema namespace.
    {P::REPORT_SCHEMA_VERSION, "report-schema-version", kReportSchemaVersionPattern.text,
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

const char* MxDiffNormalizationPatterns::getName(MxNormalizationPatternsEnum id) {
  KEL_ASSERT(static_cast<unsigned int>(id) < m_numPatternsInArray);
  return kRows[id].name;
}

const char* MxDiffNormalizationPatterns::nameOf(const MxDiffNormalizationPattern* pattern) {
  for (std::size_t id = 0; id < m_numPatternsInArray; ++id) {
    if (pattern && builtPattern(id).get() == pattern) return kRows[id].name;
  }
  return nullptr;
}
