#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include "mxdiff/mxdiff_export.h"

/// Xerces-C for the whole process: the library initialises it on first use
/// and terminates it once when the process ends. Xerces counts initialisations,
/// so a caller that initialises and terminates Xerces itself, before, after or
/// around the library's use, is not disturbed.
class MXDIFF_API XercesProcess {
 public:
  /// Initialises Xerces-C on the first call (thread-safe); later calls do
  /// nothing. Raises KELThrowable when Xerces cannot be initialised.
  static void initialize();
  /// Xerces's default memory manager, initialising Xerces first; never null.
  static xercesc::MemoryManager* getMemoryManager();
};
