#pragma once

#include <array>
#include <streambuf>
#include <string>

#include "mxdiff/platform/KELFileDescriptor.h"

namespace mxcli {

/// A regular file read a block at a time, so that a file of any size is read
/// in little memory. Opened as openRegularFile opens it (throws the same).
/// A read that fails throws std::system_error naming the file, from
/// whichever read of the stream it is: it never looks like the end of the file.
class RegularFileBuffer : public std::streambuf {
 public:
  explicit RegularFileBuffer(std::string path);

 protected:
  int_type underflow() override;

 private:
  std::string m_path;
  KELFileDescriptor m_file;
  std::array<char, 65536> m_block{};
};

}  // namespace mxcli
