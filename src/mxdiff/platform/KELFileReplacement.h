#pragma once

#include <cstddef>
#include <string>

#include "mxdiff/mxdiff_export.h"

/// Writes a whole file without ever writing through what lies at its path:
/// the bytes go to a new file beside it ("<name>.mxdiff-<process id>-<n>.tmp"),
/// which then replaces whatever was there. A link at the path is replaced,
/// never followed; a regular file replaced keeps its permissions. A reader
/// sees the old file or the new one, never a part of one.
class MXDIFF_API KELFileReplacement {
 public:
  /// Whether the new file is forced to disk before it replaces the old one.
  enum class Durability {
    Visible,  ///< there to be looked at: a crash may lose it
    Synced    ///< a file kept for good (a master): forced to disk first
  };

  /// How write() went.
  struct Outcome {
    /// 0, or the error number of the step that failed.
    int error = 0;
    /// Whether that step was one that opening the file for writing would
    /// have failed at too: creating the new file, or putting it in the path's
    /// place (a folder stands there, say). Otherwise the new file was open
    /// and writing it failed (a full disk, an I/O error).
    bool failedToOpen = false;
  };

  /// Makes `path` hold exactly the `size` bytes at `bytes`. Returns 0, or the
  /// error number of the step that failed (creating, writing, syncing,
  /// closing or renaming the new file); `path` is then unchanged and the new
  /// file gone.
  static int write(const std::string& path, const char* bytes, std::size_t size,
                   Durability durability = Durability::Visible);
  /// As write(), telling also which kind of step failed.
  static Outcome replace(const std::string& path, const char* bytes, std::size_t size,
                         Durability durability = Durability::Visible);
  /// "cannot write '<path>': <the error's text>", for a failure of write().
  static std::string describeFailure(const std::string& path, int error);
  /// As write(); raises KELAssertError with describeFailure's text when it fails.
  static void writeOrRaise(const std::string& path, const char* bytes, std::size_t size,
                           Durability durability = Durability::Visible);
};
