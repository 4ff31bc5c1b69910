#include "support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

LoopbackListener::LoopbackListener()
    : m_socket(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
  if (m_socket < 0) throw std::runtime_error("no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(m_socket, 16) != 0 ||
      getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(m_socket);
    throw std::runtime_error("cannot listen on the loopback address");
  }
  m_port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() { close(m_socket); }

std::string LoopbackListener::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

bool LoopbackListener::takeConnected() {
  // The kernel completes a connection to a listening socket by itself, so
  // one that was made waits in the queue until it is accepted here.
  bool connected = false;
  for (int peer; (peer = accept(m_socket, nullptr, nullptr)) >= 0;) {
    close(peer);
    connected = true;
  }
  return connected;
}
