#pragma once

#include "mxdiff/platform/KELAssertError.h"

/// Raises KELAssertError with the text "KEL_ASSERT(expression);" when the expression is false.
#define KEL_ASSERT(expression)                                                                   \
  do {                                                                                           \
    if (!(expression)) throw KELAssertError("KEL_ASSERT(" #expression ");", __FILE__, __LINE__); \
  } while (false)

/// Raises KELAssertError with the given message when the expression is false.
#define KEL_ASSERT_NAMED(expression, message)                               \
  do {                                                                      \
    if (!(expression)) throw KELAssertError((message), __FILE__, __LINE__); \
  } while (false)
