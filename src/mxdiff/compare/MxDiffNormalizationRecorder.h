#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/mxdiff_export.h"

/// Records what cleansing did in every text comparison that cleanses on the
/// thread that created it, for as long as it lives: which rules were applied,
/// the sizes of both texts before and after, and, when asked, how often each
/// rule matched. A recorder created while another one records on the same
/// thread takes over until it is destroyed. Comparisons that are not
/// recorded cost what they always did.
class MXDIFF_API MxDiffNormalizationRecorder {
 public:
  /// One text comparison that cleansed its texts.
  struct Comparison {
    std::string master;
    std::string actual;
    /// The rules applied, in order; valid as long as the engine that applied them.
    std::vector<const MxDiffNormalizationPattern*> rules;
    /// Matches of each rule in master and actual together; empty unless counted.
    std::vector<std::uint64_t> matches;
    std::size_t masterBytes = 0;            ///< master as read
    std::size_t masterNormalizedBytes = 0;  ///< master after cleansing
    std::size_t actualBytes = 0;            ///< actual output as read or given
    std::size_t actualNormalizedBytes = 0;  ///< actual output after cleansing
  };

  /// Starts recording on this thread; `countMatches` also counts each rule's
  /// matches, which costs a second search for rules whose replacement refers
  /// to capture groups.
  explicit MxDiffNormalizationRecorder(bool countMatches);
  /// Gives recording back to the recorder it took over from, if any.
  ~MxDiffNormalizationRecorder();
  MxDiffNormalizationRecorder(const MxDiffNormalizationRecorder&) = delete;
  MxDiffNormalizationRecorder& operator=(const MxDiffNormalizationRecorder&) = delete;

  /// Hands over the comparisons recorded since the last call, in order.
  std::vector<Comparison> take();

  /// The recorder recording on this thread, or null.
  static MxDiffNormalizationRecorder* active();
  bool countsMatches() const { return m_countMatches; }
  void record(Comparison comparison);

 private:
  bool m_countMatches;
  MxDiffNormalizationRecorder* m_previous;
  std::vector<Comparison> m_comparisons;
};
