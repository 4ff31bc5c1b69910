#pragma once

#include <xercesc/dom/DOMDocument.hpp>

#include "mxdiff/mxdiff_export.h"

/// Owns a DOM document adopted from a Xerces parser and releases it when destroyed.
class MXDIFF_API VAVIVIR_Document {
 public:
  /// Takes `document` over; null holds nothing.
  explicit VAVIVIR_Document(xercesc::DOMDocument* document);
  ~VAVIVIR_Document();
  VAVIVIR_Document(const VAVIVIR_Document&) = delete;
  VAVIVIR_Document& operator=(const VAVIVIR_Document&) = delete;

 private:
  xercesc::DOMDocument* m_document;
};
