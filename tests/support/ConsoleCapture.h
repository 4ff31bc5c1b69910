#pragma once

#include <iosfwd>
#include <sstream>
#include <string>

/// Collects everything written to std::cout for the life of the object.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  /// What was written since the last take(), then forgets it.
  std::string take();

 private:
  std::ostringstream m_buffer;
  std::streambuf* m_previous;
};

/// `text` with every asctime time stamp ("Mon Jan  5 09:03:07 2026 ", with the
/// blank that replaces its newline) replaced by kTimeStamp, which has the same width.
std::string maskTimeStamps(const std::string& text);
extern const char* const kTimeStamp;
