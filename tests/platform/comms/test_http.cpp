/*
 * Runs the HTTP client against small servers on the loopback address, each given a handler that
 * reads the request and writes a fixed answer. A request belongs to a session: send returns an
 * error number, 0 once there is an answer to look at, and read then hands out the body piece by
 * piece. Failures are therefore checked at two points, in send for the connection and in read for
 * a body that is cut off or cancelled. The proxy setting is not tied to a session, so the test
 * that changes it has to clear it again.
 */
#include <gtest/gtest.h>
#include <curl/curl.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/comms/http.h"
#include "platform/loopback_server.h"
#include "platform/tls_test_server.h"

namespace {

using namespace plat::http_error;

// Reads the whole body in pieces of `piece` bytes; the error number of the read.
uint32_t read_all(plat::HttpRequest& r, std::string& body, size_t piece = 1000) {
  std::string buf(piece, '\0');
  // The limit turns a body that never ends into a kInternal failure instead of a test that hangs.
  for (int i = 0; i < 1000000; ++i) {
    size_t got = 0;
    uint32_t err = r.read(buf.data(), buf.size(), got);
    if (err) return err;
    // No error and no bytes is the end of the body. On an error, `body` keeps what arrived before
    // it.
    if (got == 0) return 0;
    body.append(buf.data(), got);
  }
  return kInternal;
}

TEST(HttpErrors, CurlCodesMapToTheNumbersCallersTest) {
  struct Case {
    int curl;
    uint32_t error;
  } cases[] = {
      {CURLE_OK, 0},
      {CURLE_COULDNT_CONNECT, kCannotConnect},
      {CURLE_OPERATION_TIMEDOUT, kTimeout},
      {CURLE_COULDNT_RESOLVE_HOST, kNameNotResolved},
      {CURLE_PEER_FAILED_VERIFICATION, kInvalidCa},
      {CURLE_ABORTED_BY_CALLBACK, kCancelled},
      {CURLE_UNSUPPORTED_PROTOCOL, kUnrecognizedScheme},
      {CURLE_PARTIAL_FILE, kConnectionAborted},
      {CURLE_FTP_WEIRD_227_FORMAT, kInternal},
  };
  // The FTP code has no number of its own and shows that unknown codes come out as kInternal.
  for (const Case& c : cases) EXPECT_EQ(plat::http_error_from_curl(c.curl), c.error) << c.curl;
}

TEST(HttpRequest, GetReadsStatusHeaderAndBody) {
  std::string request;
  testnet::LoopbackServer server([&](int fd) {
    request = testnet::read_request(fd);
    testnet::send_text(fd,
                       "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=x\r\ncontent-length: 11\r\n"
                       "Connection: close\r\n\r\nhello world");
  });
  plat::HttpSession session("TestAgent");
  plat::HttpRequest r(session, server.url("/a/b?c=1"));
  ASSERT_EQ(r.send(), 0u);
  EXPECT_EQ(r.status(), 200);
  EXPECT_EQ(r.header("Content-Type"), "text/plain; charset=x");
  // The server sent this name in small letters, so the lookup must ignore case. A header that was
  // not sent gives an empty string, not an error.
  EXPECT_EQ(r.header("Content-Length"), "11");
  EXPECT_EQ(r.header("X-Missing"), "");
  EXPECT_NE(r.raw_headers().find("\r\n"), std::string::npos);
  std::string body;
  // Reading three bytes at a time takes at least four reads for the 11 bytes, so the rest of the
  // body has to be kept between calls.
  EXPECT_EQ(read_all(r, body, 3), 0u);
  EXPECT_EQ(body, "hello world");
  // rfind with position 0 only looks at the start, so this tests that the request begins with the
  // line.
  EXPECT_EQ(request.rfind("GET /a/b?c=1 HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("User-Agent: TestAgent\r\n"), std::string::npos);
}

TEST(HttpRequest, LargeBodyArrivesWholeThroughSmallReads) {
  const size_t kSize = 3u << 20;  // more than is buffered before the transfer pauses
  testnet::LoopbackServer server([&](int fd) {
    testnet::read_request(fd);
    std::string body(kSize, '\0');
    // The pattern repeats every 256 bytes, so pieces out of step show up as wrong values; lost or
    // doubled pieces show up in the size checked below.
    for (size_t i = 0; i < kSize; ++i) body[i] = static_cast<char>(i * 7);
    testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kSize) + "\r\n\r\n" + body);
  });
  plat::HttpSession session("t");
  plat::HttpRequest r(session, server.url());
  ASSERT_EQ(r.send(), 0u);
  std::string body;
  EXPECT_EQ(read_all(r, body, 4096), 0u);
  ASSERT_EQ(body.size(), kSize);
  bool same = true;
  // Stops at the first difference and reports once, instead of making three million checks.
  for (size_t i = 0; i < kSize && same; ++i) same = body[i] == static_cast<char>(i * 7);
  EXPECT_TRUE(same);
}

TEST(HttpRequest, ServerClosingWithoutAnswerIsAnEmptyAnswer) {
  testnet::LoopbackServer server([](int fd) { testnet::read_request(fd); });
  plat::HttpSession session("t");
  plat::HttpRequest r(session, server.url());
  // Closing without a byte is not an error of send. Status 0 is the only sign of it, so a caller
  // has to look at the status as well.
  ASSERT_EQ(r.send(), 0u);
  EXPECT_EQ(r.status(), 0);
  std::string body;
  EXPECT_EQ(read_all(r, body), 0u);
  EXPECT_EQ(body, "");
}

TEST(HttpRequest, ShortBodyIsAReadError) {
  testnet::LoopbackServer server([](int fd) {
    testnet::read_request(fd);
    testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this");
  });
  plat::HttpSession session("t");
  plat::HttpRequest r(session, server.url());
  // The headers arrived whole, so send succeeds. The missing 91 of the 100 promised bytes are
  // noticed only while reading, after the nine that came have been handed over.
  ASSERT_EQ(r.send(), 0u);
  std::string body;
  EXPECT_EQ(read_all(r, body), kConnectionAborted);
  EXPECT_EQ(body, "only this");
}

TEST(HttpRequest, RefusedConnectionAndProxy) {
  plat::HttpSession session("t");
  plat::HttpRequest refused(session, "http://127.0.0.1:" + std::to_string(testnet::closed_port()) + "/");
  EXPECT_EQ(refused.send(), kCannotConnect);

  // A proxy that cannot be reached fails the same way, also for a server that is up.
  testnet::LoopbackServer server([](int fd) {
    testnet::read_request(fd);
    testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  });
  plat::set_http_proxy("http://127.0.0.1:" + std::to_string(testnet::closed_port()));
  plat::HttpRequest via_proxy(session, server.url());
  // A failure here does not stop the test, so the proxy is always cleared on the next line and
  // cannot reach later tests.
  EXPECT_EQ(via_proxy.send(), kCannotConnect);
  plat::set_http_proxy("");
  // No connection at all shows that the request did not go round the dead proxy straight to the
  // server.
  EXPECT_EQ(server.connections(), 0);
}

TEST(HttpRequest, CredentialsAnswerAChallenge) {
  // Each answer closes its connection, so the second send arrives on a new one and runs this
  // handler again.
  testnet::LoopbackServer server([](int fd) {
    std::string req = testnet::read_request(fd);
    // "user:secret" in base64
    if (req.find("Authorization: Basic dXNlcjpzZWNyZXQ=\r\n") != std::string::npos)
      testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nin");
    else
      testnet::send_text(fd,
                         "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n"
                         "Content-Length: 4\r\nConnection: close\r\n\r\nnope");
  });
  plat::HttpSession session("t");
  plat::HttpRequest r(session, server.url());
  // A 401 is an ordinary answer to send; the caller sees it in the status, sets the credentials
  // and sends the same request again.
  ASSERT_EQ(r.send(), 0u);
  EXPECT_EQ(r.status(), 401);
  r.set_credentials("user", "secret");
  ASSERT_EQ(r.send(), 0u);
  EXPECT_EQ(r.status(), 200);
  std::string body;
  // Only the second answer's body is read; the unread "nope" of the first must not appear in front
  // of it.
  EXPECT_EQ(read_all(r, body), 0u);
  EXPECT_EQ(body, "in");
}

TEST(HttpRequest, PostSendsTheBody) {
  std::string request;
  testnet::LoopbackServer server([&](int fd) {
    request = testnet::read_request(fd);
    testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone");
  });
  plat::HttpSession session("t");
  plat::HttpRequest r(session, server.url("/post"), "POST", "a=1&b=2");
  ASSERT_EQ(r.send(), 0u);
  std::string body;
  EXPECT_EQ(read_all(r, body), 0u);
  EXPECT_EQ(body, "done");
  EXPECT_EQ(request.rfind("POST /post HTTP/1.1\r\n", 0), 0u);
  // The body is the last seven bytes of the request, unchanged.
  EXPECT_EQ(request.substr(request.size() - 7), "a=1&b=2");
}

TEST(HttpRequest, ClosingTheSessionEndsABlockedRead) {
  std::atomic<bool> sent{false};
  testnet::LoopbackServer server([&](int fd) {
    testnet::read_request(fd);
    testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\nfirst bytes");
    sent = true;
    // The connection has to stay open: if the server closed it, the read would end with
    // kConnectionAborted and not through the cancelling.
    testnet::wait_peer_close(fd);  // then silence
  });
  plat::HttpSession session("t");
  plat::HttpRequest r(session, server.url());
  ASSERT_EQ(r.send(), 0u);
  std::thread canceller([&] {
    // Waits up to 500 * 10 ms = 5 s for the first bytes to be sent; the further 100 ms give the
    // reader time to take them and block.
    for (int i = 0; i < 500 && !sent; ++i) ::usleep(10 * 1000);
    ::usleep(100 * 1000);
    // Called from another thread while the main one is inside read, which is the case under test.
    session.close();
  });
  std::string body;
  EXPECT_EQ(read_all(r, body), kCancelled);
  canceller.join();
  EXPECT_EQ(body, "first bytes");
  // Closing is final for the session: a new request on it is cancelled too, even with the server
  // still there.
  plat::HttpRequest later(session, server.url());
  EXPECT_EQ(later.send(), kCancelled);
}

TEST(HttpRequest, SelfSignedCertificateIsRefused) {
  testnet::TlsTestServer tls;
  if (!tls.running()) GTEST_SKIP() << "openssl is not available";
  plat::HttpSession session("t");
  plat::HttpRequest r(session, tls.url());
  // The certificate is refused during send, before there is any status or body to read.
  EXPECT_EQ(r.send(), kInvalidCa);
}

}  // namespace
