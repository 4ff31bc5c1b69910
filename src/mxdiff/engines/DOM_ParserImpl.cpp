/*
 * Builds the Xerces DOM parser with no validator or grammar pool, using XercesProcess's memory
 * manager.
 */
#include "mxdiff/engines/DOM_ParserImpl.h"

#include "mxdiff/platform/XercesProcess.h"

DOM_ParserImpl::DOM_ParserImpl()
    : xercesc::XercesDOMParser(nullptr, XercesProcess::getMemoryManager(), nullptr) {}

DOM_ParserImpl::~DOM_ParserImpl() = default;
