#pragma once

#include <ostream>
#include <string>

#include "mxdiff/logs/MxDiffStreamLog.h"
#include "mxdiff/platform/KELCheckedFileBuffer.h"

/// Writes the XML test summary of passes, differing contents and missing files
/// to a file it owns, from construction to destruction (or close()). Plain
/// failures, which carry no detail of their own, are left out. Every write is
/// checked: the first one that fails ends the summary where the last whole
/// entry ended, and failure() says why.
class MXDIFF_API MxDiffFileLog : public MxDiffListener {
 public:
  /// Creates or truncates `fileName` and starts the summary; a FIFO or a
  /// device is written as it is. A file that cannot be created is no error
  /// here: its entries are then dropped, and failure() says why.
  explicit MxDiffFileLog(const char* fileName);
  /// Ends the summary and closes the file, unless close() did.
  ~MxDiffFileLog() override;
  MxDiffFileLog(const MxDiffFileLog&) = delete;
  MxDiffFileLog& operator=(const MxDiffFileLog&) = delete;

  /// Ends the summary and closes the file now, so that failure() covers all
  /// of it. A result delivered afterwards raises KELAssertError.
  void close();
  /// Empty while every byte of the summary reached the file; otherwise
  /// "cannot write the summary '<file name>': <reason>", for the first write
  /// (or the creation, or the close) that failed.
  std::string failure() const;

  using MxDiffListener::comparisonNotification;

  // Each result recorded here is handed on to the stream log, which writes
  // the entry of the result's own class.
  void comparisonNotification(const MxDiffResultFailFileMissing& result) override;
  void comparisonNotification(const MxDiffResultFailDiff& result) override;
  void comparisonNotification(const MxDiffResultPass& result) override;

 private:
  std::string m_fileName;
  KELCheckedFileBuffer m_buffer;
  std::ostream m_file;
  MxDiffStreamLog m_streamLog;
  bool m_closed = false;
};
