#include "mxdiff/engines/MxDiffLayoutDataXmlFileEngine.h"

#include "mxdiff/engines/DataXmlErrorHandler.h"
#include "mxdiff/engines/MxDiffEngineDefinitions.h"
#include "mxdiff/platform/KELAssert.h"

namespace {

DataXmlErrorHandler g_errorHandler;

constexpr MxDiffXmlEngineDefinition kXmlDefinition{
    "MxDiffLayoutDataXmlFileEngine",
    "http://" MXDIFF_LAYOUT_DATA_NS_HOST
    "/xmlns/prod/zenith/layoutData/201310"
    " ../../src/hub/prod/templates/hub/wsdl/layoutDataXMLV3.xsd",
    true,  // an output held in memory is validated from memory
    &g_errorHandler,
};

}  // namespace

MxDiffLayoutDataXmlFileEngine::MxDiffLayoutDataXmlFileEngine(const char* subFolder)
    : MxDiffXmlTextFileEngine(subFolder, MxDiffEngineDefinitions::layoutDataXml, kXmlDefinition) {}

MxDiffLayoutDataXmlFileEngine::~MxDiffLayoutDataXmlFileEngine() = default;

void MxDiffLayoutDataXmlFileEngine::addCleansingPattern(const MxDiffNormalizationPattern* pattern) {
  KEL_ASSERT(pattern);
  MxDiffTextFileTypeEngine::addCleansingPattern(pattern);
}
