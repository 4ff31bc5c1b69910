#include "review/HtmlReport.h"

#include <filesystem>

#include "review/AtomicFile.h"
#include "review/FailureGroups.h"
#include "review/HtmlFailures.h"
#include "review/HtmlLists.h"
#include "review/HtmlPage.h"
#include "review/HtmlRunSummary.h"
#include "review/ReportPictures.h"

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

/// Past this many failures, each group of failures gets a page of its own,
/// so that the index opens at once whatever the size of the run.
constexpr std::size_t kFailuresOnOnePage = 200;

void addHead(HtmlPage& page, const char* title) {
  page.add("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n");
  page.add(
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src 'self' data:; "
      "style-src 'unsafe-inline'\">\n");
  page.add("<title>");
  page.add(title);
  page.add("</title><style>");
  page.add(kStyle);
  page.add("</style></head><body>\n");
}

bool fitsOnOnePage(const std::vector<FailureGroup>& groups) {
  std::size_t failures = 0;
  for (const FailureGroup& group : groups) failures += group.members.size();
  return failures <= kFailuresOnOnePage;
}

/// The page of `model`, its pictures given to `pictures` as the page names
/// them; with many failures, the index of the pages of their groups.
std::string indexOf(const ReviewModel& model, const std::vector<FailureGroup>& groups,
                    PictureWriter& pictures) {
  HtmlPage page;
  addHead(page, "mxdiff review");
  writeRunSummary(page, model, groups);
  if (fitsOnOnePage(groups)) {
    writeFailures(page, model, groups, pictures);
  } else {
    page.add("<h2>Failures</h2>\n<p>Each group of failures has a page of its own.</p>\n");
    writeFailureIndex(page, model, groups);
  }
  writeRunLists(page, model);
  page.add("</body></html>\n");
  return page.take();
}

/// Links to the index and to the pages of the groups before and after `number` (from 1) of `groups`.
std::string pageLinks(std::size_t number, std::size_t groups) {
  std::string links = "<p class=\"pages\"><a href=\"index.html\">the run</a>";
  if (number > 1) links += " | <a href=\"" + failurePageName(number - 1) + "\">previous failures</a>";
  if (number < groups) links += " | <a href=\"" + failurePageName(number + 1) + "\">next failures</a>";
  return links + "</p>\n";
}

/// The page of the failure group `number` (from 1) of `groups`.
std::string groupPageOf(const ReviewModel& model, const std::vector<FailureGroup>& groups, std::size_t number,
                        PictureWriter& pictures) {
  HtmlPage page;
  addHead(page, "mxdiff review: failures");
  const std::string links = pageLinks(number, groups.size());
  page.add(links);
  writeFailureGroup(page, model, groups[number - 1], number, pictures);
  page.add(links);
  page.add("</body></html>\n");
  return page.take();
}

}  // namespace

HtmlReport::HtmlReport(const ReviewModel& model) : m_model(model) {}

std::string HtmlReport::page() const {
  PictureWriter namesOnly(std::nullopt);
  return indexOf(m_model, groupFailures(m_model.tests), namesOnly);
}

void HtmlReport::write(const std::string& folder) const {
  makeFolder(folder);
  const std::vector<FailureGroup> groups = groupFailures(m_model.tests);
  // Pictures are written as the pages name them, so that none is held in memory for long.
  PictureWriter pictures{fs::path(folder)};
  if (!fitsOnOnePage(groups)) {
    for (std::size_t number = 1; number <= groups.size(); ++number) {
      writeFileAtomically((fs::path(folder) / failurePageName(number)).string(),
                          groupPageOf(m_model, groups, number, pictures));
    }
  }
  writeFileAtomically((fs::path(folder) / "index.html").string(), indexOf(m_model, groups, pictures));
}

}  // namespace mxcli
