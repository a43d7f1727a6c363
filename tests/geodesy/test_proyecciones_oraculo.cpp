// Every projection against tables made by an independent implementation
// (tools/make-projection-oracles), forward and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "entorno_proyecciones.h"
#include "geodesy/TProyeccion.h"

using namespace prueba_proy;

namespace {

struct Tabla {
  const char* fichero;
  const char* datum;     // the configured datum during the test
  const char* texto;     // the holder's text form, or a bare type id
  double tolerancia;     // metres, forward
  double tolerancia_inv; // metres, the inverse of the forward back to the start point
  bool con_altura;       // the plane z is the projection's own (earth-centred)
};

const Tabla kTablas[] = {
    // The inverses of the Transverse Mercator grids are the engine's series
    // (the British grid reaches 4.5 degrees from its central meridian); those
    // of the Lambert family stop their latitude iteration at 0.1 arc second
    // of change, which leaves up to 3 mm; the Swiss grid's inverse is its own
    // polynomial, not the exact inverse of the forward one.
    {"bng_proj.txt", "Ord Srvy Grt Britn", "6", 1e-3, 3e-3, false},
    {"irish_epsg29902.txt", "Ireland 1965", "7", 1e-4, 5e-4, false},
    {"lambert_epsg27571.txt", "NTF France", "8", 1e-3, 3e-3, false},
    {"lambert_epsg27572.txt", "NTF France", "9", 1e-3, 3e-3, false},
    {"lambert_epsg27572.txt", "NTF France", "12", 1e-3, 3e-3, false},
    {"lambert_epsg27573.txt", "NTF France", "10", 1e-3, 3e-3, false},
    {"lambert_epsg27574.txt", "NTF France", "11", 1e-3, 3e-3, false},
    {"lambert_alps_proj.txt", "NTF France", "21,Lambert ALPS,", 1e-3, 3e-3, false},
    {"lambert_1sp_proj.txt", "WGS 84",
     "5,Lambert 1SP,18.00000000,-77.00000000,250000.00000000,150000.00000000,0.99980000,", 1e-3, 3e-3, false},
    {"lambert_2sp_south_proj.txt", "WGS 84",
     "4,Lambert 2SP,-28.00000000,-36.00000000,-32.00000000,135.00000000,1000000.00000000,2000000.00000000,",
     1e-3, 3e-3, false},
    {"swiss_epsg21781.txt", "CH-1903", "14", 1.1e-3, 0.2, false},
    {"mercator_proj.txt", "WGS 84", "2", 1e-4, 1e-4, false},
    {"polyconic_proj.txt", "WGS 84", "18,Polyconic,-54.00000000,", 1e-4, 1e-4, false},
    {"albers_proj.txt", "WGS 84",
     "25,Albers,29.50000000,45.50000000,23.00000000,-96.00000000,400000.00000000,100000.00000000,", 1e-4, 1e-4,
     false},
    {"albers_airy_proj.txt", "Ord Srvy Grt Britn", "25", 1e-4, 1e-4, false},
    {"ecef_proj.txt", "WGS 84", "23", 1e-4, 1e-4, true},
    {"ecef_sphere_proj.txt", "WGS 84", "24", 1e-4, 1e-4, true},
};

// Metres between two geographic points (small differences).
double Metros(double lon1, double lat1, double lon2, double lat2) {
  const double dy = (lat1 - lat2) * 111320.0;
  const double dx = (lon1 - lon2) * 111320.0 * std::cos(lat1 * 0.017453292519943295);
  return std::sqrt(dx * dx + dy * dy);
}

class Oraculo : public ::testing::TestWithParam<Tabla> {
 protected:
  void SetUp() override {
    Asegura_Datums();
    carpeta_.Carga();
  }
  CarpetaPrograma carpeta_;
};

}  // namespace

TEST_P(Oraculo, ForwardMatchesAndInverseReturnsTheStartPoint) {
  const Tabla& t = GetParam();
  DatumConfigurado datum(t.datum);
  TProyeccion holder;
  DString error;
  ASSERT_TRUE(holder.Lee_Texto(t.texto, error)) << t.texto << ": " << error.Cadena();
  TProyeccionVirtual* p = holder.Proyeccion();
  ASSERT_NE(p, nullptr);

  double peor = 0, peor_inv = 0;
  for (const Caso& c : Lee_Oraculo(t.fichero)) {
    vector3D plano(0, 0, 0);
    ASSERT_TRUE(p->Grados_a_Plano(vector3D(c.lon, c.lat, c.h), plano, -1)) << c.lon << " " << c.lat;
    double d = std::hypot(plano.x - c.x, plano.y - c.y);
    if (t.con_altura) d = std::hypot(d, plano.z - c.z);
    peor = std::max(peor, d);
    EXPECT_LE(d, t.tolerancia) << t.fichero << " at " << c.lon << " " << c.lat << ": " << plano.x << " "
                               << plano.y << " vs " << c.x << " " << c.y;
    vector3D geo(0, 0, 0);
    ASSERT_TRUE(p->Plano_a_Grados(plano, geo, -1)) << c.x << " " << c.y;
    double di = Metros(geo.x, geo.y, c.lon, c.lat);
    if (t.con_altura) di = std::hypot(di, geo.z - c.h);
    peor_inv = std::max(peor_inv, di);
    EXPECT_LE(di, t.tolerancia_inv) << t.fichero << " inverse at " << c.x << " " << c.y << ": " << geo.x << " "
                                    << geo.y << " vs " << c.lon << " " << c.lat;
  }
  RecordProperty("worst_forward_m", std::to_string(peor));
  RecordProperty("worst_inverse_m", std::to_string(peor_inv));
}

INSTANTIATE_TEST_SUITE_P(Tablas, Oraculo, ::testing::ValuesIn(kTablas), [](const auto& info) {
  std::string n = info.param.fichero;
  n = n.substr(0, n.find('.')) + "_" + std::to_string(info.index);
  return n;
});

// The British grid differs from EPSG:27700 only by the stored scale factor
// (0.9996013 against 0.9996012717): once that difference is taken out, the
// Ordnance Survey's worked example and the rest agree within a millimetre.
TEST(OraculoBNG, DiffersFromTheEpsgGridOnlyByTheScaleFactor) {
  Asegura_Datums();
  DatumConfigurado datum("Ord Srvy Grt Britn");
  TProyeccion holder;
  ASSERT_TRUE(holder.Crea_Proyeccion(6));
  const double dk = (0.9996013 - 0.9996012717) / 0.9996012717;
  bool primero = true;
  for (const Caso& c : Lee_Oraculo("bng_epsg27700.txt")) {
    vector3D plano(0, 0, 0);
    ASSERT_TRUE(holder.Proyeccion()->Grados_a_Plano(vector3D(c.lon, c.lat, 0), plano, -1));
    const double ex = c.x + dk * (c.x - 400000.0), ey = c.y + dk * (c.y + 100000.0);
    EXPECT_NEAR(plano.x, ex, 1e-3) << c.lon << " " << c.lat;
    EXPECT_NEAR(plano.y, ey, 1e-3) << c.lon << " " << c.lat;
    if (primero) {
      // The worked example itself: E 651409.903, N 313177.270 on the EPSG grid.
      EXPECT_NEAR(c.x, 651409.903, 1e-3);
      EXPECT_NEAR(c.y, 313177.270, 1e-3);
      primero = false;
    }
  }
}
