#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"

class MxDiffXmlValidator;

/// A text engine that parses each actual output as XML before comparing it:
/// an output that is not well-formed, or not valid against the schema of the
/// engine's row, gives MxDiffResultFail naming the actual output as master and
/// actual, and is not compared with its master. The row also says whether an
/// output held in memory is parsed from memory or from the file on disk.
class MXDIFF_API MxDiffXmlTextFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  /// `subFolder` may be null; `definition` (a row of MxDiffEngineDefinitions,
  /// or one the caller owns) and `engineName`, which names the engine in the
  /// errors it raises, must outlive the engine.
  MxDiffXmlTextFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition,
                          const char* engineName);
  ~MxDiffXmlTextFileEngine() override;

  std::unique_ptr<MxDiffResult> performDiff(const std::string& masterFile, const std::string& actualFile,
                                            std::stringstream* actualStream) override;

 private:
  std::unique_ptr<MxDiffXmlValidator> m_validator;
};
