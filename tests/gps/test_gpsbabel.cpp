// Sentences written by another program: a GPX track turned into NMEA by
// gpsbabel (skipped when gpsbabel is not installed) reads back to the track.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/TConfigPuerto.h"
#include "base/TErrorPr.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TMensajeNMEA.h"
#include "platform/carpeta_temporal.h"

extern char** environ;

namespace {

// Runs a program with arguments, without a shell; its exit status, or -1
// when it could not be started.
int Ejecuta(std::vector<std::string> argumentos) {
  std::vector<char*> argv;
  for (std::string& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int r = posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  if (r != 0) return -1;
  int estado = 0;
  if (waitpid(pid, &estado, 0) < 0 || !WIFEXITED(estado)) return -1;
  return WEXITSTATUS(estado);
}

struct Punto {
  double lat, lon, ele;
  int hora, minuto;
  double segundo;
};

// Both hemispheres, three-digit longitudes, minutes next to 60 and to 0,
// a fraction of a second, a negative height and a height of 0 (no altitude).
const Punto kPuntos[] = {
    {48.117312345, -11.516712345, 545.4, 13, 28, 20},
    {-33.999912345, 151.210012345, 12.5, 13, 28, 21.5},
    {10.99999999, 100.00000001, -12.3, 23, 59, 59},
    {0.000123, -0.000456, 8848.86, 0, 0, 1},
    {-89.5, 179.999999, 0, 12, 0, 0},
};

TEST(Gpsbabel, PistaGPXEnNMEA) {
  if (Ejecuta({"gpsbabel", "-V"}) != 0) GTEST_SKIP() << "gpsbabel is not installed";
  CarpetaTemporal carpeta;
  std::string gpx =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"lurma tests\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
      "<trk><name>T</name><trkseg>\n";
  for (const Punto& p : kPuntos) {
    char linea[400];
    std::snprintf(linea, sizeof linea,
                  "<trkpt lat=\"%.9f\" lon=\"%.9f\"><ele>%.2f</ele><time>2020-03-18T%02d:%02d:%06.3fZ</time>"
                  "<fix>3d</fix></trkpt>\n",
                  p.lat, p.lon, p.ele, p.hora, p.minuto, p.segundo);
    gpx += linea;
  }
  gpx += "</trkseg></trk></gpx>\n";
  carpeta.escribe("pista.gpx", gpx);
  ASSERT_EQ(Ejecuta({"gpsbabel", "-i", "gpx", "-f", carpeta.en("pista.gpx"), "-o", "nmea", "-F", carpeta.en("pista.nmea")}),
            0);

  TConfigPuerto perfil;
  perfil.Opcion = -1;
  perfil.Interruptor = false;
  std::ifstream f(carpeta.en("pista.nmea"));
  size_t gga = 0, rmc = 0;
  TDatosGPSActual fix;
  for (std::string linea; std::getline(f, linea);) {
    TMensajeNMEA m;
    TErrorPr error;
    ASSERT_TRUE(m.Separa(linea.c_str(), error)) << linea;
    EXPECT_EQ(m.Checksum_Valido, 1) << linea;
    const std::string tipo = m.Tipo.Cadena();
    size_t* n = tipo == "GGA" ? &gga : tipo == "RMC" ? &rmc : nullptr;
    if (!n) continue;
    ASSERT_LT(*n, std::size(kPuntos)) << linea;
    const Punto& p = kPuntos[(*n)++];
    SCOPED_TRACE(linea);
    ASSERT_TRUE(tipo == "GGA" ? m.Lee_GGA(fix, perfil) : m.Lee_RMC(fix, perfil));
    EXPECT_EQ(fix.Posicion_Valida, 1);
    // Minutes written with three decimals.
    EXPECT_NEAR(fix.Posicion.y * 60, p.lat * 60, 0.0005);
    EXPECT_NEAR(fix.Posicion.x * 60, p.lon * 60, 0.0005);
    EXPECT_EQ(fix.Tiempo.hora, p.hora);
    EXPECT_EQ(fix.Tiempo.minuto, p.minuto);
    EXPECT_NEAR(fix.Tiempo.segundos, p.segundo, 1e-3);
    if (tipo == "GGA") {
      EXPECT_NEAR(fix.Posicion.altitud, p.ele == 0 ? -9999 : p.ele, 1e-3);
    } else {
      EXPECT_EQ(fix.Tiempo.dia, 18);
      EXPECT_EQ(fix.Tiempo.mes, 3);
      EXPECT_EQ(fix.Tiempo.anyo, 2020);
    }
  }
  EXPECT_EQ(gga, std::size(kPuntos));
  EXPECT_EQ(rmc, std::size(kPuntos));
}

}  // namespace
