#pragma once

#include <exception>
#include <string>
#include <vector>

#include "mxdiff/mxdiff_export.h"

/// Base of every error the library raises. what() is the message alone; the
/// back trace records where the error was thrown ("KEL_THROW") and every
/// guarded region it passed on its way out ("KEL_RETHROW").
class MXDIFF_API KELThrowable : public std::exception {
 public:
  struct BackTraceEntry {
    std::string sourceFile;  ///< file name without its folders
    int line;
    std::string macro;  ///< "KEL_THROW" or "KEL_RETHROW"
  };

  /// Records the throw site as the first back-trace entry.
  KELThrowable(std::string message, const char* sourceFile, int line);
  ~KELThrowable() override;

  const char* what() const noexcept override;
  const std::string& getMessage() const { return m_message; }

  void addBackTrace(const char* sourceFile, int line, const char* macro);
  const std::vector<BackTraceEntry>& getBackTrace() const { return m_backTrace; }
  /// One line per entry, innermost first: "MxDiffFileEngine.cpp(42): KEL_THROW".
  std::string getBackTraceText() const;

 private:
  std::string m_message;
  std::vector<BackTraceEntry> m_backTrace;
};
