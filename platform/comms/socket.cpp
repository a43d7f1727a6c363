/*
 * Wraps the POSIX calls for a TCP client: a caller takes a descriptor from tcp_socket, passes the
 * address found by resolve_ipv4 to connect_ipv4, then moves bytes with send_all and receive until
 * one of the two closing functions ends it. Nothing is remembered between calls; the descriptor
 * belongs to the caller, who must close it even when connecting fails.
 */
#include "platform/comms/socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

int tcp_socket(int timeout_ms) {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (s < 0) return kInvalidSocket;
  if (timeout_ms <= 0) timeout_ms = kSocketTimeoutMs;
  // 1500 ms becomes 1 s and 500000 microseconds.
  timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return s;
}

int resolve_ipv4(const std::string& host, uint32_t& address) {
  address = 0;
  if (host.empty()) return EAI_NONAME;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  int r = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
  if (r != 0) return r;
  if (!list) return EAI_NONAME;
  address = reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(list);
  return 0;
}

bool connect_ipv4(int socket, uint32_t address, uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  // The address is already in network byte order, so only the port is converted.
  to.sin_addr.s_addr = address;
  for (;;) {
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool send_all(int socket, const void* bytes, size_t n) {
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    ssize_t k = ::send(socket, p, n, MSG_NOSIGNAL);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short send leaves a tail: of 1000 bytes with 600 accepted, the next pass sends the last
    // 400.
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

long receive(int socket, void* buffer, size_t n) {
  for (;;) {
    ssize_t k = ::recv(socket, buffer, n, 0);
    if (k < 0 && errno == EINTR) continue;
    return static_cast<long>(k);
  }
}

void shutdown_close(int socket) {
  if (socket < 0) return;
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
}

void close_socket(int socket) {
  if (socket >= 0) ::close(socket);
}

}  // namespace plat
