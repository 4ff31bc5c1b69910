#pragma once

#include <string>
#include <vector>

#include "mxdiff/engine/MxDiffListener.h"

/// Records which overload each result reached, as "Class::overload" entries
/// ("MxDiffResultPass", "MxDiffResultFail", ...), with the result's actual name.
class RecordingListener : public MxDiffListener {
 public:
  explicit RecordingListener(std::vector<std::string>* sharedLog = nullptr);

  // Every overload records its own class name and does not forward.
  void comparisonNotification(const MxDiffResultFailError& result) override;
  void comparisonNotification(const MxDiffResultFailFileMissing& result) override;
  void comparisonNotification(const MxDiffResultFailDiffNormalized& result) override;
  void comparisonNotification(const MxDiffResultFailDiff& result) override;
  void comparisonNotification(const MxDiffResultFail& result) override;
  void comparisonNotification(const MxDiffResultPass& result) override;
  void comparisonNotification(const MxDiffResult& result) override;

  /// Entries "Overload:actualName", in delivery order.
  std::vector<std::string> calls;

 private:
  void record(const char* overload, const MxDiffResult& result);
  std::vector<std::string>* m_sharedLog;
};
