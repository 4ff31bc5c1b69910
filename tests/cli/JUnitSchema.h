#pragma once

#include <string>

/// The JUnit schema that CI servers validate reports against, from the files
/// shared beside the repository (MXDIFF_SHARED_DIR); tests skip when it is absent.
std::string junitSchemaPath();

/// The first error found validating the JUnit report `file` against that
/// schema, with its line; empty when the report is valid. Xerces must be initialised.
std::string junitSchemaError(const std::string& file);
