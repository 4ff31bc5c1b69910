#pragma once

#include <string>

#include "mxdiff/engine/MxDiffResultFailDiff.h"

/// The comparison could not run: a script that could not start, crashed or ran
/// out of time, a master or output that exists but could not be read. Nothing
/// was compared, so nothing is known about the contents. Listeners that do not
/// override this kind receive it as a MxDiffResultFailDiff, as before this kind
/// existed.
class MXDIFF_API MxDiffResultFailError : public MxDiffResultFailDiff {
 public:
  /// `reason` says in one line why the comparison could not run.
  MxDiffResultFailError(const std::string& masterName, const std::string& actualName,
                        const std::string& reason);
  ~MxDiffResultFailError() override;

  void notifyListener(MxDiffListener& listener) const override;
};
