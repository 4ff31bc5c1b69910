#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "mxdiff/engines/MxDiffDefinedTextFileEngine.h"
#include "mxdiff/engines/MxDiffXmlValidator.h"

/// A text engine that parses each actual output as XML before comparing it:
/// an output that is not well-formed, or not valid against the engine's
/// schema, gives MxDiffResultFail naming the actual output as master and
/// actual, and is not compared with its master.
class MXDIFF_API MxDiffXmlTextFileEngine : public MxDiffDefinedTextFileEngine {
 public:
  ~MxDiffXmlTextFileEngine() override;

  std::unique_ptr<MxDiffResult> performDiff(const std::string& masterFile, const std::string& actualFile,
                                            std::stringstream* actualStream) override;

 protected:
  /// `subFolder` may be null; both definitions must outlive the engine.
  MxDiffXmlTextFileEngine(const char* subFolder, const MxDiffEngineDefinition& definition,
                          const MxDiffXmlEngineDefinition& xmlDefinition);

 private:
  MxDiffXmlValidator m_validator;
};
