#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/mxdiff_export.h"

/// A line and a column of a text, both counted from 1; columns count
/// characters, not bytes.
struct MXDIFF_API MxDiffTextPosition {
  std::size_t line = 1;
  std::size_t column = 1;

  /// The position of byte `offset` of the UTF-8 text `text` (its end when
  /// `offset` lies beyond). Bytes that are not UTF-8 count as a character each.
  static MxDiffTextPosition of(std::string_view text, std::size_t offset);
};

/// Cleanses one text as the text comparison does (carriage returns removed,
/// then every rule in order), slowly and step by step, to explain a failed
/// comparison: where each part of the cleansed text came from in the
/// original, and what each rule did. Each rule is searched for with ICU
/// alone, without the shortcuts of the comparison; a caller that has the
/// comparison's own cleansed text checks that both agree before trusting
/// the trace.
class MXDIFF_API MxDiffTracedNormalization {
 public:
  /// What one rule did to the text.
  struct RuleEffect {
    const MxDiffNormalizationPattern* rule = nullptr;
    std::size_t matches = 0;
    /// Bytes of UTF-8 the matches held less those their replacements hold;
    /// negative when the rule lengthened the text.
    std::int64_t bytesRemoved = 0;
  };

  /// Cleanses the UTF-8 `text` with `rules` (not null; they must outlive the
  /// call, not the object). Raises KELAssertError when ICU fails.
  MxDiffTracedNormalization(const MxDiffNormalizationPatternList& rules, std::string_view text);

  /// The cleansed text, UTF-8.
  const std::string& normalized() const { return m_normalized; }
  /// The byte of the original text from which the byte at `offset` of the
  /// cleansed text came: a copied byte maps to itself, one that a replacement
  /// wrote to the start of the match it replaced, the cleansed text's end to
  /// the original's end.
  std::size_t originalOffset(std::size_t offset) const;
  /// One entry per rule, in the order applied.
  const std::vector<RuleEffect>& effects() const { return m_effects; }
  /// Bytes of carriage returns removed before the rules ran.
  std::size_t carriageReturnsRemoved() const { return m_carriageReturns; }

  /// Where a stretch of the current text came from in the original: unit
  /// `start` + k from unit `origin` + k when copied, else every unit from `origin`.
  struct Piece {
    std::size_t start;
    std::size_t origin;
    bool copied;
  };

 private:
  std::u16string m_original;  ///< the original text, in UTF-16
  std::u16string m_current;   ///< the cleansed text, in UTF-16
  std::string m_normalized;
  std::vector<Piece> m_pieces;  ///< over m_current, by start
  std::vector<RuleEffect> m_effects;
  std::size_t m_carriageReturns = 0;
};
