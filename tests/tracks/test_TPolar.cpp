// Glider polars: reading in any point order, the fit and its derived values,
// lines that are skipped, the round trip through the file, fits that give no
// formula, the speed to fly against a numeric optimum, the default name and
// the default polar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tracks/TPolar.h"
#include "tracks/entorno_tracks.h"

namespace {

// Every test here runs in the environment that EntornoTracks sets up, with the program folder that
// Lee writes into and the config that DefaultPolar changes.
class PolarTest : public EntornoTracks {
 protected:
  // The default polar is a static that outlives a test, so it is released here, before the base
  // fixture's own teardown. Without this, the null results that DefaultPolar expects at its start
  // would depend on which tests ran earlier.
  void TearDown() override {
    TPolar::Libera_Defecto();
    EntornoTracks::TearDown();
  }
  // Writes a polar file into the program folder's "polars" and reads it.
  int Lee(TPolar& polar, const std::string& contenido, const std::string& nombre = "p.pol") {
    // The error text is dropped, so callers see just the return value: 1 for a file that was read.
    // Tests that look at the message call polar.Lee directly.
    entorno.programa.escribe("polars/" + nombre, contenido);
    DString error;
    return polar.Lee(DString(entorno.programa.sistema("polars/" + nombre).c_str()), error, nullptr);
  }
};

// %f prints six decimals, so a speed such as 45.123456 reaches the file whole. The leading blank
// and the CRLF match what Guarda_Como writes, as WriteAndReadBack checks.
std::string Linea(double x, double y, int marca = 0) {
  char texto[100];
  std::snprintf(texto, sizeof texto, " Point=%f,%f,%d\r\n", x, y, marca);
  return texto;
}

// The points (30, -1), (40, -1.1), (60, -2): y = a x^2 + b x + c exactly.
constexpr double kA = -7.0 / 6000.0, kB = 43.0 / 600.0, kC = -2.1;

TEST_F(PolarTest, ThreePointsInAnyOrderFitExactly) {
  const std::vector<std::vector<int>> ordenes = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {2, 0, 1}};
  const double x[] = {30, 40, 60}, y[] = {-1.0, -1.1, -2.0};
  for (const auto& orden : ordenes) {
    std::string texto = "version= 1 \r\n";
    for (int i : orden) texto += Linea(x[i], y[i]);
    TPolar polar;
    // Set by hand, so that the check after reading shows that Lee clears it.
    polar.Flags |= FLAG_ELEM_NUEVO;
    ASSERT_EQ(Lee(polar, texto), 1);
    EXPECT_EQ(polar.Flags & FLAG_ELEM_NUEVO, 0u);
    ASSERT_EQ(polar.Puntos.Numero(), 3);
    // Whatever the order in the file, the points end up sorted by speed.
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(polar.Puntos[i].x, x[i]);
    // Formula is held through its base type, so the cast is needed to reach the coefficients. The
    // ASSERT stops the test before a null pointer is used.
    auto* f = dynamic_cast<TFormulaParabolica*>(polar.Formula.get());
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->a, kA, 1e-12);
    EXPECT_NEAR(f->b, kB, 1e-10);
    EXPECT_NEAR(f->c, kC, 1e-8);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(f->y(x[i]), y[i], 1e-9);
    // The vertex of the parabola: -b / 2a = (43/600) / (14/6000) = 430/14 = 30.714 km/h, where y
    // is c - b^2 / 4a = -2.1 + 1.100595 = -0.999405 m/s.
    EXPECT_NEAR(polar.Velocidad_Min_Descenso, 30.714286, 1e-5);
    EXPECT_NEAR(polar.Min_Descenso, -0.999405, 1e-5);
    // The tangent from the origin touches the curve where x^2 = c / a = 2.1 * 6000 / 7 = 1800.
    // There a x^2 equals c, so y is 2c + b x, the form used for the glide ratio: 11.785 / 1.15944
    // = 10.164.
    EXPECT_NEAR(polar.Velocidad_Max_Planeo, 42.426407, 1e-5);
    // Distance over height: positive, the speed turned into m/s.
    EXPECT_NEAR(polar.Max_Planeo, (std::sqrt(1800.0) / 3.6) / -(2 * kC + kB * std::sqrt(1800.0)), 1e-9);
    EXPECT_NEAR(polar.Max_Planeo, 10.164, 1e-3);
  }
}

TEST_F(PolarTest, FixtureFileAndFlags) {
  TPolar polar;
  DString error;
  ASSERT_EQ(polar.Lee(DString(LURMA_TEST_DATA "/tracks/tres_puntos.pol"), error, nullptr), 1);
  ASSERT_EQ(polar.Puntos.Numero(), 3);
  EXPECT_EQ(polar.Puntos[0].marca, 1);  // (30, -1, 1) sorted first
  EXPECT_EQ(polar.Puntos[1].marca, 0);
  EXPECT_NE(polar.Formula, nullptr);
  EXPECT_EQ(polar.Tipo, ELEMENTO_POLAR);
  EXPECT_EQ(polar.Padre, nullptr);
}

TEST_F(PolarTest, LinesThatGiveNoPoint) {
  struct Caso {
    const char* nombre;
    std::string texto;
    int puntos;
  };
  // These three points give the count of 3. The extra point of each case has speed 50, which is
  // not among them, so 4 means that it was taken.
  const std::string tres = Linea(30, -1) + Linea(40, -1.1) + Linea(60, -2);
  // The first line is used up as the version line whatever it holds, keys must match in case as
  // well, and a point needs three items. Items after the third are ignored. A file without points
  // still reads with 1.
  const Caso casos[] = {
      {"first line is a point", Linea(50, -1.5) + tres, 3},
      {"two items", "version= 1\r\n Point=50,-1.5\r\n" + tres, 3},
      {"other key", "version= 1\r\nPunto=50,-1.5,0\r\nPOINT=50,-1.5,0\r\n" + tres, 3},
      {"no key", "version= 1\r\n=50,-1.5,0\r\n" + tres, 3},
      {"comment and blank lines", "version= 1\r\n\r\n; Point=50,-1.5,0\r\n\r\n" + tres, 3},
      {"more items and a flag of 7", "version= 1\r\nPoint=50,-1.5,7,9\r\n" + tres, 4},
      {"empty file", "", 0},
      {"version only", "version= 1", 0},
  };
  for (const Caso& c : casos) {
    TPolar polar;
    ASSERT_EQ(Lee(polar, c.texto), 1) << c.nombre;
    EXPECT_EQ(polar.Puntos.Numero(), c.puntos) << c.nombre;
    for (int i = 0; i < polar.Puntos.Numero(); ++i)
      if (polar.Puntos[i].x == 50) {
        // Reached just by the case with a flag of 7: a mark other than 0 is stored as 1.
        EXPECT_EQ(polar.Puntos[i].marca, 1) << c.nombre;
      }
  }
}

TEST_F(PolarTest, WriteAndReadBack) {
  TPolar polar;
  // Written out of order, with the mark on the slowest point, so the saved text shows both the
  // sorting and the mark.
  ASSERT_EQ(Lee(polar, "version= 1\r\n" + Linea(60, -2) + Linea(30, -1, 1) + Linea(45.123456, -1.25) +
                           Linea(40, -1.1)), 1);
  // Both flags are raised first, since the checks that saving clears them would otherwise prove
  // nothing.
  polar.Marca_Modificado();
  polar.Flags |= FLAG_ELEM_NUEVO;
  const DString ruta(entorno.programa.sistema("escrita.pol").c_str());
  DString error;
  ASSERT_EQ(polar.Guarda_Como(ruta, error, nullptr), 1) << error.Cadena();
  EXPECT_STREQ(polar.Ruta.Cadena(), ruta.Cadena());
  EXPECT_EQ(polar.Modificado(), 0);
  EXPECT_EQ(polar.Flags & FLAG_ELEM_NUEVO, 0u);
  const std::string texto = entorno.programa.lee("escrita.pol");
  // rfind with position 0 tests for a prefix. The point at 30 comes first because the points were
  // sorted on reading.
  EXPECT_EQ(texto.rfind("version= 1 \r\n Point=30.", 0), 0u) << texto;
  // The mark is the last item of its line, and another point line, with its leading blank, follows
  // it.
  EXPECT_NE(texto.find(",1\r\n "), std::string::npos) << texto;

  TPolar leida;
  ASSERT_EQ(leida.Lee(ruta, error, nullptr), 1);
  ASSERT_EQ(leida.Puntos.Numero(), polar.Puntos.Numero());
  for (int i = 0; i < polar.Puntos.Numero(); ++i) {
    EXPECT_NEAR(leida.Puntos[i].x, polar.Puntos[i].x, 1e-6);
    EXPECT_NEAR(leida.Puntos[i].y, polar.Puntos[i].y, 1e-6);
    EXPECT_EQ(leida.Puntos[i].marca, polar.Puntos[i].marca);
  }
  // Reading again keeps the points already held and sorts them with the new.
  ASSERT_EQ(leida.Lee(ruta, error, nullptr), 1);
  // Four points held plus the same four read again: duplicates are kept, so neighbours may be
  // equal and the order check below uses <= rather than <.
  EXPECT_EQ(leida.Puntos.Numero(), 8);
  for (int i = 1; i < 8; ++i) EXPECT_LE(leida.Puntos[i - 1].x, leida.Puntos[i].x);
}

TEST_F(PolarTest, FitsWithoutFormula) {
  struct Caso {
    const char* nombre;
    std::vector<std::pair<double, double>> puntos;
    // True just for the last case. Its points lie on y = -0.001 x^2 + 0.5, which has a vertex, but
    // c / a = -500 has no square root and so there is no best glide speed.
    bool min_descenso;  // the minimum sink is derived all the same
  };
  const Caso casos[] = {
      {"no points", {}, false},
      {"two points", {{30, -1}, {40, -1.1}}, false},
      {"two speeds", {{30, -1}, {30, -1.2}, {40, -1.1}}, false},
      {"one speed", {{30, -1}, {30, -1.2}, {30, -1.1}}, false},
      {"points on a line", {{30, -1}, {40, -1.5}, {60, -2.5}, {70, -3}}, false},
      {"flat line", {{30, -1}, {40, -1}, {60, -1}}, false},
      {"c / a below 0", {{10, 0.4}, {20, 0.1}, {30, -0.4}}, true},
  };
  for (const Caso& c : casos) {
    std::string texto = "version= 1\r\n";
    for (auto [x, y] : c.puntos) texto += Linea(x, y);
    TPolar polar;
    ASSERT_EQ(Lee(polar, texto), 1) << c.nombre;
    EXPECT_EQ(polar.Formula, nullptr) << c.nombre;
    // -1 stands for a value that was not derived. Velocidad_Optima reports the lack of a formula
    // differently, with 0.
    EXPECT_EQ(polar.Velocidad_Max_Planeo, -1.0) << c.nombre;
    EXPECT_EQ(polar.Max_Planeo, -1.0) << c.nombre;
    EXPECT_EQ(polar.Velocidad_Optima(1.0, 0.0, 3.0, 0.5), 0.0) << c.nombre;
    // The vertex of that case lies at speed 0, give or take rounding, so the test asks for a
    // finite value other than -1 instead of an exact one.
    if (c.min_descenso) {
      EXPECT_TRUE(std::isfinite(polar.Velocidad_Min_Descenso)) << c.nombre;
      EXPECT_NE(polar.Velocidad_Min_Descenso, -1.0) << c.nombre;
    } else {
      EXPECT_EQ(polar.Velocidad_Min_Descenso, -1.0) << c.nombre;
      EXPECT_EQ(polar.Min_Descenso, -1.0) << c.nombre;
    }
  }
}

TEST_F(PolarTest, Formulas) {
  const TFormulaCubica cubica(1.0, 4.0);
  EXPECT_EQ(cubica.y(0.0), -100.0);
  // A speed this close to 0 gets the same fixed -100 as 0 itself.
  EXPECT_EQ(cubica.y(0.00009), -100.0);
  EXPECT_DOUBLE_EQ(cubica.y(2.0), 10.0);
  EXPECT_EQ(cubica.x(1.0, 2.0), 0.0);
  const TFormulaParabolica p(kA, kB, kC);
  // With both arguments 0, x gives the best glide speed, sqrt(c / a).
  EXPECT_NEAR(p.x(0.0, 0.0), std::sqrt(1800.0), 1e-9);
  // No real root: 0.
  EXPECT_EQ(TFormulaParabolica(1.0, 0.0, -1.0).x(0.0, 0.0), 0.0);
}

// The speed x (km/h) that maximises (x + u) / (w - y(x)), by golden section.
double Optimo_Numerico(const TFormulaParabolica& p, double w, double u) {
  // The search needs a single peak between these bounds. For the polar used here y stays below 0,
  // so with w >= 0 the divisor is positive over the whole range.
  double a = 1.0, b = 200.0;
  const double r = (std::sqrt(5.0) - 1) / 2;
  auto f = [&](double x) { return (x + u) / (w - p.y(x)); };
  while (b - a > 1e-7) {
    const double x1 = b - r * (b - a), x2 = a + r * (b - a);
    // The end beside the lower probe is dropped, so the peak stays inside the bracket, which
    // shrinks to 0.618 of its width each round.
    if (f(x1) < f(x2)) a = x1; else b = x2;
  }
  return (a + b) / 2;
}

TEST_F(PolarTest, SpeedToFly) {
  TPolar polar;
  ASSERT_EQ(Lee(polar, "version= 1\r\n" + Linea(30, -1) + Linea(40, -1.1) + Linea(60, -2)), 1);
  const TFormulaParabolica p(kA, kB, kC);
  struct Caso {
    double w, u;  // m/s, km/h along the course
    double esperado;  // km/h, 0 = only against the numeric optimum
  };
  // Setting the derivative to 0 gives x = -u + sqrt(u^2 - (u b + w - c) / a). For w = 0 and u = 10
  // that is -10 + sqrt(100 + 2414.29) = 40.14. Compared with still air, a tailwind lowers the
  // speed and a headwind raises it.
  const Caso casos[] = {{0, 0, 42.43}, {0, 10, 40.14}, {0, -10, 45.86},
                        {1.5, 0, 0},   {1.5, 10, 0},   {1.5, -10, 0}};
  const double rumbo = 1.0;
  for (const Caso& c : casos) {
    // A tailwind blows along the course, a headwind against it.
    const double viento = std::fabs(c.u) / 3.6, angulo = c.u >= 0 ? rumbo : rumbo + M_PI;
    // Velocidad_Optima takes and returns m/s, while the polar and the numeric search work in km/h.
    const double v = polar.Velocidad_Optima(c.w, rumbo, viento, angulo) * 3.6;
    EXPECT_NEAR(v, Optimo_Numerico(p, c.w, c.u), 0.001) << c.w << " " << c.u;
    if (c.esperado) {
      EXPECT_NEAR(v, c.esperado, 0.005) << c.w << " " << c.u;
    }
  }
  // A crosswind has no component along the course.
  EXPECT_NEAR(polar.Velocidad_Optima(0, rumbo, 5.0, rumbo + M_PI / 2) * 3.6, 42.426, 0.001);
}

TEST_F(PolarTest, FilesThatCannotBeOpened) {
  TPolar polar;
  // A point held before the failed read must survive it. Later it joins the two points of
  // found.pol to make the three that a fit needs.
  polar.Puntos.Inserta(TPuntPolar{-1.0, 30.0, 0}, -1);
  DString error;
  EXPECT_EQ(polar.Lee(DString("\\no\\such\\folder\\missing.pol"), error, nullptr), 0);
  EXPECT_NE(std::string(error.Cadena()).find("missing.pol"), std::string::npos) << error.Cadena();
  EXPECT_EQ(polar.Puntos.Numero(), 1);
  // The name part is looked for in the program folder's "polars".
  entorno.programa.escribe("polars/found.pol", "version= 1\r\n" + Linea(40, -1.1) + Linea(60, -2));
  ASSERT_EQ(polar.Lee(DString("\\elsewhere\\found.pol"), error, nullptr), 1);
  // Ruta takes the path where the file was found, not the one asked for.
  EXPECT_STREQ(polar.Ruta.Cadena(), entorno.programa.sistema("polars\\found.pol").c_str());
  EXPECT_EQ(polar.Puntos.Numero(), 3);
  EXPECT_NE(polar.Formula, nullptr);

  // Emptied so that the text checked next can come just from the failed save.
  error = "";
  EXPECT_EQ(polar.Guarda_Como(DString("\\no\\such\\folder\\out.pol"), error, nullptr), 0);
  EXPECT_NE(std::string(error.Cadena()).find("out.pol"), std::string::npos) << error.Cadena();
  // A failed save leaves the polar tied to its earlier file.
  EXPECT_STREQ(polar.Ruta.Cadena(), entorno.programa.sistema("polars\\found.pol").c_str());
}

TEST_F(PolarTest, DefaultName) {
  // Writing any file makes the "polars" folder exist.
  entorno.programa.escribe("polars/.keep", "");
  TPolar polar;
  polar.Nombre_Defecto();
  const std::string ruta = polar.Ruta.Cadena();
  const std::string carpeta = entorno.programa.sistema("polars\\polar");
  ASSERT_EQ(ruta.rfind(carpeta, 0), 0u) << ruta;
  // Four characters are ".pol", so this leaves at least one digit for the substr and stoi calls
  // below.
  ASSERT_GT(ruta.size(), carpeta.size() + 4);
  EXPECT_EQ(ruta.substr(ruta.size() - 4), ".pol");
  const std::string numero = ruta.substr(carpeta.size(), ruta.size() - carpeta.size() - 4);
  EXPECT_EQ(numero.find_first_not_of("0123456789"), std::string::npos) << numero;
  // A name that exists is passed over.
  entorno.programa.escribe("polars/polar" + std::to_string(std::stoi(numero) + 1) + ".pol", "x");
  TPolar otro;
  otro.Nombre_Defecto();
  // If the first name was polar7, polar8 now exists on disk and the second must be polar9. Number
  // 7 is not given out again, although no file of that name was written.
  EXPECT_EQ(std::string(otro.Ruta.Cadena()), carpeta + std::to_string(std::stoi(numero) + 2) + ".pol");
}

TEST_F(PolarTest, DefaultPolar) {
  // With false, Defecto hands back a polar that is already loaded and does not load one itself.
  // With true it tries to load.
  EXPECT_EQ(TPolar::Defecto(false), nullptr);
  EXPECT_EQ(TPolar::Defecto(true), nullptr);  // sport2_paraglider.POL is missing
  config.Tracks_Default_Polar.Asigna("mine.pol");
  entorno.programa.escribe("polars/mine.pol", "version= 1\r\n" + Linea(30, -1) + Linea(40, -1.1) + Linea(60, -2));
  // Naming a file in the config loads nothing until a call with true. The failed attempt above
  // does not stop that later call from trying again.
  EXPECT_EQ(TPolar::Defecto(false), nullptr);
  TPolar* polar = TPolar::Defecto(true);
  ASSERT_NE(polar, nullptr);
  EXPECT_EQ(polar->Puntos.Numero(), 3);
  // One shared object: later calls give the same pointer, which callers must not delete, as
  // Libera_Defecto releases it.
  EXPECT_EQ(TPolar::Defecto(false), polar);
  EXPECT_EQ(TPolar::Defecto(true), polar);
}

}  // namespace
