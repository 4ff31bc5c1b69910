/*
 * Releases the adopted Xerces DOM document on destruction, swallowing any exception the release
 * raises.
 */
#include "mxdiff/platform/VAVIVIR_Document.h"

VAVIVIR_Document::VAVIVIR_Document(xercesc::DOMDocument* document) : m_document(document) {}

VAVIVIR_Document::~VAVIVIR_Document() {
  try {
    if (m_document) m_document->release();
  } catch (...) {
  }
}
