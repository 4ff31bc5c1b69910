#pragma once

#include <ios>
#include <streambuf>
#include <string>

/// A stream buffer that measures `claimedSize` bytes (its end seeks there) but
/// delivers only `delivered`, like a stream whose read stops short.
class ShortReadStreamBuf : public std::streambuf {
 public:
  ShortReadStreamBuf(std::string delivered, std::streamoff claimedSize);

 protected:
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

 private:
  std::string m_delivered;
  std::streamoff m_claimedSize;
  std::streamoff m_position = 0;
};
