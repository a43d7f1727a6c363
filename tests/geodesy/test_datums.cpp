// The datum table: its files (sound and damaged), lookups by name and code,
// the Molodensky transformation against an independent reference, and the
// geoid grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/ajustes/TConfig.h"
#include "base/core/Lanza_Error.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TPuntoGrados.h"
#include "platform/carpeta_temporal.h"
#include "platform/dialogs/ui_controls.h"
#include "platform/files/registry_store.h"
#include "tabla_datums.h"

namespace {

// Datum files written byte by byte.
struct Bytes {
  std::string b;
  // Shifting an unsigned copy writes the low byte first whatever the machine's own order: 2
  // becomes 02 00 00 00 and -1 becomes FF FF FF FF.
  Bytes& i32(int32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  // The bit pattern is copied into an integer so that the same shifts as in i32 can write it low
  // byte first.
  Bytes& f64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) b += static_cast<char>((u >> (8 * i)) & 0xFF);
    return *this;
  }
  // A string is a 16-bit length, low byte first, then the text and a zero the length does not
  // count. Passing longitud changes only the declared length: str("A", 60000) writes 60 EA, but
  // just one character and its zero follow.
  Bytes& str(const std::string& s, int longitud = -1) {
    const int n = longitud < 0 ? static_cast<int>(s.size()) : longitud;
    b += static_cast<char>(n & 0xFF);
    b += static_cast<char>((n >> 8) & 0xFF);
    b += s;
    b += '\0';
    return *this;
  }
  // Appends one whole record in file order. con_corto adds the closing short name, which goes with
  // version 2 headers; the version 1 files here leave it out, so it has to agree with the version
  // given to Cabecera.
  Bytes& datum(const std::string& nombre, bool con_corto) {
    str(nombre).i32(-1).f64(297).f64(6378388).f64(-87).f64(-98).f64(-121).str("");
    if (con_corto) str("X");
    return *this;
  }
};

// The count is written as given and not tied to the records chained afterwards, which is how the
// tests announce more records than they write.
Bytes Cabecera(int32_t version, int32_t n) { return Bytes().i32(version).i32(n); }

// Runs each test on an empty global table, with the program directory pointing at a temporary
// folder, so Lista_Datums.Lee finds only the files the test wrote there.
class FicheroDatums : public ::testing::Test {
 protected:
  // The old directory has to be saved before it is replaced, since TearDown puts it back from
  // anterior_.
  void SetUp() override {
    Lista_Datums.Vacia();
    anterior_ = Directorio_Programa();
    Fija_Directorio_Programa(t_.sistema().c_str());
  }
  void TearDown() override {
    Fija_Directorio_Programa(anterior_);
    Lista_Datums.Vacia();
    Pon_Indice_Datum_Configurado(0);
  }
  CarpetaTemporal t_;
  DString anterior_;
};

// Loads the program's own table through a copy in the temporary folder. No user file lies beside
// it, so the standard count must equal the total.
TEST_F(FicheroDatums, TablaDelProgramaConLosNombresQueSeBuscan) {
  std::ifstream f(Ruta_Tabla_Programa(), std::ios::binary);
  ASSERT_TRUE(f.good());
  t_.escribe("datumsb.dat", std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()));
  DString error;
  ASSERT_TRUE(Lista_Datums.Lee(error)) << error.Cadena();
  EXPECT_EQ(Lista_Datums.Numero_Estandar(), Lista_Datums.Numero());
  // Row 0 matters beyond its name: a configured index outside the table falls back to it.
  EXPECT_STREQ(Lista_Datums.Retorna_Datum(0).nombre.Cadena(), "WGS 84");
  for (const char* nombre : {"WGS 84", "European 1950", "European 1979", "Ord Srvy Grt Britn",
                             "Ord. Survey Great Britain 1936", "Ireland 1965", "NTF France", "NTF", "CH-1903"})
    EXPECT_GE(Lista_Datums.Busca_Datum(nombre), 0) << nombre;
  // Every record derives sound ellipsoid values.
  for (int i = 0; i < Lista_Datums.Numero(); ++i) {
    const TDatum& d = Lista_Datums.Retorna_Datum(i);
    // With an inverse flattening of 297, e2 = 2/297 - 1/297² = 0.00672, inside the limits. A
    // sphere, with e2 = 0, would fail here.
    EXPECT_GT(d.e2, 0.006) << d.nombre.Cadena();
    EXPECT_LT(d.e2, 0.007) << d.nombre.Cadena();
    EXPECT_GT(d.a, 6377000) << d.nombre.Cadena();
  }
}

// User records follow the standard ones, so with two standard rows "Mio" gets index 2. The two
// files may have different versions.
TEST_F(FicheroDatums, FicheroDeUsuarioSeAnyadeYSuFalloNoCuenta) {
  t_.escribe("datumsb.dat", (Cabecera(2, 2).datum("Uno", true).datum("Dos", true)).b);
  t_.escribe("datumsbp.dat", (Cabecera(1, 1).datum("Mio", false)).b);
  DString error;
  ASSERT_TRUE(Lista_Datums.Lee(error));
  EXPECT_EQ(Lista_Datums.Numero_Estandar(), 2);
  EXPECT_EQ(Lista_Datums.Numero(), 3);
  EXPECT_EQ(Lista_Datums.Busca_Datum("mio"), 2);

  // The standard file from the first half is still in the folder. Only the user file is replaced,
  // by one that announces three records and holds one; Lee still succeeds.
  Lista_Datums.Vacia();
  t_.escribe("datumsbp.dat", (Cabecera(2, 3).datum("Mio", true)).b);  // cut short
  ASSERT_TRUE(Lista_Datums.Lee(error));
  EXPECT_EQ(Lista_Datums.Numero(), 2);  // nothing of the damaged file is kept
}

TEST_F(FicheroDatums, FicherosDanyadosDanElTextoDeError) {
  // The largest count accepted, with all its records present and named D0 to D999. It serves as a
  // case in the table and again after the loop.
  std::string mil = Cabecera(1, 1000).b;
  for (int i = 0; i < 1000; ++i) mil += Bytes().datum("D" + std::to_string(i), false).b;
  // Each case damages one thing. In "numbers cut" the long first name makes the file bigger than
  // two of the shortest records, so its size alone does not reveal that the second record is
  // incomplete.
  struct Caso {
    const char* que;
    std::string contenido;
    const char* error;  // null: accepted
  } casos[] = {
      {"version 3", (Cabecera(3, 1).datum("A", true)).b, "Version error in datumsb.dat"},
      {"no version", "\x01\x00", "Version error in datumsb.dat"},
      {"count 1001", Cabecera(2, 1001).b, "n error in datumsb.dat"},
      {"negative count", Cabecera(2, -1).b, "n error in datumsb.dat"},
      {"no count", Bytes().i32(2).b, "n error in datumsb.dat"},
      {"count above records", (Cabecera(2, 3).datum("A", true).datum("B", true)).b, "n error in datumsb.dat"},
      {"string past the end", (Cabecera(1, 1).str("A", 60000).i32(0)).b + std::string(60, 'x'),
       "n error in datumsb.dat"},
      {"numbers cut", (Cabecera(1, 2).datum(std::string(100, 'A'), false).str("B").i32(-1).f64(297)).b,
       "n error in datumsb.dat"},
      {"count 1000", mil, nullptr},
      {"count 0", Cabecera(2, 0).b, nullptr},
  };
  for (const Caso& c : casos) {
    // Emptying first means that the zero count checked after a failure speaks for this read and
    // not for an earlier case.
    Lista_Datums.Vacia();
    t_.escribe("datumsb.dat", c.contenido);
    DString error;
    const bool leido = Lista_Datums.Lee(error);
    if (c.error) {
      EXPECT_FALSE(leido) << c.que;
      EXPECT_EQ(std::string(error.Cadena()), std::string("Error reading file DATUMSB.DAT ") + c.error) << c.que;
      EXPECT_EQ(Lista_Datums.Numero(), 0) << c.que;
    } else {
      EXPECT_TRUE(leido) << c.que << ": " << error.Cadena();
    }
  }
  // This depends on the order of the cases: the last one is the valid file with no records, which
  // leaves the table empty.
  EXPECT_EQ(Lista_Datums.Numero(), 0);
  Lista_Datums.Vacia();
  t_.escribe("datumsb.dat", mil);
  DString error;
  ASSERT_TRUE(Lista_Datums.Lee(error));
  EXPECT_EQ(Lista_Datums.Numero(), 1000);
  EXPECT_STREQ(Lista_Datums.Retorna_Datum(999).nombre.Cadena(), "D999");
}

// The standard file is required, unlike the user file, whose absence the tests above accept.
TEST_F(FicheroDatums, SinFicheroEstandar) {
  DString error;
  EXPECT_FALSE(Lista_Datums.Lee(error));
  EXPECT_STREQ(error.Cadena(), "Error reading file DATUMSB.DAT Error opening datumsb.dat");
}

// These tests address rows by fixed index, for example 0 for WGS 84, 1 for European 1950, 2 for
// European 1979 and 6 for a sphere, so reordering the fixture's table would break them.
class Datums : public ConTablaDatums {};

TEST_F(Datums, BusquedaPorNombre) {
  Pon_Indice_Datum_Configurado(2);
  struct Caso {
    const char* nombre;
    int indice;
  } casos[] = {
      {"WGS 84", 0},
      {"WGS84", 0},
      {"WGS-84", 0},
      {"World Geodetic System 1984", 0},
      {"  WGS_84  ", 0},
      {"wgs 84", 0},
      {"wgs84", 0},             // the short name, ignoring case
      {"wgs-84", -1},           // aliases are exact
      {"world geodetic system 1984", -1},
      {"Europeo 1979", 2},
      {"europeo 1979", -1},
      {"ed50", 1},              // another name
      {"European_Datum_1950", 1},
      {"OSGB", 3},              // a short name only
      {"ZULU", 5},              // another datum's other name comes before a short name
      {"Auto Shift", 2},
      {"Auto Shift (any)", 2},
      {"Auto Shif", -1},
      {"", -1},
      {"Nowhere 1900", -1},
  };
  for (const Caso& c : casos) EXPECT_EQ(Lista_Datums.Busca_Datum(c.nombre), c.indice) << c.nombre;
  // "Auto Shift" follows the configured datum, whatever its name.
  Pon_Indice_Datum_Configurado(4);
  EXPECT_EQ(Lista_Datums.Busca_Datum("Auto Shift"), 4);
  EXPECT_EQ(Lista_Datums.Busca_Datum("Auto Shift (any)"), 4);
  // With the configured index now at 4, the answer 2 shows that this name belongs to its own row
  // and does not follow the configuration as "Auto Shift" does.
  EXPECT_EQ(Lista_Datums.Busca_Datum("Europeo 1979"), 2);
  EXPECT_EQ(Lista_Datums.Busca_Datum(static_cast<const char*>(nullptr)), -1);
  EXPECT_EQ(Lista_Datums.Busca_Nombre_ESRI("GCS_European_1950"), 1);
  EXPECT_EQ(Lista_Datums.Busca_Nombre_ESRI("D_WGS_1984"), 0);
  EXPECT_EQ(Lista_Datums.Busca_Codigo(7), 1);  // the first of two
  EXPECT_EQ(Lista_Datums.Busca_Codigo(42), 6);
  EXPECT_EQ(Lista_Datums.Busca_Codigo(5), -1);
}

TEST_F(Datums, EsferaYValoresDerivados) {
  const TDatum& esfera = Lista_Datums.Retorna_Datum(6);
  EXPECT_EQ(esfera.e2, 0);
  EXPECT_EQ(esfera.b, esfera.a);
  EXPECT_EQ(esfera.c, esfera.a);
  const TDatum& w = Lista_Datums.Retorna_Datum(0);
  EXPECT_NEAR(w.b, 6356752.314245, 1e-6);
  EXPECT_NEAR(w.e2, 0.00669437999014, 1e-14);
  // ep2 is e2 / (1 - e2): 0.00669438 / 0.99330562 = 0.00673950.
  EXPECT_NEAR(w.ep2, 0.00673949674228, 1e-14);
  EXPECT_EQ(w.lista_otros_nombres.Numero(), 1);
  // A transformation onto the sphere stays finite.
  TPuntoGrados p(3, 45);
  DString error;
  ASSERT_TRUE(Transforma_Grados_Datum(p, 0, 6, error));
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  // Latitudes on the ellipsoid and on a sphere differ most near 45 degrees, by about e2 / 2 =
  // 0.00335 radians or 0.19 degrees, hence the wide margin.
  EXPECT_NEAR(p.y, 45, 0.2);

  TDatum d;
  d.nombre = "A datum with a long name";
  d.a = 6378000;
  // A negative flattening makes e2 = -2/300 - 1/300² = -0.00668, which has no real square root, so
  // Calcula must raise the fatal error.
  d.inverso_aplanamiento = -300;
  EXPECT_THROW(d.Calcula(), TErrorFatal);
  EXPECT_EQ(Texto_Error_Fatal(), "Error de sqrt en TDatum::Calcula()");
  // Without a short name the first 15 characters of the full name stand in, trailing space
  // included.
  EXPECT_STREQ(d.Nombre_Corto().Cadena(), "A datum with a ");
  d.nombre_corto = "ADWLN";
  EXPECT_STREQ(d.Nombre_Corto().Cadena(), "ADWLN");
}

TEST_F(Datums, DatumConfiguradoFueraDeLaTablaVuelveACero) {
  Pon_Indice_Datum_Configurado(55);
  EXPECT_STREQ(Lista_Datums.Nombre_Datum_Configurado().Cadena(), "WGS 84");
  EXPECT_EQ(Indice_Datum_Configurado(), 0);
  Pon_Indice_Datum_Configurado(1);
  // Comparing addresses proves that the configured datum is the table's own row and not a copy.
  EXPECT_EQ(&Lista_Datums.Datum_Configurado(), &Lista_Datums.Retorna_Datum(1));
}

TEST_F(Datums, DatumConfiguradoEnLaConfiguracion) {
  plat::MemoryRegistryStore almacen;
  plat::RegistryStore* anterior = plat::install_registry(&almacen);
  {
    // The inner block destroys the configuration while the in-memory store is still installed; the
    // previous store comes back only afterwards.
    TConfig config;
    EXPECT_EQ(Indice_Datum_Configurado(), 0);
    // While a TConfig exists, its setting and the configured index are one value: a change through
    // either side shows in the other.
    config.Coordenadas_Datum.Asigna(2);
    EXPECT_STREQ(Lista_Datums.Nombre_Datum_Configurado().Cadena(), "European 1979");
    Pon_Indice_Datum_Configurado(1);
    EXPECT_EQ(config.Coordenadas_Datum.Valor(), 1);
    Pon_Indice_Datum_Configurado(0);
  }
  plat::install_registry(anterior);
}

TEST_F(Datums, LineaDeDatumYListas) {
  CarpetaTemporal t;
  Pon_Indice_Datum_Configurado(3);
  {
    // The block closes the file before its contents are read back.
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(t.sistema("w.txt").c_str(), FJVQ_ESCRITURA | FJVQ_TEXTO));
    f.Pon_Separador(0);
    Lista_Datums.Guarda_Linea_Datum(f);
  }
  EXPECT_EQ(t.lee("w.txt"), "G  Ord Srvy Grt Britn\r\n");

  plat::HeadlessComboBox combo;
  Lista_Datums.Llena_Combo(combo, 2);
  EXPECT_EQ(combo.count(), Lista_Datums.Numero());
  EXPECT_EQ(combo.text(3), u"Ord Srvy Grt Britn");
  // Entries keep the table's order, so the selected position is the datum index itself; no
  // selection reads as -1.
  EXPECT_EQ(Lista_Datums.Lee_Combo(combo), 2);
  combo.set_selection(-1);
  EXPECT_EQ(Lista_Datums.Lee_Combo(combo), -1);

  // The count is taken before adding because the new row's index equals the old count. The row
  // starts with the semi-axis of row 0.
  const int n = Lista_Datums.Numero();
  EXPECT_EQ(Lista_Datums.Anyade_Datum("Copia"), n);
  EXPECT_EQ(Lista_Datums.Retorna_Datum(n).a, Lista_Datums.Retorna_Datum(0).a);
}

TEST_F(Datums, MolodenskyComoLaReferencia) {
  const auto filas = Lee_Tabla("molodensky_cct.txt");
  ASSERT_GT(filas.size(), 40u);
  // Two scratch rows, overwritten for every line of the reference table.
  const int s = Lista_Datums.Anyade_Datum("source"), t = Lista_Datums.Anyade_Datum("target");
  double peor = 0;
  for (const auto& f : filas) {
    TDatum& ds = Lista_Datums.Retorna_Datum(s);
    TDatum& dt = Lista_Datums.Retorna_Datum(t);
    ds.a = std::stod(f[1]);
    ds.inverso_aplanamiento = std::stod(f[2]);
    dt.a = std::stod(f[3]);
    dt.inverso_aplanamiento = std::stod(f[4]);
    // The table's shifts go from source to target; the datums carry shifts to a common frame.
    ds.dx = std::stod(f[5]);
    ds.dy = std::stod(f[6]);
    ds.dz = std::stod(f[7]);
    dt.dx = dt.dy = dt.dz = 0;
    // The derived values come from the axis and flattening, so both rows must be recalculated
    // after the edits and before the transformation.
    ds.Calcula();
    dt.Calcula();
    TPuntoGrados p(std::stod(f[8]), std::stod(f[9]), 33);
    DString error;
    ASSERT_TRUE(Transforma_Grados_Datum(p, s, t, error)) << error.Cadena();
    EXPECT_EQ(p.altitud, 33);
    // Degrees become metres at 111320 per degree, with longitude shrunk by the cosine of the
    // latitude: at 60 degrees it counts half. The limit below is therefore a hundredth of a
    // millimetre.
    const double dy = (p.y - std::stod(f[11])) * 111320, dx = (p.x - std::stod(f[10])) * 111320 * std::cos(p.y * M_PI / 180);
    peor = std::max(peor, std::hypot(dx, dy));
  }
  EXPECT_LT(peor, 0.00001);
}

// An index of -1 stands for the configured datum, here 1, so -1 to 1 changes nothing while -1 to 0
// does. Very close to a pole the point is left alone, yet the call still reports success.
TEST_F(Datums, CasosSinTransformacion) {
  Pon_Indice_Datum_Configurado(1);
  DString error;
  struct Caso {
    double lat;
    int desde, hacia;
    bool cambia;
  } casos[] = {{45, 1, 1, false},          {45, -1, 1, false},      {45, 1, -1, false}, {45, -1, 0, true},
               {89.99995, 1, 0, false},    {-89.99995, 1, 0, false}, {89.9999, 1, 0, true}};
  for (const Caso& c : casos) {
    TPuntoGrados p(3, c.lat);
    ASSERT_TRUE(Transforma_Grados_Datum(p, c.desde, c.hacia, error));
    EXPECT_EQ(p.y != c.lat, c.cambia) << c.lat << " " << c.desde << " " << c.hacia;
  }
  // A point whose datum change is asked at 89.95 keeps its place.
  TPuntoCoord polo(3, 89.95);
  // Cambia_Datum stops further from the pole than Transforma_Grados_Datum, which still moves a
  // point at 89.9999.
  polo.Cambia_Datum(1, 0);
  EXPECT_EQ(polo.y, 89.95);
  TPuntoCoord p(3, 45);
  p.Cambia_Datum(1, 0);
  EXPECT_NE(p.y, 45);
}

// Nodes lie 10 degrees apart and values between them are interpolated in both directions. At -45,
// -45 the pairs average -4 and 3, and their mean is -0.5.
TEST(Geoide, NodosYMitades) {
  struct Caso {
    double lon, lat, ondulacion;
  } casos[] = {
      {0, 0, 18},             // western table, column 0
      {5, 0, (18 + 12) / 2.0},  // eastern table, half way to 10 E
      {-5, 0, (18 + 20) / 2.0},
      {180, 0, 22},
      {-180, 0, 22},
      {179.9999, 10, 13},
      {0, -40, 18},
      {0, -45, (18 + 25) / 2.0},
      {-45, -45, ((-6 + -2) / 2.0 + (3 + 3) / 2.0) / 2},
      {20, 85, 28},           // latitudes beyond 80 take the last row
  };
  for (const Caso& c : casos)
    EXPECT_NEAR(Calcula_Ondulacion_Geoide(TPuntoCoord(c.lon, c.lat)), c.ondulacion, 0.002) << c.lon << " " << c.lat;
  // A coordinate that is not a number cannot select a grid cell; the result is exactly 0.
  EXPECT_EQ(Calcula_Ondulacion_Geoide(TPuntoCoord(NAN, 0)), 0);
}

}  // namespace
