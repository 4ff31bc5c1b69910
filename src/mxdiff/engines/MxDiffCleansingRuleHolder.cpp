/*
 * Defines the virtual destructor so that engines can be deleted through this interface.
 */
#include "mxdiff/engines/MxDiffCleansingRuleHolder.h"

MxDiffCleansingRuleHolder::~MxDiffCleansingRuleHolder() = default;
