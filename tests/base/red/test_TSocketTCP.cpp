/*
 * Drives TSocketTCP through connecting, sending, receiving and closing against loopback servers
 * whose handlers play the peer. A handler that returns ends its connection, which several tests
 * use as the peer's close. Handlers run on another thread than the test, so the tests learn of
 * their progress through atomics.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "base/red/TSocketTCP.h"
#include "platform/loopback_server.h"

namespace {

std::string S(const DString& d) { return d.Cadena(); }

// Takes a 16-bit port, so ConnectFailures sets the fields itself to try 70000.
void Apunta(TSocketTCP& s, uint16_t puerto) {
  s.Host = "127.0.0.1";
  s.Puerto = puerto;
}

TEST(TSocketTCP, SecondConnectFailsAndKeepsTheFirst) {
  // Written by the server thread; read once it has seen the close.
  std::string recibido;
  // Set after the last append to recibido. The test reads that string only once it has seen true
  // here, so no lock is needed.
  std::atomic<bool> leido{false};
  testnet::LoopbackServer servidor([&](int fd) {
    while (testnet::wait_readable(fd, 3000)) {
      char b[64];
      ssize_t k = ::recv(fd, b, sizeof b, 0);
      if (k <= 0) break;
      recibido.append(b, static_cast<size_t>(k));
    }
    leido = true;
  });
  TSocketTCP s;
  DString error;
  Apunta(s, servidor.port());
  ASSERT_TRUE(s.Conecta(error)) << S(error);
  EXPECT_TRUE(Red_Iniciada.load());
  EXPECT_FALSE(s.Conecta(error));
  EXPECT_EQ(S(error), "Socket Already oppened!");
  ASSERT_TRUE(s.Envia("still here", 10, error));
  s.Cierra();
  EXPECT_FALSE(s.Esta_Conectado());
  for (int i = 0; i < 500 && !leido; ++i) ::usleep(10 * 1000);
  ASSERT_TRUE(leido.load());
  EXPECT_EQ(recibido, "still here");
  EXPECT_EQ(servidor.connections(), 1);
}

TEST(TSocketTCP, ConnectFailures) {
  struct Caso {
    const char* host;
    int32_t puerto;
    const char* prefijo;
  } casos[] = {
      {"127.0.0.1", testnet::closed_port(), "Error connect: SOCKET_ERROR"},
      {"", 80, "Error: Host not found er="},
      {"127.0.0.1", 70000, "Error connect: SOCKET_ERROR"},
  };
  for (const Caso& c : casos) {
    TSocketTCP s;
    DString error;
    s.Host = c.host;
    s.Puerto = c.puerto;
    EXPECT_FALSE(s.Conecta(error));
    EXPECT_EQ(S(error).rfind(c.prefijo, 0), 0u) << S(error);
    EXPECT_FALSE(s.Esta_Conectado());
  }
}

TEST(TSocketTCP, NotConnectedTexts) {
  TSocketTCP s;
  DString error, texto;
  int32_t n = 10;
  EXPECT_FALSE(s.Envia("x", 1, error));
  EXPECT_EQ(S(error), "Socket Closed in send!");
  EXPECT_FALSE(s.Recibe(texto, n, error));
  EXPECT_EQ(S(error), "Socket Closed in recv!");
  EXPECT_FALSE(s.RecibeTodo(texto, n, error));
  EXPECT_EQ(S(error), "Socket Closed in RecibeTodo!");
  EXPECT_EQ(n, 0);
}

TEST(TSocketTCP, PeerThatClosesWithoutSending) {
  testnet::LoopbackServer servidor([](int) {});
  DString error, texto;
  {
    TSocketTCP s;
    Apunta(s, servidor.port());
    ASSERT_TRUE(s.Conecta(error));
    int32_t total = -1;
    // RecibeTodo treats a close without data as an error, while Recibe, below, reports success
    // with 0 bytes.
    EXPECT_FALSE(s.RecibeTodo(texto, total, error));
    EXPECT_EQ(S(error), "socket error: buf=0");
    EXPECT_EQ(total, 0);
  }
  {
    TSocketTCP s;
    Apunta(s, servidor.port());
    ASSERT_TRUE(s.Conecta(error));
    int32_t n = 100;
    EXPECT_TRUE(s.Recibe(texto, n, error));
    EXPECT_EQ(n, 0);
  }
}

TEST(TSocketTCP, ReceivesOnceOrEverythingUntilClose) {
  // The length 13 is given because a C string would end at the zero byte. The server sends 13 +
  // 200000 = 200013 bytes; Recibe takes 6 and RecibeTodo must return the other 200007.
  const std::string datos = std::string("binary\0data\r\n", 13).append(200000, 'q');
  testnet::LoopbackServer servidor([&](int fd) { testnet::send_text(fd, datos); });
  DString error, texto;
  TSocketTCP s;
  Apunta(s, servidor.port());
  ASSERT_TRUE(s.Conecta(error));
  int32_t n = 6;
  ASSERT_TRUE(s.Recibe(texto, n, error));
  EXPECT_EQ(n, 6);
  EXPECT_EQ(std::string(texto.Cadena(), 6), "binary");
  int32_t total = 0;
  ASSERT_TRUE(s.RecibeTodo(texto, total, error)) << S(error);
  ASSERT_EQ(total, static_cast<int32_t>(datos.size() - 6));
  EXPECT_EQ(std::string(texto.Cadena(), static_cast<size_t>(total)), datos.substr(6));
}

TEST(TSocketTCP, ReceiveOfZeroFromASilentPeer) {
  std::atomic<bool> terminado{false};
  testnet::LoopbackServer servidor([&](int fd) {
    // Stays silent for up to 3 s. A Recibe that waited for data would also end with n at 0 once
    // this peer closed, so only terminado tells the two apart.
    testnet::wait_peer_close(fd, 3000);
    terminado = true;
  });
  TSocketTCP s;
  DString error, texto;
  Apunta(s, servidor.port());
  ASSERT_TRUE(s.Conecta(error));
  int32_t n = 0;
  EXPECT_TRUE(s.Recibe(texto, n, error));
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(terminado.load());  // returned without waiting for the peer
  EXPECT_TRUE(s.Esta_Conectado());
}

TEST(TSocketTCP, SendToAClosedPeerIsAnErrorNotASignal) {
  testnet::LoopbackServer servidor([](int) {});
  TSocketTCP s;
  DString error, texto;
  Apunta(s, servidor.port());
  ASSERT_TRUE(s.Conecta(error));
  int32_t n = 1;
  ASSERT_TRUE(s.Recibe(texto, n, error));  // the peer's close
  bool fallo = false;
  // The first sends may succeed, because the system accepts the bytes before the peer's reset
  // comes back; hence up to 100 tries, 5 ms apart. An unhandled SIGPIPE would end the test program
  // here.
  for (int i = 0; i < 100 && !fallo; ++i) {
    fallo = !s.Envia("ping", 4, error);
    ::usleep(5 * 1000);
  }
  ASSERT_TRUE(fallo);
  EXPECT_EQ(S(error), "Error send: SOCKET_ERROR");
  // The failed send also closes this side, so the next one gets the text for a closed socket.
  EXPECT_FALSE(s.Esta_Conectado());
  EXPECT_FALSE(s.Envia("ping", 4, error));
  EXPECT_EQ(S(error), "Socket Closed in send!");
}

}  // namespace
