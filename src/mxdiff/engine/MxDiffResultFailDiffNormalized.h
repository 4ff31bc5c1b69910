#pragma once

#include <memory>

#include "mxdiff/engine/MxDiffResultFailDiff.h"

/// The contents differ after both texts were normalized; carries the two
/// normalized texts as compared and the byte index of the first difference.
class MXDIFF_API MxDiffResultFailDiffNormalized : public MxDiffResultFailDiff {
 public:
  /// Takes over both NUL-terminated texts; either may be null.
  MxDiffResultFailDiffNormalized(const std::string& masterName, const std::string& actualName,
                                 std::unique_ptr<char[]> normalizedMaster,
                                 std::unique_ptr<char[]> normalizedActual, unsigned int diffPosition);
  ~MxDiffResultFailDiffNormalized() override;

  void notifyListener(MxDiffListener& listener) const override;

  /// May be null; valid while the result lives.
  const char* getNormalizedMaster() const { return m_normalizedMaster.get(); }
  /// May be null; valid while the result lives.
  const char* getNormalizedActual() const { return m_normalizedActual.get(); }
  unsigned int getDiffPosition() const { return m_diffPosition; }

 private:
  std::unique_ptr<char[]> m_normalizedMaster;
  std::unique_ptr<char[]> m_normalizedActual;
  unsigned int m_diffPosition;
};
