#include "review/DiffTableHtml.h"

#include "review/HtmlText.h"
#include "review/WordDiff.h"

namespace mxcli {
namespace {

std::string lineNumberCell(const std::optional<std::size_t>& line) {
  return "<td class=\"num\">" + (line ? std::to_string(*line) : std::string()) + "</td>";
}

std::string rowHtml(const DiffRow& row, const std::string& unit) {
  if (row.op == DiffRow::Op::Skipped) {
    return "<tr class=\"skipped\"><td colspan=\"4\">" + std::to_string(row.count) + " unchanged " +
           htmlEscape(unit) + "</td></tr>\n";
  }
  std::string master = htmlEscape(row.master.value_or(std::string()));
  std::string actual = htmlEscape(row.actual.value_or(std::string()));
  if (row.op == DiffRow::Op::Changed) {
    MarkedChange marked =
        markChangedWords(row.master.value_or(std::string()), row.actual.value_or(std::string()));
    master = std::move(marked.master);
    actual = std::move(marked.actual);
  } else if (row.op == DiffRow::Op::Removed) {
    master = "<del>" + master + "</del>";
  } else if (row.op == DiffRow::Op::Added) {
    actual = "<ins>" + actual + "</ins>";
  }
  return std::string("<tr class=\"") + nameOf(row.op) + "\">" + lineNumberCell(row.masterLine) + "<td>" +
         master + "</td>" + lineNumberCell(row.actualLine) + "<td>" + actual + "</td></tr>\n";
}

}  // namespace

std::string diffTableHtml(const TextDiff& diff, bool normalized) {
  std::string html = "<p class=\"differences\">" + std::to_string(diff.differences) +
                     (diff.differences == 1 ? " difference" : " differences") + " between the " +
                     (normalized ? "normalized texts" : "texts as stored") + ", by " + htmlEscape(diff.unit) +
                     ".";
  if (!diff.omittedWhy.empty()) html += " Left out: " + htmlEscape(diff.omittedWhy) + ".";
  html += "</p>\n<table class=\"diff\"><tr><th></th><th>master</th><th></th><th>actual</th></tr>\n";
  for (const DiffRow& row : diff.rows) html += rowHtml(row, diff.unit);
  return html + "</table>\n";
}

}  // namespace mxcli
