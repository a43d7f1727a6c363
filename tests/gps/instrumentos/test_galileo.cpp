// Brauniger and Flytech instruments through a pseudo-terminal peer:
// identification, the flight memory in pieces with flow-control bytes,
// cancel, damaged memories, waypoints and routes both ways, and real
// flights compared with what gpsbabel reads from the same IGC text.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "comun.h"
#include "devemu_instrumentos.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "gps/TMensajeNMEA.h"
#include "gps/ejecuta.h"
#include "gps/protocols/brauniger/TProtocoloGalileo.h"
#include "platform/carpeta_temporal.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"


using namespace instrumentos_prueba;

namespace {

// Takes the place of the port's wait, so that retries and pauses cost no real time in the tests.
void Sin_Esperas(uint32_t) {}

// The replaced wait belongs to the port code and not to the fixture. TearDown must take it out
// again, or it would stay for the tests that run after these.
class Galileo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(p.abierto);
    Pon_Espera_Puerto(Sin_Esperas);
    // The download saves galileo.igc in the configured temporary folder. Pointing it at a folder
    // of the fixture lets the tests read the file back and keeps it away from real data.
    config.Directorios_Temporal.Asigna(DString(temporal.sistema().c_str()));
    config.Com_Comm_TimeWait_Galileo.Asigna(300);
  }
  void TearDown() override {
    peer.stop();
    Pon_Espera_Puerto(nullptr);
  }
  // Starts the peer, so peer.memory must be filled before the call. The track returned belongs to
  // the member tracks and is the first in its list. Without a flag of its own, the caller gets one
  // that is never set.
  TVolGPS& Descarga(std::atomic<uint8_t>* cancela = nullptr) {
    peer.start();
    galileo.Descarga_Tracks(&avisos, tracks, p.puerto, cancela ? cancela : &sin_cancelar, true, -1);
    return *dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
  }
  EntornoConfig entorno;
  TConfig config;
  CarpetaTemporal temporal;
  PuertoPty p{40, 57600};
  devemu::BraunigerPeer peer{p.pty};
  TProtocoloGalileo galileo;
  Avisos avisos;
  TVecVuelos tracks;
  std::atomic<uint8_t> sin_cancelar{0};
};

}  // namespace

// The model is built from the first and the fourth field: GALILEO and 5030 are replaced by the
// full names of their instruments, while another name passes as it is, so OTRO,1,2,3 gives OTRO 3.
TEST(GalileoIdentificacion, ModelTextsFromTheAnswer) {
  struct Caso {
    const char* campos;
    const char* modelo;
  } casos[] = {
      {"GALILEO,77,V3,1.14", "Brauniger Compeo 1.14"},
      {"5030,12,V1,2.01", "Flytech 5030 2.01"},
      {"OTRO,1,2,3", "OTRO 3"},
  };
  for (const Caso& c : casos) {
    TMensajeNMEA m;
    TErrorPr error;
    ASSERT_TRUE(m.Separa(devemu::nmea_sentence(std::string("PBRSNP,") + c.campos).c_str(), error));
    DString modelo, serie, texto, version;
    TProtocoloGalileo::Lee_Identificacion(m, modelo, serie, texto, version);
    EXPECT_STREQ(modelo.Cadena(), c.modelo) << c.campos;
  }
  TMensajeNMEA corto;
  TErrorPr error;
  // Only three fields after PBRSNP: the version is absent, and the answer is refused as a
  // communication error.
  ASSERT_TRUE(corto.Separa(devemu::nmea_sentence("PBRSNP,GALILEO,77,V3").c_str(), error));
  DString a, b, c, d;
  try {
    TProtocoloGalileo::Lee_Identificacion(corto, a, b, c, d);
    FAIL();
  } catch (const TErrorPr& e) {
    EXPECT_STREQ(e.mensaje.Cadena(), "Error Galileo-2");
    EXPECT_EQ(e.codigo, TErrorPr::kComunicacion);
  }
}

TEST_F(Galileo, IdentifiesThroughThePort) {
  peer.start();
  DString modelo;
  galileo.Identifica_Dispositivo(&avisos, modelo, p.puerto, &sin_cancelar, true, 15);
  EXPECT_STREQ(modelo.Cadena(), "Brauniger Compeo 1.14");
  // The identification also leaves the version and the serial number in the protocol object, apart
  // from the model text it returns.
  EXPECT_STREQ(galileo.Version.Cadena(), "1.14");
  EXPECT_STREQ(galileo.Texto_Serie.Cadena(), "1234");
  TProtocoloFlytech5030 flytech;
  EXPECT_STREQ(flytech.Nombre.Cadena(), "Flytech 5030");
}

TEST_F(Galileo, MemoryInPiecesLosesOnlyTheFlowBytes) {
  peer.memory = Igc(120);
  peer.answer_first_igc = false;  // the request is sent again
  TVolGPS& track = Descarga();
  EXPECT_EQ(track.Puntos.Numero(), 120);
  // The memory was saved whole, without the flow bytes, in the temporary folder.
  EXPECT_EQ(temporal.lee("galileo.igc"), peer.memory);
  // The progress must be told at least once for every 198 bytes, rounded down: 5000 bytes would
  // need 25 notices.
  EXPECT_GE(avisos.Cuenta(kMensajePaso), peer.memory.size() / 198);
  const std::vector<std::string> textos = avisos.Textos();
  ASSERT_FALSE(textos.empty());
  EXPECT_EQ(textos.back(), "Finished. Reading the IGC data...");
  EXPECT_NEAR(track.Puntos[0].Posicion.y, 46.5, 1e-9);
  // 7.25833333 degrees is 7 degrees and 15.5 minutes.
  EXPECT_NEAR(track.Puntos[0].Posicion.x, 7.25833333, 1e-6);
}

// The notifier sets the cancel flag when the progress reaches the whole size, so both rounds are
// cancelled with all their bytes received. Only the size decides: 4999 bytes end as cancelled,
// 5000 are kept and read.
TEST_F(Galileo, CancelKeepsAMemoryOfFiveThousandBytes) {
  for (size_t bytes : {size_t{4999}, size_t{5000}}) {
    SCOPED_TRACE(bytes);
    TVecVuelos lista;
    peer.memory = Igc(20, bytes);
    ASSERT_EQ(peer.memory.size(), bytes);
    // Each round has its own flag at 0, so a cancel of the first round cannot reach the second.
    std::atomic<uint8_t> cancela{0};
    avisos.cancela = &cancela;
    avisos.cancela_en = static_cast<intptr_t>(bytes);
    peer.start();
    try {
      galileo.Descarga_Tracks(&avisos, lista, p.puerto, &cancela, true, -1);
      // Each outcome checks which size it belongs to. A limit moved by one byte would send a size
      // to the wrong branch and fail there.
      EXPECT_EQ(bytes, 5000u);
      // When the memory is kept, the download puts the flag back to 0, so the caller does not take
      // the result for a cancelled one.
      EXPECT_EQ(cancela, 0);
      EXPECT_EQ(dynamic_cast<TVolGPS*>(lista.Tracks.Puntero(0))->Puntos.Numero(), 20);
    } catch (const TErrorPr& e) {
      EXPECT_EQ(bytes, 4999u);
      EXPECT_EQ(e.codigo, TErrorPr::kOtro);
      EXPECT_STREQ(e.mensaje.Cadena(), Texto_Comm(8).Cadena());
    }
    peer.stop();
  }
}

TEST_F(Galileo, DamagedMemoryAsksForARetry) {
  std::string igc = Igc(30);
  // Offset 12 of a B record falls on the last two digits of the latitude, followed by its N or S.
  // Taking out three characters moves every later column of that record.
  igc.erase(igc.find("B100010") + 12, 3);  // a B record lost three characters
  peer.memory = igc;
  try {
    Descarga();
    FAIL();
  } catch (const TErrorPr& e) {
    EXPECT_EQ(e.codigo, TErrorPr::kComunicacion);
    EXPECT_STREQ(e.mensaje.Cadena(),
                 "Error Downloading the track. Some characters have been lost. Please retry");
  }
  // The damaged memory stays on disk although the download threw.
  EXPECT_TRUE(temporal.existe("galileo.igc"));
}

TEST_F(Galileo, WaypointsAndRoutesDownload) {
  peer.waypoints = {"4630.000,N,00715.500,E,CROIX  ,Col de la Croix  ,1778",
                    "4631.000,N,00716.000,E,PASS   ,Pass  ,2000"};
  // Route 1 with both points, route 2 a header without points, and a point
  // of a route no header started.
  peer.routes = {"03,02,01,PASS,", "01,03,00,ALPES  ,", "01,03,01,CROIX,", "01,03,02,PASS   ,",
                 "02,01,00,VACIA,"};
  peer.start();
  TBalizas balizas;
  galileo.Descarga_Balizas(&avisos, balizas, p.puerto, &sin_cancelar);
  ASSERT_EQ(balizas.Numero(), 2);
  EXPECT_STREQ(balizas.Baliza(0)->Comentario.Cadena(), "Col de la Croix");
  EXPECT_EQ(balizas.Baliza(0)->Posicion_Baliza.altitud, 1778.0f);
  TVecRutas rutas;
  galileo.Descarga_Rutas(&avisos, rutas, p.puerto, &sin_cancelar);
  // Only the route with both a header and points is left.
  ASSERT_EQ(rutas.Rutas.Numero(), 1);
  auto* ruta = dynamic_cast<TRuta*>(rutas.Rutas.Puntero(0));
  EXPECT_STREQ(ruta->Ruta.Cadena(), "ALPES");
  ASSERT_EQ(ruta->Numero(), 2);
  // Blanks at the end are taken off the comment and the route name, but the name of a route point
  // keeps them.
  EXPECT_STREQ(ruta->Baliza(1)->Nombre_Baliza.Cadena(), "PASS   ");
}

TEST_F(Galileo, UploadsWaitForFlowControl) {
  // The peer sends its XON 150 ms after a sentence. The loop below checks that each sentence
  // arrived no earlier than the XON that answered the one before it.
  peer.xon_after_ms = 150;
  peer.start();
  TRuta ruta;
  // The route name is sent without its folder and extension and cut to 17 characters, which here
  // leaves a blank just before the asterisk of the checksum.
  ruta.Ruta = "\\rutas\\Vuelta larga del valle.rte";
  ruta.Numero_Ruta = 4;
  for (const char* nombre : {"UNO", "DOS"}) {
    auto* b = new TBaliza();
    b->Nombre_Baliza = nombre;
    b->Posicion_Baliza.x = 7.25;
    b->Posicion_Baliza.y = 46.5;
    ruta.Anyade(b);
  }
  galileo.Envia_Rutas(&avisos, ruta, p.puerto, &sin_cancelar);
  galileo.Borra_Rutas(p.puerto);
  const auto subidas = peer.uploads();
  // Two sentences come before the route header at index 2. The two points follow at 3 and 4, and
  // the deletion of the routes is the last, at 5.
  ASSERT_EQ(subidas.size(), 6u);
  for (size_t i = 1; i < subidas.size(); ++i) EXPECT_GE(subidas[i].arrived, subidas[i - 1].xon) << i;
  EXPECT_NE(subidas[2].sentence.find("$PBRRTR,04,03,00,Vuelta larga del *"), std::string::npos)
      << subidas[2].sentence;
  EXPECT_NE(subidas[3].sentence.find("$PBRRTR,04,03,01,,"), std::string::npos);
  EXPECT_NE(subidas[5].sentence.find("$PBRRTX,,*"), std::string::npos);
  try {
    // Sending a track must throw a communication error instead of returning as if it had been
    // done.
    galileo.Envia_Track(nullptr, tracks, p.puerto, nullptr);
    FAIL();
  } catch (const TErrorPr& e) {
    EXPECT_EQ(e.codigo, TErrorPr::kComunicacion);
  }
}

namespace {

// Binary mode keeps the line ends as they are, which the comparison with the saved memory needs. A
// file that cannot be opened gives an empty text, and the test uses that to skip.
std::string Lee(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

// Real flights served as the instrument's memory: the track holds the fixes
// gpsbabel reads from the same text (its unicsv latitude and longitude).
TEST_F(Galileo, RealFlightsGiveTheFixesGpsbabelReads) {
  for (const char* nombre : {"92GV66G1.igc", "igc2.igc"}) {
    SCOPED_TRACE(nombre);
    const std::string ruta = std::string(LURMA_SHARED_FIXTURES) + "/gpsbabel/" + nombre;
    const std::string igc = Lee(ruta);
    if (igc.empty()) GTEST_SKIP() << "no " << ruta;
    const std::string csv = temporal.en("fixes.csv");
    if (Ejecuta({"gpsbabel", "-t", "-i", "igc", "-f", ruta, "-o", "unicsv", "-F", csv}) != 0)
      GTEST_SKIP() << "gpsbabel is not installed";
    std::vector<std::pair<double, double>> esperados;
    std::istringstream filas(Lee(csv));
    std::string fila;
    // The first row holds the column names and is dropped.
    std::getline(filas, fila);
    while (std::getline(filas, fila)) {
      double lat = 0, lon = 0;
      int no = 0;
      if (std::sscanf(fila.c_str(), "%d,%lf,%lf", &no, &lat, &lon) == 3) esperados.emplace_back(lat, lon);
    }
    peer.memory = igc;
    TVecVuelos lista;
    peer.start();
    galileo.Descarga_Tracks(&avisos, lista, p.puerto, &sin_cancelar, true, -1);
    peer.stop();
    auto* track = dynamic_cast<TVolGPS*>(lista.Tracks.Puntero(0));
    // gpsbabel gives the fixes twice (a track of GPS and one of pressure altitudes).
    const size_t n = static_cast<size_t>(track->Puntos.Numero());
    ASSERT_GT(n, 0u);
    // In both layouts the first n rows are the fixes in order, so the loop compares only those.
    ASSERT_TRUE(esperados.size() == n || esperados.size() == 2 * n) << esperados.size() << " " << n;
    for (size_t i = 0; i < n; ++i) {
      ASSERT_NEAR(track->Puntos[static_cast<int>(i)].Posicion.y, esperados[i].first, 1e-5) << i;
      ASSERT_NEAR(track->Puntos[static_cast<int>(i)].Posicion.x, esperados[i].second, 1e-5) << i;
    }
    EXPECT_EQ(temporal.lee("galileo.igc"), igc);
  }
}
