#include "cli/NearestName.h"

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

}  // namespace mxcli
