#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "mxdiff/platform/KELFileDescriptor.h"

namespace mxcli {

/// Raised for a file that is not read because it is a symbolic link or not a
/// regular file; what() names the file and says which.
class NotARegularFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Raised for a file that is not read because it holds more bytes than the
/// reader allowed; what() names the file.
class FileTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The regular file `path` opened for reading. A symbolic link is not
/// followed and a FIFO or device is not waited on: both throw
/// NotARegularFile. Throws std::system_error naming the path when it cannot
/// be opened.
KELFileDescriptor openRegularFile(const std::string& path);

/// The whole contents of the regular file `path`. A symbolic link is not
/// followed and a FIFO or device is not waited on: both throw NotARegularFile.
/// The bytes come from the one descriptor that was checked, so a file swapped
/// for a link in between is never read. Throws std::system_error naming the
/// path when it cannot be opened or read. A file that holds more than
/// `maxBytes` throws FileTooLarge, without being read much further.
std::string readRegularFile(const std::string& path,
                            std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

/// Writes `contents` to `path` so that no reader, and no interrupted run, ever
/// sees a partial file: the bytes go to a new file beside `path`, are flushed
/// to disk, and that file is renamed over `path`. A file already at `path`
/// keeps its permissions; a new one gets the usual ones (0666 less the umask).
/// Throws std::system_error naming the path; `path` is then unchanged and the
/// temporary file removed.
void writeFileAtomically(const std::string& path, const std::string& contents);

/// Replaces `target` with a copy of the regular file `source` (read as
/// readRegularFile does), as writeFileAtomically does.
void replaceFileAtomically(const std::string& target, const std::string& source);

}  // namespace mxcli
