/*
 * Only defaults the constructor and destructor; behaviour comes from MxDiffXmlErrorHandler.
 */
#include "mxdiff/engines/DataXmlErrorHandler.h"

DataXmlErrorHandler::DataXmlErrorHandler() = default;

DataXmlErrorHandler::~DataXmlErrorHandler() = default;
