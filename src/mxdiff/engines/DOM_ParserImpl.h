#pragma once

#include <xercesc/parsers/XercesDOMParser.hpp>

#include "mxdiff/mxdiff_export.h"

/// The XML engines' DOM parser: Xerces's own, with no validator of its own,
/// Xerces's default memory manager and no shared grammar pool. Constructing
/// one initialises Xerces for the process first.
class MXDIFF_API DOM_ParserImpl : public xercesc::XercesDOMParser {
 public:
  DOM_ParserImpl();
  ~DOM_ParserImpl() override;
  DOM_ParserImpl(const DOM_ParserImpl&) = delete;
  DOM_ParserImpl& operator=(const DOM_ParserImpl&) = delete;
};
