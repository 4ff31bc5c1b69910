#include "mxdiff/engines/MxDiffScriptFileEngine.h"

#include <cstdlib>

#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/engines/MxDiffScriptDefinition.h"
#include "mxdiff/platform/KELFmDir.h"
#include "mxdiff/platform/KELProcess.h"
#include "mxdiff/platform/MxInputFile.h"

MxDiffScriptFileEngine::MxDiffScriptFileEngine(const char* subFolder,
                                               const MxDiffEngineDefinition& definition,
                                               const MxDiffScriptDefinition& script)
    : MxDiffDefinedFileEngine(subFolder, definition), m_script(script) {}

MxDiffScriptFileEngine::~MxDiffScriptFileEngine() = default;

std::string MxDiffScriptFileEngine::getInterpreter() {
  const char* interpreter = std::getenv("MXDIFF_PYTHON");
  return interpreter && *interpreter ? interpreter : "python";
}

std::vector<std::string> MxDiffScriptFileEngine::getArguments(const std::string& masterFile,
                                                              const std::string& actualFile) const {
  std::vector<std::string> arguments = {getInterpreter(), m_script.scriptPath};
  arguments.insert(arguments.end(), m_script.options.begin(), m_script.options.end());
  arguments.push_back(masterFile);
  arguments.push_back(actualFile);
  return arguments;
}

std::string MxDiffScriptFileEngine::getDisplayCommandLine(const std::string& masterFile,
                                                          const std::string& actualFile) const {
  std::string commandLine = getInterpreter() + " " + m_script.scriptPath;
  for (const char* option : m_script.options) commandLine += std::string(" ") + option;
  return commandLine + " \"" + masterFile + "\" \"" + actualFile + "\"";
}

std::unique_ptr<MxDiffResult> MxDiffScriptFileEngine::compare(const std::string& masterFile,
                                                              const std::string& actualFile,
                                                              std::stringstream* /*actualStream*/) {
  // The script is handed only files that it can read.
  for (const std::string* file : {&masterFile, &actualFile}) {
    const MxInputFile input(*file);
    if (std::unique_ptr<MxDiffResult> unread = MxDiffLib::checkInputFile(masterFile, actualFile, input)) {
      return unread;
    }
  }
  if (m_script.reportFolder) KELFmDir::createRecursiveDir(m_script.reportFolder);
  if (KELProcess::run(getArguments(masterFile, actualFile)) == 0) {
    return std::make_unique<MxDiffResultPass>(masterFile, actualFile);
  }
  return std::make_unique<MxDiffResultFailDiff>(masterFile, actualFile);
}
