#pragma once

#include <string>
#include <vector>

#include "mxdiff/engines/MxDiffDefinedFileEngine.h"

struct MxDiffScriptDefinition;

/// Outputs whose equivalence an external script decides: the interpreter
/// (environment variable MXDIFF_PYTHON, "python" when unset or empty) runs
/// the script with the master and actual paths, started directly without a
/// command interpreter. Exit status 0 means equivalent; any other status, a
/// signal, or an interpreter that cannot be started means the contents differ.
/// Master and actual are always files on disk.
class MXDIFF_API MxDiffScriptFileEngine : public MxDiffDefinedFileEngine {
 public:
  ~MxDiffScriptFileEngine() override;

  /// The argument vector that compares `masterFile` with `actualFile`:
  /// interpreter, script path, options, master, actual.
  std::vector<std::string> getArguments(const std::string& masterFile, const std::string& actualFile) const;
  /// The same as a command line for display, each path between double quotes:
  /// python <script> <options> "<master>" "<actual>". Not for running: the
  /// paths are not escaped.
  std::string getDisplayCommandLine(const std::string& masterFile, const std::string& actualFile) const;

  /// The interpreter that runs the scripts.
  static std::string getInterpreter();

 protected:
  /// `script` must outlive the engine, as `definition` must.
  MxDiffScriptFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition,
                         const MxDiffScriptDefinition& script);

  std::unique_ptr<MxDiffResult> compare(const std::string& masterFile, const std::string& actualFile,
                                        std::stringstream* actualStream) override;

 private:
  const MxDiffScriptDefinition& m_script;
};
