/*
 * Renders a TextDiff as an HTML summary paragraph followed by a four-column side-by-side table,
 * one table row per DiffRow. Each side is first made printable with jsonSafeText and then
 * HTML-escaped exactly once: either whole, or span by span through markedHtml for changed rows.
 */
#include "review/DiffTableHtml.h"

#include "review/HtmlText.h"
#include "review/JsonText.h"

namespace mxcli {
namespace {

std::string lineNumberCell(const std::optional<std::size_t>& line) {
  // The cell is left empty where the row has no line number on that side.
  return "<td class=\"num\">" + (line ? std::to_string(*line) : std::string()) + "</td>";
}

std::string rowHtml(const DiffRow& row, DiffUnit unit) {
  // A skipped stretch becomes one row spanning all four cells, giving its count and the name of
  // the unit.
  if (row.op == DiffRow::Op::Skipped) {
    return "<tr class=\"skipped\"><td colspan=\"4\">" + std::to_string(row.count) + " unchanged " +
           nameOf(unit) + "</td></tr>\n";
  }
  // Words are compared as they show, so that a byte shown as "\xNN" is marked whole.
  const std::string masterShown = jsonSafeText(row.master.value_or(std::string()));
  const std::string actualShown = jsonSafeText(row.actual.value_or(std::string()));
  std::string master = htmlEscape(masterShown);
  std::string actual = htmlEscape(actualShown);
  // For a changed row, the escaped texts are replaced, because markedHtml escapes each span
  // itself. Removed and added rows wrap their one side whole, and any other op keeps the plain
  // escaped text.
  if (row.op == DiffRow::Op::Changed) {
    const MarkedChange marked = markChangedWords(masterShown, actualShown);
    master = markedHtml(marked.master, "del");
    actual = markedHtml(marked.actual, "ins");
  } else if (row.op == DiffRow::Op::Removed) {
    master = "<del>" + master + "</del>";
  } else if (row.op == DiffRow::Op::Added) {
    actual = "<ins>" + actual + "</ins>";
  }
  // The op's name serves as the row's CSS class.
  return std::string("<tr class=\"") + nameOf(row.op) + "\">" + lineNumberCell(row.masterLine) + "<td>" +
         master + "</td>" + lineNumberCell(row.actualLine) + "<td>" + actual + "</td></tr>\n";
}

}  // namespace

std::string markedHtml(const std::vector<WordSpan>& spans, const char* tag) {
  std::string html;
  for (const WordSpan& span : spans) {
    if (span.changed) html += std::string("<") + tag + ">";
    html += htmlEscape(span.text);
    if (span.changed) html += std::string("</") + tag + ">";
  }
  return html;
}

std::string diffTableHtml(const TextDiff& diff, bool normalized) {
  // The singular is used only for exactly one: 1 gives "1 difference", while 0 or 2 give
  // "differences".
  std::string html = "<p class=\"differences\">" + std::to_string(diff.differences) +
                     (diff.differences == 1 ? " difference" : " differences") + " between the " +
                     (normalized ? "normalized texts" : "texts as stored") + ", by " + nameOf(diff.unit) +
                     ".";
  if (!diff.omittedWhy.empty()) html += " Left out: " + htmlEscape(diff.omittedWhy) + ".";
  html += "</p>\n<table class=\"diff\"><tr><th></th><th>master</th><th></th><th>actual</th></tr>\n";
  for (const DiffRow& row : diff.rows) html += rowHtml(row, diff.unit);
  return html + "</table>\n";
}

}  // namespace mxcli
