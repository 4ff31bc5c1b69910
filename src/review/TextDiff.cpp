#include "review/TextDiff.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dtl/dtl.hpp>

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

/// Cuts texts into units: lines (without their line end), or tokens cut
/// before every "<" and after every ">", and between blanks and other
/// characters, so that markup, words and spaces each stand alone. Whether a
/// unit starts at a byte depends on that byte and the one before it only,
/// so a text can be cut in parts at any unit start.
class UnitCutter {
 public:
  explicit UnitCutter(bool byTokens) : m_byTokens(byTokens) {}

  bool byTokens() const { return m_byTokens; }

  /// Whether a unit starts at byte `at`, for 0 < at < text.size().
  bool startsAt(std::string_view text, std::size_t at) const {
    if (!m_byTokens) return text[at - 1] == '\n';
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    return text[at] == '<' || text[at - 1] == '>' || isBlank(text[at]) != isBlank(text[at - 1]);
  }

  /// The first `limit` units of `text`, which starts and ends at unit starts.
  Units split(std::string_view text, std::size_t limit) const {
    Units units;
    std::size_t start = 0;
    for (std::size_t at = 1; at <= text.size() && units.size() < limit; ++at) {
      if (at == text.size() || startsAt(text, at)) {
        units.push_back(unit(text.substr(start, at - start)));
        start = at;
      }
    }
    return units;
  }

  /// How many units `text` holds.
  std::size_t count(std::string_view text) const {
    std::size_t units = text.empty() ? 0 : 1;
    for (std::size_t at = 1; at < text.size(); ++at) units += startsAt(text, at) ? 1 : 0;
    return units;
  }

  /// Where the last `wanted` units of text[0, end) start; 0 when it holds no more.
  std::size_t startOfLast(std::string_view text, std::size_t end, std::size_t wanted) const {
    for (std::size_t at = end; at-- > 1;) {
      if (startsAt(text, at) && --wanted == 0) return at;
    }
    return 0;
  }

 private:
  /// A line without its line end; a token as it stands.
  std::string_view unit(std::string_view piece) const {
    if (!m_byTokens && !piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
    return piece;
  }

  bool m_byTokens;
};

/// A unit as a row shows it: at most kMaxUnitBytes of it.
std::string shown(std::string_view unit) {
  if (unit.size() <= kMaxUnitBytes) return std::string(unit);
  std::size_t end = kMaxUnitBytes;
  while (end > 0 && (static_cast<unsigned char>(unit[end]) & 0xC0) == 0x80) --end;  // whole characters
  return std::string(unit.substr(0, end)) + "...";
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

  /// `count` unchanged units, the first at `masterIndex` / `actualIndex`
  /// (0-based). `shown` holds those of them that may be shown as context:
  /// all of them, or the first few of a run that ends the texts, or the last
  /// few of one that begins them.
  void same(const Units& shown, std::size_t masterIndex, std::size_t actualIndex, std::size_t count,
            bool first, bool last) {
    const std::size_t before = first ? 0 : std::min(count, kContext);
    const std::size_t after = last ? 0 : std::min(count - before, kContext);
    sameRows(shown, 0, masterIndex, actualIndex, before);
    if (count > before + after) skip(count - before - after);
    const std::size_t tail = count - after;
    sameRows(shown, shown.size() - after, masterIndex + tail, actualIndex + tail, after);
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

  void sameRows(const Units& units, std::size_t from, std::size_t masterIndex, std::size_t actualIndex,
                std::size_t count) {
    if (count == 0 || m_diff.differences > kMaxShownDifferences) return;
    if (!m_byLines) {
      const std::string text = shown(joined(units, from, count));
      // Tokens cut only at ASCII characters, so shown texts join as their tokens would.
      if (!m_diff.rows.empty() && m_diff.rows.back().op == DiffRow::Op::Same) {
        *m_diff.rows.back().master += text;
        *m_diff.rows.back().actual += text;
        return;
      }
      m_diff.rows.push_back({DiffRow::Op::Same, text, text, std::nullopt, std::nullopt, 0});
      return;
    }
    for (std::size_t k = 0; k < count; ++k) {
      const std::string text = shown(units[from + k]);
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

/// A pair of texts cut in three: the common beginning, the changed stretch
/// and the common end, cut back to where units start in both texts.
struct PairSplit {
  std::string_view master;
  std::string_view actual;
  std::size_t headEnd = 0;     ///< where the changed stretch starts in both
  std::size_t masterTail = 0;  ///< where the common end starts in master
  std::size_t actualTail = 0;  ///< and in actual

  std::string_view masterMiddle() const { return master.substr(headEnd, masterTail - headEnd); }
  std::string_view actualMiddle() const { return actual.substr(headEnd, actualTail - headEnd); }
};

/// Sets the common beginning and end aside as bytes, so that only the
/// changed stretch is held as units: a huge pair with a small change costs little.
PairSplit splitPair(std::string_view master, std::string_view actual, const UnitCutter& cutter) {
  PairSplit split{master, actual};
  const std::size_t shorter = std::min(master.size(), actual.size());
  std::size_t common = 0;
  while (common < shorter && master[common] == actual[common]) ++common;
  split.headEnd = common;
  if (master.size() != actual.size() || common < shorter) {
    // A unit starting at `common` might not start there in the other text.
    split.headEnd = 0;
    for (std::size_t at = common - (cutter.byTokens() && common > 0 ? 1 : 0); at > 0; --at) {
      if (cutter.startsAt(master, at)) {
        split.headEnd = at;
        break;
      }
    }
  }
  std::size_t commonEnd = 0;
  while (commonEnd < shorter - split.headEnd &&
         master[master.size() - 1 - commonEnd] == actual[actual.size() - 1 - commonEnd])
    ++commonEnd;
  split.masterTail = master.size();
  for (std::size_t at = master.size() - commonEnd + 1; at < master.size(); ++at) {
    if (cutter.startsAt(master, at)) {
      split.masterTail = at;
      break;
    }
  }
  split.actualTail = actual.size() - (master.size() - split.masterTail);
  return split;
}

/// The first `count` of `units`.
Units firstOf(const Units& units, std::size_t count) {
  return Units(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(std::min(units.size(), count)));
}

/// The changed stretch of a pair, its first kMaxComparedUnits units of
/// each text compared by dtl, and the rows that show it with the common
/// beginning and end around it.
class ChangedStretch {
 public:
  ChangedStretch(const PairSplit& split, const UnitCutter& cutter) : m_split(split), m_cutter(cutter) {
    const Units masterUnits = cutter.split(split.masterMiddle(), kMaxComparedUnits + 1);
    const Units actualUnits = cutter.split(split.actualMiddle(), kMaxComparedUnits + 1);
    m_cutShort = masterUnits.size() > kMaxComparedUnits || actualUnits.size() > kMaxComparedUnits;
    m_master = firstOf(masterUnits, kMaxComparedUnits);
    m_actual = firstOf(actualUnits, kMaxComparedUnits);
    dtl::Diff<std::string_view, Units> script(m_master, m_actual);
    // Past dtl's bound on the work it records, the rest of the stretch is
    // one change: a longer diff than the shortest, but never a stalled run.
    script.onHuge();
    script.onUnserious();
    script.compose();
    m_sequence = script.getSes().getSequence();
  }

  /// Whether the stretch was longer than what was compared.
  bool cutShort() const { return m_cutShort; }

  void addRows(RowBuilder& rows) const {
    const std::string_view master = m_split.master;
    const std::size_t headUnits = m_cutter.count(master.substr(0, m_split.headEnd));
    const std::size_t tailUnits = m_cutter.count(master.substr(m_split.masterTail));
    const bool nothingAfterHead = m_sequence.empty() && !m_cutShort && tailUnits == 0;
    const std::size_t headShownFrom = m_cutter.startOfLast(master, m_split.headEnd, kContext);
    rows.same(m_cutter.split(master.substr(headShownFrom, m_split.headEnd - headShownFrom), kContext), 0, 0,
              headUnits, true, nothingAfterHead);
    std::size_t masterIndex = headUnits;
    std::size_t actualIndex = headUnits;
    addComparedRows(rows, headUnits, tailUnits == 0, masterIndex, actualIndex);
    if (m_cutShort) {
      const std::size_t masterLeft = m_cutter.count(m_split.masterMiddle()) - m_master.size();
      const std::size_t actualLeft = m_cutter.count(m_split.actualMiddle()) - m_actual.size();
      rows.skip(std::max(masterLeft, actualLeft));
      masterIndex += masterLeft;
      actualIndex += actualLeft;
    }
    rows.same(m_cutter.split(master.substr(m_split.masterTail), kContext), masterIndex, actualIndex,
              tailUnits, false, true);
  }

 private:
  using Sequence = std::vector<std::pair<std::string_view, dtl::elemInfo>>;

  /// The rows of dtl's edit script; `masterIndex` and `actualIndex` count the units passed.
  void addComparedRows(RowBuilder& rows, std::size_t headUnits, bool noTail, std::size_t& masterIndex,
                       std::size_t& actualIndex) const {
    for (std::size_t at = 0; at < m_sequence.size();) {
      if (m_sequence[at].second.type == dtl::SES_COMMON) {
        const std::size_t from = at;
        while (at < m_sequence.size() && m_sequence[at].second.type == dtl::SES_COMMON) ++at;
        const std::size_t count = at - from;
        const std::size_t inMiddle = masterIndex - headUnits;
        const Units run(m_master.begin() + static_cast<std::ptrdiff_t>(inMiddle),
                        m_master.begin() + static_cast<std::ptrdiff_t>(inMiddle + count));
        rows.same(run, masterIndex, actualIndex, count, false,
                  at == m_sequence.size() && !m_cutShort && noTail);
        masterIndex += count;
        actualIndex += count;
        continue;
      }
      Units removed;
      Units added;
      for (; at < m_sequence.size() && m_sequence[at].second.type != dtl::SES_COMMON; ++at)
        (m_sequence[at].second.type == dtl::SES_DELETE ? removed : added).push_back(m_sequence[at].first);
      rows.change(masterIndex, removed, actualIndex, added);
      masterIndex += removed.size();
      actualIndex += added.size();
    }
  }

  const PairSplit& m_split;
  const UnitCutter& m_cutter;
  bool m_cutShort = false;
  Units m_master;
  Units m_actual;
  Sequence m_sequence;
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

const char* nameOf(DiffUnit unit) { return unit == DiffUnit::Tokens ? "tokens" : "lines"; }

TextDiff TextDiff::between(std::string_view master, std::string_view actual) {
  TextDiff diff;
  const bool byTokens = readsByTokens(master) || readsByTokens(actual);
  diff.unit = byTokens ? DiffUnit::Tokens : DiffUnit::Lines;
  const UnitCutter cutter(byTokens);
  const PairSplit split = splitPair(master, actual, cutter);
  const ChangedStretch stretch(split, cutter);
  if (stretch.cutShort()) {
    diff.omittedWhy = "only the first " + std::to_string(kMaxComparedUnits) + " " + nameOf(diff.unit) +
                      " of the changed stretch were compared";
  }
  RowBuilder rows(diff, !byTokens);
  stretch.addRows(rows);
  if (diff.omittedDifferences > 0) {
    const std::string shownPart = "the first " + std::to_string(kMaxShownDifferences) + " of " +
                                  std::to_string(diff.differences) + " differences are shown";
    diff.omittedWhy = diff.omittedWhy.empty() ? shownPart : shownPart + "; " + diff.omittedWhy;
  }
  diff.key = rows.key();
  return diff;
}

}  // namespace mxcli
