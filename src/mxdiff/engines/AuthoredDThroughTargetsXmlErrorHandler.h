#pragma once

#include "mxdiff/engines/MxDiffXmlErrorHandler.h"

/// The error handler of the authored drill-through target engine's parser.
class MXDIFF_API AuthoredDThroughTargetsXmlErrorHandler final : public MxDiffXmlErrorHandler {
 public:
  AuthoredDThroughTargetsXmlErrorHandler();
  ~AuthoredDThroughTargetsXmlErrorHandler() override;
};
