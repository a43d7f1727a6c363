// Real receiver captures (../shared/fixtures/gpsd) replayed through a
// pseudo-terminal into Pregunta_Datos_Actual: the fixes are those of the
// same sentences interpreted one by one, whatever the pace or the pieces
// the bytes come in, and each position is one gpsd reported.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/TConfig.h"
#include "platform/registry_store.h"
#include "devemu.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"

namespace {

struct Punto {
  double lat, lon;
  int h, m;
  double s;
};

// The fixes of the capture's sentences taken one at a time, as a receiver
// that sends one sentence per read would give them.
std::vector<Punto> Directos(const std::string& bytes) {
  TProtocoloNMEA nmea;
  TConfigPuerto perfil;
  TDatosGPSActual fix;
  std::vector<Punto> puntos;
  int32_t extranyos = 0;
  DString anterior;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t fin = bytes.find('\n', i);
    if (fin == std::string::npos) break;
    std::string linea = bytes.substr(i, fin + 1 - i);
    i = fin + 1;
    TErrorPr error;
    if (nmea.Interpreta_Mensaje(DString(linea.c_str()), fix, extranyos, anterior, perfil, error)) {
      if (fix.Posicion_Valida)
        puntos.push_back({fix.Posicion.y, fix.Posicion.x, fix.Tiempo.hora, fix.Tiempo.minuto, fix.Tiempo.segundos});
      extranyos = 0;
      anterior.Vacia();
    }
  }
  return puntos;
}

std::vector<std::pair<double, double>> Posiciones_Gpsd(const std::string& chk) {
  std::ifstream f(chk);
  std::vector<std::pair<double, double>> lista;
  for (std::string l; std::getline(f, l);) {
    size_t a = l.find("\"lat\":"), b = l.find("\"lon\":");
    if (l.find("\"class\":\"TPV\"") == std::string::npos || a == std::string::npos || b == std::string::npos)
      continue;
    lista.push_back({std::strtod(l.c_str() + a + 6, nullptr), std::strtod(l.c_str() + b + 6, nullptr)});
  }
  return lista;
}

struct Caso {
  const char* captura;
  uint32_t ritmo;  // 0 = full speed
  int trozo;       // random pieces of at most this many bytes; 0 = none
};

class Reproduccion : public ::testing::TestWithParam<Caso> {};

TEST_P(Reproduccion, FixesAsSentenceBySentence) {
  const Caso c = GetParam();
  const std::string base = std::string(LURMA_SHARED_FIXTURES "/gpsd/") + c.captura;
  if (!std::filesystem::exists(base)) GTEST_SKIP() << "no capture " << base;
  const std::string bytes = devemu::LogReplayer::load(base);
  const std::vector<Punto> esperados = Directos(bytes);
  ASSERT_GT(esperados.size(), 3u);
  const auto gpsd = Posiciones_Gpsd(base + ".chk");

  plat::MemoryRegistryStore registro;  // the settings stay in this test
  plat::ScopedRegistry activo(registro);
  TConfig config;
  config.Com_Comm_NNEA_Timeout.Asigna(400);  // the end of the capture is found sooner
  devemu::PseudoTerminal pty(30);
  ASSERT_TRUE(pty.ok());
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(c.ritmo ? c.ritmo : 115200, 30, 0, error, TConfigPuerto()));
  devemu::LogReplayer reproductor(bytes);
  reproductor.set_pace(c.ritmo);
  if (c.trozo) reproductor.set_random_splits(12345, c.trozo);
  reproductor.start(pty);

  TProtocoloNMEA nmea;
  VectorP<TDatosGPSActual> fixes;
  fixes.Anyade(new TDatosGPSActual);
  std::vector<Punto> leidos;
  int fallos_seguidos = 0;
  while (fallos_seguidos < 2) {
    if (nmea.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr)) {
      fallos_seguidos = 0;
      const TDatosGPSActual& f = fixes.Ultimo();
      if (f.Posicion_Valida) leidos.push_back({f.Posicion.y, f.Posicion.x, f.Tiempo.hora, f.Tiempo.minuto, f.Tiempo.segundos});
    } else if (std::string(error.mensaje.Cadena()).find("no message received") != std::string::npos) {
      ++fallos_seguidos;  // silence: the capture has ended
    }
  }
  reproductor.join();

  ASSERT_EQ(leidos.size(), esperados.size());
  for (size_t i = 0; i < leidos.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(leidos[i].lat, esperados[i].lat);
    EXPECT_EQ(leidos[i].lon, esperados[i].lon);
    EXPECT_EQ(leidos[i].h, esperados[i].h);
    EXPECT_EQ(leidos[i].m, esperados[i].m);
    EXPECT_EQ(leidos[i].s, esperados[i].s);
    bool de_gpsd = false;
    for (const auto& [lat, lon] : gpsd)
      de_gpsd |= std::fabs(lat - leidos[i].lat) < 1e-7 && std::fabs(lon - leidos[i].lon) < 1e-7;
    EXPECT_TRUE(de_gpsd) << leidos[i].lat << " " << leidos[i].lon;
  }
}

INSTANTIATE_TEST_SUITE_P(Capturas, Reproduccion,
                         ::testing::Values(Caso{"garmin17n.log", 4800, 0}, Caso{"garmin48.log", 0, 0},
                                           Caso{"garmin48.log", 0, 7}, Caso{"bu353-glonass.log", 0, 0},
                                           Caso{"bu353-glonass.log", 0, 13}, Caso{"magellan315.log", 0, 0},
                                           Caso{"magellan315.log", 0, 5}, Caso{"nmea-fuzzy-cases.log", 0, 0},
                                           Caso{"nmea-fuzzy-cases.log", 0, 3}));

}  // namespace
