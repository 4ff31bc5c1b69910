/*
 * Only defaults the constructor and destructor, so the handling behaviour is all inherited from
 * MxDiffXmlErrorHandler.
 */
#include "mxdiff/engines/AuthoredDThroughTargetsXmlErrorHandler.h"

AuthoredDThroughTargetsXmlErrorHandler::AuthoredDThroughTargetsXmlErrorHandler() = default;

AuthoredDThroughTargetsXmlErrorHandler::~AuthoredDThroughTargetsXmlErrorHandler() = default;
