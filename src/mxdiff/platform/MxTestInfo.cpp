/*
 * Holds in-memory outputs as binary read-write string streams in a map keyed by path;
 * addOutputStream fills it and the lookups read it.
 */
#include "mxdiff/platform/MxTestInfo.h"

MxTestInfo::MxTestInfo() = default;

MxTestInfo::~MxTestInfo() = default;

std::stringstream& MxTestInfo::addOutputStream(const std::string& actualPath, bool isBinary) {
  // For a path already held, the new stream replaces the old one, which is destroyed.
  Output& output = m_outputs[actualPath];
  output.stream = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
  output.isBinary = isBinary;
  return *output.stream;
}

void MxTestInfo::setAllOutputsInMemory(bool allInMemory) { m_allOutputsInMemory = allInMemory; }

bool MxTestInfo::isOutputInMemory(const char* actualPath) const {
  return m_allOutputsInMemory || (actualPath && m_outputs.count(actualPath) != 0);
}

std::stringstream* MxTestInfo::getOutputStream(const char* actualPath, bool& isBinary) const {
  // A null path has no stream; isBinary stays unchanged.
  if (!actualPath) return nullptr;
  const auto found = m_outputs.find(actualPath);
  if (found == m_outputs.end()) return nullptr;
  isBinary = found->second.isBinary;
  return found->second.stream.get();
}
