/*
 * An error with the fixed message "Out of memory", recorded at its throw site.
 */
#pragma once

#include "mxdiff/platform/KELThrowable.h"

/// An allocation that failed.
class MXDIFF_API KELOutOfMemoryError : public KELThrowable {
 public:
  KELOutOfMemoryError(const char* sourceFile, int line) : KELThrowable("Out of memory", sourceFile, line) {}
};
