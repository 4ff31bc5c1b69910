#include "mxdiff/platform/MxFileContents.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELGuard.h"
#include "mxdiff/platform/MxFileHandle.h"
#include "mxdiff/platform/MxInputFile.h"

namespace {

// Reads the rest of `fh` into `buffer`, terminates it and sets `total` to the
// bytes read. `capacity` counts the terminator's byte too: a read that leaves
// no room for it fails, so a stream that holds more than was measured never
// overruns the buffer.
bool readStreamContents(std::FILE* fh, char* buffer, std::size_t capacity, std::size_t& total) {
  KEL_ASSERT(buffer);
  KEL_ASSERT(fh);
  total = 0;
  std::size_t remaining = capacity;
  while (std::feof(fh) == 0) {
    const std::size_t count = std::fread(buffer + total, 1, remaining, fh);
    if (std::ferror(fh) != 0) return false;
    total += count;
    if (remaining <= count) return false;
    remaining -= count;
  }
  buffer[total] = '\0';
  return true;
}

}  // namespace

std::uint64_t MxFileContents::lengthOf(std::FILE* fp) {
  KEL_ASSERT(fp);
  // Only regular files have a length; a folder would report a nonsensical end.
  struct stat status {};
  if (fstat(fileno(fp), &status) == 0 && !S_ISREG(status.st_mode)) return 0;
  const off_t position = ftello(fp);
  std::uint64_t length = 0;
  if (fseeko(fp, 0, SEEK_END) == 0) {
    const off_t end = ftello(fp);
    if (end > 0) length = static_cast<std::uint64_t>(end);
  }
  fseeko(fp, position, SEEK_SET);
  return length;
}

std::unique_ptr<char[]> MxFileContents::readRest(MxFileHandle& fh, std::size_t& length) {
  const std::size_t size = static_cast<std::size_t>(lengthOf(fh.get())) + 1;
  std::unique_ptr<char[]> buffer = KEL_NEW_ARRAY(char, size);
  const bool ok = readStreamContents(fh.get(), buffer.get(), size, length);
  if (!ok) {
    buffer.reset();
    KEL_ASSERT_NAMED(ok, "Unable to read all of the contents of file ");
  }
  return buffer;
}

bool MxFileContents::readWhole(const char* path, std::unique_ptr<char[]>& buffer, std::size_t& size) {
  if (!path) {
    errno = EINVAL;
    return false;
  }
  MxInputFile file(path);
  std::unique_ptr<char[]> contents;
  std::size_t length = 0;
  if (file.readAll(contents, length) != MxInputFile::READ_WHOLE) {
    errno = file.getErrorNumber();
    return false;
  }
  buffer = std::move(contents);
  size = length;
  return true;
}
