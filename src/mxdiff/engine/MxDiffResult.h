#pragma once

#include <string>

#include "mxdiff/mxdiff_export.h"

class MxDiffListener;

/// The outcome of comparing one master with one actual output. Results are
/// created on the heap by the comparing code, delivered to every listener and
/// destroyed by whoever asked for them; they are never copied.
class MXDIFF_API MxDiffResult {
 public:
  virtual ~MxDiffResult();
  MxDiffResult(const MxDiffResult&) = delete;
  MxDiffResult& operator=(const MxDiffResult&) = delete;

  /// Calls the listener's overload for this result's own class, once.
  virtual void notifyListener(MxDiffListener& listener) const = 0;
  virtual bool isPassed() const = 0;

  const std::string& getMasterName() const { return m_masterName; }
  /// For an output held in memory, the path under which it would lie on disk.
  const std::string& getActualName() const { return m_actualName; }

 protected:
  MxDiffResult(const std::string& masterName, const std::string& actualName);

 private:
  std::string m_masterName;
  std::string m_actualName;
};
