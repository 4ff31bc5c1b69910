#pragma once

#include <iosfwd>
#include <string>

#include "mxdiff/engine/MxDiffListener.h"

/// Writes every result as one line of an XML test summary to a stream it does
/// not own. `open` writes the "<TestSummary>" line, each result adds one
/// entry, `close` writes "</TestSummary>". Every line is flushed, so the
/// summary is complete up to the last entry even when the process dies.
class MXDIFF_API MxDiffStreamLog : public MxDiffListener {
 public:
  MxDiffStreamLog();
  /// Writes nothing: an owner that wants a complete summary calls `close`.
  ~MxDiffStreamLog() override;
  MxDiffStreamLog(const MxDiffStreamLog&) = delete;
  MxDiffStreamLog& operator=(const MxDiffStreamLog&) = delete;

  /// Binds the log to `stream` (not owned, must outlive the binding) and
  /// starts a summary on it. Raises KELAssertError on a null stream or when
  /// the log is already open; the log is then unchanged.
  void open(std::ostream* stream);
  /// Ends the summary and unbinds the stream, which stays open; the log may
  /// be opened again. Raises KELAssertError when the log is not open.
  void close();

  using MxDiffListener::comparisonNotification;

  // Passes and every kind of failure, one entry each. An entry on a closed
  // log raises KELAssertError.
  void comparisonNotification(const MxDiffResultFail& result) override;
  void comparisonNotification(const MxDiffResultPass& result) override;

 private:
  void writeLogEntry(const char* testCaseTag, const std::string& masterName, const std::string& actualName);

  std::ostream* m_stream;
};
