#pragma once

#include <exception>

#include "mxdiff/platform/KELThrowable.h"

/// A standard exception, other than an allocation failure, caught at a guarded region.
class MXDIFF_API KELStdExceptionError : public KELThrowable {
 public:
  KELStdExceptionError(const std::exception& cause, const char* sourceFile, int line)
      : KELThrowable(cause.what(), sourceFile, line) {}
};
