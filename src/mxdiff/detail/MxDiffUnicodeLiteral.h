#pragma once

#include <cstddef>
#include <string>

/// A piece of UTF-16 text searched for in longer UTF-16 texts, fast: the
/// search looks first for one byte of its least common code unit with memchr,
/// then compares the whole literal there.
class MxDiffUnicodeLiteral {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  /// An empty literal, found nowhere.
  MxDiffUnicodeLiteral();
  explicit MxDiffUnicodeLiteral(std::u16string text);

  bool empty() const { return m_text.empty(); }
  std::size_t size() const { return m_text.size(); }
  const std::u16string& getText() const { return m_text; }

  /// Index of the first occurrence that starts at or after `from` in
  /// text[0, length), or npos.
  std::size_t findIn(const char16_t* text, std::size_t length, std::size_t from) const;
  /// Index of the last occurrence in text[0, length), or npos.
  std::size_t findLastIn(const char16_t* text, std::size_t length) const;
  /// True when the literal occurs at `at` in text[0, length).
  bool isAt(const char16_t* text, std::size_t length, std::size_t at) const;

 private:
  /// The byte of the probe unit that memchr looks for.
  unsigned char probeByte() const;

  std::u16string m_text;
  std::size_t m_probe;  ///< index of the unit looked for first
};
