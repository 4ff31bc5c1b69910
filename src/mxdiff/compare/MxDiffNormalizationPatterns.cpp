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

// Rows in enumerator order; a null replacement deletes the matches.
MxDiffNormalizationPatterns::MxNormalizationPatternEntry
    MxDiffNormalizationPatterns::m_normalizationPatternArray[m_numPatternsInArray] = {
        // Scripts, also across lines.
        {SCRIPT_ELEMENT, "(?s)<script.*?</script>", nullptr, nullptr},
        // Generated chart names.
        {CHART_NAME_ATTRIBUTE, "\\bname=\"chart.*?\"", nullptr, nullptr},
        // Generated names and ids of "next" links.
        {NEXT_NAME_ID_ATTRIBUTES, "\\bname=\"next.*?\"\\sid=\"next.*?\"", nullptr, nullptr},
        // Generator metadata: copyright, generator id, trademark, compatibility mode.
        {META_COPYRIGHT, "<meta name=\"Copyright\".*?>[\r\n]*", nullptr, nullptr},
        {META_GENERATOR_ID, "<meta name=\"GeneratorID\".*?>[\r\n]*", nullptr, nullptr},
        {META_TRADEMARK, "<meta name=\"Trademark\".*?>", nullptr, nullptr},
        {META_X_UA_COMPATIBLE, "<meta http\\-equiv=\"X\\-UA\\-Compatible\".*?>[\r\n]*", nullptr, nullptr},
        // Script event handlers.
        {EVENT_HANDLER_ATTRIBUTES,
         "on(click|load|mousemove|mouseup|keypress|keydown|dblclick|contextmenu)=\".*?\" *", nullptr,
         nullptr},
        // Server-specific prefix of image sources.
        {IMG_SRC_PREFIX, "<img src=.*?v1/", nullptr, nullptr},
        // Generated context references.
        {CTX_ATTRIBUTE, " ctx=\"[0-9:]+\"", nullptr, nullptr},
        // Generated names, prompt ids and label targets.
        {NAME_ATTRIBUTE, " name=\"[a-zA-Z_0-9]+\" *", nullptr, nullptr},
        {PROMPT_ID_ATTRIBUTE, " id=\"PRMT_[A-Za-z_0-9]+\" *", nullptr, nullptr},
        {FOR_ATTRIBUTE, " for=\"[A-Za-z_0-9\\[\\]]+\" *", nullptr, nullptr},
        // Accessibility references to generated ids.
        {ARIA_LABELLEDBY_HIDDENSPAN,
         " +aria-labelledby=\"( _THIS_[A-Za-z_0-9.]+hiddenspan[0-9]+)? *[A-Za-z_0-9.]+\" *", nullptr,
         nullptr},
        {ARIA_LABELLEDBY_HEADERS,
         "aria-labelledby=\"(_THIS_hdr[0-9]+)( _THIS_hdr[0-9]+)*( _THIS_[A-Za-z_0-9.]+hiddenspan[0-9]+)? "
         "[A-Za-z_0-9.]+\" *",
         nullptr, nullptr},
        // Generated element ids.
        {ID_ATTRIBUTE, " +id=\"[A-Za-z_0-9.]+\" *", nullptr, nullptr},
        // Temporary chart image names.
        {CHART_TMP_NAME, "chart_tmp_[0-9]+", nullptr, nullptr},
        // Numbered chart object clean-up calls.
        {REMOVE_REFERENCE_CALL, "c[0-9]+\\.removeReference", nullptr, nullptr},
        // Image map coordinates.
        {COORDS_ATTRIBUTE, "\\bcoords=\".*?\"", nullptr, nullptr},
        {COORD_ELEMENT, "<coord>.*?</coord>", nullptr, nullptr},
        // Label tags with generated targets.
        {LABEL_FOR_TAG, "<label for=\".*?\">", nullptr, nullptr},
        // Quoted-printable encoded equals sign of mail archives.
        {QP_ENCODED_EQUALS, "=3D", "=", nullptr},
        // Installation-specific binary folder in paths.
        {BIN_DIRECTORY, "[\\\\/]bind?[\\\\/]", nullptr, nullptr},
        // Spreadsheet data islands.
        {X_DATA_ELEMENT, "<x:Data>.*?</x:Data>", nullptr, nullptr},
        // Numbers in exponent and in decimal notation.
        {EXPONENT_NUMBER, "[-+]?[0-9]*\\.?[0-9]+[eE][-+][0-9]+", nullptr, nullptr},
        {DECIMAL_NUMBER, "[-+]?[0-9]*\\.[0-9]+([eE][-+][0-9]+)?", nullptr, nullptr},
        // Quoted texts ending in a temporary chart name.
        {QUOTED_CHART_TMP_NAME, "\".*?chart_tmp_[0-9]+\"", nullptr, nullptr},
        // Generated file names.
        {FILENAME_ELEMENT, "<filename>.*?</filename>", nullptr, nullptr},
        // Image map areas, with and without content.
        {AREA_ELEMENT, "<area.*?>.*?</area>", nullptr, nullptr},
        {AREA_TAG, "<area.*?>", nullptr, nullptr},
        // Embedded PNG content of mail archives, to the end of its line.
        {PNG_CONTENT_TAIL, "Content-Type: image/png.*", nullptr, nullptr},
        // Line breaks (LF or CR LF; a lone CR stays).
        {LINE_BREAK, "((\n)|(\r\n))", nullptr, nullptr},
        // Quoted-printable soft line breaks.
        {QP_SOFT_LINE_BREAK, "=((\n)|(\r\n))", nullptr, nullptr},
        // CSS widths (the second range runs from "A" to "z" on purpose).
        {CSS_WIDTH, "width:[0-9]+[a-zA-z]+;", nullptr, nullptr},
        // Script lines that format axis values, with their line ends.
        {AXIS_VALUE_SCRIPT_LINE, ".*getAxisValueAsString.*[\n\r]*", nullptr, nullptr},
        // Tooltips.
        {TITLE_ATTRIBUTE, "\\btitle=\".*?\"", nullptr, nullptr},
        // Minor version of the report-schema namespace.
        {REPORT_SCHEMA_VERSION, kReportSchemaVersionPattern.text,
         "http://" MXDIFF_REPORT_SCHEMA_HOST "/schemas/report/13/", nullptr},
};

const MxDiffNormalizationPattern* MxDiffNormalizationPatterns::getPattern(MxNormalizationPatternsEnum id) {
  KEL_ASSERT(static_cast<unsigned int>(id) < m_numPatternsInArray);
  MxNormalizationPatternEntry& entry = m_normalizationPatternArray[id];
  if (!entry.cached) entry.cached = new MxDiffNormalizationPattern(entry.pattern, entry.replacement);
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
