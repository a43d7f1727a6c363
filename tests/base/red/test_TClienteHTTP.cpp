/*
 * Tests TClienteHTTP against loopback servers that give exact answers, and TConexionRed against a
 * counting connection manager. Server handlers run on other threads than the client calls, so what
 * they record for the tests sits in atomics or behind a mutex. A proxy on a closed port makes the
 * HTTP library fail to connect, which brings out the client's other path, a plain request of its
 * own that Modo_Directo() reports. The proxy and the manager belong to the platform layer, so
 * tests that set them must undo it before they end.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "base/red/TClienteHTTP.h"
#include "base/registro_memoria.h"
#include "base/utiles/TMonitorProc.h"
#include "platform/comms/connmgr.h"
#include "platform/comms/http.h"
#include "platform/disco_prueba.h"
#include "platform/loopback_server.h"
#include "platform/tls_test_server.h"

namespace {

namespace fs = std::filesystem;

std::string S(const DString& d) { return d.Cadena(); }

// Content-Length comes from the body, so Respuesta(404, "nf") announces 2 bytes. The text in extra
// goes right before the blank line, so each header in it must bring its own CRLF.
std::string Respuesta(int estado, const std::string& cuerpo, const std::string& extra = "") {
  return "HTTP/1.1 " + std::to_string(estado) + " X\r\nContent-Length: " + std::to_string(cuerpo.size()) +
         "\r\nConnection: close\r\n" + extra + "\r\n" + cuerpo;
}

// Serves the same answer to every request and keeps the last request.
struct TServidorFijo {
  // The handler stores the request before it answers, so a test that has received the answer finds
  // that request in Ultima().
  explicit TServidorFijo(std::string respuesta)
      : respuesta_(std::move(respuesta)), servidor([this](int fd) {
          std::string r = testnet::read_request(fd);
          {
            std::lock_guard<std::mutex> l(m);
            ultima = r;
          }
          testnet::send_text(fd, respuesta_);
        }) {}
  std::string Ultima() {
    std::lock_guard<std::mutex> l(m);
    return ultima;
  }
  std::string respuesta_;
  std::mutex m;
  std::string ultima;
  // Declared last, so it is built after the members its handler uses and destroyed before them.
  testnet::LoopbackServer servidor;
};

// Requests through a proxy that cannot be reached: the HTTP library cannot
// connect, while the plain request goes straight to the server.
struct TProxyCaido {
  TProxyCaido() { plat::set_http_proxy("http://127.0.0.1:" + std::to_string(testnet::closed_port())); }
  // The proxy is not a property of one client, so it has to be cleared here or later tests would
  // also be sent to the closed port.
  ~TProxyCaido() { plat::set_http_proxy(""); }
};

class TClienteHTTPTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // dir is filled in after the call.
    char plantilla[] = "/tmp/lurma_http_XXXXXX";
    ASSERT_NE(::mkdtemp(plantilla), nullptr);
    dir = plantilla;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  DString Ruta(const char* nombre) { return DString((dir + "/" + nombre).c_str()); }
  std::string Lee(const DString& ruta) {
    std::ifstream f(ruta.Cadena(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // Files of the folder other than the ones named.
  size_t Ficheros() {
    // Counts the regular files directly in the folder, a download's target included. Each test has
    // a folder of its own, so 1 after a download means the target and nothing else.
    size_t n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
    return n;
  }

  std::string dir;
};

TEST_F(TClienteHTTPTest, GetReturnsTheBody) {
  TServidorFijo s(Respuesta(200, "<html>hola</html>"));
  TClienteHTTP cliente;
  DString texto("old"), error;
  ASSERT_TRUE(cliente.Get(s.servidor.url("/pagina?x=1").c_str(), texto, error)) << S(error);
  EXPECT_EQ(S(texto), "<html>hola</html>");
  std::string pedido = s.Ultima();
  EXPECT_EQ(pedido.rfind("GET /pagina?x=1 HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(pedido.find("User-Agent: LurmaGPS\r\n"), std::string::npos);
  EXPECT_FALSE(cliente.Modo_Directo());
}

TEST_F(TClienteHTTPTest, DownloadReportsProgressNameAndType) {
  const size_t kTamanyo = 2500000;
  std::string cuerpo(kTamanyo, '\0');
  // The pattern repeats every 251 bytes, a prime, so it does not line up with power-of-two buffers
  // and a lost or repeated block changes the content.
  for (size_t i = 0; i < kTamanyo; ++i) cuerpo[i] = static_cast<char>(i % 251);
  TServidorFijo s(Respuesta(200, cuerpo,
                            "Content-Type: application/zip \r\n"
                            "Content-Disposition: attachment; filename=\"mapa_norte.zip\"\r\n"));
  TClienteHTTP cliente;
  TMonitorProc monitor;
  DString error, nombre, tipo;
  DString destino = Ruta("bajada.zip");
  ASSERT_TRUE(cliente.Descarga(s.servidor.url("/m").c_str(), destino, error, &monitor, &nombre, &tipo)) << S(error);
  // A Kb here is 1000 bytes: 2500000 / 1000 = 2500.
  EXPECT_EQ(S(monitor.Texto()), "2500 Kb / 2500 Kb transferred");
  EXPECT_EQ(monitor.Hechos(), static_cast<int32_t>(kTamanyo));
  EXPECT_EQ(S(nombre), "mapa_norte.zip");
  EXPECT_EQ(S(tipo), "application/zip");
  EXPECT_TRUE(Lee(destino) == cuerpo);
  EXPECT_EQ(Ficheros(), 1u);  // no temporary file left beside it
}

// A download never goes into a file another user made at the old fixed
// temporary name ("<target>.$dl"): the file that takes the target's name
// is the program's own, and theirs is left as it was.
TEST_F(TClienteHTTPTest, ADownloadNeverWritesIntoAFilePlantedAtItsTemporaryName) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's file needs root";
  TServidorFijo s(Respuesta(200, "cuerpo"));
  const DString destino = Ruta("plantado.bin");
  const DString fijo = Ruta("plantado.bin.$dl");
  { std::ofstream(fijo.Cadena()) << "ajeno"; }
  ASSERT_EQ(chown(fijo.Cadena(), kOtroUsuario, kOtroUsuario), 0);
  TClienteHTTP cliente;
  DString error;
  ASSERT_TRUE(cliente.Descarga(s.servidor.url().c_str(), destino, error)) << S(error);
  EXPECT_EQ(Lee(destino), "cuerpo");
  struct stat st;
  ASSERT_EQ(stat(destino.Cadena(), &st), 0);
  // Had the client written into the planted file and renamed it, the target would still belong to
  // kOtroUsuario.
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(Lee(fijo), "ajeno");
}

TEST(NombreSugeridoHTTP, OnlyABareNameIsKept) {
  // In these cases the suggested name is cut to the part after the last / or \, loses its control
  // characters, and becomes empty when only .. is left. The literal with \x1f is split because the
  // hex escape would take the b after it as one more digit.
  struct Caso {
    const char* cabeceras;
    const char* nombre;
  } casos[] = {
      {"Content-Disposition: attachment; filename=\"a.zip\"\r\n", "a.zip"},
      {"Content-Disposition: attachment; filename=b.imp\r\nX: y\r\n", "b.imp"},
      {"Content-Disposition: attachment; filename=\"../../etc/passwd\"\r\n", "passwd"},
      {"Content-Disposition: attachment; filename=\"C:\\Windows\\x.dll\"\r\n", "x.dll"},
      {"Content-Disposition: attachment; filename=\"..\"\r\n", ""},
      {"Content-Disposition: attachment; filename=\"a\x01\x1f" "b.txt\"\r\n", "ab.txt"},
      {"Content-Type: text/plain\r\n", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(S(Nombre_Sugerido_HTTP(c.cabeceras)), c.nombre) << c.cabeceras;
  // The header is found whatever its letter case, while a longer name that merely ends in
  // Content-Type does not count.
  EXPECT_EQ(S(Tipo_Contenido_HTTP("HTTP/1.1 200 OK\r\ncontent-type:  image/png\r\n")), "image/png");
  EXPECT_EQ(S(Tipo_Contenido_HTTP("HTTP/1.1 200 OK\r\nX-Content-Type: a\r\n")), "");
}

TEST_F(TClienteHTTPTest, CancelEndsTheDownloadAndKeepsTheOldFile) {
  TMonitorProc monitor;
  std::atomic<bool> enviado{false};
  // Announces 2500000 bytes but sends 100000, so the client is in the middle of a body when the
  // cancel comes.
  testnet::LoopbackServer servidor([&](int fd) {
    testnet::read_request(fd);
    testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2500000\r\n\r\n" + std::string(100000, 'a'));
    enviado = true;
    testnet::wait_peer_close(fd);  // the rest never comes
  });
  DString destino = Ruta("mapa.imp");
  { std::ofstream(destino.Cadena()) << "previous map"; }
  std::thread usuario([&] {
    // Waits up to 500 x 10 ms = 5 s for body bytes to be counted, so that the cancel falls inside
    // the transfer. When the time runs out it cancels all the same, so the download is not left
    // waiting.
    for (int i = 0; i < 500 && !(enviado && monitor.Hechos() > 0); ++i) ::usleep(10 * 1000);
    monitor.Cancela();
  });
  TClienteHTTP cliente;
  DString error;
  EXPECT_FALSE(cliente.Descarga(servidor.url().c_str(), destino, error, &monitor));
  usuario.join();
  EXPECT_EQ(S(error), "Operation Canceled");
  // The old content and the count of 1 show that the partial data neither replaced the target nor
  // stayed beside it.
  EXPECT_EQ(Lee(destino), "previous map");
  EXPECT_EQ(Ficheros(), 1u);

  // The client serves again after a cancel.
  TServidorFijo s(Respuesta(200, "next"));
  DString texto;
  EXPECT_TRUE(cliente.Get(s.servidor.url().c_str(), texto, error)) << S(error);
  EXPECT_EQ(S(texto), "next");
}

TEST_F(TClienteHTTPTest, FailedAnswersLeaveNoFile) {
  struct Caso {
    std::string respuesta;
    const char* error;
  } casos[] = {
      {"", "Error reading HTTP : no response"},  // closes without answering
      {Respuesta(404, "not found"), "Error HTTP status 404"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nshort", "Error reading HTTP 12030"},
  };
  for (const Caso& c : casos) {
    TServidorFijo s(c.respuesta);
    TClienteHTTP cliente;
    DString error, texto;
    DString destino = Ruta("f.bin");
    EXPECT_FALSE(cliente.Descarga(s.servidor.url().c_str(), destino, error));
    EXPECT_EQ(S(error), c.error);
    EXPECT_EQ(Ficheros(), 0u);
    EXPECT_FALSE(cliente.Get(s.servidor.url().c_str(), texto, error));
    EXPECT_EQ(S(error), c.error);
  }
}

TEST_F(TClienteHTTPTest, LocalFileThatCannotBeCreated) {
  TServidorFijo s(Respuesta(200, "x"));
  TClienteHTTP cliente;
  DString error;
  // Given in the program's form, named in the user's.
  const DString destino = Ruta("no_such_folder/f.bin");
  std::string programa = S(destino);
  for (char& c : programa)
    if (c == '/') c = '\\';
  EXPECT_FALSE(cliente.Descarga(s.servidor.url().c_str(), DString(programa.c_str()), error));
  EXPECT_EQ(S(error), "Error opening the local file for HTTP download: \"" + S(destino) + "\"");
}

// Answers 401 until the request carries "user:secret".
std::string Con_Autenticacion(int fd) {
  std::string pedido = testnet::read_request(fd);
  // The 401 names the Basic scheme and closes the connection, so a client that tries again with
  // credentials arrives here in a new call.
  if (pedido.find("Authorization: Basic dXNlcjpzZWNyZXQ=\r\n") != std::string::npos)
    testnet::send_text(fd, Respuesta(200, "welcome"));
  else
    testnet::send_text(fd, Respuesta(401, "who?", "WWW-Authenticate: Basic realm=\"maps\"\r\n"));
  return pedido;
}

TEST_F(TClienteHTTPTest, AuthenticationRetries) {
  TRegistroMemoria registro;
  testnet::LoopbackServer servidor([](int fd) { Con_Autenticacion(fd); });
  DString texto, error;
  {
    TClienteHTTP cliente("user", "secret");
    ASSERT_TRUE(cliente.Get(servidor.url().c_str(), texto, error)) << S(error);
    EXPECT_EQ(S(texto), "welcome");
  }
  {
    TClienteHTTP cliente("user", "wrong");
    EXPECT_FALSE(cliente.Get(servidor.url().c_str(), texto, error));
    EXPECT_EQ(S(error), "Error autentification 401");
  }
  {
    TClienteHTTP cliente;  // nobody to ask for credentials
    // Without credentials the 401 is reported like the 404 in FailedAnswersLeaveNoFile; the
    // authentication text appears when credentials were given and refused.
    EXPECT_FALSE(cliente.Get(servidor.url().c_str(), texto, error));
    EXPECT_EQ(S(error), "Error HTTP status 401");
  }
  EXPECT_FALSE(registro.Contiene("secret"));
  EXPECT_FALSE(registro.Contiene("wrong"));
}

TEST_F(TClienteHTTPTest, RefusedConnectionTakesThePlainPathForGood) {
  std::atomic<int> pedidos{0};
  std::string ultimo;
  std::mutex m;
  testnet::LoopbackServer servidor([&](int fd) {
    std::string p = testnet::read_request(fd);
    {
      std::lock_guard<std::mutex> l(m);
      ultimo = p;
    }
    ++pedidos;
    // A chunked answer, split across two sends.
    testnet::send_text(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n7;x=1\r\n");
    ::usleep(20 * 1000);
    // The size line of the second chunk went out in the first send and its 7 bytes come here, so
    // the reader must keep its state between reads. The text is 5 + 7 = 12 characters; the chunk
    // extension and the trailer must stay out of it.
    testnet::send_text(fd, ", plain\r\n0\r\nX-Trailer: 1\r\n\r\n");
  });
  TProxyCaido proxy;
  TClienteHTTP cliente;
  DString texto, error("untouched");
  ASSERT_TRUE(cliente.Get(servidor.url("/p").c_str(), texto, error)) << S(error);
  EXPECT_EQ(S(texto), "hello, plain");
  EXPECT_TRUE(error.Es_Vacia());
  EXPECT_TRUE(cliente.Modo_Directo());
  {
    std::lock_guard<std::mutex> l(m);
    EXPECT_EQ(ultimo,
              "GET /p HTTP/1.1\r\n"
              "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
              "Host: 127.0.0.1:" +
                  std::to_string(servidor.port()) +
                  "\r\n"
                  "Connection: close\r\n\r\n");
  }
  // Later requests go the plain way at once, downloads too.
  DString destino = Ruta("plano.txt");
  ASSERT_TRUE(cliente.Descarga(servidor.url("/q").c_str(), destino, error)) << S(error);
  EXPECT_EQ(Lee(destino), "hello, plain");
  // One request for each call: the library's failed attempt stopped at the proxy and never reached
  // the server.
  EXPECT_EQ(pedidos.load(), 2);
  EXPECT_EQ(Ficheros(), 1u);
}

TEST_F(TClienteHTTPTest, PlainPathFailuresAndLengths) {
  TProxyCaido proxy;
  // A body ends at Content-Length, or at the close when no length is given. A 404, a body of 3
  // bytes where 100 were announced, and headers without a blank line all make the plain request
  // fail; the caller then gets the connection error, not the detail.
  struct Caso {
    std::string respuesta;
    bool ok;
    const char* texto_o_error;
  } casos[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbodyEXTRA", true, "body"},  // stops at the length
      {"HTTP/1.1 200 OK\r\n\r\nuntil close", true, "until close"},
      {Respuesta(404, "nf"), false, "Error opening URL 12029 Verify your PC Internet connection."},
      {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\ncut", false,
       "Error opening URL 12029 Verify your PC Internet connection."},
      {"no header end", false, "Error opening URL 12029 Verify your PC Internet connection."},
  };
  for (const Caso& c : casos) {
    TServidorFijo s(c.respuesta);
    TClienteHTTP cliente;
    DString texto, error;
    EXPECT_EQ(cliente.Get(s.servidor.url().c_str(), texto, error), c.ok) << c.respuesta;
    EXPECT_EQ(c.ok ? S(texto) : S(error), c.texto_o_error) << c.respuesta;
    // Plain mode is entered once a plain request has worked; a failed one leaves the client as it
    // was.
    EXPECT_EQ(cliente.Modo_Directo(), c.ok);
  }
}

TEST_F(TClienteHTTPTest, SecureUrlsNeverFallBackToThePlainRequest) {
  TServidorFijo s(Respuesta(200, "plain text served"));
  // An https address that leads to a server speaking plain HTTP: a fallback would get an answer
  // here and show in the connection count.
  std::string https = "https://127.0.0.1:" + std::to_string(s.servidor.port()) + "/";
  DString texto, error;
  {
    TProxyCaido proxy;
    TClienteHTTP cliente;
    EXPECT_FALSE(cliente.Get(https.c_str(), texto, error));
    EXPECT_EQ(S(error), "Error opening URL 12029 Verify your PC Internet connection.");
    EXPECT_FALSE(cliente.Modo_Directo());
    EXPECT_EQ(s.servidor.connections(), 0);

    // A client in plain mode still sends secure requests through the library.
    ASSERT_TRUE(cliente.Get(s.servidor.url().c_str(), texto, error)) << S(error);
    EXPECT_TRUE(cliente.Modo_Directo());
    EXPECT_FALSE(cliente.Get(https.c_str(), texto, error));
    // The 1 is the plain Get; the https request after it added none, although plain mode was on.
    EXPECT_EQ(s.servidor.connections(), 1);
  }

  testnet::TlsTestServer tls;
  if (!tls.running()) GTEST_SKIP() << "openssl is not available";
  TClienteHTTP cliente;
  DString destino = Ruta("seguro.bin");
  EXPECT_FALSE(cliente.Descarga(tls.url().c_str(), destino, error));
  // The test server's certificate is not accepted, and that error ends the request instead of
  // leading to a plain attempt.
  EXPECT_EQ(S(error), "Error opening URL " + std::to_string(plat::http_error::kInvalidCa));
  EXPECT_FALSE(cliente.Modo_Directo());
  EXPECT_EQ(Ficheros(), 0u);
}

TEST_F(TClienteHTTPTest, PostSendsTheBodyAndReadsTheAnswer) {
  TServidorFijo s(Respuesta(200, "stored"));
  TClienteHTTP cliente;
  DString texto, error;
  ASSERT_TRUE(cliente.Post(s.servidor.url("/track").c_str(), "lat=41.5&lon=2.1", texto, error)) << S(error);
  EXPECT_EQ(S(texto), "stored");
  std::string pedido = s.Ultima();
  EXPECT_EQ(pedido.rfind("POST /track HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(pedido.substr(pedido.size() - 16), "lat=41.5&lon=2.1");
  EXPECT_FALSE(cliente.Post("ftp://127.0.0.1/", "x", texto, error));
  EXPECT_EQ(S(error), "Error in HttpOpenRequest");
}

// A data link that counts what it is asked for.
struct TGestorContado : plat::ConnectionManager {
  int establecidas = 0, liberadas = 0;
  bool cache = false, falla = false;
  // The checks fix the arguments TConexionRed must pass. A forced failure returns before the
  // count, so establecidas holds successful links only.
  bool establish(uint32_t prioridad, bool exclusiva, uint32_t espera, intptr_t& h) override {
    EXPECT_EQ(prioridad, 0x8000u);
    EXPECT_FALSE(exclusiva);
    EXPECT_EQ(espera, 20000u);
    if (falla) return false;
    ++establecidas;
    h = 42;
    return true;
  }
  void release(intptr_t h, bool mantener) override {
    EXPECT_EQ(h, 42);
    ++liberadas;
    cache = mantener;
  }
};

TEST(TConexionRed, UsesAreCountedAndTheLastOneReleases) {
  TGestorContado gestor;
  // The installed manager outlives this scope and gestor does not, so the previous one is kept and
  // put back at the end; otherwise a dangling pointer would stay installed.
  plat::ConnectionManager* anterior = plat::install_connection_manager(&gestor);
  {
    TConexionRed red;
    DString error;
    ASSERT_TRUE(red.Establece_Conexion(error));
    ASSERT_TRUE(red.Establece_Conexion(error));
    // The second call only adds a use. Both share one link, which is released when the count has
    // gone from 2 through 1 to 0.
    EXPECT_EQ(gestor.establecidas, 1);
    EXPECT_EQ(red.Usos(), 2);
    red.Libera_Conexion();
    EXPECT_EQ(gestor.liberadas, 0);
    red.Libera_Conexion();
    EXPECT_EQ(gestor.liberadas, 1);
    EXPECT_TRUE(gestor.cache);
    EXPECT_EQ(red.Usos(), 0);

    // With the count back at 0 the next call has to ask the manager again, so this failure is
    // seen.
    gestor.falla = true;
    EXPECT_FALSE(red.Establece_Conexion(error));
    EXPECT_EQ(S(error), "Error In Establish Connection");
  }
  plat::install_connection_manager(nullptr);
  {
    TConexionRed red;  // no manager on this platform: requests go ahead
    DString error;
    EXPECT_TRUE(red.Establece_Conexion(error));
    EXPECT_TRUE(red.No_Disponible());
    red.Libera_Conexion();
    EXPECT_EQ(red.Usos(), 0);
  }
  plat::install_connection_manager(anterior);
}

}  // namespace
