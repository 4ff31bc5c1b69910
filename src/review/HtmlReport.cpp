#include "review/HtmlReport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "review/AtomicFile.h"
#include "review/DiffTableHtml.h"
#include "review/FirstDifferenceText.h"
#include "review/HtmlText.h"
#include "review/JsonText.h"
#include "review/PngDifference.h"
#include "review/ResultRecord.h"
#include "review/RunVerdict.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

constexpr const char* kStyle = R"(
body{font:14px/1.4 system-ui,sans-serif;margin:1.5em;color:#222}
h1{font-size:1.5em}h2{font-size:1.2em;margin-top:2em}
table{border-collapse:collapse;margin:.5em 0}
td,th{border:1px solid #ccc;padding:2px 6px;text-align:left;vertical-align:top}
code,pre,.diff td{font-family:ui-monospace,monospace;font-size:13px}
pre{white-space:pre-wrap;word-break:break-all;margin:0}
.failure{border:2px solid #c33;border-radius:4px;padding:.5em 1em;margin:1em 0}
.failure h3{margin:.2em 0}
.diff td{white-space:pre-wrap;word-break:break-all}
.diff .num{color:#888;text-align:right}
.diff .removed{background:#fdd}.diff .added{background:#dfd}.diff .changed{background:#ffe}
.diff .skipped td{background:#eee;color:#666;text-align:center;font-style:italic}
del{background:#f99;text-decoration:line-through}ins{background:#9e9;text-decoration:none}
tr.zero{color:#999}
tr.beyond td{background:#fdd}
.command{background:#f4f4f4;padding:4px}
.glance{display:flex;gap:2em;align-items:flex-start}.glance table.run{max-width:60%}
table.masters{width:100%;table-layout:fixed}td code{word-break:break-all}
.pictures{display:flex;flex-wrap:wrap;gap:1em}.pictures p{flex-basis:100%;margin:0}
.pictures figure{margin:0;width:30%}.pictures figcaption{color:#666}
.pictures img{width:100%;border:1px solid #ccc;image-rendering:pixelated}
)";

/// `pattern` with line breaks and tabs written as a pattern writes them (\n, \r, \t), so that they show.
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

bool isPng(const std::string& path) {
  return path.size() >= 4 &&
         (path.compare(path.size() - 4, 4, ".png") == 0 || path.compare(path.size() - 4, 4, ".PNG") == 0);
}

/// Whether the kind says that both files were there and their contents differ.
bool contentsDiffer(const std::string& kind) {
  return kind == nameOf(ResultKind::ContentsDiffer) || kind == nameOf(ResultKind::ContentsDifferNormalized) ||
         kind == nameOf(ResultKind::NotEquivalent);
}

/// Whether --accept takes a result of the kind named `kind`.
bool isAcceptable(const std::string& kind) {
  const std::optional<ResultKind> resultKind = resultKindNamed(kind);
  return resultKind && canBeAccepted(*resultKind);
}

/// The folder beside the page that holds the pictures of PNG failures.
constexpr const char* kPictureFolder = "pictures";

/// Makes `folder` and the folders above it when missing. Throws std::system_error naming it.
void makeFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw std::system_error(error, "cannot make the folder " + folder.string());
}

/// Failures that are reviewed together: one, or several with the same change.
struct FailureGroup {
  std::vector<const ReviewResult*> members;
};

std::vector<FailureGroup> groupFailures(const std::vector<ReviewResult>& results) {
  std::vector<FailureGroup> groups;
  std::map<std::string, std::size_t> groupOfKey;
  for (const ReviewResult& result : results) {
    if (!result.needsReview()) continue;
    const std::string key = result.review.diff ? result.review.diff->key : std::string();
    if (key.empty()) {
      groups.push_back({{&result}});
      continue;
    }
    const auto [found, isNew] = groupOfKey.try_emplace(key, groups.size());
    if (isNew) groups.emplace_back();
    groups[found->second].members.push_back(&result);
  }
  return groups;
}

/// Builds the page as one string, appending as it goes.
class PageWriter {
 public:
  /// Pictures are written into `folder` as the page names them; with none, only named.
  PageWriter(const ReviewModel& model, std::optional<fs::path> folder)
      : m_model(model), m_folder(std::move(folder)) {}

  std::string page() {
    const std::vector<FailureGroup> groups = groupFailures(m_model.results);
    m_html += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n";
    m_html +=
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src 'self' data:; "
        "style-src 'unsafe-inline'\">\n";
    m_html += "<title>mxdiff review</title><style>";
    m_html += kStyle;
    m_html += "</style></head><body>\n";
    runAtAGlance(groups);
    failures(groups);
    unreadMasters();
    normalizationWarnings();
    unmatchedRules();
    otherResults();
    m_html += "</body></html>\n";
    return std::move(m_html);
  }

 private:
  void text(const std::string& text) { m_html += htmlEscape(text); }

  void runAtAGlance(const std::vector<FailureGroup>& groups) {
    std::size_t failed = 0;
    for (const FailureGroup& group : groups) failed += group.members.size();
    m_html += "<h1>mxdiff review</h1>\n<p class=\"verdict\">";
    m_html += failed == 0 ? "Every master passed."
                          : std::to_string(failed) + (failed == 1 ? " failure" : " failures") + " in " +
                                std::to_string(groups.size()) + (groups.size() == 1 ? " group" : " groups") +
                                " to review.";
    if (const std::size_t unread = m_model.unread.masters.size())
      m_html += " " + std::to_string(unread) + (unread == 1 ? " master" : " masters") + " not read.";
    m_html += "</p>\n<div class=\"glance\"><table class=\"run\"><tr><th>started</th><td>";
    text(m_model.startTime);
    m_html += "</td></tr><tr><th>duration</th><td>" + seconds(m_model.durationSeconds);
    if (!m_model.shards.empty()) {
      m_html += " (the longest of " + std::to_string(m_model.shards.size()) + " shards)";
    }
    m_html += "</td></tr><tr><th>suite</th><td>";
    text(shellCommand(m_model.suiteRoots));
    m_html += "</td></tr><tr><th>folder</th><td><code>";
    text(m_model.folder);
    m_html += "</code></td></tr>";
    for (const std::vector<std::string>& commandLine : m_model.commandLines) {
      m_html += "<tr><th>command</th><td><code>";
      text(shellCommand(commandLine));
      m_html += "</code></td></tr>";
    }
    m_html += "</table>\n";
    counts();
    m_html += "</div>\n";
  }

  static std::string seconds(double value) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.3f s", value);
    return shown;
  }

  /// Counts by kind (columns, the kinds that occur, failures first) and format (rows).
  void counts() {
    std::vector<std::string> kinds;
    for (const auto& [kind, count] : m_model.countsByKind) {
      if (count > 0 && kind != nameOf(ResultKind::Pass)) kinds.push_back(kind);
    }
    std::stable_partition(kinds.begin(), kinds.end(),
                          [](const std::string& kind) { return needsReview(kind); });
    if (m_model.countsByKind.count(nameOf(ResultKind::Pass)) > 0)
      kinds.emplace_back(nameOf(ResultKind::Pass));
    m_html += "<table class=\"counts\"><tr><th>format</th>";
    for (const std::string& kind : kinds) {
      m_html += "<th>";
      text(describeKindNamed(kind));
      m_html += "</th>";
    }
    m_html += "</tr>\n";
    const auto row = [&](const std::string& name, const std::map<std::string, std::size_t>& counts) {
      m_html += "<tr><th>";
      text(name);
      m_html += "</th>";
      for (const std::string& kind : kinds) {
        const auto found = counts.find(kind);
        m_html += "<td>" + std::to_string(found == counts.end() ? 0 : found->second) + "</td>";
      }
      m_html += "</tr>\n";
    };
    for (const auto& [format, counts] : m_model.countsByFormat) row(format, counts);
    row("all", m_model.countsByKind);
    m_html += "</table>\n";
  }

  void failures(const std::vector<FailureGroup>& groups) {
    if (groups.empty()) return;
    m_html += "<h2>Failures</h2>\n";
    // With many failures, a list to go from one to the next.
    if (groups.size() > 1) {
      m_html += "<ol class=\"index\">";
      for (std::size_t index = 0; index < groups.size(); ++index) {
        const FailureGroup& group = groups[index];
        m_html += "<li><a href=\"#failure-" + std::to_string(index + 1) + "\">";
        text(heading(*group.members.front()) + ": " + group.members.front()->master);
        if (group.members.size() > 1) m_html += " and " + std::to_string(group.members.size() - 1) + " more";
        m_html += "</a></li>";
      }
      m_html += "</ol>\n";
    }
    for (std::size_t index = 0; index < groups.size(); ++index) failureGroup(groups[index], index + 1);
  }

  static std::string heading(const ReviewResult& result) {
    return describeKindNamed(result.kind) + ": " + result.format.value_or(std::string());
  }

  std::string acceptCommand(const std::vector<const ReviewResult*>& members) const {
    std::vector<std::string> command = m_model.acceptCommand;
    for (const ReviewResult* member : members) {
      command.emplace_back("--accept-only");
      command.push_back(bytesOfJsonSafeText(member->master));
    }
    return shellCommand(command);
  }

  void commandLine(const std::string& command) {
    m_html += "<pre class=\"command\">";
    text(command);
    m_html += "</pre>\n";
  }

  void failureGroup(const FailureGroup& group, std::size_t number) {
    const ReviewResult& first = *group.members.front();
    m_html += "<section class=\"failure\" id=\"failure-" + std::to_string(number) + "\"><h3>";
    text(heading(first));
    m_html += "</h3>\n";
    if (group.members.size() > 1) {
      m_html += "<p>" + std::to_string(group.members.size()) + " failures with the same change:</p>\n";
    }
    m_html +=
        "<table class=\"masters\"><tr><th>test</th><th>master</th><th>actual</th>"
        "<th>first difference</th></tr>\n";
    for (const ReviewResult* member : group.members) masterRows(*member);
    m_html += "</table>\n";
    // Members share a diff, so each differs in contents and can be accepted.
    if (group.members.size() > 1) {
      m_html += "<p>Accept the whole group:</p>";
      commandLine(acceptCommand(group.members));
    }
    if (!first.reason.empty()) {
      m_html += "<p class=\"reason\">";
      text(first.reason);
      m_html += "</p>\n";
    }
    if (!first.detail.empty()) {
      m_html += "<pre class=\"detail\">";
      text(first.detail);
      m_html += "</pre>\n";
    }
    if (!first.review.figures.empty()) figureTable(first.review.figures);
    if (first.review.diff) m_html += diffTableHtml(*first.review.diff, first.review.diffOfNormalizedTexts);
    for (const ReviewResult* member : group.members) {
      if (isPng(member->master) && contentsDiffer(member->kind)) pictures(*member);
    }
    if (!first.review.rules.empty()) {
      m_html += "<h4>What normalization did</h4>\n";
      ruleTable(first.review.rules);
    }
    m_html += "</section>\n";
  }

  /// The failure's files and first difference, and below them the command that accepts it.
  void masterRows(const ReviewResult& result) {
    m_html += "<tr><td>";
    text(result.test);
    m_html += "</td><td><code>";
    text(result.master);
    m_html += "</code></td><td><code>";
    text(result.actual);
    m_html += "</code></td><td class=\"first-difference\">";
    if (result.review.firstDifference) {
      const FirstDifference& place = *result.review.firstDifference;
      m_html += describe(place);
    }
    m_html += "</td></tr>\n";
    m_html += "<tr><td colspan=\"4\">";
    if (isAcceptable(result.kind)) {
      commandLine(acceptCommand({&result}));
    } else {
      m_html +=
          "<p class=\"not-acceptable\">--accept takes only a difference in contents or a new output.</p>";
    }
    m_html += "</td></tr>\n";
  }

  /// The compared figures of a VMD failure, those beyond their tolerance marked.
  void figureTable(const std::vector<MxDiffVmdFigure>& figures) {
    m_html +=
        "<table class=\"figures\"><tr><th>figure</th><th>master</th><th>actual</th><th>may differ by</th>"
        "</tr>\n";
    for (const MxDiffVmdFigure& figure : figures) {
      m_html += figure.within ? "<tr><td>" : "<tr class=\"beyond\"><td>";
      text(figure.name);
      m_html += "</td><td>";
      text(figure.master);
      m_html += "</td><td>";
      text(figure.actual);
      m_html += "</td><td>" + std::to_string(figure.tolerance) + "</td></tr>\n";
    }
    m_html += "</table>\n";
  }

  void ruleTable(const std::vector<RuleEffectRecord>& rules) {
    m_html +=
        "<table class=\"rules\"><tr><th>rule</th><th>pattern</th><th>master matches</th>"
        "<th>master bytes removed</th><th>actual matches</th><th>actual bytes removed</th></tr>\n";
    for (const RuleEffectRecord& rule : rules) {
      const bool matched = rule.masterMatches > 0 || rule.actualMatches > 0;
      m_html += matched ? "<tr><td>" : "<tr class=\"zero\"><td>";
      text(rule.rule);
      m_html += "</td><td><code>";
      text(withVisibleControls(bytesOfJsonSafeText(rule.pattern)));
      m_html += "</code></td><td>" + std::to_string(rule.masterMatches) + "</td><td>" +
                std::to_string(rule.masterBytesRemoved) + "</td><td>" + std::to_string(rule.actualMatches) +
                "</td><td>" + std::to_string(rule.actualBytesRemoved) + "</td></tr>\n";
    }
    m_html += "</table>\n";
  }

  /// Reads the file at `path` (relative to the run's folder), or says on the page why it could not.
  std::optional<std::string> readOrSay(const std::string& path) {
    const fs::path file = fs::path(m_model.folder) / bytesOfJsonSafeText(path);
    try {
      return readRegularFile(file.string());
    } catch (const std::exception& error) {
      m_html += "<p class=\"picture-error\">";
      text(error.what());
      m_html += "</p>\n";
      return std::nullopt;
    }
  }

  void pictures(const ReviewResult& result) {
    const std::optional<std::string> master = readOrSay(result.master);
    const std::optional<std::string> actual = master ? readOrSay(result.actual) : std::nullopt;
    if (!master || !actual) return;
    const PngDifference difference = PngDifference::between(*master, *actual);
    const std::string prefix = std::string(kPictureFolder) + "/" + std::to_string(m_pictureCount++) + "-";
    m_html += "<div class=\"pictures\"><p>";
    text(result.master);
    m_html += ": ";
    switch (difference.outcome) {
      case PngDifference::Outcome::Undecodable:
        text(difference.why);
        break;
      case PngDifference::Outcome::DifferentSizes:
        m_html += "the pictures differ in size: master " +
                  size(difference.masterWidth, difference.masterHeight) + ", actual " +
                  size(difference.actualWidth, difference.actualHeight);
        break;
      case PngDifference::Outcome::Compared:
        m_html += std::to_string(difference.differingPixels) + " of " +
                  std::to_string(std::size_t{difference.actualWidth} * difference.actualHeight) +
                  " pixels differ";
        if (difference.box) {
          m_html += ", within x " + std::to_string(difference.box->left) + "&ndash;" +
                    std::to_string(difference.box->right) + ", y " + std::to_string(difference.box->top) +
                    "&ndash;" + std::to_string(difference.box->bottom);
        }
        break;
    }
    m_html += "</p>\n";
    picture(prefix + "master.png", *master, "master");
    picture(prefix + "actual.png", *actual, "actual");
    if (!difference.picture.empty())
      picture(prefix + "difference.png", difference.picture, "pixels that differ");
    m_html += "</div>\n";
  }

  static std::string size(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + "&times;" + std::to_string(height);
  }

  void picture(const std::string& name, const std::string& bytes, const std::string& what) {
    m_html += "<figure><img src=\"" + htmlEscape(name) + "\" alt=\"" + what + "\"><figcaption>" + what +
              "</figcaption></figure>";
    if (!m_folder) return;
    if (!m_madePictureFolder) makeFolder(*m_folder / kPictureFolder);
    m_madePictureFolder = true;
    writeFileAtomically((*m_folder / name).string(), bytes);
  }

  void unreadMasters() {
    const UnreadMasters& unread = m_model.unread;
    if (unread.masters.empty() && unread.ofFormatsLeftOut == 0 && unread.otherFiles == 0) return;
    m_html += "<h2>Masters that no selected format reads</h2>\n";
    if (!unread.masters.empty()) {
      m_html +=
          "<p>The run verified other formats for their tests: these masters were not compared.</p>\n"
          "<table class=\"unread\"><tr><th>test</th><th>master</th><th>read by</th></tr>\n";
      for (const UnreadMaster& master : unread.masters) {
        m_html += "<tr><td>";
        text(master.test);
        m_html += "</td><td><code>";
        text(master.master);
        m_html += "</code></td><td>";
        std::string formats;
        for (const std::string& format : master.formats) formats += (formats.empty() ? "" : ", ") + format;
        text(formats);
        m_html += "</td></tr>\n";
      }
      m_html += "</table>\n";
    }
    if (unread.ofFormatsLeftOut > 0)
      m_html +=
          "<p>Masters of formats left out with -f, not verified: " + std::to_string(unread.ofFormatsLeftOut) +
          "</p>\n";
    if (unread.otherFiles > 0)
      m_html += "<p>Other files in the masters folders, which no format reads: " +
                std::to_string(unread.otherFiles) + "</p>\n";
  }

  void normalizationWarnings() {
    if (m_model.normalizationWarnings.empty()) return;
    m_html +=
        "<h2>Passes where normalization removed most of a text</h2>\n"
        "<p>A rule that removes most of a page can hide a regression.</p>\n"
        "<table class=\"warnings\"><tr><th>format</th><th>master</th><th>master bytes</th>"
        "<th>removed</th><th>actual bytes</th><th>removed</th></tr>\n";
    for (const NormalizationWarning& warning : m_model.normalizationWarnings) {
      m_html += "<tr><td>";
      text(warning.format);
      m_html += "</td><td><code>";
      text(warning.master);
      m_html += "</code></td><td>" + std::to_string(warning.sizes.masterBytes) + "</td><td>" +
                std::to_string(warning.sizes.masterRemoved) + "</td><td>" +
                std::to_string(warning.sizes.actualBytes) + "</td><td>" +
                std::to_string(warning.sizes.actualRemoved) + "</td></tr>\n";
    }
    m_html += "</table>\n";
  }

  void unmatchedRules() {
    std::string rows;
    for (const auto& [rule, matches] : m_model.ruleMatches) {
      if (matches > 0) continue;
      const auto& [format, name, pattern] = rule;
      rows += "<tr><td>" + htmlEscape(format) + "</td><td>" + htmlEscape(name) + "</td><td><code>" +
              htmlEscape(withVisibleControls(bytesOfJsonSafeText(pattern))) + "</code></td></tr>\n";
    }
    if (rows.empty()) return;
    m_html +=
        "<h2>Rules that never matched</h2>\n<table class=\"unmatched\"><tr><th>format</th><th>rule</th>"
        "<th>pattern</th></tr>\n" +
        rows + "</table>\n";
  }

  void otherResults() {
    if (std::all_of(m_model.results.begin(), m_model.results.end(),
                    [](const ReviewResult& result) { return result.needsReview(); }))
      return;
    m_html +=
        "<h2>Other results</h2>\n<table class=\"others\"><tr><th>result</th><th>format</th><th>test</th>"
        "<th>master</th><th>reason</th></tr>\n";
    for (const ReviewResult& result : m_model.results) {
      if (result.needsReview()) continue;
      m_html += "<tr><td>";
      text(describeKindNamed(result.kind));
      m_html += "</td><td>";
      text(result.format.value_or(std::string()));
      m_html += "</td><td>";
      text(result.test);
      m_html += "</td><td><code>";
      text(result.master);
      m_html += "</code></td><td>";
      text(result.reason);
      m_html += "</td></tr>\n";
    }
    m_html += "</table>\n";
  }

  const ReviewModel& m_model;
  std::optional<fs::path> m_folder;
  bool m_madePictureFolder = false;
  std::string m_html;
  std::size_t m_pictureCount = 0;
};

}  // namespace

HtmlReport::HtmlReport(const ReviewModel& model) : m_model(model) {}

std::string HtmlReport::page() const { return PageWriter(m_model, std::nullopt).page(); }

void HtmlReport::write(const std::string& folder) const {
  makeFolder(folder);
  // Pictures are written as the page names them, so that none is held in memory for long.
  const std::string html = PageWriter(m_model, fs::path(folder)).page();
  writeFileAtomically((fs::path(folder) / "index.html").string(), html);
}

}  // namespace mxcli
