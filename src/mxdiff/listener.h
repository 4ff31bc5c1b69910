#pragma once

#include "mxdiff/engine/MxDiffListener.h"
#include "mxdiff/mxdiff_export.h"

namespace mxdiff {

/// A listener that records only some kinds of results overrides only their
/// hooks, whose names differ, so that the other kinds stay reachable and
/// -Woverloaded-virtual has nothing to say. Each hook by default hands the
/// result on to the hook of the next more general kind, as MxDiffListener's
/// overloads do, ending in onResult, which does nothing.
class MXDIFF_API ListenerBase : public MxDiffListener {
 public:
  ListenerBase();
  ~ListenerBase() override;

  virtual void onPass(const MxDiffResultPass& result);
  virtual void onMissing(const MxDiffResultFailFileMissing& result);
  virtual void onDiffersAfterNormalization(const MxDiffResultFailDiffNormalized& result);
  /// A comparison that could not run; by default handed on as a difference.
  virtual void onError(const MxDiffResultFailError& result);
  virtual void onDiffers(const MxDiffResultFailDiff& result);
  virtual void onFail(const MxDiffResultFail& result);
  virtual void onResult(const MxDiffResult& result);

  // Every overload of the base, each to its hook.
  void comparisonNotification(const MxDiffResultFailFileMissing& result) final;
  void comparisonNotification(const MxDiffResultFailDiffNormalized& result) final;
  void comparisonNotification(const MxDiffResultFailDiff& result) final;
  void comparisonNotification(const MxDiffResultFail& result) final;
  void comparisonNotification(const MxDiffResultPass& result) final;
  void comparisonNotification(const MxDiffResult& result) final;
  void comparisonNotification(const MxDiffResultFailError& result) final;
};

}  // namespace mxdiff
