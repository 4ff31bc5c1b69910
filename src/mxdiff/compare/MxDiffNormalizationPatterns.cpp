#include "mxdiff/compare/MxDiffNormalizationPatterns.h"

#include <cstddef>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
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

}  // namespace

using Hints = MxDiffPatternHints;

// Rows in enumerator order; a null replacement deletes the matches. Each row's
// hints state what every match of its pattern looks like (see
// MxDiffPatternHints): the literal it starts with, the one it must contain,
// the blank runs at its ends, and whether a failure rules out the rest of the
// line. They only spare work; a wrong hint would change results.
MxDiffNormalizationPatterns::MxNormalizationPatternEntry
    MxDiffNormalizationPatterns::m_normalizationPatternArray[m_numPatternsInArray] = {
        // Scripts, also across lines.
        {SCRIPT_ELEMENT, "(?s)<script.*?</script>", nullptr,
         Hints::startingWith("<script").floating().containing("</script>"), nullptr},
        // Generated chart names.
        {CHART_NAME_ATTRIBUTE, "\\bname=\"chart.*?\"", nullptr,
         Hints::startingWith("name=\"chart").afterWordBoundary().floatingInLine().containing("\""), nullptr},
        // Generated names and ids of "next" links.
        {NEXT_NAME_ID_ATTRIBUTES, "\\bname=\"next.*?\"\\sid=\"next.*?\"", nullptr,
         Hints::startingWith("name=\"next").afterWordBoundary().floatingInLine().containing("id=\"next"),
         nullptr},
        // Generator metadata: copyright, generator id, trademark, compatibility mode.
        {META_COPYRIGHT, "<meta name=\"Copyright\".*?>[\r\n]*", nullptr,
         Hints::startingWith("<meta name=\"Copyright\"")
             .floatingInLine()
             .containing(">")
             .sharingScanFor("<meta "),
         nullptr},
        {META_GENERATOR_ID, "<meta name=\"GeneratorID\".*?>[\r\n]*", nullptr,
         Hints::startingWith("<meta name=\"GeneratorID\"")
             .floatingInLine()
             .containing(">")
             .sharingScanFor("<meta "),
         nullptr},
        {META_TRADEMARK, "<meta name=\"Trademark\".*?>", nullptr,
         Hints::startingWith("<meta name=\"Trademark\"")
             .floatingInLine()
             .containing(">")
             .sharingScanFor("<meta "),
         nullptr},
        {META_X_UA_COMPATIBLE, "<meta http\\-equiv=\"X\\-UA\\-Compatible\".*?>[\r\n]*", nullptr,
         Hints::startingWith("<meta http-equiv=\"X-UA-Compatible\"")
             .floatingInLine()
             .containing(">")
             .sharingScanFor("<meta "),
         nullptr},
        // Script event handlers.
        {EVENT_HANDLER_ATTRIBUTES,
         "on(click|load|mousemove|mouseup|keypress|keydown|dblclick|contextmenu)=\".*?\" *", nullptr,
         Hints::startingWith("on").containing("\"").followedByRunOf(' '), nullptr},
        // Server-specific prefix of image sources.
        {IMG_SRC_PREFIX, "<img src=.*?v1/", nullptr,
         Hints::startingWith("<img src=").floatingInLine().containing("v1/"), nullptr},
        // Generated context references.
        {CTX_ATTRIBUTE, " ctx=\"[0-9:]+\"", nullptr, Hints::startingWith(" ctx=\""), nullptr},
        // Generated names, prompt ids and label targets.
        {NAME_ATTRIBUTE, " name=\"[a-zA-Z_0-9]+\" *", nullptr,
         Hints::startingWith(" name=\"").followedByRunOf(' '), nullptr},
        {PROMPT_ID_ATTRIBUTE, " id=\"PRMT_[A-Za-z_0-9]+\" *", nullptr,
         Hints::startingWith(" id=\"PRMT_").followedByRunOf(' '), nullptr},
        {FOR_ATTRIBUTE, " for=\"[A-Za-z_0-9\\[\\]]+\" *", nullptr,
         Hints::startingWith(" for=\"").followedByRunOf(' '), nullptr},
        // Accessibility references to generated ids.
        {ARIA_LABELLEDBY_HIDDENSPAN,
         " +aria-labelledby=\"( _THIS_[A-Za-z_0-9.]+hiddenspan[0-9]+)? *[A-Za-z_0-9.]+\" *", nullptr,
         Hints::startingWith("aria-labelledby=\"").afterRunOf(' ').followedByRunOf(' '), nullptr},
        {ARIA_LABELLEDBY_HEADERS,
         "aria-labelledby=\"(_THIS_hdr[0-9]+)( _THIS_hdr[0-9]+)*( _THIS_[A-Za-z_0-9.]+hiddenspan[0-9]+)? "
         "[A-Za-z_0-9.]+\" *",
         nullptr, Hints::startingWith("aria-labelledby=\"_THIS_hdr").followedByRunOf(' '), nullptr},
        // Generated element ids.
        {ID_ATTRIBUTE, " +id=\"[A-Za-z_0-9.]+\" *", nullptr,
         Hints::startingWith("id=\"").afterRunOf(' ').followedByRunOf(' '), nullptr},
        // Temporary chart image names.
        {CHART_TMP_NAME, "chart_tmp_[0-9]+", nullptr, Hints::startingWith("chart_tmp_"), nullptr},
        // Numbered chart object clean-up calls.
        {REMOVE_REFERENCE_CALL, "c[0-9]+\\.removeReference", nullptr,
         Hints::anywhereContaining(".removeReference").endingAtMostAfter(0), nullptr},
        // Image map coordinates.
        {COORDS_ATTRIBUTE, "\\bcoords=\".*?\"", nullptr,
         Hints::startingWith("coords=\"").afterWordBoundary().floatingInLine().containing("\""), nullptr},
        {COORD_ELEMENT, "<coord>.*?</coord>", nullptr,
         Hints::startingWith("<coord>").floatingInLine().containing("</coord>"), nullptr},
        // Label tags with generated targets.
        {LABEL_FOR_TAG, "<label for=\".*?\">", nullptr,
         Hints::startingWith("<label for=\"").floatingInLine().containing("\">"), nullptr},
        // Quoted-printable encoded equals sign of mail archives.
        {QP_ENCODED_EQUALS, "=3D", "=", Hints::literalText("=3D"), nullptr},
        // Installation-specific binary folder in paths.
        {BIN_DIRECTORY, "[\\\\/]bind?[\\\\/]", nullptr,
         Hints::anywhereContaining("bin").startingAtMostBefore(1).endingAtMostAfter(2), nullptr},
        // Spreadsheet data islands.
        {X_DATA_ELEMENT, "<x:Data>.*?</x:Data>", nullptr,
         Hints::startingWith("<x:Data>").floatingInLine().containing("</x:Data>"), nullptr},
        // Numbers in exponent and in decimal notation.
        {EXPONENT_NUMBER, "[-+]?[0-9]*\\.?[0-9]+[eE][-+][0-9]+", nullptr, Hints::none(), nullptr},
        {DECIMAL_NUMBER, "[-+]?[0-9]*\\.[0-9]+([eE][-+][0-9]+)?", nullptr, Hints::anywhereContaining("."),
         nullptr},
        // Quoted texts ending in a temporary chart name.
        {QUOTED_CHART_TMP_NAME, "\".*?chart_tmp_[0-9]+\"", nullptr,
         Hints::startingWith("\"").floatingInLine().containing("chart_tmp_"), nullptr},
        // Generated file names.
        {FILENAME_ELEMENT, "<filename>.*?</filename>", nullptr,
         Hints::startingWith("<filename>").floatingInLine().containing("</filename>"), nullptr},
        // Image map areas, with and without content.
        {AREA_ELEMENT, "<area.*?>.*?</area>", nullptr,
         Hints::startingWith("<area").floatingInLine().containing("</area>"), nullptr},
        {AREA_TAG, "<area.*?>", nullptr, Hints::startingWith("<area").floatingInLine().containing(">"),
         nullptr},
        // Embedded PNG content of mail archives, to the end of its line.
        {PNG_CONTENT_TAIL, "Content-Type: image/png.*", nullptr,
         Hints::startingWith("Content-Type: image/png"), nullptr},
        // Line breaks (LF or CR LF; a lone CR stays).
        {LINE_BREAK, "((\n)|(\r\n))", nullptr,
         Hints::anywhereContaining("\n")
             .startingAtMostBefore(1)
             .endingAtMostAfter(0)
             .matchingEachWithoutCarriageReturns('\n'),
         nullptr},
        // Quoted-printable soft line breaks.
        {QP_SOFT_LINE_BREAK, "=((\n)|(\r\n))", nullptr,
         Hints::anywhereContaining("\n").startingAtMostBefore(2).endingAtMostAfter(0), nullptr},
        // CSS widths (the second range runs from "A" to "z" on purpose).
        {CSS_WIDTH, "width:[0-9]+[a-zA-z]+;", nullptr, Hints::startingWith("width:"), nullptr},
        // Script lines that format axis values, with their line ends.
        {AXIS_VALUE_SCRIPT_LINE, ".*getAxisValueAsString.*[\n\r]*", nullptr,
         Hints::anywhereContaining("getAxisValueAsString").floatingInLine(), nullptr},
        // Tooltips.
        {TITLE_ATTRIBUTE, "\\btitle=\".*?\"", nullptr,
         Hints::startingWith("title=\"").afterWordBoundary().floatingInLine().containing("\""), nullptr},
        // Minor version of the report-schema namespace.
        {REPORT_SCHEMA_VERSION, kReportSchemaVersionPattern.text,
         "http://" MXDIFF_REPORT_SCHEMA_HOST "/schemas/report/13/",
         Hints::startingWith("http://" MXDIFF_REPORT_SCHEMA_HOST "/schemas/report/13."), nullptr},
};

const MxDiffNormalizationPattern* MxDiffNormalizationPatterns::getPattern(MxNormalizationPatternsEnum id) {
  KEL_ASSERT(static_cast<unsigned int>(id) < m_numPatternsInArray);
  MxNormalizationPatternEntry& entry = m_normalizationPatternArray[id];
  if (!entry.cached) {
    entry.cached = new MxDiffNormalizationPattern(entry.pattern, entry.replacement, entry.hints);
  }
  return entry.cached;
}

void MxDiffNormalizationPatterns::reset() {
  for (MxNormalizationPatternEntry& entry : m_normalizationPatternArray) {
    delete entry.cached;
    entry.cached = nullptr;
  }
}

bool MxDiffNormalizationPatterns::isBuilt(MxNormalizationPatternsEnum id) {
  KEL_ASSERT(static_cast<unsigned int>(id) < m_numPatternsInArray);
  return m_normalizationPatternArray[id].cached != nullptr;
}
