#pragma once

#include <string>

/// A TCP port on 127.0.0.1 that listens but never answers: a URL naming it
/// shows whether anything tried to fetch that URL.
class LoopbackListener {
 public:
  /// Raises std::runtime_error when no port can be had.
  LoopbackListener();
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  /// "http://127.0.0.1:PORT" followed by `path`.
  std::string url(const std::string& path) const;
  /// True when a connection to the port was made since the last call.
  bool takeConnected();

 private:
  int m_socket;
  int m_port;
};
