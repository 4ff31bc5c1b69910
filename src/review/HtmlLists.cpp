/*
 * Writes the run-wide lists: masters that no selected format read, passes where normalization
 * removed most of a text, rules that never matched, and results that need no review. Each section
 * reads only the review model and is left out entirely when it has nothing to show. The sections
 * that sort work on copies or on pointers, because the model is const.
 */
#include "review/HtmlLists.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "review/HtmlFailures.h"
#include "review/HtmlText.h"

namespace mxcli {
namespace {

class RunListsHtml {
 public:
  RunListsHtml(HtmlPage& page, const ReviewModel& model) : m_page(page), m_model(model) {}

  void write() {
    // The order of these calls is the order of the sections on the page.
    unreadMasters();
    normalizationWarnings();
    unmatchedRules();
    otherResults();
  }

 private:
  void unreadMasters() {
    const UnreadMasters& unread = m_model.unread;
    // The section is skipped only when no master is listed and both counts are zero.
    if (unread.masters.empty() && unread.ofFormatsLeftOut == 0 && unread.otherFiles == 0) return;
    m_page.add("<h2>Masters that no selected format reads</h2>\n");
    if (!unread.masters.empty()) {
      m_page.add(
          "<p>The run verified other formats for their tests: these masters were not compared.</p>\n"
          "<table class=\"unread\"><tr><th>test</th><th>master</th><th>read by</th></tr>\n");
      for (const UnreadMaster& master : unread.masters) {
        m_page.add("<tr><td>");
        m_page.bytes(master.test);
        m_page.add("</td><td><code>");
        m_page.bytes(master.master);
        m_page.add("</code></td><td>");
        std::string formats;
        // Formats are joined with ", ", so two formats a and b show as "a, b".
        for (const std::string& format : master.formats) formats += (formats.empty() ? "" : ", ") + format;
        m_page.bytes(formats);
        m_page.add("</td></tr>\n");
      }
      m_page.add("</table>\n");
    }
    // Masters of formats left out, and stray files, are given as counts only.
    if (unread.ofFormatsLeftOut > 0)
      m_page.add("<p>Masters of formats left out with -f, not verified: " +
                 std::to_string(unread.ofFormatsLeftOut) + "</p>\n");
    if (unread.otherFiles > 0)
      m_page.add("<p>Other files in the masters folders, which no format reads: " +
                 std::to_string(unread.otherFiles) + "</p>\n");
  }

  void normalizationWarnings() {
    if (m_model.normalizationWarnings.empty()) return;
    m_page.add(
        "<h2>Passes where normalization removed most of a text</h2>\n"
        "<p>A rule that removes most of a page can hide a regression.</p>\n"
        "<table class=\"warnings\"><tr><th>format</th><th>master</th><th>master bytes</th>"
        "<th>removed</th><th>actual bytes</th><th>removed</th></tr>\n");
    // By test, format and master, so that the order does not depend on sharding.
    std::vector<const NormalizationWarning*> warnings;
    // Pointers are sorted, so the const model stays untouched and no warning is copied.
    for (const NormalizationWarning& warning : m_model.normalizationWarnings) warnings.push_back(&warning);
    std::sort(warnings.begin(), warnings.end(),
              [](const NormalizationWarning* left, const NormalizationWarning* right) {
                return std::tie(left->test, left->format, left->master) <
                       std::tie(right->test, right->format, right->master);
              });
    for (const NormalizationWarning* each : warnings) {
      const NormalizationWarning& warning = *each;
      m_page.add("<tr><td>");
      m_page.bytes(warning.format);
      m_page.add("</td><td><code>");
      m_page.bytes(warning.master);
      m_page.add("</code></td><td>" + std::to_string(warning.sizes.masterBytes) + "</td><td>" +
                 std::to_string(warning.sizes.masterRemoved) + "</td><td>" +
                 std::to_string(warning.sizes.actualBytes) + "</td><td>" +
                 std::to_string(warning.sizes.actualRemoved) + "</td></tr>\n");
    }
    m_page.add("</table>\n");
  }

  void unmatchedRules() {
    // A copy, because sorting in place would change the model.
    RuleMatchTotals sorted = m_model.ruleMatches;
    sorted.sort();
    std::string rows;
    for (const RuleMatchTotal& total : sorted.totals()) {
      // Only rules with zero matches are listed, and the heading is written only if at least one
      // such rule exists.
      if (total.matches > 0) continue;
      rows += "<tr><td>" + shownHtml(total.format) + "</td><td>" + shownHtml(total.rule) + "</td><td><code>" +
              htmlEscape(withVisibleControls(total.pattern)) + "</code></td></tr>\n";
    }
    if (rows.empty()) return;
    m_page.add(
        "<h2>Rules that never matched</h2>\n<table class=\"unmatched\"><tr><th>format</th><th>rule</th>"
        "<th>pattern</th></tr>\n" +
        rows + "</table>\n");
  }

  /// The first results that need no review, in suite order, and how many more there are.
  void otherResults() {
    std::string rows;
    std::size_t listed = 0;
    // Starts from the results the model did not keep, so the closing note counts those too.
    std::size_t more = m_model.otherResultsNotKept;
    const auto row = [&](const TestOutcome& test, const ResultRecord& result) {
      // Past the cap, a result is only counted. With otherResultsNotKept at 5 and two results
      // beyond kOtherResultsListed, the note says "7 more results".
      if (listed == kOtherResultsListed) {
        ++more;
        return;
      }
      rows += otherResultRow(test, result);
      ++listed;
    };
    for (const TestOutcome& test : m_model.tests) {
      // A test without masters is listed through a local record of kind NoMasters, ahead of the
      // test's own results.
      if (test.hasNoMasters()) {
        ResultRecord noMasters;
        noMasters.kind = ResultKind::NoMasters;
        row(test, noMasters);
      }
      for (const ResultRecord& result : test.results) {
        if (!result.needsReview()) row(test, result);
      }
    }
    if (rows.empty()) return;
    m_page.add(
        "<h2>Other results</h2>\n<table class=\"others\"><tr><th>result</th><th>format</th><th>test</th>"
        "<th>master</th><th>reason</th></tr>\n" +
        rows + "</table>\n");
    // The singular is used only when exactly one result is left over.
    if (more > 0)
      m_page.add("<p class=\"more\">" + std::to_string(more) +
                 (more == 1 ? " more result" : " more results") +
                 " that need no review, not listed here; the counts above hold them all.</p>\n");
  }

  static std::string otherResultRow(const TestOutcome& test, const ResultRecord& result) {
    // The kind's description is only escaped, while format, test, master and reason go through
    // shownHtml.
    return "<tr><td>" + htmlEscape(describe(result.kind)) + "</td><td>" + shownHtml(result.format) +
           "</td><td>" + shownHtml(test.test) + "</td><td><code>" + shownHtml(result.master) +
           "</code></td><td>" + shownHtml(result.why()) + "</td></tr>\n";
  }

  HtmlPage& m_page;
  const ReviewModel& m_model;
};

}  // namespace

void writeRunLists(HtmlPage& page, const ReviewModel& model) { RunListsHtml(page, model).write(); }

}  // namespace mxcli
