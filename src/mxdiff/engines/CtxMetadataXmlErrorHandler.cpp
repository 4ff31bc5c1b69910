/*
 * Only defaults the constructor and destructor; behaviour comes from MxDiffXmlErrorHandler.
 */
#include "mxdiff/engines/CtxMetadataXmlErrorHandler.h"

CtxMetadataXmlErrorHandler::CtxMetadataXmlErrorHandler() = default;

CtxMetadataXmlErrorHandler::~CtxMetadataXmlErrorHandler() = default;
