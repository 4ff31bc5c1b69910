#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "mxdiff/platform/KELOutOfMemoryError.h"
#include "mxdiff/platform/KELStdExceptionError.h"

/// Runs `body` as a guarded region: a KELThrowable passing through gets a
/// "KEL_RETHROW" back-trace entry naming this site and goes on; an allocation
/// failure becomes KELOutOfMemoryError and any other standard exception
/// KELStdExceptionError, both thrown from this site.
template <class Body>
auto kelGuarded(const char* sourceFile, int line, Body&& body) -> decltype(body()) {
  try {
    return std::forward<Body>(body)();
  } catch (KELThrowable& error) {
    error.addBackTrace(sourceFile, line, "KEL_RETHROW");
    throw;
  } catch (const std::bad_alloc&) {
    throw KELOutOfMemoryError(sourceFile, line);
  } catch (const std::exception& error) {
    throw KELStdExceptionError(error, sourceFile, line);
  }
}

/// Allocates an array of `count` elements under the guarded-region convention.
template <class T>
std::unique_ptr<T[]> kelNewArray(std::size_t count, const char* sourceFile, int line) {
  return kelGuarded(sourceFile, line, [count] { return std::unique_ptr<T[]>(new T[count]); });
}

#define KEL_GUARDED(body) kelGuarded(__FILE__, __LINE__, body)
#define KEL_NEW_ARRAY(T, count) kelNewArray<T>((count), __FILE__, __LINE__)
