/*
 * Compares two JSON values without recursion. Walk keeps a stack of Pending pairs; it pops one and
 * either pushes the paired children of two objects or two arrays, or compares two scalars and
 * records a difference. Each child gets a Step that holds its parent's index, so a path is a chain
 * through m_steps. pointerOf turns that chain into a JSON Pointer, and only for the first
 * difference. Children are pushed in reverse so they come off in document order.
 */
#include "mxdiff/detail/MxDiffJsonDifferences.h"

#include <algorithm>
#include <vector>

#include "mxdiff/compare/MxDiffFloatComparison.h"

namespace {

using nlohmann::json;

/// Longest value text shown in a difference; longer ones are cut short with "...".
constexpr std::size_t kMostShown = 80;

/// One step from the document's root: a key of an object or an index of an array.
struct Step {
  std::size_t parent;      ///< index of the step before, or kRoot
  const std::string* key;  ///< null for an index
  std::size_t index;
};
// Marks the parent of a top-level step; as the largest size_t it cannot be a real index into the
// step list.
constexpr std::size_t kRoot = static_cast<std::size_t>(-1);

/// A pair of values still to compare; either may be missing (null).
struct Pending {
  const json* master;
  const json* actual;
  std::size_t step;
};

// Escapes one key character by character, so "a/b~c" becomes "a~1b~0c" and no escape is escaped
// twice.
std::string escapedStep(const std::string& key) {
  std::string escaped;
  for (const char c : key) {
    if (c == '~') {
      escaped += "~0";
    } else if (c == '/') {
      escaped += "~1";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string pointerOf(const std::vector<Step>& steps, std::size_t step) {
  std::vector<std::string> parts;
  // Follows the parent links from the leaf up to the root, so the parts come out last first and
  // are joined in reverse below.
  for (; step != kRoot; step = steps[step].parent)
    parts.push_back(steps[step].key ? escapedStep(*steps[step].key) : std::to_string(steps[step].index));
  std::string pointer;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) pointer += "/" + *part;
  return pointer.empty() ? "(the whole document)" : pointer;
}

/// Cuts `text` to at most kMostShown bytes, at the start of a UTF-8 character.
std::string shortened(std::string text) {
  if (text.size() <= kMostShown) return text;
  std::size_t end = kMostShown;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "...";
}

std::string counted(std::size_t count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string shown(const json* value) {
  if (!value) return "(missing)";
  if (value->is_object()) return "an object of " + counted(value->size(), "key");
  if (value->is_array()) return "an array of " + counted(value->size(), "value");
  return shortened(value->dump(-1, ' ', false, json::error_handler_t::replace));
}

bool sameScalar(const json& master, const json& actual, const MxDiffFloatComparison& numbers) {
  if (master.is_number() && actual.is_number()) {
    // Two equal integers are settled exactly; any other pair, such as 3 against 3.0, goes to the
    // float comparison as doubles.
    if (master.is_number_integer() && actual.is_number_integer() && master == actual) return true;
    return numbers.valuesEqual(master.get<double>(), actual.get<double>());
  }
  return master.type() == actual.type() && master == actual;
}

/// Walks the values side by side, depth first in document order.
class Walk {
 public:
  explicit Walk(const MxDiffFloatComparison& numbers) : m_numbers(numbers) {}

  MxDiffJsonDifferences run(const json& master, const json& actual) {
    m_pending.push_back({&master, &actual, kRoot});
    while (!m_pending.empty()) {
      // Copied before pop_back, since visit pushes onto the same vector.
      const Pending pair = m_pending.back();
      m_pending.pop_back();
      visit(pair);
    }
    return m_found;
  }

 private:
  void visit(const Pending& pair) {
    const json* master = pair.master;
    const json* actual = pair.actual;
    if (master && actual && master->is_object() && actual->is_object()) {
      pushObject(*master, *actual, pair.step);
    } else if (master && actual && master->is_array() && actual->is_array()) {
      pushArray(*master, *actual, pair.step);
    } else if (!master || !actual || master->is_structured() || actual->is_structured() ||
               !sameScalar(*master, *actual, m_numbers)) {
      // A missing side, a container against a scalar, an object against an array, or unequal
      // scalars each count as one difference, and the containers' contents are not walked.
      differs(pair);
    }
  }

  void differs(const Pending& pair) {
    // Every difference is counted, but the message is built only for the first, which the pop
    // order makes the first in document order.
    if (m_found.count++ == 0)
      m_found.first = pointerOf(m_steps, pair.step) + ": " + shown(pair.master) + " vs " + shown(pair.actual);
  }

  std::size_t stepTo(std::size_t parent, const std::string* key, std::size_t index) {
    m_steps.push_back({parent, key, index});
    return m_steps.size() - 1;
  }

  /// Pushes the members of both objects, merged by key, so that the smallest key comes off first.
  void pushObject(const json& master, const json& actual, std::size_t step) {
    std::vector<Pending> members;
    auto m = master.begin();
    auto a = actual.begin();
    while (m != master.end() || a != actual.end()) {
      // Merges two key-sorted iterator sequences: a key only master has, e.g. "a" against "b", is
      // paired with a null actual, and equal keys are paired together.
      if (a == actual.end() || (m != master.end() && m.key() < a.key())) {
        members.push_back({&m.value(), nullptr, stepTo(step, &m.key(), 0)});
        ++m;
      } else if (m == master.end() || a.key() < m.key()) {
        members.push_back({nullptr, &a.value(), stepTo(step, &a.key(), 0)});
        ++a;
      } else {
        members.push_back({&m.value(), &a.value(), stepTo(step, &m.key(), 0)});
        ++m;
        ++a;
      }
    }
    // Reversed so the smallest key is on top of the stack and is visited, with all its
    // descendants, before the next key.
    m_pending.insert(m_pending.end(), members.rbegin(), members.rend());
  }

  void pushArray(const json& master, const json& actual, std::size_t step) {
    // Counts down from the longer size so index 0 ends on top; with sizes 3 and 5, indices 3 and 4
    // get a null master.
    for (std::size_t index = std::max(master.size(), actual.size()); index-- > 0;) {
      m_pending.push_back({index < master.size() ? &master[index] : nullptr,
                           index < actual.size() ? &actual[index] : nullptr, stepTo(step, nullptr, index)});
    }
  }

  const MxDiffFloatComparison& m_numbers;
  std::vector<Pending> m_pending;
  std::vector<Step> m_steps;
  MxDiffJsonDifferences m_found;
};

}  // namespace

MxDiffJsonDifferences MxDiffJsonDifferences::between(const json& master, const json& actual,
                                                     const MxDiffFloatComparison& numbers) {
  return Walk(numbers).run(master, actual);
}
