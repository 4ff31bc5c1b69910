#pragma once

#include <string>
#include <vector>

#include "mxdiff/engine/MxDiffEngine.h"

/// A file engine for tests of code that drives engines. It lays out masters
/// and outputs as the library's file engines do:
///   masters  <test folder>/Masters[/<sub-folder>]/<report>*<extension>
///   outputs  ../webcontent/bi/<type name><suffix>[/<sub-folder>]/<master file name>
/// and decides by contents: identical files pass; an actual "THROW" makes it
/// raise a KELThrowable; an actual "ABORT" aborts the process and an actual
/// "EXIT" ends it with status 3 (for runs in worker processes only); an actual
/// starting with "SLOW" is compared after a pause of a fifth of a second, so
/// that later tests end first; an actual "INVALID" fails as an output that failed
/// validation does (naming the actual as master too); a master "UNREADABLE"
/// is reported missing; other differences fail as contents differ, with both
/// texts when the engine normalizes. A missing actual is reported missing.
class FakeLayoutEngine : public MxDiffEngine {
 public:
  /// `calls`, when given, receives "verify <type name> <test name>" per call.
  FakeLayoutEngine(const char* subFolder, std::string outputDirectoryTypeName, std::string extension,
                   bool normalizes, std::vector<std::string>* calls = nullptr);

  void verifyOutput(const MxDiffListenerSet& listeners, const char* testName, MxTestInfo* testInfo) override;

  // What the command-line driver asks of every file engine.
  std::string getOutputDirectoryTypeName() const { return m_outputDirectoryTypeName; }
  void setMasterAndOutputFoldersSuffix(std::string suffix) { m_suffix = std::move(suffix); }

 private:
  std::string m_subFolder;
  std::string m_outputDirectoryTypeName;
  std::string m_extension;
  bool m_normalizes;
  std::vector<std::string>* m_calls;
  std::string m_suffix;
};
