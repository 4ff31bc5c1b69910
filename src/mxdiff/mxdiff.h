#pragma once

// Umbrella header: every public class of the library.

// Platform layer
#include "mxdiff/platform/I18NConverter.h"
#include "mxdiff/platform/I18NString.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELAssertError.h"
#include "mxdiff/platform/KELByteBuffer.h"
#include "mxdiff/platform/KELDowncastSize.h"
#include "mxdiff/platform/KELFmDir.h"
#include "mxdiff/platform/KELFmFile.h"
#include "mxdiff/platform/KELGuard.h"
#include "mxdiff/platform/KELOutOfMemoryError.h"
#include "mxdiff/platform/KELStdExceptionError.h"
#include "mxdiff/platform/KELThreadCriticalSection.h"
#include "mxdiff/platform/KELThreadGuard.h"
#include "mxdiff/platform/KELThrowable.h"
#include "mxdiff/platform/KELUtMemory.h"
#include "mxdiff/platform/MxGlob.h"
#include "mxdiff/platform/MxHelper.h"
#include "mxdiff/platform/MxOutputFormat.h"
#include "mxdiff/platform/MxTestInfo.h"

// Engine frame
#include "mxdiff/engine/MxDiffEngine.h"
#include "mxdiff/engine/MxDiffEngineRegistry.h"
#include "mxdiff/engine/MxDiffFileEngine.h"
#include "mxdiff/engine/MxDiffListener.h"
#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/engine/MxDiffResultFail.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultFailDiffNormalized.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/engine/MxDiffResultPass.h"

// Text comparison core
#include "mxdiff/compare/MxDiffFloatComparison.h"
#include "mxdiff/compare/MxDiffLib.h"
#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"
#include "mxdiff/compare/MxDiffNormalizationPatternsHolder.h"
#include "mxdiff/compare/MxDiffPatternHints.h"
#include "mxdiff/compare/MxDiffUnicodeLiteral.h"
#include "mxdiff/compare/MxFileHandle.h"

// Format engines
#include "mxdiff/engines/MxDiffTextFileTypeEngine.h"

// Result logs
#include "mxdiff/logs/MxDiffFileLog.h"
#include "mxdiff/logs/MxDiffLogNormalized.h"
#include "mxdiff/logs/MxDiffStreamLog.h"
#include "mxdiff/logs/MxDiffVolLog.h"

// Test harness
#include "mxdiff/harness/HarnessTimeGuard.h"
#include "mxdiff/harness/VOLTestCase.h"
#include "mxdiff/harness/VOLTestHarness.h"
