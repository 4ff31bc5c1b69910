#pragma once

#include <fstream>

#include "mxdiff/logs/MxDiffStreamLog.h"

/// Writes the XML test summary of passes, differing contents and missing files
/// to a file it owns, from construction to destruction. Plain failures, which
/// carry no detail of their own, are left out.
class MXDIFF_API MxDiffFileLog : public MxDiffListener {
 public:
  /// Creates or truncates `fileName` (text mode) and starts the summary. A
  /// file that cannot be created is no error: its entries are then dropped.
  explicit MxDiffFileLog(const char* fileName);
  /// Ends the summary and closes the file.
  ~MxDiffFileLog() override;
  MxDiffFileLog(const MxDiffFileLog&) = delete;
  MxDiffFileLog& operator=(const MxDiffFileLog&) = delete;

  using MxDiffListener::comparisonNotification;

  // Each result recorded here is handed on to the stream log, which writes
  // the entry of the result's own class.
  void comparisonNotification(const MxDiffResultFailFileMissing& result) override;
  void comparisonNotification(const MxDiffResultFailDiff& result) override;
  void comparisonNotification(const MxDiffResultPass& result) override;

 private:
  std::ofstream m_file;
  MxDiffStreamLog m_streamLog;
};
