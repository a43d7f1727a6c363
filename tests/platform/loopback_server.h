// Small servers for network tests, on 127.0.0.1 only: a TCP listener that
// hands each accepted connection to a handler on its own thread, and
// helpers to read an HTTP request and to send bytes. Every wait is bounded.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace testnet {

// Waits up to `ms` for fd to be readable.
inline bool wait_readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

inline bool send_text(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t k = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (k <= 0) return false;
    text.remove_prefix(static_cast<size_t>(k));
  }
  return true;
}

// Reads one request head (up to the empty line) and, with a Content-Length,
// its body. Gives up after `ms` or 1 MiB.
inline std::string read_request(int fd, int ms = 5000) {
  std::string in;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  size_t need = std::string::npos;
  while (in.size() < (1u << 20) && std::chrono::steady_clock::now() < end) {
    size_t head = in.find("\r\n\r\n");
    if (head != std::string::npos && need == std::string::npos) {
      need = head + 4;
      size_t cl = in.find("Content-Length: ");
      if (cl != std::string::npos && cl < head) need += std::stoul(in.substr(cl + 16));
    }
    if (need != std::string::npos && in.size() >= need) break;
    if (!wait_readable(fd, 50)) continue;
    char buf[4096];
    ssize_t k = ::recv(fd, buf, sizeof buf, 0);
    if (k <= 0) break;
    in.append(buf, static_cast<size_t>(k));
  }
  return in;
}

// Waits (bounded) until the peer closes its side.
inline void wait_peer_close(int fd, int ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  char buf[4096];
  while (std::chrono::steady_clock::now() < end) {
    if (!wait_readable(fd, 50)) continue;
    if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
  }
}

// A listener on 127.0.0.1 at a free port. Connections are served one after
// the other by `handler(fd)` on the server thread; the fd is closed after it.
class LoopbackServer {
 public:
  using Handler = std::function<void(int fd)>;

  explicit LoopbackServer(Handler handler, int max_connections = 32) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 16);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, max_connections] { serve(max_connections); });
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  uint16_t port() const { return port_; }
  int connections() const { return connections_.load(); }
  std::string url(std::string_view path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

 private:
  void serve(int max_connections) {
    // Lives at most a minute whatever the test does.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stop_ && connections_ < max_connections && std::chrono::steady_clock::now() < end) {
      if (!wait_readable(listener_, 20)) continue;
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      handler_(fd);
      ::close(fd);
    }
  }

  Handler handler_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A port on 127.0.0.1 with nothing listening (connections are refused).
inline uint16_t closed_port() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

}  // namespace testnet
