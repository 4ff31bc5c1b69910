#include "cli/base/NearestName.h"

#include <algorithm>
#include <cctype>

namespace mxcli {
namespace {

/// Edits that turn `a` into `b`: insertions, deletions, changes, and swaps of
/// two neighbours, each counted once (the optimal string alignment distance).
std::size_t editDistance(const std::string& a, const std::string& b) {
  // Three rows of the table: before the last, the last, and the one being filled.
  std::vector<std::size_t> older(b.size() + 1);
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], older[j - 2] + 1);
    }
    older.swap(previous);
    previous.swap(current);
  }
  return previous[b.size()];
}

/// Edits to the characters of `pattern` other than "*" that make it match a
/// part of `name`, each "*" matching any run of bytes: what the pattern lacks
/// at either end costs nothing, as a pattern most often lacks a folder or a "*" there.
std::size_t editsToMatchPart(const std::string& pattern, const std::string& name) {
  // Row i: the edits that make the first i characters of the pattern match a part of the name ending at j.
  std::vector<std::size_t> previous(name.size() + 1, 0);
  std::vector<std::size_t> current(name.size() + 1);
  for (const char wanted : pattern) {
    current[0] = previous[0] + (wanted == '*' ? 0 : 1);
    for (std::size_t j = 1; j <= name.size(); ++j) {
      if (wanted == '*') {
        current[j] = std::min(previous[j], current[j - 1]);
      } else {
        const std::size_t change = wanted == name[j - 1] ? 0 : 1;
        current[j] = std::min({previous[j - 1] + change, previous[j] + 1, current[j - 1] + 1});
      }
    }
    previous.swap(current);
  }
  return *std::min_element(previous.begin(), previous.end());
}

}  // namespace

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::optional<std::string> nearestName(const std::string& typed, const std::vector<std::string>& names) {
  const std::string wanted = lowerCase(typed);
  const std::size_t allowed = wanted.size() >= 6 ? 2 : 1;
  std::optional<std::string> nearest;
  std::size_t nearestDistance = allowed + 1;
  for (const std::string& name : names) {
    const std::size_t distance = editDistance(wanted, lowerCase(name));
    if (distance < nearestDistance) {
      nearest = name;
      nearestDistance = distance;
    }
  }
  return nearest;
}

std::optional<std::string> nearestMatch(const std::string& pattern, const std::vector<std::string>& names) {
  std::optional<std::string> nearest;
  std::size_t nearestEdits = 0;
  for (const std::string& name : names) {
    const std::size_t edits = editsToMatchPart(pattern, name);
    if (!nearest || edits < nearestEdits) {
      nearest = name;
      nearestEdits = edits;
    }
  }
  return nearest;
}

}  // namespace mxcli
