/*
 * Writes the failures part of the HTML review. FailuresHtml wraps a page, the review model and a
 * picture writer, and each public function builds one for a single call. writeFailures emits an
 * index and every group on one page, linked by #failure-N anchors. writeFailureIndex and
 * writeFailureGroup split that into an index linking to failurePageName(N) and one group per page.
 * Markup goes to the page through add, while test names, paths, reasons and figures go through
 * bytes or text.
 */
#include "review/HtmlFailures.h"

#include <string>

#include "review/DiffTableHtml.h"
#include "review/FirstDifferenceText.h"
#include "review/HtmlPictures.h"
#include "review/HtmlText.h"
#include "review/RunVerdict.h"

namespace mxcli {
namespace {

bool isPng(const std::string& path) {
  // Only the all-lowercase and all-uppercase extensions count. The length check keeps compare
  // inside a name shorter than four characters.
  return path.size() >= 4 &&
         (path.compare(path.size() - 4, 4, ".png") == 0 || path.compare(path.size() - 4, 4, ".PNG") == 0);
}

/// Whether the kind says that both files were there and their contents differ.
bool contentsDiffer(ResultKind kind) {
  return kind == ResultKind::ContentsDiffer || kind == ResultKind::ContentsDifferNormalized ||
         kind == ResultKind::NotEquivalent;
}

class FailuresHtml {
 public:
  FailuresHtml(HtmlPage& page, const ReviewModel& model, PictureWriter& pictures)
      : m_page(page), m_model(model), m_files(model.folder), m_pictures(pictures) {}

  void failures(const std::vector<FailureGroup>& groups) {
    // No heading is written when nothing failed.
    if (groups.empty()) return;
    m_page.add("<h2>Failures</h2>\n");
    // With many failures, a list to go from one to the next.
    if (groups.size() > 1)
      indexList(groups, [](std::size_t number) { return "#failure-" + std::to_string(number); });
    // Groups are numbered from 1, matching the ids that failureGroup gives its sections.
    for (std::size_t index = 0; index < groups.size(); ++index) failureGroup(groups[index], index + 1);
  }

  /// The list of `groups`, each linked to `linkOf` its number (from 1).
  template <class LinkOf>
  void indexList(const std::vector<FailureGroup>& groups, const LinkOf& linkOf) {
    m_page.add("<ol class=\"index\">");
    for (std::size_t index = 0; index < groups.size(); ++index) {
      const FailureGroup& group = groups[index];
      m_page.add("<li><a href=\"" + linkOf(index + 1) + "\">");
      // Each entry is labelled by its first member; a group of 3 ends with "and 2 more".
      m_page.bytes(heading(group.members.front()) + ": " + group.members.front()->master);
      if (group.members.size() > 1) m_page.add(" and " + std::to_string(group.members.size() - 1) + " more");
      m_page.add("</a></li>");
    }
    m_page.add("</ol>\n");
  }

  void failureGroup(const FailureGroup& group, std::size_t number) {
    // Groups from groupFailures always hold at least one member, which front() relies on.
    const TestResult& firstMember = group.members.front();
    m_page.add("<section class=\"failure\" id=\"failure-" + std::to_string(number) + "\"><h3>");
    m_page.bytes(heading(firstMember));
    m_page.add("</h3>\n");
    if (group.members.size() > 1) {
      m_page.add("<p>" + std::to_string(group.members.size()) + " failures with the same change:</p>\n");
    }
    m_page.add(
        "<table class=\"masters\"><tr><th>test</th><th>master</th><th>actual</th>"
        "<th>first difference</th></tr>\n");
    for (const TestResult& member : group.members) masterRows(member);
    m_page.add("</table>\n");
    // Members share a diff, so each differs in contents and can be accepted.
    if (group.members.size() > 1) {
      m_page.add("<p>Accept the whole group:</p>");
      commandLine(acceptCommand(group.members));
    }
    explanation(group);
    m_page.add("</section>\n");
  }

 private:
  static std::string heading(const TestResult& result) {
    // Serves both the index entries and the section headings, so the two read the same.
    return std::string(describe(result->kind)) + ": " + result->format;
  }

  std::string acceptCommand(const std::vector<TestResult>& members) const {
    // Starts from the model's base command and adds --accept-only with the master for each member.
    // Two members with masters a and b give the base command, then --accept-only a --accept-only
    // b.
    std::vector<std::string> command = m_model.acceptCommand;
    for (const TestResult& member : members) {
      command.emplace_back("--accept-only");
      command.push_back(member->master);
    }
    return shellCommand(command);
  }

  void commandLine(const std::string& command) {
    m_page.add("<pre class=\"command\">");
    m_page.text(command);
    m_page.add("</pre>\n");
  }

  /// What explains the group: the reason, the diff, the figures, the pictures and what normalization did.
  void explanation(const FailureGroup& group) {
    // Members share one diff, so the first member's reason, detail, figures, diff and rules stand
    // for the whole group.
    const ResultRecord& first = *group.members.front().result;
    if (!first.why().empty()) {
      m_page.add("<p class=\"reason\">");
      m_page.bytes(first.why());
      m_page.add("</p>\n");
    }
    if (!first.errorDetail.empty()) {
      m_page.add("<pre class=\"detail\">");
      m_page.bytes(first.errorDetail);
      m_page.add("</pre>\n");
    }
    if (!first.review.figures.empty()) figureTable(first.review.figures);
    if (first.review.diff) m_page.add(diffTableHtml(*first.review.diff, first.review.diffOfNormalizedTexts));
    // Pictures are written for each member, but only for PNG masters whose kind says both files
    // exist and differ.
    for (const TestResult& member : group.members) {
      if (isPng(member->master) && contentsDiffer(member->kind))
        writePictures(m_page, *member.result, m_files, m_pictures);
    }
    if (!first.review.rules.empty()) {
      m_page.add("<h4>What normalization did</h4>\n");
      ruleTable(first.review.rules);
    }
  }

  /// The failure's files and first difference, and below them the command that accepts it.
  void masterRows(const TestResult& member) {
    const ResultRecord& result = *member.result;
    // Writes two table rows per member: first its test, its files and the first difference, then a
    // full-width row with its own accept command, or a note that it cannot be accepted.
    m_page.add("<tr><td>");
    m_page.bytes(member.test->test);
    m_page.add("</td><td><code>");
    m_page.bytes(result.master);
    m_page.add("</code></td><td><code>");
    m_page.bytes(result.actual);
    m_page.add("</code></td><td class=\"first-difference\">");
    // The cell stays empty when no first difference was recorded.
    if (result.review.firstDifference) m_page.add(describe(*result.review.firstDifference));
    m_page.add("</td></tr>\n");
    m_page.add("<tr><td colspan=\"4\">");
    if (canBeAccepted(result.kind)) {
      commandLine(acceptCommand({member}));
    } else {
      m_page.add(
          "<p class=\"not-acceptable\">--accept takes only a difference in contents or a new output.</p>");
    }
    m_page.add("</td></tr>\n");
  }

  /// The compared figures of a VMD failure, those beyond their tolerance marked.
  void figureTable(const std::vector<MxDiffVmdFigure>& figures) {
    m_page.add(
        "<table class=\"figures\"><tr><th>figure</th><th>master</th><th>actual</th><th>may differ by</th>"
        "</tr>\n");
    for (const MxDiffVmdFigure& figure : figures) {
      // Figures outside their tolerance get the beyond class.
      m_page.add(figure.within ? "<tr><td>" : "<tr class=\"beyond\"><td>");
      m_page.bytes(figure.name);
      m_page.add("</td><td>");
      m_page.bytes(figure.master);
      m_page.add("</td><td>");
      m_page.bytes(figure.actual);
      m_page.add("</td><td>" + std::to_string(figure.tolerance) + "</td></tr>\n");
    }
    m_page.add("</table>\n");
  }

  void ruleTable(const std::vector<RuleEffectRecord>& rules) {
    m_page.add(
        "<table class=\"rules\"><tr><th>rule</th><th>pattern</th><th>master matches</th>"
        "<th>master bytes removed</th><th>actual matches</th><th>actual bytes removed</th></tr>\n");
    for (const RuleEffectRecord& rule : rules) {
      const bool matched = rule.masterMatches > 0 || rule.actualMatches > 0;
      // A rule that matched neither side gets the zero class.
      m_page.add(matched ? "<tr><td>" : "<tr class=\"zero\"><td>");
      m_page.bytes(rule.rule);
      m_page.add("</td><td><code>");
      // Line breaks and tabs are spelled out, so the pattern stays on one line.
      m_page.text(withVisibleControls(rule.pattern));
      m_page.add("</code></td><td>" + std::to_string(rule.masterMatches) + "</td><td>" +
                 std::to_string(rule.masterBytesRemoved) + "</td><td>" + std::to_string(rule.actualMatches) +
                 "</td><td>" + std::to_string(rule.actualBytesRemoved) + "</td></tr>\n");
    }
    m_page.add("</table>\n");
  }

  HtmlPage& m_page;
  const ReviewModel& m_model;
  // Built from the model's folder and handed to writePictures for each PNG member.
  RunFiles m_files;
  PictureWriter& m_pictures;
};

}  // namespace

// Escapes only \n, \r and \t. Every other byte, other control bytes included, is copied as it is.
std::string withVisibleControls(const std::string& pattern) {
  std::string shown;
  for (const char character : pattern) {
    if (character == '\n') {
      shown += "\\n";
    } else if (character == '\r') {
      shown += "\\r";
    } else if (character == '\t') {
      shown += "\\t";
    } else {
      shown += character;
    }
  }
  return shown;
}

void writeFailures(HtmlPage& page, const ReviewModel& model, const std::vector<FailureGroup>& groups,
                   PictureWriter& pictures) {
  // The writer lives only for this call.
  FailuresHtml(page, model, pictures).failures(groups);
}

std::string failurePageName(std::size_t number) { return "failures-" + std::to_string(number) + ".html"; }

void writeFailureIndex(HtmlPage& page, const ReviewModel& model, const std::vector<FailureGroup>& groups) {
  // The index writes no pictures, so a writer built from std::nullopt is enough.
  PictureWriter none(std::nullopt);
  // Passing failurePageName as the link makes each entry point at its group's own page instead of
  // at an anchor.
  FailuresHtml(page, model, none).indexList(groups, failurePageName);
}

void writeFailureGroup(HtmlPage& page, const ReviewModel& model, const FailureGroup& group,
                       std::size_t number, PictureWriter& pictures) {
  FailuresHtml(page, model, pictures).failureGroup(group, number);
}

}  // namespace mxcli
