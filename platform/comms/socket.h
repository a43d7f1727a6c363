// Blocking IPv4 TCP client sockets. Sends never raise SIGPIPE, and every
// socket gets send and receive time-outs so a silent peer cannot hold a
// thread forever. Failures return -1 / false and leave errno set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

constexpr int kInvalidSocket = -1;
// Send and receive time-out of every socket (connecting included).
constexpr int kSocketTimeoutMs = 60000;

// A new IPv4 stream socket with the time-outs set (0 or less: the default);
// kInvalidSocket on failure.
int tcp_socket(int timeout_ms = kSocketTimeoutMs);

// The first IPv4 address of a host name or dotted address, in network byte
// order. 0 on success, else the resolver's error code (never 0).
int resolve_ipv4(const std::string& host, uint32_t& address);

bool connect_ipv4(int socket, uint32_t address, uint16_t port);

// Sends all n bytes (a partial send is continued); false on error or time-out.
bool send_all(int socket, const void* bytes, size_t n);

// One receive of up to n bytes: the count, 0 when the peer closed, -1 on
// error or time-out.
long receive(int socket, void* buffer, size_t n);

// Shuts both directions down and closes.
void shutdown_close(int socket);
void close_socket(int socket);

}  // namespace plat
