/*
 * Runs the plat socket wrappers against the loopback interface: address resolution, refused
 * connects, timeouts, whole delivery and a closed peer. Addresses are passed in network byte
 * order, hence htonl. The transfer tests start a testnet::LoopbackServer whose handler plays the
 * peer, then connect to its port and send or receive.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <string>

#include "platform/comms/socket.h"
#include "platform/loopback_server.h"

namespace {

TEST(Socket, ResolvesDottedAddressesAndRejectsEmptyNames) {
  uint32_t a = 0;
  EXPECT_EQ(plat::resolve_ipv4("127.0.0.1", a), 0);
  EXPECT_EQ(a, htonl(INADDR_LOOPBACK));
  EXPECT_NE(plat::resolve_ipv4("", a), 0);
}

TEST(Socket, RefusedConnectFails) {
  int s = plat::tcp_socket();
  ASSERT_NE(s, plat::kInvalidSocket);
  EXPECT_FALSE(plat::connect_ipv4(s, htonl(INADDR_LOOPBACK), testnet::closed_port()));
  plat::close_socket(s);
}

TEST(Socket, SendAndReceiveGiveUpAfterSixtySeconds) {
  // A silent peer must not hold a thread forever: both directions time out.
  int s = plat::tcp_socket();
  ASSERT_NE(s, plat::kInvalidSocket);
  for (int option : {SO_SNDTIMEO, SO_RCVTIMEO}) {
    timeval tv{};
    socklen_t n = sizeof tv;
    ASSERT_EQ(::getsockopt(s, SOL_SOCKET, option, &tv, &n), 0);
    EXPECT_EQ(tv.tv_sec, 60) << option;
    EXPECT_EQ(tv.tv_usec, 0) << option;
  }
  plat::close_socket(s);
}

TEST(Socket, LargeSendArrivesWhole) {
  const size_t kSize = 8u << 20;  // far more than one send call takes
  // Written by the server's handler while the test body polls it, hence atomic.
  std::atomic<size_t> received{0};
  testnet::LoopbackServer server([&](int fd) {
    char buf[65536];
    // A wait that runs out ends the handler, so a stalled transfer shows up as a short count.
    while (received < kSize && testnet::wait_readable(fd, 5000)) {
      ssize_t k = ::recv(fd, buf, sizeof buf, 0);
      if (k <= 0) break;
      received += static_cast<size_t>(k);
    }
  });
  int s = plat::tcp_socket();
  ASSERT_TRUE(plat::connect_ipv4(s, htonl(INADDR_LOOPBACK), server.port()));
  std::string payload(kSize, 'x');
  EXPECT_TRUE(plat::send_all(s, payload.data(), payload.size()));
  plat::shutdown_close(s);
  // send_all may return with bytes still in kernel buffers, so wait up to about 5 s (500 x 10 ms).
  for (int i = 0; i < 500 && received < kSize; ++i) ::usleep(10 * 1000);
  EXPECT_EQ(received.load(), kSize);
}

TEST(Socket, SendingToAClosedPeerFailsWithoutSignal) {
  testnet::LoopbackServer server([](int) {});  // closes at once
  int s = plat::tcp_socket();
  ASSERT_TRUE(plat::connect_ipv4(s, htonl(INADDR_LOOPBACK), server.port()));
  char byte = 0;
  EXPECT_EQ(plat::receive(s, &byte, 1), 0);  // the peer's close
  bool failed = false;
  // A send just after the peer's close can still succeed locally; the error appears on a later
  // one.
  for (int i = 0; i < 100 && !failed; ++i) {
    failed = !plat::send_all(s, "data", 4);
    ::usleep(5 * 1000);
  }
  EXPECT_TRUE(failed);
  plat::close_socket(s);
}

}  // namespace
