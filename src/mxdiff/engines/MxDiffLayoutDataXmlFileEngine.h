#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "mxdiff/engines/MxDiffTextFileTypeEngine.h"
#include "mxdiff/engines/MxDiffXmlValidator.h"

/// Compares layout data outputs with their masters as cleansed text, once the
/// actual output has proved valid against the layout-data schema, which is read
/// from "../../src/hub/prod/templates/hub/wsdl/layoutDataXMLV3.xsd" relative to
/// the working directory. Outputs lie in "v5DebugDataXML", masters in
/// Masters[/sub]/DataXML/.
class MXDIFF_API MxDiffLayoutDataXmlFileEngine : public MxDiffTextFileTypeEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffLayoutDataXmlFileEngine(const char* subFolder);
  ~MxDiffLayoutDataXmlFileEngine() override;

  /// Appends `pattern` (not null, not owned) to the patterns applied before comparing.
  void addCleansingPattern(const MxDiffNormalizationPattern* pattern);

  std::string getOutputDirectoryTypeName() const override;
  /// An output that is not valid, or not well-formed, gives MxDiffResultFail
  /// naming the actual output as master and actual, and is not compared. An
  /// output held in memory is validated and compared from memory.
  std::unique_ptr<MxDiffResult> performDiff(const std::string& masterFile, const std::string& actualFile,
                                            std::stringstream* actualStream) override;

 protected:
  std::string getMasterFileGlobExpression(const std::string& testName) const override;

 private:
  MxDiffXmlValidator m_validator;
};
