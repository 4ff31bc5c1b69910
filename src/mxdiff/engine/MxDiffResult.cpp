/*
 * Stores the two names from subclass constructors; the destructor is virtual so results can be
 * deleted through base pointers.
 */
#include "mxdiff/engine/MxDiffResult.h"

MxDiffResult::MxDiffResult(const std::string& masterName, const std::string& actualName)
    : m_masterName(masterName), m_actualName(actualName) {}

MxDiffResult::~MxDiffResult() = default;
