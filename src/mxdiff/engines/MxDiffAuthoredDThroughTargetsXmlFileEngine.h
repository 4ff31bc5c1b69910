#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "mxdiff/engines/MxDiffTextFileTypeEngine.h"
#include "mxdiff/engines/MxDiffXmlValidator.h"

/// Compares authored drill-through target outputs with their masters as cleansed
/// text, once the actual file has parsed as well-formed XML with consistent
/// namespaces. Outputs lie in "v5DebugVirtualDrillTargets", masters in
/// Masters[/sub]/VirtualDThroughTargets/.
class MXDIFF_API MxDiffAuthoredDThroughTargetsXmlFileEngine : public MxDiffTextFileTypeEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffAuthoredDThroughTargetsXmlFileEngine(const char* subFolder);
  ~MxDiffAuthoredDThroughTargetsXmlFileEngine() override;

  std::string getOutputDirectoryTypeName() const override;
  /// A malformed actual file gives MxDiffResultFail naming it as master and
  /// actual, and is not compared. The file on disk is parsed even when the
  /// output is held in memory (and must then exist); the comparison uses the
  /// text in memory.
  std::unique_ptr<MxDiffResult> performDiff(const std::string& masterFile, const std::string& actualFile,
                                            std::stringstream* actualStream) override;

 protected:
  std::string getMasterFileGlobExpression(const std::string& testName) const override;

 private:
  MxDiffXmlValidator m_validator;
};
