#pragma once

#include <cstddef>
#include <string>

#include "mxdiff/detail/MxDiffKnownOccurrences.h"

/// A UTF-16 text that rules rewrite where it stands. The text is the end of
/// a string, from an offset on, so that a rewrite whose changes lie near the
/// beginning may move the beginning rather than everything after it.
///
/// The text also keeps where some literals occur in it, for the rules that
/// look for them: whoever changes the text keeps that knowledge true or
/// forgets it.
class MxDiffUnicodeText {
 public:
  const char16_t* data() const { return m_storage.data() + m_start; }
  char16_t* data() { return m_storage.data() + m_start; }
  std::size_t size() const { return m_storage.size() - m_start; }
  bool empty() const { return size() == 0; }

  /// The whole string, for filling it anew; the text then starts at its beginning.
  std::u16string& refill() {
    m_start = 0;
    forgetOccurrences();
    return m_storage;
  }
  /// Keeps the first `size` code units.
  void truncate(std::size_t size) { m_storage.resize(m_start + size); }
  /// Drops the first `count` code units, by moving the text's start.
  void dropFront(std::size_t count) { m_start += count; }
  /// Takes the contents of `other` as the text and leaves `other` this
  /// text's string as working room.
  void takeFrom(std::u16string& other) {
    m_storage.swap(other);
    m_start = 0;
  }
  MxDiffKnownOccurrences& occurrences() { return m_occurrences; }
  const MxDiffKnownOccurrences& occurrences() const { return m_occurrences; }
  void forgetOccurrences() { m_occurrences.forget(); }

  /// Gives the text to `other`, leaving this one empty.
  void moveTo(std::u16string& other) {
    forgetOccurrences();
    m_storage.erase(0, m_start);
    m_start = 0;
    other.swap(m_storage);
    m_storage.clear();
  }

 private:
  std::u16string m_storage;
  std::size_t m_start = 0;
  MxDiffKnownOccurrences m_occurrences;
};
