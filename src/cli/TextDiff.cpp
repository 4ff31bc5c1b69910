#include "cli/TextDiff.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dtl/dtl.hpp>

#include "cli/JsonText.h"

namespace mxcli {
namespace {

// Unchanged units shown on each side of a change.
constexpr std::size_t kContext = 3;
// Lines longer than this make a text compared by tokens, and so does a
// text of one line: a page whose line breaks normalization removed.
constexpr std::size_t kLongLine = 400;
// Units of each text compared after their common beginning and end are set
// aside; dtl's cost grows with their product in the worst case.
constexpr std::size_t kMaxComparedUnits = 200000;
// Change blocks shown; the rest are counted.
constexpr std::size_t kMaxShownDifferences = 200;
// Bytes of one unit shown.
constexpr std::size_t kMaxUnitBytes = 2000;

using Units = std::vector<std::string_view>;

Units splitLines(std::string_view text) {
  Units lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

/// Whether a text is one line, or has a line longer than kLongLine: a diff
/// by lines would show it as one changed row.
bool readsByTokens(std::string_view text) {
  const std::size_t firstEnd = text.find('\n');
  if (firstEnd == std::string_view::npos || firstEnd + 1 == text.size()) return true;
  std::size_t start = 0;
  for (std::size_t end = firstEnd; end != std::string_view::npos; end = text.find('\n', start)) {
    if (end - start > kLongLine) return true;
    start = end + 1;
  }
  return text.size() - start > kLongLine;
}

/// Tokens cut before every "<" and after every ">", and between blanks and
/// other characters, so that markup, words and spaces each stand alone.
Units splitTokens(std::string_view text) {
  Units tokens;
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  std::size_t start = 0;
  for (std::size_t at = 1; at <= text.size(); ++at) {
    const bool cut = at == text.size() || text[at] == '<' || text[at - 1] == '>' ||
                     isBlank(text[at]) != isBlank(text[at - 1]);
    if (cut) {
      tokens.push_back(text.substr(start, at - start));
      start = at;
    }
  }
  return tokens;
}

/// A unit as a row shows it: at most kMaxUnitBytes of it, safe for JSON.
std::string shown(std::string_view unit) {
  if (unit.size() <= kMaxUnitBytes) return jsonSafeText(unit);
  std::size_t end = kMaxUnitBytes;
  while (end > 0 && (static_cast<unsigned char>(unit[end]) & 0xC0) == 0x80) --end;  // whole characters
  return jsonSafeText(unit.substr(0, end)) + "...";
}

/// FNV-1a, 64 bits: a stable digest of the removed and added texts.
class Digest {
 public:
  /// Adds `mark` and `bytes`, ended so that no two sequences of calls digest the same bytes.
  void add(std::string_view mark, std::string_view bytes) {
    addBytes(mark);
    addBytes(std::to_string(bytes.size()));
    addBytes(":");
    addBytes(bytes);
  }
  std::string hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_hash));
    return text;
  }

 private:
  void addBytes(std::string_view bytes) {
    for (const char c : bytes) m_hash = (m_hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  }

  std::uint64_t m_hash = 0xcbf29ce484222325ULL;
};

/// Builds the rows from dtl's edit script, one change block at a time. Lines
/// make a row each; tokens are joined, so that a row holds a stretch of
/// unchanged tokens or a whole change block.
class RowBuilder {
 public:
  RowBuilder(TextDiff& diff, bool byLines) : m_diff(diff), m_byLines(byLines) {}

  /// `count` unchanged units, the first at `masterIndex` / `actualIndex` (0-based).
  void same(const Units& master, std::size_t masterIndex, std::size_t actualIndex, std::size_t count,
            bool first, bool last) {
    const std::size_t before = first ? 0 : std::min(count, kContext);
    const std::size_t after = last ? 0 : std::min(count - before, kContext);
    sameRows(master, masterIndex, actualIndex, before);
    if (count > before + after) skip(count - before - after);
    const std::size_t tail = count - after;
    sameRows(master, masterIndex + tail, actualIndex + tail, after);
  }

  /// One change block: `removed` units of master from `masterIndex` replaced by `added` of actual.
  void change(std::size_t masterIndex, const Units& removed, std::size_t actualIndex, const Units& added) {
    ++m_diff.differences;
    for (std::string_view unit : removed) m_digest.add("-", unit);
    for (std::string_view unit : added) m_digest.add("+", unit);
    m_digest.add("\x1f", "");
    if (m_diff.differences > kMaxShownDifferences) {
      ++m_diff.omittedDifferences;
      return;
    }
    if (!m_byLines) {
      changeRow(removed.empty() ? std::nullopt : std::optional(joined(removed, 0, removed.size())),
                std::nullopt, added.empty() ? std::nullopt : std::optional(joined(added, 0, added.size())),
                std::nullopt);
      return;
    }
    for (std::size_t k = 0; k < std::max(removed.size(), added.size()); ++k) {
      const bool hasMaster = k < removed.size();
      const bool hasActual = k < added.size();
      changeRow(hasMaster ? std::optional(std::string(removed[k])) : std::nullopt,
                hasMaster ? std::optional(masterIndex + k + 1) : std::nullopt,
                hasActual ? std::optional(std::string(added[k])) : std::nullopt,
                hasActual ? std::optional(actualIndex + k + 1) : std::nullopt);
    }
  }

  void skip(std::size_t count) {
    if (count == 0) return;
    if (!m_diff.rows.empty() && m_diff.rows.back().op == DiffRow::Op::Skipped) {
      m_diff.rows.back().count += count;
      return;
    }
    DiffRow row;
    row.op = DiffRow::Op::Skipped;
    row.count = count;
    m_diff.rows.push_back(std::move(row));
  }

  std::string key() const { return m_digest.hex(); }

 private:
  static std::string joined(const Units& units, std::size_t from, std::size_t count) {
    std::string text;
    for (std::size_t k = from; k < from + count; ++k) text += units[k];
    return text;
  }

  void sameRows(const Units& master, std::size_t masterIndex, std::size_t actualIndex, std::size_t count) {
    if (count == 0 || m_diff.differences > kMaxShownDifferences) return;
    if (!m_byLines) {
      const std::string text = shown(joined(master, masterIndex, count));
      m_diff.rows.push_back({DiffRow::Op::Same, text, text, std::nullopt, std::nullopt, 0});
      return;
    }
    for (std::size_t k = 0; k < count; ++k) {
      const std::string text = shown(master[masterIndex + k]);
      m_diff.rows.push_back({DiffRow::Op::Same, text, text, masterIndex + k + 1, actualIndex + k + 1, 0});
    }
  }

  void changeRow(const std::optional<std::string>& master, std::optional<std::size_t> masterLine,
                 const std::optional<std::string>& actual, std::optional<std::size_t> actualLine) {
    DiffRow row;
    row.op = master && actual ? DiffRow::Op::Changed : master ? DiffRow::Op::Removed : DiffRow::Op::Added;
    if (master) row.master = shown(*master);
    if (actual) row.actual = shown(*actual);
    row.masterLine = masterLine;
    row.actualLine = actualLine;
    m_diff.rows.push_back(std::move(row));
  }

  TextDiff& m_diff;
  bool m_byLines;
  Digest m_digest;
};

}  // namespace

const char* nameOf(DiffRow::Op op) {
  switch (op) {
    case DiffRow::Op::Same:
      return "same";
    case DiffRow::Op::Removed:
      return "removed";
    case DiffRow::Op::Added:
      return "added";
    case DiffRow::Op::Changed:
      return "changed";
    case DiffRow::Op::Skipped:
      return "skipped";
  }
  return "same";
}

TextDiff TextDiff::between(std::string_view masterText, std::string_view actualText) {
  TextDiff diff;
  const bool byTokens = readsByTokens(masterText) || readsByTokens(actualText);
  diff.unit = byTokens ? "tokens" : "lines";
  const Units master = byTokens ? splitTokens(masterText) : splitLines(masterText);
  const Units actual = byTokens ? splitTokens(actualText) : splitLines(actualText);

  // The common beginning and end cost dtl nothing when set aside first.
  std::size_t head = 0;
  while (head < master.size() && head < actual.size() && master[head] == actual[head]) ++head;
  std::size_t tail = 0;
  while (tail < master.size() - head && tail < actual.size() - head &&
         master[master.size() - 1 - tail] == actual[actual.size() - 1 - tail])
    ++tail;
  std::size_t masterEnd = master.size() - tail;
  std::size_t actualEnd = actual.size() - tail;
  if (masterEnd - head > kMaxComparedUnits || actualEnd - head > kMaxComparedUnits) {
    masterEnd = std::min(masterEnd, head + kMaxComparedUnits);
    actualEnd = std::min(actualEnd, head + kMaxComparedUnits);
    diff.omittedWhy = "only the first " + std::to_string(kMaxComparedUnits) + " " + diff.unit +
                      " of the changed stretch were compared";
  }
  const Units masterMiddle(master.begin() + static_cast<std::ptrdiff_t>(head),
                           master.begin() + static_cast<std::ptrdiff_t>(masterEnd));
  const Units actualMiddle(actual.begin() + static_cast<std::ptrdiff_t>(head),
                           actual.begin() + static_cast<std::ptrdiff_t>(actualEnd));
  dtl::Diff<std::string_view, Units> script(masterMiddle, actualMiddle);
  // Past dtl's bound on the work it records, the rest of the stretch is
  // one change: a longer diff than the shortest, but never a stalled run.
  script.onHuge();
  script.onUnserious();
  script.compose();

  RowBuilder rows(diff, !byTokens);
  const auto& sequence = script.getSes().getSequence();
  rows.same(master, 0, 0, head, true, sequence.empty() && tail == 0);
  std::size_t masterIndex = head;
  std::size_t actualIndex = head;
  for (std::size_t at = 0; at < sequence.size();) {
    if (sequence[at].second.type == dtl::SES_COMMON) {
      std::size_t count = 0;
      while (at < sequence.size() && sequence[at].second.type == dtl::SES_COMMON) ++count, ++at;
      rows.same(master, masterIndex, actualIndex, count, false, at == sequence.size() && tail == 0);
      masterIndex += count;
      actualIndex += count;
      continue;
    }
    Units removed;
    Units added;
    for (; at < sequence.size() && sequence[at].second.type != dtl::SES_COMMON; ++at)
      (sequence[at].second.type == dtl::SES_DELETE ? removed : added).push_back(sequence[at].first);
    rows.change(masterIndex, removed, actualIndex, added);
    masterIndex += removed.size();
    actualIndex += added.size();
  }
  if (masterEnd < master.size() - tail || actualEnd < actual.size() - tail) {
    rows.skip(std::max(master.size() - tail - masterEnd, actual.size() - tail - actualEnd));
    masterIndex = master.size() - tail;
    actualIndex = actual.size() - tail;
  }
  rows.same(master, masterIndex, actualIndex, tail, false, true);
  if (diff.omittedDifferences > 0) {
    const std::string shownPart = "the first " + std::to_string(kMaxShownDifferences) + " of " +
                                  std::to_string(diff.differences) + " differences are shown";
    diff.omittedWhy = diff.omittedWhy.empty() ? shownPart : shownPart + "; " + diff.omittedWhy;
  }
  diff.key = rows.key();
  return diff;
}

}  // namespace mxcli
