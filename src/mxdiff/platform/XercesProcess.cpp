#include "mxdiff/platform/XercesProcess.h"

#include <string>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "mxdiff/platform/I18NString.h"
#include "mxdiff/platform/KELThrowable.h"

namespace {

// One initialisation, balanced by one termination when static objects are
// destroyed at exit: every engine that uses Xerces was constructed after this
// object and is therefore destroyed before it.
class XercesLifetime {
 public:
  XercesLifetime() {
    try {
      xercesc::XMLPlatformUtils::Initialize();
    } catch (const xercesc::XMLException& error) {
      throw KELThrowable(
          std::string("Xerces-C could not be initialized: ") + I18NString(error.getMessage()).c_str(),
          __FILE__, __LINE__);
    }
  }
  ~XercesLifetime() {
    try {
      xercesc::XMLPlatformUtils::Terminate();
    } catch (...) {
    }
  }
  XercesLifetime(const XercesLifetime&) = delete;
  XercesLifetime& operator=(const XercesLifetime&) = delete;
};

}  // namespace

void XercesProcess::initialize() { static const XercesLifetime lifetime; }

xercesc::MemoryManager* XercesProcess::getMemoryManager() {
  initialize();
  return xercesc::XMLPlatformUtils::fgMemoryManager;
}
