#pragma once

#include "mxdiff/engines/MxDiffXmlErrorHandler.h"

/// The error handler of the layout data engine's parser.
class MXDIFF_API DataXmlErrorHandler final : public MxDiffXmlErrorHandler {
 public:
  DataXmlErrorHandler();
  ~DataXmlErrorHandler() override;
};
