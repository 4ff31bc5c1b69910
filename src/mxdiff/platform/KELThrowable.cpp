/*
 * Stores an error's message and a list of source sites, the throw site first, rendered one line
 * per site.
 */
#include "mxdiff/platform/KELThrowable.h"

#include <cstring>

namespace {
// "src/a/KELProcess.cpp" gives "KELProcess.cpp"; a path without "/" is returned whole.
const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}
}  // namespace

KELThrowable::KELThrowable(std::string message, const char* sourceFile, int line)
    : m_message(std::move(message)) {
  addBackTrace(sourceFile, line, "KEL_THROW");
}

KELThrowable::~KELThrowable() = default;

const char* KELThrowable::what() const noexcept { return m_message.c_str(); }

void KELThrowable::addBackTrace(const char* sourceFile, int line, const char* macro) {
  // A null source file is recorded as "?".
  m_backTrace.push_back({baseName(sourceFile ? sourceFile : "?"), line, macro});
}

std::string KELThrowable::getBackTraceText() const {
  std::string text;
  for (const BackTraceEntry& entry : m_backTrace) {
    text += entry.sourceFile + "(" + std::to_string(entry.line) + "): " + entry.macro + "\n";
  }
  return text;
}
