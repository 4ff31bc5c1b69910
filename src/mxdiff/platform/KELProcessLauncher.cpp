/*
 * Defines the launcher interface's virtual destructor out of line.
 */
#include "mxdiff/platform/KELProcessLauncher.h"

KELProcessLauncher::~KELProcessLauncher() = default;
