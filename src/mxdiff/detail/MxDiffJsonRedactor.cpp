/*
 * Replaces the values that wildcard pointers select by walking the document with an explicit stack
 * of values, each paired with the Positions still alive there. At each value, close first lets
 * every "**" also be skipped and reports whether some pointer has used up its steps. If one has,
 * the value is replaced and its children are skipped. Otherwise after advances the positions to
 * each child, and a child that has none left is not pushed.
 */
#include "mxdiff/detail/MxDiffJsonRedactor.h"

#include <algorithm>
#include <utility>

namespace {

const std::string kOneStep = "*";
const std::string kAnySteps = "**";

std::string unescaped(const std::string& step) {
  std::string plain;
  for (std::size_t at = 0; at < step.size(); ++at) {
    // Only "~0" and "~1" are decoded, so "a~1b" gives "a/b" while a lone "~" or "~2" is kept as
    // written.
    if (step[at] == '~' && at + 1 < step.size() && (step[at + 1] == '0' || step[at + 1] == '1')) {
      plain += step[at + 1] == '0' ? '~' : '/';
      ++at;
    } else {
      plain += step[at];
    }
  }
  return plain;
}

}  // namespace

MxDiffJsonRedactor::MxDiffJsonRedactor(std::vector<std::vector<std::string>> pointers)
    : m_pointers(std::move(pointers)) {}

std::vector<std::string> MxDiffJsonRedactor::stepsOf(const std::string& pointer) {
  std::vector<std::string> steps;
  if (pointer.empty()) return steps;
  // "**/timestamp" is read as "/**/timestamp".
  std::size_t start = pointer.front() == '/' ? 1 : 0;
  for (;;) {
    const std::size_t end = pointer.find('/', start);
    // Empty steps are kept: "/a//b" gives "a", "", "b", and "/" gives one empty step.
    steps.push_back(
        unescaped(pointer.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) return steps;
    start = end + 1;
  }
}

bool MxDiffJsonRedactor::close(Positions& positions) const {
  bool complete = false;
  for (std::size_t index = 0; index < positions.size(); ++index) {
    const Position position = positions[index];
    const std::vector<std::string>& steps = m_pointers[position.pointer];
    if (position.step == steps.size()) {
      complete = true;
    } else if (steps[position.step] == kAnySteps) {
      positions.push_back({position.pointer, position.step + 1});
    }
  }
  // Removing duplicates keeps the list from growing when several "**" routes reach the same
  // position.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return complete;
}

MxDiffJsonRedactor::Positions MxDiffJsonRedactor::after(const Positions& positions,
                                                        const std::string& key) const {
  Positions next;
  for (const Position& position : positions) {
    const std::vector<std::string>& steps = m_pointers[position.pointer];
    if (position.step == steps.size()) continue;
    const std::string& step = steps[position.step];
    if (step == kAnySteps) {
      // "**" stays in place and takes this step; skipping it was already added by close.
      next.push_back(position);
    } else if (step == kOneStep || step == key) {
      next.push_back({position.pointer, position.step + 1});
    }
  }
  return next;
}

void MxDiffJsonRedactor::redact(nlohmann::json& document, const nlohmann::json& replacement) const {
  if (m_pointers.empty()) return;
  Positions start;
  for (std::uint32_t pointer = 0; pointer < m_pointers.size(); ++pointer) start.push_back({pointer, 0});
  std::vector<std::pair<nlohmann::json*, Positions>> pending;
  pending.emplace_back(&document, std::move(start));
  while (!pending.empty()) {
    auto [value, positions] = std::move(pending.back());
    pending.pop_back();
    if (close(positions)) {
      *value = replacement;
      continue;
    }
    if (value->is_object()) {
      for (auto& [key, child] : value->items()) {
        Positions next = after(positions, key);
        if (!next.empty()) pending.emplace_back(&child, std::move(next));
      }
    } else if (value->is_array()) {
      for (std::size_t index = 0; index < value->size(); ++index) {
        // Array elements are matched by their decimal index as text, so step "2" selects the third
        // element and "*" any element.
        Positions next = after(positions, std::to_string(index));
        if (!next.empty()) pending.emplace_back(&(*value)[index], std::move(next));
      }
    }
  }
}
