#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

/// Replaces the values that JSON Pointers with wildcards select: a step "*"
/// stands for any one key or index, a step "**" for any number of steps, none
/// included. The pointers are read by MxDiffJsonComparison.
class MxDiffJsonRedactor {
 public:
  /// Each pointer as its unescaped steps ("~1" read as "/", "~0" as "~").
  explicit MxDiffJsonRedactor(std::vector<std::vector<std::string>> pointers);

  /// The steps of `pointer`, which MxDiffJsonComparison::checkRedaction accepts.
  static std::vector<std::string> stepsOf(const std::string& pointer);

  /// Replaces every selected value of `document` with `replacement`; the
  /// values below a replaced one are not looked at. Walks the document without
  /// recursion, so any depth is safe.
  void redact(nlohmann::json& document, const nlohmann::json& replacement) const;

 private:
  /// A pointer and how many of its steps the path so far has matched.
  struct Position {
    std::uint32_t pointer;
    std::uint32_t step;
    bool operator<(const Position& other) const {
      return pointer != other.pointer ? pointer < other.pointer : step < other.step;
    }
    bool operator==(const Position& other) const { return pointer == other.pointer && step == other.step; }
  };
  using Positions = std::vector<Position>;

  /// `positions` with every "**" also skipped; whether one of them is complete.
  bool close(Positions& positions) const;
  /// The positions after a step to the child called `key`.
  Positions after(const Positions& positions, const std::string& key) const;

  std::vector<std::vector<std::string>> m_pointers;
};
