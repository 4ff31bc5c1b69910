#pragma once

#include "mxdiff/mxdiff_export.h"

class MxDiffResult;
class MxDiffResultPass;
class MxDiffResultFail;
class MxDiffResultFailDiff;
class MxDiffResultFailDiffNormalized;
class MxDiffResultFailError;
class MxDiffResultFailFileMissing;

/// Receives comparison results. Each overload by default hands the result on
/// to the overload of the next more general result class, ending in the
/// MxDiffResult overload, which does nothing; a listener overrides only the
/// kinds it records. Results are valid only during the call.
class MXDIFF_API MxDiffListener {
 public:
  MxDiffListener();
  virtual ~MxDiffListener();

  virtual void comparisonNotification(const MxDiffResultFailFileMissing& result);
  virtual void comparisonNotification(const MxDiffResultFailDiffNormalized& result);
  virtual void comparisonNotification(const MxDiffResultFailDiff& result);
  virtual void comparisonNotification(const MxDiffResultFail& result);
  virtual void comparisonNotification(const MxDiffResultPass& result);
  virtual void comparisonNotification(const MxDiffResult& result);
  /// A comparison that could not run; by default handed on as a difference.
  virtual void comparisonNotification(const MxDiffResultFailError& result);
};
