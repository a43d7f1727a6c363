// Auto-detection on pseudo-terminals: the remembered candidate first (tried
// twice), the candidates of the real-time reader by port, a stale setting,
// the detected protocol's name, seven errors in a row, the no-data message
// after each round, cancel, and candidates kept with each connection.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/ajustes/TConfigPuerto.h"
#include "base/entorno_config.h"
#include "devemu.h"
#include "garmin_peer.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TProtocoloGlobal.h"
#include "gps/TPuertoCom.h"

namespace {

class Notificador : public TEventoGPS {
 public:
  void Postea(uint32_t mensaje, intptr_t wparam, intptr_t lparam) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mensaje == kMensajePuerto) {
      auto* texto = reinterpret_cast<DString*>(wparam);
      textos.push_back(texto->Cadena());
      delete texto;
      return;
    }
    if (mensaje == kMensajeDatosGPS && wparam == 4) ++sin_datos;
    (void)lparam;
  }
  std::vector<std::string> textos;
  int sin_datos = 0;

 private:
  std::mutex mutex_;
};

std::string Nombres(TProtocoloGlobal& g) {
  std::string s;
  for (int i = 0; i < g.Numero_Candidatos(); ++i) s += std::string(g.Candidato(i)->Nombre.Cadena()) + " ";
  return s;
}

class Autodetecta : public ::testing::Test {
 protected:
  void Abre(devemu::PseudoTerminal& pty, TPuertoCom& puerto, uint32_t velocidad = 4800) {
    ASSERT_TRUE(pty.ok());
    TErrorPr error;
    ASSERT_TRUE(puerto.Abre(velocidad, pty.port(), 0, error, TConfigPuerto()));
  }
  EntornoConfig entorno;
  TConfig config;
  Notificador notificador;
};

TEST_F(Autodetecta, CandidatesByCommandAndPort) {
  TProtocoloGlobal g;
  EXPECT_EQ(Nombres(g), "NMEA Sirf Garmin ");
  g.Crea_Candidatos(14, 1);
  EXPECT_EQ(Nombres(g), "NMEA Sirf ");
  // The transfer candidates whose classes are in the program.
  g.Crea_Candidatos(1, 0);
  EXPECT_EQ(Nombres(g).rfind("Garmin ", 0), 0u);
  std::vector<int32_t> velocidades{1};
  int32_t defecto = 7;
  g.Velocidades_Admitidas(velocidades, defecto);
  EXPECT_TRUE(velocidades.empty());
  EXPECT_EQ(defecto, 0);
}

TEST_F(Autodetecta, RememberedCandidateTriedTwiceThenGarminAnswers) {
  devemu::PseudoTerminal pty(0);
  TPuertoCom puerto;
  Abre(pty, puerto);
  garmin_peer::GarminPeer peer(pty);
  peer.protocols = {{'L', 1}, {'A', 10}, {'A', 800}, {'D', 800}};
  peer.start();
  config.Com_Last_Autodetect_Protocol.Asigna(1);
  TProtocoloGlobal g;
  DString modelo;
  TErrorPr error;
  ASSERT_TRUE(g.ConectaP(&notificador, puerto, modelo, nullptr, 14, true, error)) << error.mensaje.Cadena();
  EXPECT_FALSE(modelo.Es_Vacia());
  EXPECT_EQ(notificador.textos, (std::vector<std::string>{"Trying Sirf", "Trying Sirf", "Trying Garmin"}));
  EXPECT_EQ(config.Com_Last_Autodetect_Protocol.Valor(), 2);
  EXPECT_EQ(puerto.Opcion, 2);
  EXPECT_EQ(puerto.Baudios_Actuales(), 9600u);
  DString texto;
  g.Retorna_Nombre(texto);
  EXPECT_STREQ(texto.Cadena(), "Garmin");
  g.Retorna_Codigo(texto);
  EXPECT_STREQ(texto.Cadena(), "GAR");
  g.Retorna_Identificador(texto);
  EXPECT_STREQ(texto.Cadena(), "GAR");
}

TEST_F(Autodetecta, StaleSettingStartsWithTheFirstCandidate) {
  devemu::PseudoTerminal pty(0);
  TPuertoCom puerto;
  Abre(pty, puerto);
  // A receiver sending its fix sentences until the detection is over.
  std::atomic<bool> fin{false};
  std::thread receptor([&] {
    while (!fin) {
      pty.write("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  config.Com_Last_Autodetect_Protocol.Asigna(4);
  TProtocoloGlobal g;
  DString modelo;
  TErrorPr error;
  const bool ok = g.ConectaP(&notificador, puerto, modelo, nullptr, 14, true, error);
  fin = true;
  receptor.join();
  ASSERT_TRUE(ok) << error.mensaje.Cadena() << " " << error.contexto.Cadena();
  EXPECT_STREQ(modelo.Cadena(), "NMEA");
  EXPECT_EQ(notificador.textos, (std::vector<std::string>{"Trying NMEA"}));
  EXPECT_EQ(config.Com_Last_Autodetect_Protocol.Valor(), 0);
  DString texto;
  g.Retorna_Nombre(texto);
  EXPECT_STREQ(texto.Cadena(), "NMEA");
}

TEST_F(Autodetecta, SevenErrorsInARowEndDetectionAndEachRoundSaysNoData) {
  devemu::PseudoTerminal pty(0);
  TPuertoCom puerto;
  Abre(pty, puerto);
  int32_t marca = 1;
  puerto.Marca_Propietario = &marca;
  // A transfer connection: Garmin, the candidate in the program, and silence.
  TProtocoloGlobal g;
  DString modelo;
  TErrorPr error;
  EXPECT_FALSE(g.ConectaP(&notificador, puerto, modelo, nullptr, 1, true, error));
  EXPECT_EQ(error.codigo, TErrorPr::kComunicacion);
  const int n = g.Numero_Candidatos();
  EXPECT_EQ(notificador.textos.size(), 7u);
  // Rounds after the remembered one's second try, each told as no data.
  EXPECT_EQ(notificador.sin_datos, n == 1 ? 5 : (7 - 1) / n);
  EXPECT_EQ(marca, 0);
}

TEST_F(Autodetecta, ScanMakesOneRoundAndCancelStops) {
  devemu::PseudoTerminal pty(1);
  TPuertoCom puerto;
  Abre(pty, puerto);
  TProtocoloGlobal g;
  DString modelo;
  TErrorPr error;
  // During a port scan (no wait) one round without an answer is a success
  // with no identification; the labels carry the port.
  ASSERT_TRUE(g.ConectaP(&notificador, puerto, modelo, nullptr, 1, false, error)) << error.mensaje.Cadena();
  EXPECT_TRUE(modelo.Es_Vacia());
  ASSERT_FALSE(notificador.textos.empty());
  EXPECT_EQ(notificador.textos[0], "Trying COM2 Garmin");
  std::atomic<uint8_t> cancela{1};
  EXPECT_FALSE(g.ConectaP(&notificador, puerto, modelo, &cancela, 1, true, error));
  EXPECT_EQ(error.codigo, TErrorPr::kOtro);
  EXPECT_EQ(std::string(error.mensaje.Cadena()), std::string(Texto_Comm(8).Cadena()));
}

// Two channels detecting at once, each with its own instance: neither
// deletes the other's candidates (ASan would see it).
TEST_F(Autodetecta, TwoChannelsDetectAtOnce) {
  devemu::PseudoTerminal a(0), b(1);
  TPuertoCom pa, pb;
  Abre(a, pa);
  Abre(b, pb);
  garmin_peer::GarminPeer peer(a);
  peer.protocols = {{'L', 1}, {'A', 10}};
  peer.start();
  TProtocoloGlobal ga, gb;
  bool ra = false, rb = false;
  DString ma, mb;
  std::thread ta([&] {
    TErrorPr e;
    ra = ga.ConectaP(nullptr, pa, ma, nullptr, 1, false, e);
  });
  std::thread tb([&] {
    TErrorPr e;
    rb = gb.ConectaP(nullptr, pb, mb, nullptr, 1, false, e);
  });
  ta.join();
  tb.join();
  EXPECT_TRUE(ra && rb);
  EXPECT_FALSE(ma.Es_Vacia());
  EXPECT_TRUE(mb.Es_Vacia());
}

}  // namespace
