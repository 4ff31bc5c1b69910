#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "mxdiff/mxdiff_export.h"

/// A master or actual output opened for reading. Anything but a regular file
/// is refused, and the file is opened without blocking, so that a FIFO or a
/// device put in a file's place never stalls a run. It is read to its end,
/// whatever length the file system reports (files under /proc report none).
/// Not copyable; the destructor closes the file and never throws.
class MXDIFF_API MxInputFile {
 public:
  /// What stands at a path, as far as reading it goes.
  enum State {
    READABLE,   ///< a regular file (and, for an MxInputFile, open)
    MISSING,    ///< no such file: the file or one of its folders does not exist
    UNREADABLE  ///< it exists but cannot be read; getProblem() says why
  };

  /// How readAll() ended.
  enum ReadEnd {
    READ_WHOLE,   ///< everything up to the end of the file was read
    READ_FAILED,  ///< the file is not readable, or a read failed; getProblem() says why
    TOO_LONG      ///< the file holds more than the most that was asked for
  };

  /// Opens `path`; getState() tells how that went.
  explicit MxInputFile(const std::string& path);
  ~MxInputFile();
  MxInputFile(const MxInputFile&) = delete;
  MxInputFile& operator=(const MxInputFile&) = delete;

  const std::string& getPath() const { return m_path; }
  State getState() const { return m_state; }
  bool isReadable() const { return m_state == READABLE; }
  /// One line naming the file and what keeps it from being read ("cannot read
  /// P: Permission denied", "P is not a regular file (FIFO)"); empty while it
  /// is readable.
  const std::string& getProblem() const { return m_problem; }
  /// The errno of what went wrong: ENOENT or ENOTDIR exactly when the file is
  /// missing, EISDIR for a folder, EINVAL for any other file that is not a
  /// regular one; 0 while the file is readable.
  int getErrorNumber() const { return m_errorNumber; }

  /// The length the file system reported when the file was opened: a hint,
  /// not a promise (0 for files under /proc, which hold text all the same).
  std::uint64_t getReportedLength() const { return m_reportedLength; }

  /// Reads the next bytes into `buffer`, as many as fit in `capacity`; fewer
  /// only at the end of the file. Sets `count` to the number read. False when
  /// the file is not readable or the read fails; the file is then unreadable.
  bool read(char* buffer, std::size_t capacity, std::size_t& count);

  /// Reads the rest of the file into a new NUL-terminated `text` and sets
  /// `length` to the number of bytes read (NUL bytes of the file's own among
  /// them). A file longer than `maxLength` is TOO_LONG: nothing is read when
  /// its reported length already says so, and no more than `maxLength` + 1
  /// bytes otherwise. `text` and `length` change only when the file is read whole.
  ReadEnd readAll(std::unique_ptr<char[]>& text, std::size_t& length,
                  std::uint64_t maxLength = std::numeric_limits<std::uint64_t>::max());

  /// What stands at `path`, found without opening it (a device is never
  /// opened); READABLE means a regular file, which may still refuse to open.
  /// Sets `problem` as getProblem() would, empty when there is none.
  static State examine(const std::string& path, std::string& problem);

  /// The kind of file that a `st_mode` value other than a regular file's
  /// stands for, in words: "FIFO", "character device", "folder", ...
  static const char* describeKind(unsigned int mode);

 private:
  void openRegularFile();
  /// Closes the file and records why it cannot be read.
  void fail(int errorNumber);
  /// As fail(), for a file of `mode` that is not a regular file.
  void refuseKind(unsigned int mode);

  std::string m_path;
  int m_descriptor = -1;
  State m_state = READABLE;
  std::string m_problem;
  int m_errorNumber = 0;
  std::uint64_t m_reportedLength = 0;
};
