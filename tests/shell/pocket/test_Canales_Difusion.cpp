// The broadcast channel list: the parser on texts, and the download from a
// loopback HTTP server standing for the service's web host.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "platform/loopback_server.h"
#include "platform/system/clock.h"
#include "shell/pocket/Canales_Difusion.h"

namespace {

// 2007-01-05 13:04:09 UTC.
constexpr double kAhora = 1168002249.0;
// The same instant as kAhora in calendar form. The fixture's fake clock starts here, so the
// download tests measure the server's date against the same "now" as the parser tests; change one
// and the other has to follow.
const plat::CivilTime kReloj{2007, 1, 5, 13, 4, 9, 0};

// Builds a body the parser accepts: the version line, the date line, then the channel lines as
// given. The header lines end in CRLF, which the parser insists on; the same header with bare LF
// is refused as a wrong version.
std::string Lista(long long fecha, const std::string& canales) {
  return "channel_list_version=2\r\nfecha=" + std::to_string(fecha) + "\r\n" + canales;
}

// Copies into standard strings so that EXPECT_EQ can compare whole lists and print them.
std::vector<std::string> Textos(const Vector<DString>& v) {
  std::vector<std::string> t;
  for (int i = 0; i < v.Numero(); ++i) t.push_back(v[i].Cadena());
  return t;
}

// `ids` and `nombres` run in parallel: the same index is the same channel when the parser starts
// from empty lists.
struct Resultado {
  bool bien;
  std::vector<std::string> ids, nombres;
  std::string error;
};

// Starts from empty lists and an empty error, so whatever the result holds was put there by the
// parser.
Resultado Lee(const std::string& texto, double ahora = kAhora) {
  Vector<DString> nombres, ids;
  DString error;
  Resultado r;
  r.bien = Lee_Lista_Canales(texto, ahora, nombres, ids, error);
  r.ids = Textos(ids);
  r.nombres = Textos(nombres);
  r.error = error.Cadena();
  return r;
}

// Error texts are compared whole. " wrong version" or " wrong date" follows this one, except for a
// text that stops inside its first line, which gives it bare.
const std::string kError = "Error downloading index chanels from Internet.";
const std::string kHora = "This PDA seems to have an incorrect time/date. The server time is this: ";

// A line lacking an id or a name is skipped without failing the list: `bien` stays true and the
// error empty, even when no channel is left.
TEST(ListaCanales, ChannelLinesNeedAnIdAndAName) {
  struct Caso {
    const char* lineas;
    std::vector<std::string> ids, nombres;
  };
  // Empty fields do not count, so "17||Alps" reads like "17|Alps", while "|Alps" and "17|" have
  // one field each and are dropped. Fields after the second are ignored, and the byte E9 comes
  // through unchanged.
  const Caso casos[] = {
      {"17|Alps", {"17"}, {"Alps"}},
      {"17", {}, {}},
      {"17|Alps\r\n17\r\n4|Jura\r\n", {"17", "4"}, {"Alps", "Jura"}},
      {"3|Pyrenees|east|x", {"3"}, {"Pyrenees"}},
      {"|Alps\r\n17|\r\n\r\n||", {}, {}},
      {"17||Alps", {"17"}, {"Alps"}},
      {"", {}, {}},
      {"5|Name with \xE9 and spaces\r\n", {"5"}, {"Name with \xE9 and spaces"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lineas);
    // The server date equals the local one, so the clock check passes and only the channel lines
    // decide.
    const Resultado r = Lee(Lista(static_cast<long long>(kAhora), c.lineas));
    EXPECT_TRUE(r.bien);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.ids, c.ids);
    EXPECT_EQ(r.nombres, c.nombres);
  }
}

// The version is checked first, then the date line, then the clock. The clock may be off by 300 s
// either way, the limit included: 13:04:09 plus 301 s is refused and reported as 13:09:10, minus
// 301 s as 12:59:08. A date that is not a number counts as 0 and shows as 1970.
TEST(ListaCanales, HeaderLinesAndServerClockDecide) {
  struct Caso {
    std::string texto;
    bool bien;
    std::string error;
  };
  const long long t = static_cast<long long>(kAhora);
  const Caso casos[] = {
      {Lista(t + 300, "1|a"), true, ""},
      {Lista(t - 300, "1|a"), true, ""},
      {Lista(t + 301, "1|a"), false, kHora + "2007-01-05 13:09:10"},
      {Lista(t - 301, "1|a"), false, kHora + "2007-01-05 12:59:08"},
      {Lista(0, "1|a"), false, kHora + "1970-01-01 00:00:00"},
      {"channel_list_version=2\r\nfecha=x\r\n1|a", false, kHora + "1970-01-01 00:00:00"},
      {"channel_list_version=1\r\nfecha=" + std::to_string(t) + "\r\n1|a", false, kError + " wrong version"},
      {"channel_list_version=2\nfecha=" + std::to_string(t) + "\n1|a", false, kError + " wrong version"},
      {"<html>502 Bad Gateway</html>", false, kError + " wrong version"},
      {"", false, kError + " wrong version"},
      {"channel_list_version=2", false, kError},
      {"channel_list_version=2\r\ndate=" + std::to_string(t) + "\r\n1|a", false, kError + " wrong date"},
      {"channel_list_version=2\r\n", false, kError + " wrong date"},
      {std::string("channel_list_version=2\r\nfecha=") + std::to_string(t) + "\r\n1|a\0002|b", true, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const Resultado r = Lee(c.texto);
    EXPECT_EQ(r.bien, c.bien);
    EXPECT_EQ(r.error, c.error);
    // Each accepted text holds one channel, and a refused one must leave no ids behind.
    EXPECT_EQ(r.ids.size(), c.bien ? 1u : 0u);
  }
}

// Content-Length is taken from the body, so the client can tell where the answer ends whatever
// text a case supplies.
std::string Respuesta(int estado, const std::string& cuerpo) {
  return "HTTP/1.1 " + std::to_string(estado) + " X\r\nContent-Length: " + std::to_string(cuerpo.size()) +
         "\r\nConnection: close\r\n\r\n" + cuerpo;
}

// The service's web host on a loopback server that answers every request
// with one text (nothing at all for an empty one) and keeps the request.
class DescargaCanales : public ::testing::Test {
 protected:
  void Sirve(std::string respuesta) {
    servidor_.reset();  // its thread reads respuesta_
    respuesta_ = std::move(respuesta);
    // The handler runs on the server's thread, which is why the request is stored under the mutex
    // that Peticion() also takes.
    servidor_ = std::make_unique<testnet::LoopbackServer>([this](int fd) {
      std::string r = testnet::read_request(fd);
      {
        std::lock_guard<std::mutex> l(m_);
        peticion_ = r;
      }
      if (!respuesta_.empty()) testnet::send_text(fd, respuesta_);
    });
    config.Servidor_Tracking_Web = ("127.0.0.1:" + std::to_string(servidor_->port())).c_str();
  }
  std::string Peticion() {
    std::lock_guard<std::mutex> l(m_);
    return peticion_;
  }
  // The lists and the error do not start blank: "before" shows that names are appended and not
  // replaced, and "old" shows that a failure without a text of its own clears the earlier error.
  Resultado Descarga() {
    Vector<DString> nombres, ids;
    nombres.Inserta(DString("before"));
    DString error("old");
    Resultado r;
    r.bien = Descarga_Canales(nombres, ids, error);
    r.ids = Textos(ids);
    r.nombres = Textos(nombres);
    r.error = error.Cadena();
    return r;
  }

  EntornoConfig entorno;
  TConfig config;
  // Has to stay above `activo`, which refers to it: members are built in this order and destroyed
  // in reverse.
  plat::FakeClock reloj{kReloj};
  plat::ScopedClock activo{reloj};

 private:
  std::string respuesta_;
  std::mutex m_;
  std::string peticion_;
  // Declared last so that it is destroyed first, while the answer, the mutex and the request its
  // handler uses still exist.
  std::unique_ptr<testnet::LoopbackServer> servidor_;
};

TEST_F(DescargaCanales, TheListComesFromTheTrackingHost) {
  // 120 s ahead lies within the 300 s allowed, and the "17" line without a name is skipped, which
  // leaves two channels.
  Sirve(Respuesta(200, Lista(static_cast<long long>(kAhora) + 120, "17|Alps\r\n17\r\n9|Andes\r\n")));
  const Resultado r = Descarga();
  EXPECT_TRUE(r.bien);
  EXPECT_EQ(r.ids, (std::vector<std::string>{"17", "9"}));
  EXPECT_EQ(r.nombres, (std::vector<std::string>{"before", "Alps", "Andes"}));
  // rfind with position 0 can match only at the start, so this is a prefix test on the request
  // line.
  EXPECT_EQ(Peticion().rfind("GET /broadcast/channel_embedded.php?ver=2 HTTP/1.1\r\n", 0), 0u) << Peticion();
}

// A transport or HTTP failure leaves the error empty, while a 200 answer with a bad body carries
// the parser's text. The 500 case has a valid list as its body to show that the status alone is
// enough to refuse it.
TEST_F(DescargaCanales, BadAnswersGiveNoChannels) {
  struct Caso {
    const char* nombre;
    std::string respuesta;
    std::string error;
  };
  const long long t = static_cast<long long>(kAhora);
  const Caso casos[] = {
      {"server error", Respuesta(500, Lista(t, "1|a")), ""},
      {"not found", Respuesta(404, "no"), ""},
      {"garbage", Respuesta(200, "\x01\x02garbage|x\r\n"), kError + " wrong version"},
      {"closed without answer", "", ""},
      {"clock 301 s ahead", Respuesta(200, Lista(t + 301, "1|a")), kHora + "2007-01-05 13:09:10"},
      {"clock 300 s ahead", Respuesta(200, Lista(t + 300, "1|a")), ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Sirve(c.respuesta);
    const Resultado r = Descarga();
    // An empty error does not mean success, because the 500, 404 and closed cases expect one too.
    // The 200 in the status line tells them apart.
    const bool bien = c.error.empty() && c.respuesta.find(" 200 ") != std::string::npos;
    EXPECT_EQ(r.bien, bien);
    EXPECT_EQ(r.ids.size(), bien ? 1u : 0u);
    if (!bien) {
      EXPECT_EQ(r.error, c.error);
      EXPECT_EQ(r.nombres, std::vector<std::string>{"before"});
    }
  }
}

TEST_F(DescargaCanales, NoServerIsAFailureWithoutText) {
  // Nothing listens on this port, so the connection itself fails before any answer can be read.
  config.Servidor_Tracking_Web = ("http://127.0.0.1:" + std::to_string(testnet::closed_port())).c_str();
  const Resultado r = Descarga();
  EXPECT_FALSE(r.bien);
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.ids.empty());
}

TEST_F(DescargaCanales, UrlKeepsAHostsOwnScheme) {
  config.Servidor_Tracking_Web = "tracking.example.invalid";
  EXPECT_STREQ(URL_Lista_Canales().Cadena(), "http://tracking.example.invalid/broadcast/channel_embedded.php?ver=2");
  config.Servidor_Tracking_Web = "https://tracking.example.invalid:8443/";
  EXPECT_STREQ(URL_Lista_Canales().Cadena(),
               "https://tracking.example.invalid:8443/broadcast/channel_embedded.php?ver=2");
}

}  // namespace
