#include "mxdiff/compare/MxDiffByteComparison.h"

#include <istream>

#include "mxdiff/engine/MxDiffFileEngine.h"
#include "mxdiff/engine/MxDiffResult.h"

namespace {

// Byte identity belongs to the file-engine base, which offers it to engines;
// this opens it to every other caller.
class ByteIdentity : public MxDiffFileEngine {
 public:
  using MxDiffFileEngine::areFilesIdentical;
};

}  // namespace

std::unique_ptr<MxDiffResult> MxDiffByteComparison::compareFiles(const std::string& masterFile,
                                                                 const std::string& actualFile,
                                                                 std::iostream* actualStream) {
  return ByteIdentity::areFilesIdentical(masterFile, actualFile, actualStream);
}
