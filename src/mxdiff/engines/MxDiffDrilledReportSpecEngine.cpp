/*
 * Ties the drilled report spec engine to its row: masters under /DrilledReportSpec/, cleansed by
 * COORDS_ATTRIBUTE, then REPORT_SCHEMA_VERSION.
 */
#include "mxdiff/engines/MxDiffDrilledReportSpecEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"

MxDiffDrilledReportSpecEngine::MxDiffDrilledReportSpecEngine(const char* subFolder)
    : MxDiffDefinedTextFileEngine(subFolder, MxDiffEngineDefinitions::drilledReportSpec) {}

MxDiffDrilledReportSpecEngine::~MxDiffDrilledReportSpecEngine() = default;
