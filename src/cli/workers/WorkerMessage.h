#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "review/ResultRecord.h"

namespace mxcli {

/// What a worker process sends after verifying one test with one format: the
/// results, so that the command's process can print and write them.
struct WorkerMessage {
  std::size_t test = 0;    ///< index of the test in the run's list
  std::size_t format = 0;  ///< index of the format in the run's formats
  std::vector<ResultRecord> results;
  std::chrono::system_clock::time_point started{};  ///< when the worker began verifying the format

  /// The message as bytes for the socket, framed by its length.
  std::string encode() const;
};

/// Cuts the bytes a worker sends into messages, however the socket splits them.
class WorkerMessageReader {
 public:
  void append(const char* bytes, std::size_t size);
  /// The next complete message, or none until more bytes arrive. Throws
  /// std::runtime_error for bytes that are no message.
  std::optional<WorkerMessage> next();
  /// Whether bytes of an incomplete message are waiting.
  bool holdsPartialMessage() const { return m_start < m_buffer.size(); }

 private:
  std::string m_buffer;
  std::size_t m_start = 0;  // where the next message begins in m_buffer
};

}  // namespace mxcli
