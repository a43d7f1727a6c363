// Reading OziExplorer track files: the header and point cases, and real
// files against the positions and altitudes that gpsbabel reads from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "base/utiles/TMonitorProc.h"
#include "tracks/TVolGPS.h"
#include "tracks/entorno_tracks.h"

namespace {

// Writes small OziExplorer files into the test's document folder, reads each into a new TVolGPS
// with Lee_PLT and checks the track that comes out. The case tables pair a file's text with what
// it must give, and one loop per table does the writing and reading. The last test runs gpsbabel
// through the shell, reads its GPX output back with a regular expression and compares it with the
// track point by point. That test is skipped when the tool is not installed.
class PltTest : public EntornoTracks {
 protected:
  DString Ruta(const std::string& nombre) { return DString(entorno.documentos.sistema(nombre).c_str()); }
};

const std::string kCabecera2 = "OziExplorer Track Point File Version 2.0\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n";

// Keeps the count given to Inicia. A total still at -1 means that the reader never called it.
class MonitorPrueba : public TMonitorProc {
 public:
  void Inicia(int32_t n) override {
    total = n;
    TMonitorProc::Inicia(n);
  }
  int32_t total = -1;
};

TEST_F(PltTest, HeaderAndPointCases) {
  struct Caso {
    const char* nombre;
    std::string texto;
    std::function<void(TVolGPS&)> comprueba;
  } casos[] = {
      {"version 1.0: no altitudes, joined",
       "OziExplorer Track Point File Version 1.0\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n0,2,255,x,0,0\r\n1\r\n"
       "46.5,6.5,1,1000,44359.4\r\n",
       [](TVolGPS& t) {
         // The fourth field holds 1000, but in version 1.0 it is not taken as an altitude. An
         // altitude below -999 is how these tests recognise a point without one.
         ASSERT_EQ(t.Num_Puntos(), 1);
         EXPECT_LT(t.Puntos[0].Altitud(), -999);
         EXPECT_EQ(t.Puntos[0].Unido, 1);
       }},
      {"only latitude and longitude", kCabecera2 + "0,2,255,x\r\n1\r\n46.5,6.5\r\n",
       [](TVolGPS& t) {
         ASSERT_EQ(t.Num_Puntos(), 1);
         // The file gives latitude first, while Posicion holds longitude in x and latitude in y.
         EXPECT_NEAR(t.Puntos[0].Posicion.x, 6.5, 1e-9);
         EXPECT_NEAR(t.Puntos[0].Posicion.y, 46.5, 1e-9);
         EXPECT_LT(t.Puntos[0].Altitud(), -999);
         EXPECT_EQ(t.Puntos[0].Unido, 1);
       }},
      {"break code 1, 1000 ft, -777", kCabecera2 + "0,2,255,x\r\n3\r\n46.5,6.5,1,1000\r\n46.6,6.5,0,-777\r\n46.7,6.5,0,-777.0\r\n",
       [](TVolGPS& t) {
         ASSERT_EQ(t.Num_Puntos(), 3);
         // The break code is the opposite of Unido: code 1 starts a segment (Unido 0) and code 0
         // joins the point to the one before (Unido 1).
         EXPECT_EQ(t.Puntos[0].Unido, 0);
         EXPECT_EQ(t.Puntos[1].Unido, 1);
         // Feet become metres: 1000 x 0.3048 = 304.8. The one value in the file fills both the GPS
         // and the pressure altitude.
         EXPECT_NEAR(t.Puntos[0].Altitud(), 304.8, 1e-4);
         EXPECT_NEAR(t.Puntos[0].Altitud_GPS, 304.8, 1e-4);
         EXPECT_NEAR(t.Puntos[0].Altitud_Presion, 304.8, 1e-4);
         // -777 means no altitude, written with or without decimals. Converted like any other
         // number it would pass for a real height of about -236.8 m.
         EXPECT_LT(t.Puntos[1].Altitud(), -999);
         EXPECT_LT(t.Puntos[2].Altitud(), -999);
       }},
      {"lower-case header: neither version, points as in 2.0",
       "oziexplorer track point file version 2.0\r\nWGS 84\r\nx\r\nx\r\n0,2,255,x\r\n1\r\n46.5,6.5,1,1000\r\n",
       [](TVolGPS& t) {
         ASSERT_EQ(t.Num_Puntos(), 1);
         EXPECT_EQ(t.Puntos[0].Unido, 0);
         EXPECT_NEAR(t.Puntos[0].Altitud(), 304.8, 1e-4);
       }},
      {"ending after line 6", kCabecera2 + "0,2,255,x\r\n0\r\n", [](TVolGPS& t) { EXPECT_EQ(t.Num_Puntos(), 0); }},
      {"an empty description keeps the places of type and fill", kCabecera2 + "0,3,65280,,1,2,3,4\r\n0\r\n",
       [](TVolGPS& t) {
         // The fields are 0, width 3, colour 65280, the description, 1, type 2, fill 3 and fill
         // colour 4. If the reader merged the two commas around the description, every later value
         // would move one place and the type would read 3.
         EXPECT_EQ(t.Ancho_Linea, 3);
         EXPECT_EQ(t.Color.Valor(), 65280u);
         EXPECT_STREQ(t.Descripcion.Cadena(), "");
         EXPECT_EQ(t.Tipo_PLT, 2);
         EXPECT_EQ(t.Relleno_PLT, 3);
         EXPECT_EQ(t.Color_Relleno_PLT, 4u);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    entorno.documentos.escribe("caso.plt", c.texto);
    TVolGPS t;
    DString error;
    EXPECT_EQ(t.Lee_PLT(Ruta("caso.plt"), error, nullptr), 1) << error.Cadena();
    EXPECT_TRUE(t.Flags & FLAG_ELEM_NUEVO);
    c.comprueba(t);
  }
}

// A failed read returns 0 with an error text, and the points read before the bad line stay in the
// track. In the second case the first point is kept, the line of one field stops the reading and
// the third point is never reached.
TEST_F(PltTest, Failures) {
  struct Caso {
    const char* nombre;
    std::string texto;
    int puntos;
  } casos[] = {
      {"unknown datum", "OziExplorer Track Point File Version 2.0\r\nNo such datum\r\n", 0},
      {"a point line of one field", kCabecera2 + "0,2,255,x\r\n2\r\n46.5,6.5\r\n46.5\r\n46.6,6.5\r\n", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    entorno.documentos.escribe("caso.plt", c.texto);
    TVolGPS t;
    DString error;
    EXPECT_EQ(t.Lee_PLT(Ruta("caso.plt"), error, nullptr), 0);
    EXPECT_FALSE(error.Es_Vacia());
    EXPECT_EQ(t.Num_Puntos(), c.puntos);
  }
  TVolGPS t;
  DString error;
  EXPECT_EQ(t.Lee_PLT(Ruta("missing.plt"), error, nullptr), 0);
}

TEST_F(PltTest, PointCountForTheMonitor) {
  // A count of 0 does not mean an empty track: both points are read, but the monitor is not
  // started. With a count of 2, Inicia receives 2.
  for (int cuenta : {0, 2}) {
    entorno.documentos.escribe("caso.plt", kCabecera2 + "0,2,255,x\r\n" + std::to_string(cuenta) + "\r\n46.5,6.5\r\n46.6,6.5\r\n");
    TVolGPS t;
    DString error;
    MonitorPrueba monitor;
    ASSERT_EQ(t.Lee_PLT(Ruta("caso.plt"), error, &monitor), 1);
    EXPECT_EQ(t.Num_Puntos(), 2);
    EXPECT_EQ(monitor.total, cuenta == 0 ? -1 : 2);
  }
}

// ---------------------------------------------------------------- against gpsbabel

struct TPuntoRef {
  double lat, lon, ele;
  bool con_ele;
};

bool Hay_Gpsbabel() { return std::system("command -v gpsbabel >/dev/null 2>&1") == 0; }

// The track points gpsbabel reads from a file, through its GPX output
// (three decimals of altitude, nine of position).
std::vector<TPuntoRef> Lee_Con_Gpsbabel(const std::string& entrada, const std::string& salida) {
  const std::string orden = "gpsbabel -t -i ozi -f '" + entrada + "' -o gpx -F '" + salida + "'";
  std::vector<TPuntoRef> r;
  // A failed run gives an empty list, which the comparison of point counts then reports for a
  // track that has points.
  if (std::system(orden.c_str()) != 0) return r;
  std::ifstream f(salida);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string gpx((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Groups 1 and 2 are latitude and longitude, group 3 the whole optional elevation element and
  // group 4 its number. A point without elevation therefore still matches, with group 4 unmatched.
  const std::regex punto(R"re(<trkpt lat="([-0-9.]+)" lon="([-0-9.]+)">\s*(<ele>([-0-9.]+)</ele>)?)re");
  for (auto it = std::sregex_iterator(gpx.begin(), gpx.end(), punto); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    r.push_back({std::stod(m[1]), std::stod(m[2]), m[4].matched ? std::stod(m[4]) : 0, m[4].matched});
  }
  return r;
}

void Compara_Con_Gpsbabel(TVolGPS& t, const std::vector<TPuntoRef>& ref) {
  // Must be an ASSERT: the loop indexes the track's points by the size of the reference list.
  ASSERT_EQ(t.Num_Puntos(), static_cast<int>(ref.size()));
  for (size_t i = 0; i < ref.size(); ++i) {
    const TPuntVol& p = t.Puntos[static_cast<int>(i)];
    // 1e-6 degrees of latitude is about 0.11 m.
    EXPECT_NEAR(p.Posicion.y, ref[i].lat, 1e-6) << i;
    EXPECT_NEAR(p.Posicion.x, ref[i].lon, 1e-6) << i;
    if (ref[i].con_ele)
      EXPECT_NEAR(p.Altitud(), ref[i].ele, 0.01) << i;
    else
      EXPECT_LT(p.Altitud(), -999) << i;
  }
}

TEST_F(PltTest, RealFilesAgreeWithGpsbabel) {
  if (!Hay_Gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
  const std::string real = std::string(LURMA_SHARED_FIXTURES) + "/gpsbabel/20070813_short.plt";
  // This half runs only where the shared file is present; the half with the seed GPX runs either
  // way.
  if (std::ifstream(real)) {
    TVolGPS t;
    DString error;
    ASSERT_EQ(t.Lee_PLT(DString(real.c_str()), error, nullptr), 1) << error.Cadena();
    // Its name (cut at its trailing blanks, in the file's code page):
    // tests/golden/shared/track (20070813_short.plt).
    Compara_Con_Gpsbabel(t, Lee_Con_Gpsbabel(real, entorno.documentos.en("real.gpx")));
  }
  // What gpsbabel writes from a GPX: break code 1 on the first point,
  // "-777.0" for a point without elevation, point count 0.
  const std::string semilla = std::string(LURMA_TEST_DATA) + "/tracks/semilla.gpx";
  const std::string plt = entorno.documentos.en("semilla.plt");
  ASSERT_EQ(std::system(("gpsbabel -t -i gpx -f '" + semilla + "' -o ozi -F '" + plt + "'").c_str()), 0);
  TVolGPS t;
  DString error;
  ASSERT_EQ(t.Lee_PLT(DString(entorno.documentos.sistema("semilla.plt").c_str()), error, nullptr), 1) << error.Cadena();
  ASSERT_EQ(t.Num_Puntos(), 3);
  EXPECT_EQ(t.Puntos[0].Unido, 0);
  // The reference is read from the PLT just written, not from the seed GPX, so both readers start
  // from the same rounded numbers.
  Compara_Con_Gpsbabel(t, Lee_Con_Gpsbabel(plt, entorno.documentos.en("semilla.gpx")));
}

}  // namespace
