/*
 * Turns the state of one opened input file into the pair's result: null when it can be read, so
 * the caller goes on comparing, or else a file-missing result naming the file's path.
 */
#include "mxdiff/engine/MxDiffInputFileCheck.h"

#include "mxdiff/engine/MxDiffResultFailError.h"
#include "mxdiff/engine/MxDiffResultFailFileMissing.h"
#include "mxdiff/platform/MxInputFile.h"

std::unique_ptr<MxDiffResult> MxDiffInputFileCheck::resultFor(const std::string& masterName,
                                                              const std::string& actualName,
                                                              const MxInputFile& file) {
  switch (file.getState()) {
    case MxInputFile::READABLE:
      return nullptr;
    case MxInputFile::MISSING:
      return std::make_unique<MxDiffResultFailFileMissing>(masterName, actualName, file.getPath());
    case MxInputFile::UNREADABLE:
      // Falls through to the error result, whose reason is the file's own problem text.
      break;
  }
  return std::make_unique<MxDiffResultFailError>(masterName, actualName, file.getProblem());
}
