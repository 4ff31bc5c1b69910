#pragma once

#include "mxdiff/engines/MxDiffXmlTextFileEngine.h"

/// Layout data outputs: the actual output must be valid against the layout-data
/// schema, read from "../../src/hub/prod/templates/hub/wsdl/layoutDataXMLV3.xsd"
/// relative to the working directory; it is then compared with its master as
/// cleansed text. An output held in memory is validated and compared from memory.
class MXDIFF_API MxDiffLayoutDataXmlFileEngine : public MxDiffXmlTextFileEngine {
 public:
  /// `subFolder` may be null.
  explicit MxDiffLayoutDataXmlFileEngine(const char* subFolder);
  ~MxDiffLayoutDataXmlFileEngine() override;

  /// Appends `pattern` (not null, not owned) to the patterns applied before comparing.
  void addCleansingPattern(const MxDiffNormalizationPattern* pattern);
};
