/*
 * Defines the engine base's defaulted constructor and virtual destructor out of line.
 */
#include "mxdiff/engine/MxDiffEngine.h"

MxDiffEngine::MxDiffEngine() = default;

MxDiffEngine::~MxDiffEngine() = default;
