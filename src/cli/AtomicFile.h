#pragma once

#include <string>

namespace mxcli {

/// Writes `contents` to `path` so that no reader, and no interrupted run, ever
/// sees a partial file: the bytes go to a new file beside `path`, are flushed
/// to disk, and that file is renamed over `path`. A file already at `path`
/// keeps its permissions; a new one gets the usual ones (0666 less the umask).
/// Throws std::system_error naming the path; `path` is then unchanged and the
/// temporary file removed.
void writeFileAtomically(const std::string& path, const std::string& contents);

/// Replaces `target` with a copy of the file `source`, as writeFileAtomically does.
void replaceFileAtomically(const std::string& target, const std::string& source);

}  // namespace mxcli
