#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "mxdiff/mxdiff_export.h"

/// The per-test context of a test driver: the outputs it holds in memory
/// instead of on disk, keyed by the path where they would lie.
class MXDIFF_API MxTestInfo {
 public:
  MxTestInfo();
  ~MxTestInfo();
  MxTestInfo(const MxTestInfo&) = delete;
  MxTestInfo& operator=(const MxTestInfo&) = delete;

  /// Holds the output of `actualPath` in memory and returns its stream, owned
  /// by this object. Adding the same path again replaces the earlier output.
  std::stringstream& addOutputStream(const std::string& actualPath, bool isBinary);
  /// When true, every output counts as held in memory, also those without a stream.
  void setAllOutputsInMemory(bool allInMemory);

  bool isOutputInMemory(const char* actualPath) const;
  /// The stream of `actualPath`, or null; sets `isBinary` when there is one.
  std::stringstream* getOutputStream(const char* actualPath, bool& isBinary) const;

 private:
  struct Output {
    std::unique_ptr<std::stringstream> stream;
    bool isBinary;
  };
  std::map<std::string, Output> m_outputs;
  bool m_allOutputsInMemory = false;
};
