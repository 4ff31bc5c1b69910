/*
 * Ties the layout-data engine to its row and gives the XML text base its own class name. Its
 * single added step is a null check on each cleansing pattern added.
 */
#include "mxdiff/engines/MxDiffLayoutDataXmlFileEngine.h"

#include "mxdiff/engines/MxDiffEngineDefinitions.h"
#include "mxdiff/platform/KELAssert.h"

MxDiffLayoutDataXmlFileEngine::MxDiffLayoutDataXmlFileEngine(const char* subFolder)
    : MxDiffXmlTextFileEngine(subFolder, MxDiffEngineDefinitions::layoutDataXml,
                              "MxDiffLayoutDataXmlFileEngine") {}

MxDiffLayoutDataXmlFileEngine::~MxDiffLayoutDataXmlFileEngine() = default;

void MxDiffLayoutDataXmlFileEngine::addCleansingPattern(const MxDiffNormalizationPattern* pattern) {
  KEL_ASSERT(pattern);
  // The qualified call goes straight to MxDiffTextFileTypeEngine's version, bypassing any override
  // in classes between, and only after the null check above.
  MxDiffTextFileTypeEngine::addCleansingPattern(pattern);
}
