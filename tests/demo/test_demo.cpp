// The demonstration folder that tools/make-demo writes into the build:
// its map reads without plug-ins and shows its bands and grid where its
// calibration says, its track reads as ten timed minutes inside the map,
// its set file names the map and the track of the folder, gps.ini puts
// port profile 0 on the simulated port, and the datum table, the moving
// object's icon and the status sounds are there.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ajustes/TConfigPuerto.h"
#include "base/ajustes/TSymbianIniManager.h"
#include "base/comprimidos/Extrae_De_Zip.h"
#include "base/entorno_config.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TMonitorProc.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "graphics/values/vector2D.h"
#include "maps/raster/mapa/TMapa.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "tracks/TVolGPS.h"

namespace {

namespace fs = std::filesystem;
const std::string kDemo = LURMA_DEMO;

DString En_Demo(const std::string& nombre) { return Ruta_De_Plataforma(kDemo + "/" + nombre); }

std::string Lee(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::vector<std::string> Lineas(const std::string& ruta) {
  std::vector<std::string> out;
  std::string t = Lee(ruta);
  for (size_t at = 0; at < t.size();) {
    const size_t fin = t.find("\r\n", at);
    if (fin == std::string::npos) {
      out.push_back(t.substr(at));
      break;
    }
    out.push_back(t.substr(at, fin - at));
    at = fin + 2;
  }
  return out;
}

class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    Lista_Datums.Vacia();
    DString error;
    // The folder's own datum table.
    ASSERT_TRUE(Lista_Datums.Lee_Fichero(En_Demo("datumsb.dat"), error)) << error.Cadena();
    if (Lista_Proyecciones.Num_Elementos() == 0) Lista_Proyecciones.Carga();
    Pon_Indice_Datum_Configurado(0);
  }
  // The map read and its picture opened, with the plane-to-pixel matrix.
  void Abre_Mapa(TMapa& mapa, TMatriz3& plano_a_pixel) {
    DString error;
    ASSERT_EQ(Lista_PlugIns.Numero(), 0);
    ASSERT_TRUE(mapa.Lee(En_Demo("demo.imp"), error, nullptr)) << error.Cadena();
    bool falta = false;
    TMonitorProc monitor;
    ASSERT_TRUE(mapa.Abre_Datos(1, error, falta, 0, &monitor, 0)) << error.Cadena();
    ASSERT_NE(mapa.Imagen, nullptr);
    double angulo = 0;
    mapa.Matriz_Plano_a_Pixel(plano_a_pixel, angulo);
  }

  EntornoConfig entorno;
};

TEST_F(Demo, TheMapReadsWithoutPlugInsAndShowsItsBandsAndGrid) {
  TMapa mapa;
  TMatriz3 m;
  Abre_Mapa(mapa, m);
  if (HasFatalFailure()) return;
  const TDibIGformat& dib = *mapa.Imagen;
  ASSERT_EQ(dib.Retorna_Ancho(), 1024);
  ASSERT_EQ(std::abs(dib.Retorna_Alto()), 1024);
  auto color = [&](int x, int y) { return dib.Retorna_Color(x, dib.Retorna_Alto() > 0 ? 1023 - y : y); };
  const int bandas[8][3] = {{230, 60, 50},  {240, 160, 40}, {235, 225, 60}, {70, 180, 75},
                            {60, 190, 200}, {60, 90, 210},  {150, 80, 200}, {215, 90, 160}};
  for (int b = 0; b < 8; ++b)
    for (int y : {32, 500, 990}) {
      const TColorIG c = color(b * 128 + 32, y);
      EXPECT_EQ(c.Retorna_Rojo(), bandas[b][0]) << b;
      EXPECT_EQ(c.Retorna_Verde(), bandas[b][1]) << b;
      EXPECT_EQ(c.Retorna_Azul(), bandas[b][2]) << b;
    }
  struct Caso {
    int x, y, r, g, b;
  };
  for (const Caso& c : {Caso{64, 100, 0, 0, 0}, Caso{100, 64, 0, 0, 0}, Caso{960, 700, 0, 0, 0},
                        Caso{0, 500, 255, 255, 255}, Caso{1023, 500, 255, 255, 255}, Caso{500, 1, 255, 255, 255}}) {
    const TColorIG k = color(c.x, c.y);
    EXPECT_EQ(k.Retorna_Rojo() * 65536 + k.Retorna_Verde() * 256 + k.Retorna_Azul(), c.r * 65536 + c.g * 256 + c.b)
        << c.x << "," << c.y;
  }
  // The calibration puts the corners and the centre where they are drawn.
  struct Punto {
    double lon, lat, x, y;
  };
  for (const Punto& p : {Punto{2.0, 41.54, 0, 0}, Punto{2.096, 41.468, 1023, 1023}, Punto{2.048, 41.504, 511.5, 511.5}}) {
    const vector2D pixel = m * vector2D(p.lon, p.lat);
    EXPECT_NEAR(pixel.x, p.x, 0.01);
    EXPECT_NEAR(pixel.y, p.y, 0.01);
  }
}

TEST_F(Demo, TheTrackIsTenTimedMinutesInsideTheMap) {
  TMapa mapa;
  TMatriz3 m;
  Abre_Mapa(mapa, m);
  if (HasFatalFailure()) return;
  TVolGPS track;
  DString error;
  ASSERT_EQ(track.Lee(En_Demo("demo.trk"), error, nullptr), 1) << error.Cadena();
  ASSERT_EQ(track.Numero_Puntos(), 601);
  const double t0 = track.Puntos[0].Hora.Segundos_Desde_1970();
  EXPECT_NEAR(track.Puntos[600].Hora.Segundos_Desde_1970() - t0, 600.0, 1e-6);
  int fuera = 0, saltos = 0;
  for (int i = 0; i < 601; ++i) {
    const TPuntoCoord& p = track.Puntos[i].Posicion;
    EXPECT_NEAR(track.Puntos[i].Hora.Segundos_Desde_1970() - t0, i, 1e-6);
    const vector2D pixel = m * vector2D(p.x, p.y);
    fuera += pixel.x < 8 || pixel.x > 1015 || pixel.y < 8 || pixel.y > 1015;
    if (i > 0) {
      // Metres from the previous fix: a steady walk of about 10 m/s.
      const TPuntoCoord& q = track.Puntos[i - 1].Posicion;
      const double dx = (p.x - q.x) * 111320 * std::cos(p.y * M_PI / 180), dy = (p.y - q.y) * 110574;
      const double d = std::hypot(dx, dy);
      saltos += d < 5 || d > 20;
    }
  }
  EXPECT_EQ(fuera, 0);
  EXPECT_EQ(saltos, 0);
}

// The NMEA that tools/run-demo --pty feeds (tools/demo-nmea's GPX through
// gpsbabel): each RMC's course and speed are those of the track around it,
// the course measured over the fixes 5 s before and after (the positions
// carry some 2 m of rounding), not 0 for every sentence.
TEST_F(Demo, ThePtyFeedsCourseAndSpeedOfTheTrack) {
  if (std::system("command -v gpsbabel >/dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel is not installed";
  const fs::path dir = fs::path(testing::TempDir()) / "demo-nmea";
  fs::create_directories(dir);
  const std::string gpx = (dir / "demo.gpx").string(), nmea = (dir / "demo.nmea").string();
  ASSERT_EQ(std::system(("python3 '" LURMA_SOURCE "/tools/demo-nmea' gpx '" + kDemo + "/demo.trk' '" + gpx + "'").c_str()),
            0);
  ASSERT_EQ(std::system(("gpsbabel -i gpx -f '" + gpx + "' -o nmea -F '" + nmea + "'").c_str()), 0);
  struct Fijo {
    double lat, lon, nudos, rumbo;
  };
  std::vector<Fijo> fijos;
  std::ifstream in(nmea);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("$GPRMC,", 0) != 0) continue;
    std::vector<std::string> c;
    std::stringstream ss(l);
    for (std::string campo; std::getline(ss, campo, ',');) c.push_back(campo);
    ASSERT_GE(c.size(), 9u) << l;
    const double lat = std::stoi(c[3].substr(0, 2)) + std::stod(c[3].substr(2)) / 60;
    const double lon = std::stoi(c[5].substr(0, 3)) + std::stod(c[5].substr(3)) / 60;
    fijos.push_back({lat, lon, std::stod(c[7]), std::stod(c[8])});
  }
  ASSERT_GE(fijos.size(), 600u);
  int malos = 0;
  for (size_t i = 5; i + 5 < fijos.size(); ++i) {
    const Fijo &a = fijos[i - 5], &b = fijos[i + 5];
    const double dx = (b.lon - a.lon) * 111320 * std::cos(a.lat * M_PI / 180), dy = (b.lat - a.lat) * 110574;
    const double rumbo = std::fmod(std::atan2(dx, dy) * 180 / M_PI + 360, 360);
    const double diferencia = std::fabs(std::remainder(fijos[i].rumbo - rumbo, 360.0));
    const double velocidad = std::hypot(dx, dy) / 10;
    malos += diferencia > 8 || std::fabs(fijos[i].nudos * 1852 / 3600 - velocidad) > 0.1 * velocidad;
  }
  EXPECT_LE(malos, static_cast<int>(fijos.size() / 50)) << "of " << fijos.size() << " sentences";
}

TEST_F(Demo, TheSetFileNamesTheMapAndTheTrackOfTheFolder) {
  const std::vector<std::string> l = Lineas(kDemo + "/demo.cjt");
  ASSERT_EQ(l.size(), 20u);
  EXPECT_EQ(l[0], "VOID");
  EXPECT_EQ(l[1], "1");  // tracks
  EXPECT_TRUE(fs::exists(kDemo + "/" + l[2])) << l[2];
  EXPECT_EQ(l[2], "demo.trk");
  EXPECT_EQ(l[3], "0");  // DEMs
  EXPECT_EQ(l[4], "8");  // version
  // The view: the map's north-west and south-east corners in UTM zone 31T.
  const double x1 = std::stod(l[5]), y1 = std::stod(l[6]), x2 = std::stod(l[8]), y2 = std::stod(l[9]);
  EXPECT_EQ(l[7], "31T");
  EXPECT_EQ(l[10], "31T");
  EXPECT_NEAR(x2 - x1, 0.096 * 111320 * std::cos(41.5 * M_PI / 180), 150);
  EXPECT_NEAR(y1 - y2, 0.072 * 111050, 150);
  EXPECT_EQ(l[11], "0");  // routes
  EXPECT_EQ(l[12], "1");  // maps
  EXPECT_EQ(l[13], "demo.imp");
  EXPECT_TRUE(fs::exists(kDemo + "/" + l[13]));
  EXPECT_EQ(l[14], "VOID");  // text fields 1 and 2
  EXPECT_EQ(l[15], "VOID");
  EXPECT_EQ(l[16], "0");     // waypoint files
  EXPECT_EQ(l[17], "VOID");  // text field 3
  EXPECT_EQ(l[18], "0");     // further names
  EXPECT_EQ(l[19], "VOID");  // text field 4
  EXPECT_FALSE(fs::exists(kDemo + "/default.cjt"));
}

TEST_F(Demo, SettingsPutProfileZeroOnTheSimulatedPortWithTheMovingMapNorthUpAndRecording) {
  TSymbianIniManager ini;
  ASSERT_TRUE(ini.Carga(En_Demo("gps.ini")));
  auto valor = [&](const char* seccion, const char* clave) {
    DString v;
    EXPECT_TRUE(ini.Lee_Valor(v, seccion, clave)) << seccion << "/" << clave;
    return std::string(v.Cadena());
  };
  TConfigPuerto puerto(nullptr);
  ASSERT_TRUE(puerto.Lee_Texto_Guardado(DString(valor("Com", "config0").c_str())));
  EXPECT_EQ(puerto.Puerto, -104);
  // No auxiliary ports: a 0 there would open COM1 beside the simulated port.
  EXPECT_EQ(puerto.Puerto_Aux1, -2);
  EXPECT_EQ(puerto.Puerto_Aux2, -2);
  EXPECT_STREQ(puerto.Nombre_Protocolo.Cadena(), "NMEA");
  EXPECT_EQ(valor("Com", "total_puertos"), "1");
  EXPECT_EQ(valor("TiempoReal", "TrackUp_MovingMap"), "0");
  EXPECT_EQ(valor("TiempoReal", "GravarTrack_MovingMap"), "1");
  EXPECT_TRUE(fs::is_directory(kDemo + "/" + valor("Directorios", "Vuelos_moving_map")));
  EXPECT_EQ(valor("General", "num_idioma"), "0");
}

TEST_F(Demo, LanguageIconAndSoundsAreThere) {
  EXPECT_EQ(Lee(kDemo + "/idioma.def"), Lee(std::string(LURMA_TEST_DATA) + "/../../shell/res/idioma.def"));
  Vector<DString> nombres;
  ASSERT_TRUE(Lista_Zip(En_Demo("symbols/movingmap.zip"), nombres));
  ASSERT_EQ(nombres.Numero(), 1);
  EXPECT_STREQ(nombres[0].Cadena(), "A1_red.bmp");
  for (const char* base : {"posokgps", "conngps", "discgps", "noposgps", "errorgps"})
    for (const char* sufijo : {"_en", "_es"}) {
      const std::string wav = Lee(kDemo + "/symbols/sounds/" + base + sufijo + ".wav");
      ASSERT_GT(wav.size(), 44u) << base << sufijo;
      EXPECT_EQ(wav.substr(0, 4), "RIFF");
      EXPECT_EQ(wav.substr(8, 4), "WAVE");
    }
}

}  // namespace
