/*
 * Builds deterministic report-like HTML pages and random mixtures of pattern fragments from one
 * seeded Mersenne Twister. A page is a head followed by tables, with occasional extras, until it
 * reaches the asked size; then its line breaks are rewritten for the variant. Every random choice
 * is a draw from m_random, so one seed and one sequence of calls give the same text, and adding,
 * removing or reordering a draw changes everything drawn after it. pages draws all variants from a
 * single generator in a fixed order, so each page also depends on the pages before it.
 */
#include "support/ReportTextGenerator.h"

namespace {

using Variant = ReportTextGenerator::Variant;

// Words for the cells' title attributes; several are outside ASCII, so every page carries
// multibyte UTF-8.
const char* const kWords[] = {"Zürich", "東京", "Revenue", "Gross profit",      "Москва",    "Île-de-France",
                              "total",  "Q3",   "12.5",    "Camping Equipment", "São Paulo", "Łódź"};

// Pieces of the predefined patterns and what surrounds them, for the random
// mixtures: literals whole and cut, blanks, every line terminator, a
// combining mark and a format character (both skipped by ICU's word
// boundary), invalid UTF-8 bytes and characters outside ASCII.
// clang-format off
const char* const kFragments[] = {
    "<script", "<script>", "</script>", "</script", "name=\"chart", " name=\"chart", "name=\"next", "\" id=\"next",
    "\"\nid=\"next", "id=\"next", "\"", "\"", " ", " ", "   ", "\n", "\r\n", "\r", "\v", "\f", "\xC2\x85",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "<meta name=\"Copyright\"", "<meta name=\"GeneratorID\"",
    "<meta name=\"Trademark\"", "<meta http-equiv=\"X-UA-Compatible\"", ">", ">\r\n", "onclick=\"", "onload=\"",
    "onmouseup=\"", "on", "one", "<img src=", "v1/", "v1", " ctx=\"", "12:3", ":", " name=\"", " id=\"PRMT_",
    "PRMT_", " for=\"", "[0]", "aria-labelledby=\"", " aria-labelledby=\"", "_THIS_hdr", "_THIS_hdr1",
    " _THIS_hdr2", " _THIS_t1hiddenspan3", "hiddenspan", "_THIS_", " id=\"", "id=\"", "x1", "a.b", "chart_tmp_",
    "42", "7", "c7", "c", ".removeReference", "coords=\"", "1,2", "<coord>", "</coord>", "<label for=\"", "\">",
    "=3D", "=", "=\n", "=\r\n", "/bin/", "\\bind\\", "bin", "/", "\\", "<x:Data>", "</x:Data>", "1.5e+3", ".5",
    "-3", "E-2", "e", "<filename>", "</filename>", "<area", "<area shape=\"rect\">", "</area>",
    "Content-Type: image/png", "width:", "12px;", "getAxisValueAsString", "title=\"",
    "http://" MXDIFF_REPORT_SCHEMA_HOST "/schemas/report/13.",
    "http://" MXDIFF_REPORT_SCHEMA_HOST "/schemas/report/13/", "5/", "e\xCC\x81", "\xE2\x80\x8D", "\xFF", "\xE9",
    "\xC3", "東京", "\xF0\x9F\x98\x80", "abc", "_", "Zürich"};
// clang-format on

template <class T, std::size_t N>
constexpr std::size_t countOf(const T (&)[N]) {
  // The element count fixed at compile time, so adding entries to a table needs no change where it
  // is picked from.
  return N;
}

}  // namespace

// The engine's sequence is fixed for a seed, but the algorithm of std::uniform_int_distribution is
// left to the standard library, so texts repeat for a seed only with the same library.
ReportTextGenerator::ReportTextGenerator(unsigned seed) : m_random(seed) {}

std::size_t ReportTextGenerator::pick(std::size_t count) {
  // Draws from 0 to count - 1 inclusive, so count must be at least 1; pick(4) gives 0, 1, 2 or 3.
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random);
}

// Both bounds are included, and negative values keep their "-": number(-5000, 250000) can give
// "-37".
std::string ReportTextGenerator::number(int low, int high) {
  return std::to_string(std::uniform_int_distribution<int>(low, high)(m_random));
}

// Lowercase digits, one draw each; hex(0) is empty.
std::string ReportTextGenerator::hex(std::size_t digits) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < digits; ++i) text += kHex[pick(16)];
  return text;
}

// One to `most` blanks, never none, so the attributes around them stay separated; blanks(200)
// gives 1 to 200.
std::string ReportTextGenerator::blanks(std::size_t most) { return std::string(1 + pick(most), ' '); }

std::string ReportTextGenerator::head() {
  // The volatile parts of the head are the year, the 32-digit generator id, the version and the
  // two hex ids. Each line ends in "\n", which page rewrites later.
  return "<!DOCTYPE HTML>\n<html lang=\"en\">\n<head>\n"
         "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n"
         "<meta name=\"Copyright\" content=\"(C) Copyright Example Corp. 2005, " +
         number(2020, 2030) + "\">\n<meta name=\"GeneratorID\" content=\"" + hex(32) +
         "\">\n<meta name=\"Trademark\" content=\"Example Reporting " + number(10, 12) +
         "\">\n<title>Report</title>\n<script type=\"text/javascript\">\n  var s = {\"id\":\"" + hex(24) +
         "\"};\n</script>\n</head>\n<body onload=\"init('" + hex(8) + "');\" class=\"body\">\n";
}

std::string ReportTextGenerator::cell(std::size_t row, std::size_t column, Variant variant) {
  // Joins four hex digits with the row, e.g. "r3fa0_2"; only the aria-labelledby value uses it.
  const std::string id = "r" + hex(4) + "_" + std::to_string(row);
  // Every run of blanks costs ICU's plain search time quadratic in its
  // length; a few hundred blanks exercise the same paths as longer runs.
  const std::string lead = variant == Variant::BLANK_RUNS ? blanks(200) : " ";
  const std::string trail = variant == Variant::BLANK_RUNS ? blanks(200) : " ";
  std::string aria;
  // Four shapes of aria-labelledby. Only cases 0 and 1 use lead, and case 3 drops trail, so even
  // BLANK_RUNS cells keep some attributes with single blanks. Case 1's value starts with a blank.
  switch (pick(4)) {
    case 0:
      aria = lead + "aria-labelledby=\"" + id + "\"" + trail;
      break;
    case 1:
      aria = lead + "aria-labelledby=\" _THIS_t" + std::to_string(column) + "hiddenspan" + number(1, 99) +
             " " + id + "\"" + trail;
      break;
    case 2:
      aria = " aria-labelledby=\"_THIS_hdr0 _THIS_hdr" + std::to_string(column) + " " + id + "\"" + trail;
      break;
    default:
      aria = " aria-labelledby=\"_THIS_hdr" + std::to_string(column) + " _THIS_t1hiddenspan" + number(1, 99) +
             " " + id + "\"";
  }
  // The cell text is a draw such as "-37" joined by "." to "42", giving "-37.42". The lead goes
  // before the id and the trail after the onclick.
  return "<td ctx=\"" + number(1, 999) + ":" + number(1, 99) + "\" class=\"lc\"" + lead + "id=\"c" + hex(5) +
         "\"" + aria + " onclick=\"sel(this,'" + hex(8) + "')\"" + trail + " title=\"" +
         kWords[pick(countOf(kWords))] + "\"><span>" + number(-5000, 250000) + "." + number(10, 99) +
         "</span></td>";
}

std::string ReportTextGenerator::table(Variant variant) {
  std::string text;
  // Without an id the anchor is named "nextPage"; otherwise the name and id share one number, e.g.
  // 417 gives name="next417" id="next417".
  if (variant == Variant::NEXT_WITHOUT_ID) {
    text += "<a name=\"nextPage\" href=\"#p\">next</a>\n";
  } else {
    const std::string next = number(1, 99999);
    text += "<a name=\"next" + next + "\" id=\"next" + next + "\"></a>\n";
  }
  text += "<div ctx=\"" + number(1, 999) + "\" class=\"block\" id=\"blk" + hex(6) + "\">\n";
  // About one table in four gets a prompt whose label "for" and select "id" carry the same
  // PRMT_SV_ value.
  if (pick(4) == 0) {
    const std::string prompt = "PRMT_SV_" + hex(8);
    text += "<label for=\"" + prompt + "\">Region</label><select id=\"" + prompt + "\" name=\"p_Region\"" +
            (variant == Variant::BLANK_RUNS ? blanks(200) : " ") + "onchange=\"go(this)\"></select>\n";
  }
  // In this variant every table's chart name lacks its closing quote and its alt is unquoted.
  // Otherwise about one table in three gets a closed chart image, under ../v2/ instead of ../v1/
  // for IMAGES_WITHOUT_V1.
  if (variant == Variant::UNCLOSED_CHART_NAMES) {
    text += "<img name=\"chart" + hex(12) + " alt=chart>\n";
  } else if (pick(3) == 0) {
    text += "<img name=\"chart" + hex(12) + "\" src=\"" +
            (variant == Variant::IMAGES_WITHOUT_V1 ? "../v2/" : "../v1/") + "rds/img_" + number(1, 99) +
            ".png\" usemap=\"#m\">\n<map name=\"m\" id=\"m\"><area shape=\"rect\" coords=\"" +
            number(0, 480) + "," + number(0, 320) + "\" href=\"#\"></map>\n";
  }
  if (variant == Variant::IMAGES_WITHOUT_V1) text += "<img src=\"images/x.png\">\n";
  text += "<table ctx=\"" + number(1, 999) + "\" class=\"ls\" id=\"rt" + hex(6) + "\">\n";
  // pick(6) gives 0 to 5 and pick(5) gives 0 to 4, so 2 to 7 rows of 2 to 6 cells.
  const std::size_t rows = 2 + pick(6);
  const std::size_t columns = 2 + pick(5);
  for (std::size_t row = 0; row < rows; ++row) {
    text += "  <tr>";
    for (std::size_t column = 0; column < columns; ++column) text += cell(row, column, variant);
    text += "</tr>\n";
  }
  text += "</table>\n";
  // Every table opens a script that is never closed in this variant. Otherwise about half the
  // tables get a closed chart script whose variable c<number> appears twice.
  if (variant == Variant::UNCLOSED_SCRIPTS) {
    text += "<script type=\"text/javascript\">\n";
  } else if (pick(2) == 0) {
    const std::string chart = number(1, 9999);
    text += "<script type=\"text/javascript\">\n  var c" + chart + " = new Chart(\"" + hex(16) + "\");\n  c" +
            chart + ".removeReference();\n</script>\n";
  }
  return text + "</div>\n";
}

// Content that the HTML list leaves alone but other engines' lists remove.
std::string ReportTextGenerator::extras() {
  // Mixes "\n" with one "\r\n". page rewrites only the "\n", so the "\r" stays in every variant.
  // The number draws make values such as "3.5e+7" and a schema version between 13.0 and 13.20.
  return "<coord>" + number(0, 99) + "," + number(0, 99) + "</coord><filename>out_" + hex(6) +
         ".pdf</filename>\n<img src=\"http://h:80/bi/v1/disp/" + hex(4) + ".png\">\n\"/tmp/chart_tmp_" +
         number(1, 999) + "\" c" + number(1, 99) +
         ".removeReference C:\\prod\\bin\\x.dll\n"
         "<x:Data>" +
         hex(8) + "</x:Data> v=" + number(1, 9) + ".5e+" + number(1, 9) +
         " <area shape=\"rect\">t</area> style=\"width:" + number(1, 900) +
         "px;\"\n  var a = getAxisValueAsString(v);\r\nxmlns=\"http://" MXDIFF_REPORT_SCHEMA_HOST
         "/schemas/report/13." +
         number(0, 20) + "/\"\n";
}

// `size` is a lower bound on the text before encoding: the loop stops only once it is reached, so
// a page overshoots by up to a table and its extras. A size of 0 gives the head and the closing
// tags alone.
std::string ReportTextGenerator::page(std::size_t size, Variant variant) {
  std::string text = head();
  while (text.size() < size) {
    text += table(variant);
    // Extras follow about one table in three.
    if (pick(3) == 0) text += extras();
  }
  text += "</body>\n</html>\n";
  // Every "=" becomes "=3D" before the line ends are rewritten, so the soft breaks "=\r\n" added
  // below are not encoded again.
  if (variant == Variant::MAIL_ENCODED) {
    std::string encoded;
    for (const char c : text) encoded += c == '=' ? std::string("=3D") : std::string(1, c);
    text.swap(encoded);
  }
  std::string finished;
  // The extra eighth leaves room for line ends that grow from one byte to several.
  finished.reserve(text.size() + text.size() / 8);
  // Each "\n" in ODD_LINE_ENDS draws one of these eight, plain "\r\n" and "\n" included.
  const char* const oddEnds[] = {"\r", "\v", "\f", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\r\n", "\n"};
  // Works byte by byte and replaces only '\n', so multibyte characters pass through whole, and a
  // '\r' already in the text stays. In PLAIN the extras' "\r\n" becomes "\r\r\n".
  for (const char c : text) {
    if (c != '\n') {
      finished += c;
    } else if (variant == Variant::SINGLE_LINE) {
      finished += ' ';
    } else if (variant == Variant::ODD_LINE_ENDS) {
      finished += oddEnds[pick(countOf(oddEnds))];
    } else if (variant == Variant::MAIL_ENCODED) {
      finished += "=\r\n";
    } else {
      // PLAIN and every variant not named above end their lines with CRLF.
      finished += "\r\n";
    }
  }
  return finished;
}

// The pages come in this fixed order, each named by its label, and the order decides which draws
// each page gets.
std::vector<ReportTextGenerator::NamedText> ReportTextGenerator::pages(std::size_t size, unsigned seed) {
  static const struct {
    Variant variant;
    const char* name;
  } kVariants[] = {{Variant::PLAIN, "plain"},
                   {Variant::SINGLE_LINE, "single line"},
                   {Variant::UNCLOSED_SCRIPTS, "unclosed scripts"},
                   {Variant::NEXT_WITHOUT_ID, "next without id"},
                   {Variant::IMAGES_WITHOUT_V1, "images without v1"},
                   {Variant::UNCLOSED_CHART_NAMES, "unclosed chart names"},
                   {Variant::BLANK_RUNS, "blank runs"},
                   {Variant::MAIL_ENCODED, "mail encoded"},
                   {Variant::ODD_LINE_ENDS, "odd line ends"}};
  // One generator for all pages, so the same seed gives the same set.
  ReportTextGenerator generator(seed);
  std::vector<NamedText> texts;
  for (const auto& v : kVariants) texts.push_back({v.name, generator.page(size, v.variant)});
  return texts;
}

// Appends whole fragments until the size is reached, so the text overshoots by less than the
// longest fragment, and size 0 gives an empty text. Fragments with invalid bytes make most
// mixtures invalid UTF-8.
std::string ReportTextGenerator::mixture(std::size_t size) {
  std::string text;
  while (text.size() < size) text += kFragments[pick(countOf(kFragments))];
  return text;
}
