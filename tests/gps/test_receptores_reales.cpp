// Receivers as they behave on a real line, through pseudo-terminals paced
// like a 4800-baud receiver: a receiver already streaming when the port
// opens is detected by the real-time reader's auto-detection on port 0;
// noise on the line (long proprietary sentences in pieces, bytes at a wrong
// rate, random bytes, NUL bytes) costs only itself and fixes resume after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/ajustes/TConfigPuerto.h"
#include "base/entorno_config.h"
#include "devemu.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TEstadoSatelites.h"
#include "gps/TListaProtocolos.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"
#include "platform/carpeta_temporal.h"
#include "platform/comms/serial.h"

namespace {

using Reloj = std::chrono::steady_clock;

double Segundos_Desde(Reloj::time_point t) { return std::chrono::duration<double>(Reloj::now() - t).count(); }

// Frees the status texts that detection posts.
class Descarta : public TEventoGPS {
 public:
  void Postea(uint32_t mensaje, intptr_t wparam, intptr_t) override {
    if (mensaje == kMensajePuerto) delete reinterpret_cast<DString*>(wparam);
  }
};

std::string Ruta_Datos(const char* nombre) { return std::string(LURMA_TEST_DATA "/gps/") + nombre; }
std::string Ruta_Compartida(const char* nombre) { return std::string(LURMA_SHARED_FIXTURES "/gpsd/") + nombre; }

class Receptores : public ::testing::Test {
 protected:
  void SetUp() override { lista.Crea_Lista_Protocolos(); }
  // The real-time reader's profile: auto-detection on port `puerto`.
  void Perfil_Auto(int32_t puerto) {
    TConfigPuerto p(&config);
    p.Puerto = puerto;
    p.Protocolo = 0;
    p.Velocidad = -1;
    config.Puertos.Pon_Puerto_Unico(p);
  }
  EntornoConfig entorno;
  TConfig config;
  TListaProtocolos lista;
  Descarta notificador;
};

struct Captura {
  const char* ruta;  // under tests/data/gps, or under the shared gpsd captures with "gpsd/"
  const char* protocolo;
  double limite_s;  // from the port's opening to the detection
};

std::string Ruta_Captura(const Captura& c) {
  const std::string r = c.ruta;
  return r.rfind("gpsd/", 0) == 0 ? Ruta_Compartida(c.ruta + 5) : Ruta_Datos(c.ruta);
}

// Each capture streamed from before the port opens, starting inside a
// sentence, is detected by its protocol, and the first fix follows.
TEST_F(Receptores, StreamingReceiverIsDetectedOnPortZero) {
  const Captura capturas[] = {
      {"receptor_multiconstelacion.nmea", "NMEA", 5},
      {"gpsd/garmin48.log", "NMEA", 5},
      {"gpsd/garmin17n.log", "NMEA", 5},
      {"gpsd/magellan315.log", "NMEA", 5},
      {"gpsd/bu353-glonass.log", "NMEA", 5},
      {"gpsd/sirf2.log", "Sirf", 15},
  };
  for (const Captura& c : capturas) {
    SCOPED_TRACE(c.ruta);
    const std::string ruta = Ruta_Captura(c);
    if (!std::filesystem::exists(ruta)) {
      std::printf("skipped, no capture %s\n", ruta.c_str());
      continue;
    }
    const std::string bytes = devemu::LogReplayer::load(ruta);
    ASSERT_GT(bytes.size(), 100u);
    devemu::PseudoTerminal pty(0);
    ASSERT_TRUE(pty.ok());
    Perfil_Auto(0);
    // Inside the first sentence, and already sending for a while.
    devemu::StreamingReceiver receptor(pty, bytes, 4800, 23);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto inicio = Reloj::now();
    TPuertoCom puerto;
    DString id;
    TErrorPr error;
    ASSERT_TRUE(lista.Conecta_Puerto(&notificador, id, nullptr, 14, 0, puerto, true, error))
        << error.mensaje.Cadena() << " / " << error.contexto.Cadena();
    const double deteccion = Segundos_Desde(inicio);
    ASSERT_TRUE(puerto.Protocolo);
    DString nombre;
    puerto.Protocolo->Retorna_Nombre(nombre);
    EXPECT_STREQ(nombre.Cadena(), c.protocolo);
    EXPECT_LT(deteccion, c.limite_s);
    // The first fix record (the SiRF capture begins before its receiver
    // has a position).
    VectorP<TDatosGPSActual> fixes;
    bool fix = false;
    for (int i = 0; i < 5 && !fix; ++i) {
      fixes.Ultimo() = TDatosGPSActual();
      fix = puerto.Protocolo->Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr) &&
            (fixes.Ultimo().Posicion_Valida || std::string(c.protocolo) == "Sirf");
    }
    EXPECT_TRUE(fix) << error.mensaje.Cadena();
    RecordProperty(std::string("detection_s_") + c.ruta, std::to_string(deteccion));
    puerto.Cierra();
  }
}

// A receiver that sends nothing detection can take: a kind 1 failure,
// neither a fix nor a hang.
TEST_F(Receptores, NoSentenceWithAValidChecksumIsNotNmea) {
  devemu::PseudoTerminal pty(24);
  ASSERT_TRUE(pty.ok());
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto()));
  devemu::StreamingReceiver receptor(pty, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*00\r\n",
                                     4800);
  TProtocoloNMEA nmea;
  DString modelo;
  const auto inicio = Reloj::now();
  try {
    nmea.Identifica_Dispositivo(nullptr, modelo, puerto, nullptr, false, 0);
    ADD_FAILURE() << "detected as " << modelo.Cadena();
  } catch (const TErrorPr& e) {
    EXPECT_EQ(e.codigo, TErrorPr::kComunicacion);
  }
  EXPECT_LT(Segundos_Desde(inicio), 5.0);
}

// The NMEA reader over a line that carries noise between fixes: each noise
// costs at most the fixes it overlaps, and the reader never fails for good
// (the real-time reader ends on a kind 0 failure, and on 20 in a row).
TEST_F(Receptores, NoiseOnTheLineIsSkippedAndFixesResume) {
  std::mt19937 azar(82);
  std::string aleatorio(4096, 0);
  for (char& c : aleatorio) c = static_cast<char>(azar());
  std::string alto(600, 0);
  for (char& c : alto) c = static_cast<char>(0x80 | (azar() & 0x7F));
  std::string propietaria = "$PXXXX";
  while (propietaria.size() < 190) propietaria += ",12.5";
  {
    unsigned x = 0;
    for (size_t i = 1; i < propietaria.size(); ++i) x ^= static_cast<unsigned char>(propietaria[i]);
    char cs[8];
    std::snprintf(cs, sizeof cs, "*%02X\r\n", x);
    propietaria += cs;
  }
  struct Caso {
    const char* nombre;
    std::string ruido;
    int max_perdidos;
  } casos[] = {
      {"long proprietary sentence", propietaria, 0},
      {"600 bytes at a wrong rate", alto, 1},
      {"4 KB of random bytes", aleatorio, 1},
      {"NUL bytes", std::string("\0\0\0", 3), 0},
  };
  const std::string fix = "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68\r\n";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    devemu::PseudoTerminal pty(25);
    ASSERT_TRUE(pty.ok());
    TPuertoCom puerto;
    TErrorPr error;
    ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto()));
    std::string flujo;
    for (int i = 0; i < 5; ++i) flujo += fix;
    flujo += c.ruido;
    for (int i = 0; i < 5; ++i) flujo += fix;
    devemu::LogReplayer emisor(flujo);
    emisor.set_pace(38400);  // 3840 bytes a second, the noise in 8-byte pieces
    emisor.set_random_splits(7, 8);
    emisor.start(pty);
    TProtocoloNMEA nmea;
    int fixes_leidos = 0, fallos_seguidos = 0;
    const auto inicio = Reloj::now();
    while (fixes_leidos < 10 && fallos_seguidos < 20 && Segundos_Desde(inicio) < 10) {
      VectorP<TDatosGPSActual> fixes;
      TErrorPr e;
      if (nmea.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, e, nullptr)) {
        if (fixes.Ultimo().Posicion_Valida) ++fixes_leidos;
        fallos_seguidos = 0;
      } else {
        ASSERT_NE(e.codigo, TErrorPr::kOtro) << "the reader would end: " << e.mensaje.Cadena();
        ++fallos_seguidos;
        if (fixes_leidos >= 10 - c.max_perdidos) break;
      }
    }
    emisor.join();
    EXPECT_GE(fixes_leidos, 10 - c.max_perdidos);
  }
}

// NUL bytes in one burst: every fix is read, the NULs are the only loss.
TEST_F(Receptores, NulByteLosesOnlyItself) {
  devemu::PseudoTerminal pty(26);
  ASSERT_TRUE(pty.ok());
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto()));
  std::string flujo;
  for (int i = 0; i < 14; ++i) {
    flujo += "$GPRMC,2254" + std::to_string(10 + i) + ",A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E";
    unsigned x = 0;
    for (size_t k = flujo.rfind('$') + 1; k < flujo.size(); ++k) x ^= static_cast<unsigned char>(flujo[k]);
    char cs[8];
    std::snprintf(cs, sizeof cs, "*%02X\r\n", x);
    flujo += cs;
    if (i % 3 == 1) flujo += std::string(1, '\0');
  }
  ASSERT_TRUE(pty.write(flujo));
  TProtocoloNMEA nmea;
  int leidos = 0;
  for (int i = 0; i < 14; ++i) {
    VectorP<TDatosGPSActual> fixes;
    TErrorPr e;
    if (!nmea.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, e, nullptr)) break;
    EXPECT_FLOAT_EQ(fixes.Ultimo().Tiempo.segundos, 10.0f + i);
    ++leidos;
  }
  EXPECT_EQ(leidos, 14);
}

// A NUL byte inside the third RMC of a receiver's stream, in the first read
// after connecting (the wait for bytes) as well as later: as the real-time
// reader reads, connecting and then reading fixes, every fix comes, whether
// the bytes come in pieces at a line rate or all at once.
TEST_F(Receptores, NulByteInTheFirstReadLosesOnlyItself) {
  std::string flujo = devemu::LogReplayer::load(Ruta_Datos("receptor_15_canales.nmea"));
  size_t rmc = flujo.find("$GPRMC");
  for (int i = 0; i < 2; ++i) rmc = flujo.find("$GPRMC", rmc + 1);
  ASSERT_NE(rmc, std::string::npos);
  flujo.insert(rmc + 20, 1, '\0');
  struct Caso {
    const char* nombre;
    uint32_t ritmo;  // 0 = all at once
  } casos[] = {{"256-byte pieces at 3840 B/s", 38400}, {"all at once", 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    devemu::PseudoTerminal pty(27);
    ASSERT_TRUE(pty.ok());
    TPuertoCom puerto;
    TErrorPr error;
    ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto()));
    devemu::LogReplayer emisor(flujo);
    if (c.ritmo) {
      emisor.set_pace(c.ritmo);
      emisor.set_random_splits(3, 256);
      emisor.start(pty);
    } else {
      ASSERT_TRUE(pty.write(flujo));
    }
    TProtocoloNMEA nmea;
    DString modelo;
    ASSERT_TRUE(nmea.ConectaP(nullptr, puerto, modelo, nullptr, 9, true, error)) << error.mensaje.Cadena();
    std::vector<int> segundos;
    for (int fallos = 0; segundos.size() < 14 && fallos < 2;) {
      VectorP<TDatosGPSActual> fixes;
      TErrorPr e;
      if (nmea.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, e, nullptr) && fixes.Ultimo().Posicion_Valida)
        segundos.push_back(static_cast<int>(fixes.Ultimo().Tiempo.minuto * 60 + fixes.Ultimo().Tiempo.segundos));
      else
        ++fallos;
    }
    emisor.join();
    std::vector<int> esperados;
    for (int s = 32 * 60 + 51; s <= 33 * 60 + 4; ++s) esperados.push_back(s);
    EXPECT_EQ(segundos, esperados);
    puerto.Cierra();
  }
}

// A receiver of several constellations (one GSA and one GSV series for
// each): every GSA of the cycle marks its satellites used, and satellites
// are told apart by constellation (the GPS 21 is used, the BeiDou 21 not).
TEST_F(Receptores, MultiConstellationCycleGivesEverySatelliteUsed) {
  devemu::PseudoTerminal pty(28);
  ASSERT_TRUE(pty.ok());
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto()));
  devemu::LogReplayer emisor(devemu::LogReplayer::load(Ruta_Datos("receptor_multiconstelacion.nmea")));
  emisor.set_pace(4800);
  emisor.start(pty);
  TProtocoloNMEA nmea;
  VectorP<TDatosGPSActual> fixes;  // its fix keeps what earlier reads gave, as the real-time reader's does
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(nmea.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr));
  emisor.join();
  const TDatosGPSActual& fix = fixes.Ultimo();
  TEstadoSatelites estado;
  DString texto = fix.Sentencias_Satelites;
  texto += fix.Sentencia_Estado_Satelites;
  estado.Actualiza(texto, true, true, 0);
  ASSERT_EQ(estado.Satelites.Numero(), 11);
  int usados = 0;
  for (int i = 0; i < estado.Satelites.Numero(); ++i) usados += estado.Satelites[i].Usado;
  EXPECT_EQ(usados, 10);
  ASSERT_TRUE(estado.Busca(Constelacion_GPS, 21));
  ASSERT_TRUE(estado.Busca(Constelacion_BeiDou, 21));
  EXPECT_EQ(estado.Busca(Constelacion_GPS, 21)->Usado, 1);
  EXPECT_EQ(estado.Busca(Constelacion_BeiDou, 21)->Usado, 0);
  EXPECT_EQ(estado.Busca(Constelacion_GLONASS, 72)->Usado, 1);
  EXPECT_DOUBLE_EQ(estado.PDOP, 1.6);
}

// A receiver unplugged in mid-stream: its pseudo-terminal closed and its
// path gone. Back at the same path within the reader's reopen window, its
// fixes resume on the same port; not back, the read ends with a port error
// that names the port and what happened, and once plugged in again the next
// start of the reading opens it afresh.
TEST_F(Receptores, UnpluggedReceiverResumesOrIsReportedLost) {
  const std::string bytes = devemu::LogReplayer::load(Ruta_Datos("receptor_multiconstelacion.nmea"));
  CarpetaTemporal carpeta;
  const std::string ruta = carpeta.en("ttyUSB0");
  constexpr int kPuerto = 31;
  for (const bool vuelve : {true, false}) {
    SCOPED_TRACE(vuelve ? "back after 1 s" : "not back");
    auto pty = std::make_unique<devemu::PseudoTerminal>(kPuerto);
    ASSERT_TRUE(pty->ok());
    ASSERT_EQ(::symlink(pty->slave_path().c_str(), ruta.c_str()), 0);
    plat::set_serial_device_path(kPuerto, ruta);
    auto receptor = std::make_unique<devemu::StreamingReceiver>(*pty, bytes, 4800);
    TPuertoCom puerto;
    TErrorPr error;
    ASSERT_TRUE(puerto.Abre(4800, kPuerto, 0, error, TConfigPuerto()));
    TProtocoloNMEA nmea;
    // As the real-time reader reads: communication failures are retried
    // (20 in a row end it), a port error ends it.
    auto lee_fixes = [&](int cuantos, std::string& perdido) {
      int fixes_leidos = 0;
      for (int fallos = 0; fixes_leidos < cuantos && fallos < 20;) {
        VectorP<TDatosGPSActual> fixes;
        TErrorPr e;
        try {
          if (nmea.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, e, nullptr) && fixes.Ultimo().Posicion_Valida) {
            ++fixes_leidos;
            fallos = 0;
          } else {
            EXPECT_NE(e.codigo, TErrorPr::kOtro) << e.mensaje.Cadena();
            ++fallos;
          }
        } catch (const TXErrorRScom& x) {
          DString t;
          x.Descripcion(t);
          perdido = t.Cadena();
          break;
        }
      }
      return fixes_leidos;
    };
    std::string perdido;
    ASSERT_EQ(lee_fixes(2, perdido), 2);
    // Unplugged.
    receptor.reset();
    pty.reset();
    ::unlink(ruta.c_str());
    plat::set_serial_device_path(kPuerto, ruta);
    std::unique_ptr<devemu::PseudoTerminal> otro;
    std::unique_ptr<devemu::StreamingReceiver> de_nuevo;
    std::thread vuelta;
    if (vuelve) {
      vuelta = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        otro = std::make_unique<devemu::PseudoTerminal>(kPuerto + 1);
        ::symlink(otro->slave_path().c_str(), ruta.c_str());
        plat::set_serial_device_path(kPuerto, ruta);
        de_nuevo = std::make_unique<devemu::StreamingReceiver>(*otro, bytes, 4800);
      });
    }
    const auto inicio = Reloj::now();
    const int despues = lee_fixes(2, perdido);
    if (vuelta.joinable()) vuelta.join();
    if (vuelve) {
      EXPECT_EQ(despues, 2);
      EXPECT_EQ(perdido, "");
    } else {
      EXPECT_EQ(despues, 0);
      EXPECT_EQ(perdido, "The GPS receiver on " + ruta + " was disconnected");
      EXPECT_LT(Segundos_Desde(inicio), 10.0);
      // Plugged in again later: the next start opens it afresh.
      otro = std::make_unique<devemu::PseudoTerminal>(kPuerto + 1);
      ASSERT_EQ(::symlink(otro->slave_path().c_str(), ruta.c_str()), 0);
      plat::set_serial_device_path(kPuerto, ruta);
      de_nuevo = std::make_unique<devemu::StreamingReceiver>(*otro, bytes, 4800);
      TPuertoCom otra_vez;
      ASSERT_TRUE(otra_vez.Abre(4800, kPuerto, 0, error, TConfigPuerto()));
      puerto.Cierra();
      int leidos = 0;
      for (int i = 0; i < 10 && leidos < 2; ++i) {
        VectorP<TDatosGPSActual> fixes;
        TErrorPr e;
        if (nmea.Pregunta_Datos_Actual(fixes, otra_vez, nullptr, true, e, nullptr) && fixes.Ultimo().Posicion_Valida)
          ++leidos;
      }
      EXPECT_EQ(leidos, 2);
      otra_vez.Cierra();
    }
    puerto.Cierra();
    de_nuevo.reset();
    otro.reset();
    ::unlink(ruta.c_str());
  }
  plat::set_serial_device_path(kPuerto, "");
}

}  // namespace
