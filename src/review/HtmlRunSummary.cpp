/*
 * Renders the top of the review page. It writes a verdict line counting failures and groups, then
 * a table of when, how long and with what commands the run ran. Beside that goes a table of result
 * counts, with a column per kind, a row per format and an "all" row. writeRunSummary builds a
 * RunSummaryHtml and calls runAtAGlance, which calls counts() after closing the run table, so both
 * tables sit inside the same glance div.
 */
#include "review/HtmlRunSummary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "review/HtmlText.h"
#include "review/JsonText.h"

namespace mxcli {
namespace {

class RunSummaryHtml {
 public:
  RunSummaryHtml(HtmlPage& page, const ReviewModel& model) : m_page(page), m_model(model) {}

  void runAtAGlance(const std::vector<FailureGroup>& groups) {
    // The failure count is the sum of the group sizes, so it counts only the results that were put
    // in a group.
    std::size_t failed = 0;
    for (const FailureGroup& group : groups) failed += group.members.size();
    m_page.add("<h1>mxdiff review</h1>\n<p class=\"verdict\">");
    m_page.add(failed == 0 ? "Every master passed."
                           : std::to_string(failed) + (failed == 1 ? " failure" : " failures") + " in " +
                                 std::to_string(groups.size()) + (groups.size() == 1 ? " group" : " groups") +
                                 " to review.");
    // The note about unread masters is appended only when there is at least one.
    if (const std::size_t unread = m_model.unread.masters.size())
      m_page.add(" " + std::to_string(unread) + (unread == 1 ? " master" : " masters") + " not read.");
    m_page.add("</p>\n<div class=\"glance\"><table class=\"run\"><tr><th>started</th><td>");
    m_page.text(m_model.startTime);
    m_page.add("</td></tr><tr><th>duration</th><td>" + seconds(m_model.durationSeconds));
    if (!m_model.shards.empty()) {
      m_page.add(" (the longest of " + std::to_string(m_model.shards.size()) + " shards)");
    }
    m_page.add("</td></tr><tr><th>suite</th><td>");
    m_page.bytes(shellCommand(m_model.suiteRoots));
    m_page.add("</td></tr><tr><th>folder</th><td><code>");
    m_page.bytes(m_model.folder);
    m_page.add("</code></td></tr>");
    for (const std::vector<std::string>& commandLine : m_model.commandLines) {
      m_page.add("<tr><th>command</th><td><code>");
      m_page.bytes(shellCommand(commandLine));
      m_page.add("</code></td></tr>");
    }
    m_page.add("</table>\n");
    counts();
    m_page.add("</div>\n");
  }

 private:
  static std::string seconds(double value) {
    char shown[32];
    // Three decimals are shown, so 1.23456 seconds reads "1.235 s".
    std::snprintf(shown, sizeof shown, "%.3f s", value);
    return shown;
  }

  /// Counts by kind (columns, the kinds that occur in the order of their
  /// names, failures first, passes last) and format (rows, by name).
  void counts() {
    // Kinds with a zero count are dropped. Pass is held back here so that it can be appended last.
    std::vector<ResultKind> kinds;
    for (const auto& [kind, count] : m_model.countsByKind) {
      if (count > 0 && kind != ResultKind::Pass) kinds.push_back(kind);
    }
    std::sort(kinds.begin(), kinds.end(),
              [](ResultKind left, ResultKind right) { return std::strcmp(nameOf(left), nameOf(right)) < 0; });
    // stable_partition keeps the name order within each side, so the kinds that need review come
    // first and both sides stay alphabetical.
    std::stable_partition(kinds.begin(), kinds.end(), [](ResultKind kind) { return needsReview(kind); });
    // Pass gets a column whenever countsByKind has an entry for it, even one with a count of zero.
    if (m_model.countsByKind.count(ResultKind::Pass) > 0) kinds.push_back(ResultKind::Pass);
    m_page.add("<table class=\"counts\"><tr><th>format</th>");
    for (ResultKind kind : kinds) {
      m_page.add("<th>");
      m_page.text(describe(kind));
      m_page.add("</th>");
    }
    m_page.add("</tr>\n");
    // A kind that is missing from a format's counts shows as 0, so every row has a cell under each
    // column.
    const auto row = [&](const std::string& shownName, const KindCounts& counts) {
      m_page.add("<tr><th>" + htmlEscape(shownName) + "</th>");
      for (ResultKind kind : kinds) {
        const auto found = counts.find(kind);
        m_page.add("<td>" + std::to_string(found == counts.end() ? 0 : found->second) + "</td>");
      }
      m_page.add("</tr>\n");
    };
    // Keying by the shown name sorts the rows by name; if two formats show the same name, emplace
    // keeps only the first.
    std::map<std::string, const KindCounts*> formats;
    for (const FormatCounts& format : m_model.countsByFormat)
      formats.emplace(jsonSafeText(format.format), &format.counts);
    for (const auto& [shownName, counts] : formats) row(shownName, *counts);
    // The "all" row comes after every format and uses the run-wide counts.
    row("all", m_model.countsByKind);
    m_page.add("</table>\n");
  }

  HtmlPage& m_page;
  const ReviewModel& m_model;
};

}  // namespace

void writeRunSummary(HtmlPage& page, const ReviewModel& model, const std::vector<FailureGroup>& groups) {
  RunSummaryHtml(page, model).runAtAGlance(groups);
}

}  // namespace mxcli
