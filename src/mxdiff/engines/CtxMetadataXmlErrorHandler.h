#pragma once

#include "mxdiff/engines/MxDiffXmlErrorHandler.h"

/// The error handler of the context metadata engine's parser.
class MXDIFF_API CtxMetadataXmlErrorHandler final : public MxDiffXmlErrorHandler {
 public:
  CtxMetadataXmlErrorHandler();
  ~CtxMetadataXmlErrorHandler() override;
};
