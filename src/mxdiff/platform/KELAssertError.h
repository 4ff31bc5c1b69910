#pragma once

#include "mxdiff/platform/KELThrowable.h"

/// A broken precondition; the message is the assertion as written.
class MXDIFF_API KELAssertError : public KELThrowable {
 public:
  using KELThrowable::KELThrowable;
};
