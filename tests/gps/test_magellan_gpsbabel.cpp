// The Magellan protocol checked against gpsbabel's own Magellan code: what
// our uploads wrote to the emulated receiver is read by gpsbabel as a file,
// and gpsbabel, talking to the emulated receiver on its pseudo-terminal,
// downloads the same waypoints and track points as our download. Skipped
// when gpsbabel is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/entorno_config.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "ejecuta.h"
#include "emulador_magellan.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/magellan/TProtocoloMagellan.h"
#include "platform/carpeta_temporal.h"
#include "platform/thread.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"
#include "unicsv.h"

namespace {

using emu::nmea;

// Signed degrees, south and west negative. Track points leave the name empty, and Compara is then
// told to ignore it.
struct Punto {
  const char* nombre;
  double lat, lon;
};
// ZERO has no whole degrees on either axis, so its west sign survives only in the hemisphere
// letter: -0.25 is written below as 00015.000,W.
const Punto kBalizas[] = {{"CAFE", 48.1173, -11.516666666666667}, {"SYDNEY", -33.99991666, 151.21001666},
                          {"ZERO", 0.5, -0.25}};
const Punto kPista[] = {{"", 41.5, 2.25}, {"", 41.50125, 2.2505}, {"", -0.125, -179.5}};

// The peer is built on pty, so pty has to be declared before it: constructed first, destroyed
// last.
class MagellanGpsbabel : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves SetUp and the test body does not run, but googletest still calls TearDown, so
    // stopping a peer that was not started must stay harmless.
    if (!Hay_Gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
    ASSERT_TRUE(pty.ok());
    // Caps the port code's pauses at 20 ms and keeps shorter ones as they are. TearDown takes the
    // hook out again so that it does not outlive the fixture.
    Pon_Espera_Puerto([](uint32_t ms) { plat::sleep_ms(ms < 20 ? ms : 20); });
  }
  void TearDown() override {
    peer.stop();
    Pon_Espera_Puerto(nullptr);
  }
  EntornoConfig entorno;
  devemu::PseudoTerminal pty{42};
  emu::MagellanPeer peer{pty};
  CarpetaTemporal carpeta;
};

// The size is asserted first because the loop indexes both sides up to n. The tolerance is half of
// the last decimal sent, 0.0005 minutes or about 8.3e-6 degrees, plus 1e-6 for the decimal text
// and arithmetic.
void Compara(const std::vector<TPuntoUnicsv>& suyos, const Punto* nuestros, size_t n, bool nombres) {
  ASSERT_EQ(suyos.size(), n);
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    if (nombres) {
      EXPECT_EQ(suyos[i].nombre, nuestros[i].nombre);
    }
    // Minutes with three decimals on the wire.
    EXPECT_NEAR(suyos[i].lat, nuestros[i].lat, 0.0005 / 60 + 1e-6);
    EXPECT_NEAR(suyos[i].lon, nuestros[i].lon, 0.0005 / 60 + 1e-6);
  }
}

TEST_F(MagellanGpsbabel, ReadsWhatOurUploadsSent) {
  peer.start();
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto()));
  TProtocoloMagellan magellan;
  TBalizas balizas;
  for (const Punto& p : kBalizas) {
    auto* b = new TBaliza;
    b->Nombre_Baliza = p.nombre;
    // Longitude comes first here, the reverse of the field order in Punto.
    b->Posicion_Baliza = TPuntoCoord(p.lon, p.lat, 10);
    balizas.Anyade(b);
  }
  magellan.Envia_Balizas(nullptr, balizas, puerto, nullptr);
  TRuta ruta;
  ruta.Numero_Ruta = 4;
  ruta.Anyade_Copias(balizas);
  magellan.Envia_Rutas(nullptr, ruta, puerto, nullptr);
  TVecVuelos tracks;
  auto* t = new TVolGPS;
  for (int i = 0; i < 3; ++i) {
    TPuntVol p;
    p.Posicion = TPuntoCoord(kPista[i].lon, kPista[i].lat, 100);
    p.Hora = TTemps(2020, 3, 18, 12, 0, i);
    t->Inserta_Punto(p, -1, false);
  }
  tracks.Anyade(t);
  magellan.Envia_Track(nullptr, tracks, puerto, nullptr);
  // The track goes out last, so once its three sentences have arrived the waypoint and route
  // sentences before them are in the peer's list too.
  ASSERT_EQ(peer.wait_lines("$PMGNTRK,", 3).size(), 3u);
  {
    // The block closes the stream, and so flushes the file, before gpsbabel opens it.
    std::ofstream f(carpeta.en("subidas.txt"), std::ios::binary);
    for (const std::string& l : peer.lines())
      if (l.rfind("$PMGNWPL,", 0) == 0 || l.rfind("$PMGNRTE,", 0) == 0 || l.rfind("$PMGNTRK,", 0) == 0) f << l << "\r\n";
  }
  // The route's waypoints were sent twice (the file, then the route's own).
  const std::vector<TPuntoUnicsv> wpt = Lee_Unicsv("magellan", carpeta.en("subidas.txt"), "-w");
  ASSERT_EQ(wpt.size(), 6u);
  // Only the first three are compared by value; the route's three copies are covered by the count
  // of six.
  Compara(std::vector<TPuntoUnicsv>(wpt.begin(), wpt.begin() + 3), kBalizas, 3, true);
  Compara(Lee_Unicsv("magellan", carpeta.en("subidas.txt"), "-r"), kBalizas, 3, true);
  Compara(Lee_Unicsv("magellan", carpeta.en("subidas.txt"), "-t"), kPista, 3, false);
}

TEST_F(MagellanGpsbabel, DownloadsTheSameAsWeDo) {
  peer.version = {nmea("PMGNVER,25,3.05,MERIDIAN GPS")};
  for (const Punto& p : kBalizas) {
    char body[200];
    // Degrees and minutes are taken from the absolute value and the sign goes into the letter.
    // CAFE at 48.1173 gives 48 and 0.1173 * 60 = 7.038, padded to 4807.038,N; its longitude
    // becomes 01131.000,W.
    std::snprintf(body, sizeof body, "PMGNWPL,%02d%06.3f,%c,%03d%06.3f,%c,0000100,M,%s,comment,a",
                  static_cast<int>(std::fabs(p.lat)), std::fmod(std::fabs(p.lat), 1) * 60, p.lat < 0 ? 'S' : 'N',
                  static_cast<int>(std::fabs(p.lon)), std::fmod(std::fabs(p.lon), 1) * 60, p.lon < 0 ? 'W' : 'E',
                  p.nombre);
    peer.waypoints.push_back(nmea(body));
  }
  for (int i = 0; i < 3; ++i) {
    const Punto& p = kPista[i];
    char body[200];
    // Same coordinate layout; the index supplies the seconds, so the points are stamped 101500.00,
    // 101501.00 and 101502.00.
    std::snprintf(body, sizeof body, "PMGNTRK,%02d%06.3f,%c,%03d%06.3f,%c,00545,M,1015%02d.00,A,,230303",
                  static_cast<int>(std::fabs(p.lat)), std::fmod(std::fabs(p.lat), 1) * 60, p.lat < 0 ? 'S' : 'N',
                  static_cast<int>(std::fabs(p.lon)), std::fmod(std::fabs(p.lon), 1) * 60, p.lon < 0 ? 'W' : 'E', i);
    peer.track.push_back(nmea(body));
  }
  peer.start();
  // gpsbabel as the host on the receiver's pseudo-terminal.
  for (const char* clase : {"-w", "-t"}) {
    // Skipping the dash names the files w.csv and t.csv. Both gpsbabel runs have ended before our
    // own port is opened, so the two hosts do not compete for the receiver's replies.
    const std::string csv = carpeta.en(std::string(clase + 1) + ".csv");
    ASSERT_EQ(Ejecuta({"gpsbabel", clase, "-i", "magellan", "-f", pty.slave_path(), "-o", "unicsv", "-F", csv}), 0)
        << clase;
  }
  std::ifstream fw(carpeta.en("w.csv")), ft(carpeta.en("t.csv"));
  const std::string texto_w((std::istreambuf_iterator<char>(fw)), {}), texto_t((std::istreambuf_iterator<char>(ft)), {});
  const std::vector<TPuntoUnicsv> suyas = Lee_Texto_Unicsv(texto_w), suya = Lee_Texto_Unicsv(texto_t);

  // Ours from the same receiver.
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto()));
  TProtocoloMagellan magellan;
  DString modelo;
  ASSERT_TRUE(magellan.ConectaP(nullptr, puerto, modelo, nullptr, 0, false, error)) << error.mensaje.Cadena();
  EXPECT_STREQ(modelo.Cadena(), "3.05 MERIDIAN GPS");
  TBalizas balizas;
  magellan.Descarga_Balizas(nullptr, balizas, puerto, nullptr);
  TVecVuelos tracks;
  magellan.Descarga_Tracks(nullptr, tracks, puerto, nullptr, false, 0);
  auto* t = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
  // Equal counts are asserted before the loops, which index our lists by the size of gpsbabel's.
  ASSERT_EQ(balizas.Numero(), static_cast<int>(suyas.size()));
  ASSERT_EQ(t->Puntos.Numero(), static_cast<int>(suya.size()));
  for (size_t i = 0; i < suyas.size(); ++i) {
    EXPECT_EQ(suyas[i].nombre, balizas.Baliza(static_cast<int>(i))->Nombre_Baliza.Cadena());
    // Both programs decode the same sentences, so the wire's rounding cancels out and 1e-6 is
    // enough. In our points y is the latitude and x the longitude.
    EXPECT_NEAR(suyas[i].lat, balizas.Baliza(static_cast<int>(i))->Posicion_Baliza.y, 1e-6);
    EXPECT_NEAR(suyas[i].lon, balizas.Baliza(static_cast<int>(i))->Posicion_Baliza.x, 1e-6);
  }
  for (size_t i = 0; i < suya.size(); ++i) {
    EXPECT_NEAR(suya[i].lat, t->Puntos[static_cast<int>(i)].Posicion.y, 1e-6);
    EXPECT_NEAR(suya[i].lon, t->Puntos[static_cast<int>(i)].Posicion.x, 1e-6);
  }
  // Agreement alone would also hold if both sides misread a sentence alike, so the waypoints are
  // tied back to the constants.
  Compara(suyas, kBalizas, 3, true);
}

}  // namespace
