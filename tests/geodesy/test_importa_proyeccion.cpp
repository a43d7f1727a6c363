// Projection import: name recognition (the projection list first, then the
// fixed table), ECW tables, MAP projection lines and keyword PRJ files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "entorno_proyecciones.h"
#include "geodesy/Importa_Proyeccion.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TProyeccionLambert.h"
#include "geodesy/TProyeccionTransversalMercator.h"
#include "geodesy/TProyeccionUTM.h"
#include "geodesy/TPuntoCoord.h"

namespace {

namespace fs = std::filesystem;

// Turns the text into a std::string so that EXPECT_EQ compares characters; two plain C strings
// would be compared by address.
std::string S(const DString& t) { return t.Cadena(); }

std::string Fixture(const std::string& nombre) {
  return std::string(LURMA_TEST_DATA) + "/geodesy/import/" + nombre;
}

// Gives the general language section the texts a test needs, and takes them
// away again.
class TextosIdioma {
 public:
  // Remembers whether the section had lines before and fills it up to 120, so that the text
  // numbers used below exist. The new line is not stored here: it adds itself to the section it is
  // given, which is also what makes the loop end.
  TextosIdioma() : antes_(Idioma_GPS.Numero_Lineas()) {
    while (Idioma_GPS.Numero_Lineas() < 120) new TIdiomaLinea("", &Idioma_GPS);
  }
  ~TextosIdioma() {
    // The section is global and shared with other tests. It is emptied only if it was empty at the
    // start, because otherwise lines that were loaded elsewhere would go as well.
    if (antes_ == 0) Idioma_GPS.Lineas.Vacia();
  }
  void Pon(int n, const char* texto) { Idioma_GPS.Pon_Texto(n, texto); }

 private:
  int antes_;
};

class ImportaProyeccion : public ::testing::Test {
 protected:
  void SetUp() override {
    prueba_proy::Asegura_Datums();
    carpeta_.Carga();
  }

  // The ECW tables of the fixtures in the program folder.
  void Copia_ECW() {
    // Not part of SetUp, because one test first needs the error for a missing project.dat. Call it
    // once per test: copy_file throws when the target already exists.
    const fs::path destino = carpeta_.Raiz() / "projections" / "ecw";
    fs::create_directories(destino);
    for (const char* n : {"project.dat", "tmerc.dat", "lambert2.dat"})
      fs::copy_file(Fixture(std::string("ecw/") + n), destino / n);
  }

  prueba_proy::CarpetaPrograma carpeta_;
};

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string and no error, so a wrong fixture name shows up only in the checks that use the
// text.
std::string Lee_Texto_Fichero(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

int Zona(const TProyeccion& p) {
  TZonaUTM z;
  p.Retorna_Zona(z);
  return z.numero;
}

// Also false for an empty holder or a projection that is not UTM, so a false result means south
// only once the type has been checked.
bool Norte(const TProyeccion& p) {
  const auto* utm = dynamic_cast<const TProyeccionUTM*>(p.Proyeccion());
  return utm && utm->Es_Norte();
}

// ---- names

TEST_F(ImportaProyeccion, NameTable) {
  // The digits after NUTM, SUTM or MGA are the zone and the prefix gives the hemisphere: N is
  // north, S and MGA are south. Without a readable number, as in "NUTMx", the zone is 0 and the
  // name is still accepted. A code in brackets decides by itself, whatever text follows it. The
  // last two columns are compared only for UTM, so other rows simply carry 0 and true.
  struct {
    const char* nombre;
    int tipo;
    int zona;
    bool norte;
  } casos[] = {
      {"NUTM31", PROY_UTM, 31, true},
      {"SUTM56", PROY_UTM, 56, false},
      {"MGA56", PROY_UTM, 56, false},
      {"NUTM", PROY_UTM, 0, true},
      {"NUTMx", PROY_UTM, 0, true},
      {"(UTM) Universal Transverse Mercator", PROY_UTM, 0, true},
      {"(UTM) any other text", PROY_UTM, 0, true},
      {"Universal Transverse Mercator", PROY_UTM, 0, true},
      {"(II) Lambert zone II", PROY_LAMBERT_II, 0, true},
      {"LM2FRANC", PROY_LAMBERT_II, 0, true},
      {"LM1FRE2D", PROY_LAMBERT_II, 0, true},
      {"LM1FRA2D", PROY_LAMBERT_II, 0, true},
      {"(I) Nord", PROY_LAMBERT_I, 0, true},
      {"(III) Sud", PROY_LAMBERT_III, 0, true},
      {"(IV) Corse", PROY_LAMBERT_IV, 0, true},
      {"TMOSGB", PROY_BNG, 0, true},
      {"(BNG) British National Grid", PROY_BNG, 0, true},
      {"(BNG)", PROY_BNG, 0, true},
      {"(IG) Irish Grid", PROY_IRISH, 0, true},
      {"(IG) Ireland", PROY_IRISH, 0, true},
      {"MGA", PROY_UTM, 0, false},
      {"(SUI) Swiss", PROY_SUIZA, 0, true},
      {"GEOGRAPHIC", PROY_LATLON, 0, true},
      {"GEODETIC", PROY_LATLON, 0, true},
      {"Latitude/Longitude", PROY_LATLON, 0, true},
      {"Transverse Mercator", PROY_TRANSVERSAL_MERCATOR, 0, true},
      {"Lambert Conformal Conic", PROY_LAMBERT_2SP, 0, true},
      {"Polyconic (American)", PROY_POLYCONIC, 0, true},
      // The list compares its names ignoring case.
      {"mErCaToR", PROY_MERCATOR, 0, true},
      {"lambert 2sp", PROY_LAMBERT_2SP, 0, true},
      {"utm", PROY_UTM, 0, true},
      {"Automatic", PROY_DEFAULT, 0, true},
  };
  for (const auto& c : casos) {
    TProyeccion p;
    ASSERT_TRUE(Reconoce_Nombre(p, DString(c.nombre))) << c.nombre;
    EXPECT_EQ(p.Retorna_Tipo(), c.tipo) << c.nombre;
    if (c.tipo == PROY_UTM) {
      EXPECT_EQ(Zona(p), c.zona) << c.nombre;
      EXPECT_EQ(Norte(p), c.norte) << c.nombre;
    }
  }
}

TEST_F(ImportaProyeccion, UnknownNamesLeaveTheHolderEmpty) {
  const char* nombres[] = {
      ")UTM",        // the only ')' is the first character: no prefix
      "(UTM",        // no ')' at all
      "Sinusoidal",  // nothing of the kind
      "NUTM75",      // no UTM zone
      "",
  };
  for (const char* n : nombres) {
    TProyeccion p;
    // The holder starts with a Mercator, so finding it empty afterwards proves that a failed
    // recognition clears what was there. "NUTM75" fails although "NUTMx" passes: a number that is
    // read must be a real zone.
    p.Crea_Proyeccion(PROY_MERCATOR);
    EXPECT_FALSE(Reconoce_Nombre(p, DString(n))) << n;
    EXPECT_TRUE(p.Esta_Vacia()) << n;
  }
  TProyeccion p;
  DString error;
  // This variant adds a message that quotes the refused name.
  EXPECT_FALSE(Reconoce_Nombre_DEM(p, DString("Sinusoidal"), error));
  EXPECT_EQ(S(error), "Error reading DEM, projection not accepted: Sinusoidal");
}

TEST_F(ImportaProyeccion, TableRowsWithoutTheList) {
  // With the list empty only the fixed table can answer. It tells capitals apart, so "mercator"
  // fails below although the list accepts it in any case, and "geographic" and "GEOGRAPHIC" must
  // each have a row of their own.
  Lista_Proyecciones.Vacia();
  struct {
    const char* nombre;
    int tipo;
  } casos[] = {{"UTM", PROY_UTM},
               {"MERCATOR", PROY_MERCATOR},
               {"Swiss Grid", PROY_SUIZA},
               {"Irish Grid", PROY_IRISH},
               {"Polyconic", PROY_POLYCONIC},
               {"BGN (British National Grid)", PROY_BNG},
               {"TRANSVERSE MERCATOR", PROY_TRANSVERSAL_MERCATOR},
               {"LAMBERT CONFORMAL CONIC", PROY_LAMBERT_2SP},
               {"geographic", PROY_LATLON}};
  for (const auto& c : casos) {
    TProyeccion p;
    ASSERT_TRUE(Reconoce_Nombre(p, DString(c.nombre))) << c.nombre;
    EXPECT_EQ(p.Retorna_Tipo(), c.tipo) << c.nombre;
  }
  // The table is exact: other spellings need the list.
  TProyeccion p;
  EXPECT_FALSE(Reconoce_Nombre(p, DString("mercator")));
  // The geographic row gives degrees.
  ASSERT_TRUE(Reconoce_Nombre(p, DString("GEOGRAPHIC")));
  EXPECT_FALSE(p.Es_Metros());
}

TEST_F(ImportaProyeccion, TextFormReaderUsesTheFullRecognition) {
  TProyeccion p;
  DString error;
  // The name is not one from the projection list but a code with its own zone, so reading this
  // text depends on the same recognition as the imports.
  ASSERT_TRUE(p.Lee_Texto(DString("0,NUTM31,31,N,"), error)) << S(error);
  EXPECT_EQ(p.Retorna_Tipo(), PROY_UTM);
  EXPECT_EQ(Zona(p), 31);
}

// ---- ECW tables

TEST_F(ImportaProyeccion, EcwTableLookup) {
  DString tipo, linea, error;
  // No tables have been copied yet, so the search stops at the first file it needs.
  EXPECT_FALSE(Busca_Proyeccion_ECW(DString("NUTM31"), tipo, linea, error));
  EXPECT_EQ(S(error), "File project.dat not found");

  Copia_ECW();
  // The lookup takes two steps: project.dat gives the kind for a name, and the file called after
  // that kind holds the row with the values. NUTM31 leads to "tmerc" and then to its row in
  // tmerc.dat, returned whole with the name in front. Its 3.0 is the central meridian of zone 31.
  ASSERT_TRUE(Busca_Proyeccion_ECW(DString("NUTM31"), tipo, linea, error)) << S(error);
  EXPECT_EQ(S(tipo), "tmerc");
  EXPECT_EQ(S(linea), "NUTM31,3.0,0.0,0.9996,500000,0");
  // Names are trimmed and compared exactly.
  ASSERT_TRUE(Busca_Proyeccion_ECW(DString("LM2FRANC"), tipo, linea, error)) << S(error);
  EXPECT_EQ(S(tipo), "lambert2");
  EXPECT_FALSE(Busca_Proyeccion_ECW(DString("lm2franc"), tipo, linea, error));

  // The messages tell the steps apart: a name that project.dat does not resolve, a name missing
  // from the tables of values, and a kind whose file does not exist. The last message gives the
  // full path with backslashes, so the expected text is put together from the program folder.
  struct {
    const char* nombre;
    std::string error;
  } fallos[] = {
      {"MISSING", "Projection not found in the ecw dat files"},
      {"SOLO", "Projection not found in the ECW project.dat file"},
      {"NOWHERE", "Projection not found in the ECW project.dat file"},
      {"NOFILE",
       "File " + S(Directorio_Programa()) + "\\projections\\ecw\\nokind.dat not found"},
  };
  for (const auto& f : fallos) {
    EXPECT_FALSE(Busca_Proyeccion_ECW(DString(f.nombre), tipo, linea, error)) << f.nombre;
    EXPECT_EQ(S(error), f.error) << f.nombre;
  }
}

TEST_F(ImportaProyeccion, EcwKindNeverLeavesItsFolder) {
  Copia_ECW();
  // The file the kind "..\..\secret" would reach from the ECW folder.
  std::ofstream(carpeta_.Raiz() / "secret.dat", std::ios::binary) << "ESCAPA,found\r\n";
  DString tipo, linea, error;
  EXPECT_FALSE(Busca_Proyeccion_ECW(DString("ESCAPA"), tipo, linea, error));
  EXPECT_EQ(S(error), "File ..\\..\\secret.dat not found");
  EXPECT_EQ(S(linea), "");
}

TEST_F(ImportaProyeccion, EcwNames) {
  Copia_ECW();
  TProyeccion p;
  // Starts with an old message to show that a successful read clears it.
  DString error("old");
  // Lambert entries are found but not read: the name recognition decides.
  ASSERT_TRUE(Lee_Proyeccion_ECW(p, DString("LM2FRANC"), error));
  EXPECT_EQ(p.Retorna_Tipo(), PROY_LAMBERT_II);
  EXPECT_EQ(S(error), "");
  error = "old";
  ASSERT_TRUE(Lee_Proyeccion_ECW(p, DString("NUTM31"), error));
  EXPECT_EQ(Zona(p), 31);
  EXPECT_EQ(S(error), "");
  // The holder still has zone 31 from the read before, so this also shows that a refused name
  // empties it.
  EXPECT_FALSE(Lee_Proyeccion_ECW(p, DString("MISSING"), error));
  EXPECT_EQ(S(error), "Error reading ECW, projection not accepted: MISSING");
  EXPECT_TRUE(p.Esta_Vacia());
  TProyeccionLambert_2SP lambert;
  // Called directly, the row reader refuses the Lambert kind. That is why LM2FRANC above can only
  // get its projection from its name.
  EXPECT_FALSE(Lee_ECW(lambert, DString("LM2FRANC"), DString("lambert2"), DString("LM2FRANC,46.8"), error));
}

// ---- MAP lines

TEST_F(ImportaProyeccion, MapProjectionLines) {
  TProyeccion p;
  DString error;
  // Empty setup fields keep the positions of the values after them.
  ASSERT_TRUE(Lee_Proyeccion_MAP(p, DString("Map Projection,Lambert Conformal Conic,PolyCal,No,AutoCalOnly,No"),
                                 DString("Projection Setup,,,,,,30,60"), error))
      << S(error);
  // The five empty fields put 30 and 60 in places 6 and 7, where the parallels belong; dropping
  // the empty ones would move them to places 1 and 2. The false origin is at (30 + 60) / 2 = 45.
  // The pointer refers to the holder's projection and must not be used after the next read into p.
  const auto* lambert = dynamic_cast<const TProyeccionLambert_2SP*>(p.Proyeccion());
  ASSERT_NE(lambert, nullptr);
  EXPECT_DOUBLE_EQ(lambert->paralelo_1, 30);
  EXPECT_DOUBLE_EQ(lambert->paralelo_2, 60);
  EXPECT_DOUBLE_EQ(lambert->latitud_falso_origen, 45);

  ASSERT_TRUE(Lee_Proyeccion_MAP(p, DString("Map Projection,Transverse Mercator,PolyCal,No"),
                                 DString("Projection Setup,0,-75,0.9996,500000,0,,,,,"), error));
  const auto* tm = dynamic_cast<const TProyeccionTransversalMercator*>(p.Proyeccion());
  ASSERT_NE(tm, nullptr);
  EXPECT_DOUBLE_EQ(tm->parametros.meridiano_central, -75);
  EXPECT_DOUBLE_EQ(tm->parametros.escala, 0.9996);
  EXPECT_DOUBLE_EQ(tm->parametros.falso_este, 500000);

  // A missing name and an empty one get the general message, while an unknown name is quoted. The
  // last setup has only six fields, so it has no place for the second parallel.
  struct {
    const char *proyeccion, *setup;
    std::string error;
  } fallos[] = {
      {"Map Projection", "Projection Setup,", "Error reading MAP file."},
      {"Map Projection,,,", "Projection Setup,", "Error reading MAP file."},
      {"Map Projection,Sinusoidal,PolyCal", "Projection Setup,",
       "Error reading MAP file: projection not compatible with Lurma-GPS: Sinusoidal"},
      // A Lambert setup needs its eight fields.
      {"Map Projection,Lambert Conformal Conic", "Projection Setup,,,,,30", "Error reading MAP file."},
  };
  for (const auto& f : fallos) {
    error = "";
    EXPECT_FALSE(Lee_Proyeccion_MAP(p, DString(f.proyeccion), DString(f.setup), error)) << f.proyeccion;
    EXPECT_EQ(S(error), f.error) << f.proyeccion;
  }
}

// ---- PRJ files

TEST_F(ImportaProyeccion, PrjFiles) {
  const int wgs84 = Lista_Datums.Busca_Datum("WGS 84");
  // A datum that is not found would have a negative index; the comparisons below mean something
  // only with a real one.
  ASSERT_GE(wgs84, 0);
  struct {
    const char* fichero;
    int tipo;
    int zona;
  } casos[] = {
      {"utm_zona_despues.prj", PROY_UTM, 31},
      // The zone comes before there is a projection to take it.
      {"utm_zona_antes.prj", PROY_UTM, 0},
      // The last line ends without a line break and still counts.
      {"sin_salto_final.prj", PROY_LATLON, 0},
      {"desplazado.prj", PROY_UTM, 30},
      // Not a name, but a text form.
      {"forma_texto.prj", PROY_UTM, 31},
  };
  for (const auto& c : casos) {
    TProyeccion p;
    DString error;
    // No valid index, so a call that forgot to set the datum would be noticed.
    int datum = -5;
    ASSERT_TRUE(Lee_Proyeccion_PRJ_Fichero(p, DString(Fixture(c.fichero).c_str()), error, datum))
        << c.fichero << ": " << S(error);
    EXPECT_EQ(p.Retorna_Tipo(), c.tipo) << c.fichero;
    EXPECT_EQ(datum, wgs84) << c.fichero;
    if (c.tipo == PROY_UTM) {
      EXPECT_EQ(Zona(p), c.zona) << c.fichero;
    }
  }
  TProyeccion p;
  DString error;
  int datum = -5;
  ASSERT_TRUE(Lee_Proyeccion_PRJ_Fichero(p, DString(Fixture("desplazado.prj").c_str()), error, datum));
  // The shift read from the file is kept in the holder and not in the projection's own parameters.
  EXPECT_DOUBLE_EQ(p.desplazamiento.x, 250.5);
  EXPECT_DOUBLE_EQ(p.desplazamiento.y, -100);
  ASSERT_TRUE(Lee_Proyeccion_PRJ_Fichero(p, DString(Fixture("forma_texto.prj").c_str()), error, datum));
  EXPECT_FALSE(Norte(p));
}

TEST_F(ImportaProyeccion, PrjFilesThatAreRefused) {
  struct {
    const char* fichero;
    std::string error;
  } casos[] = {
      {"sin_datum.prj", "Data not found in PRJ file."},
      {"no_reconocida.prj", "Error reading DEM, projection not accepted: Sinusoidal"},
      {"datum_desconocido.prj", "Datum not found: Nowhere Datum"},
  };
  for (const auto& c : casos) {
    TProyeccion p;
    // The old text must be replaced by the reason, so each refusal has to write its own message.
    DString error("unchanged");
    int datum = -5;
    EXPECT_FALSE(Lee_Proyeccion_PRJ_Fichero(p, DString(Fixture(c.fichero).c_str()), error, datum)) << c.fichero;
    EXPECT_EQ(S(error), c.error) << c.fichero;
  }
}

// The well-known-text form as GDAL and ESRI tools write it: read where the
// program's projections express it, refused with the file's name and the
// reason otherwise.
TEST_F(ImportaProyeccion, WktPrjFiles) {
  const std::string geo_wgs84 =
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  // This form nests AUTHORITY entries inside the spheroid, the datum and the unit. The reader has
  // to step over them and still match the name European_Datum_1950 to the table's "European 1950".
  const std::string geo_ed50 =
      "GEOGCS[\"ED50\",DATUM[\"European_Datum_1950\",SPHEROID[\"International 1924\",6378388,297,"
      "AUTHORITY[\"EPSG\",\"7022\"]],AUTHORITY[\"EPSG\",\"6230\"]],PRIMEM[\"Greenwich\",0],"
      "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]]]";
  auto tm = [](const std::string& geo, double cm, double k, double fe, double fn, const char* unidad = "Meter",
               double metros = 1.0) {
    // snprintf cuts the text at this size and does not report it here, so a longer geographic part
    // needs a larger buffer. The %g conversion keeps six significant digits: 0.9996 is written in
    // full, the foot factor as 0.304801.
    char t[600];
    std::snprintf(t, sizeof t,
                  "PROJCS[\"x\",%s,PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",%.1f],"
                  "PARAMETER[\"False_Northing\",%.1f],PARAMETER[\"Central_Meridian\",%g],"
                  "PARAMETER[\"Scale_Factor\",%g],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"%s\",%g]]",
                  geo.c_str(), fe, fn, cm, k, unidad, metros);
    return std::string(t);
  };
  struct Caso {
    const char* nombre;
    std::string texto;
    int tipo;            // -1: refused
    int zona;            // UTM zone
    bool norte;
    const char* datum;   // datum found, or the reason of a refusal
  };
  // A Transverse Mercator counts as UTM when its numbers are those of a zone: scale 0.9996, false
  // easting 500000 and a zone's central meridian. For -3 the zone is (-3 + 183) / 6 = 30, for 153
  // it is 56, and a false northing of 10000000 makes it south. With meridian 2.5 and scale 1 it
  // stays a general one. The feet case has the values of zone 31 and fails on its unit alone. The
  // cut text ends after 60 characters, just behind the spheroid's name, with three brackets open.
  const std::vector<Caso> casos = {
      {"ESRI UTM 31N", Lee_Texto_Fichero(Fixture("wkt.prj")), PROY_UTM, 31, true, "WGS 84"},
      {"OGC UTM 30N on ED50, with authorities", tm(geo_ed50, -3, 0.9996, 500000, 0), PROY_UTM, 30, true,
       "European 1950"},
      {"UTM 56S", tm(geo_wgs84, 153, 0.9996, 500000, 10000000), PROY_UTM, 56, false, "WGS 84"},
      {"geographic", geo_wgs84, PROY_LATLON, 0, true, "WGS 84"},
      {"other Transverse Mercator", tm(geo_wgs84, 2.5, 1.0, 100000, 0), PROY_TRANSVERSAL_MERCATOR, 0, true, "WGS 84"},
      {"feet", tm(geo_wgs84, 3, 0.9996, 500000, 0, "Foot_US", 0.3048006096012192), -1, 0, true,
       "its lengths are in Foot_US, not metres"},
      {"another projection",
       "PROJCS[\"s\"," + geo_wgs84 + ",PROJECTION[\"Sinusoidal\"],PARAMETER[\"Central_Meridian\",0],UNIT[\"Meter\",1]]",
       -1, 0, true, "its projection Sinusoidal is not one the program reads"},
      {"unknown datum",
       "GEOGCS[\"n\",DATUM[\"D_Nowhere\",SPHEROID[\"x\",6378000,300]],PRIMEM[\"Greenwich\",0],"
       "UNIT[\"Degree\",0.0174532925199433]]",
       -1, 0, true, "its datum D_Nowhere is not in the datum table"},
      {"Paris meridian",
       "GEOGCS[\"p\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137,298.257223563]],PRIMEM[\"Paris\",2.33722917],"
       "UNIT[\"Degree\",0.0174532925199433]]",
       -1, 0, true, "its prime meridian Paris is not Greenwich"},
      {"cut short", geo_wgs84.substr(0, 60), -1, 0, true, "its well-known text cannot be read"},
      {"WKT 2", "PROJCRS[\"x\",BASEGEOGCRS[\"y\"]]", -1, 0, true,
       "its well-known text is PROJCRS; only PROJCS and GEOGCS (WKT 1) are read"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The same file is written again for each case. The inner braces only limit the stream, which
    // has to be closed before the reader opens the path.
    const fs::path ruta = carpeta_.Raiz() / "forma.prj";
    { std::ofstream(ruta, std::ios::binary) << c.texto << "\r\n"; }
    TProyeccion p;
    DString error;
    int datum = -5;
    // Kept in a variable and checked with EXPECT, so one wrong case does not stop the rest of the
    // table.
    const bool bien = Lee_Proyeccion_PRJ_Fichero(p, DString(ruta.string().c_str()), error, datum);
    EXPECT_EQ(bien, c.tipo >= 0) << S(error);
    if (c.tipo < 0) {
      // A refusal starts with the path exactly as it was passed in, then a colon and the reason,
      // which the datum column holds for these rows.
      EXPECT_EQ(S(error), ruta.string() + ": " + c.datum);
      EXPECT_TRUE(p.Esta_Vacia());
      continue;
    }
    EXPECT_EQ(p.Retorna_Tipo(), c.tipo);
    EXPECT_EQ(datum, Lista_Datums.Busca_Datum(c.datum));
    if (c.tipo == PROY_UTM) {
      EXPECT_EQ(Zona(p), c.zona);
      EXPECT_EQ(Norte(p), c.norte);
    }
  }
  // The general Transverse Mercator keeps its parameters: its false origin
  // is at (100000, 0) on the central meridian at the equator.
  const fs::path ruta = carpeta_.Raiz() / "tm.prj";
  { std::ofstream(ruta, std::ios::binary) << tm(geo_wgs84, 2.5, 1.0, 100000, 0); }
  TProyeccion p;
  DString error;
  int datum = -5;
  ASSERT_TRUE(Lee_Proyeccion_PRJ_Fichero(p, DString(ruta.string().c_str()), error, datum)) << S(error);
  vector2D plano(0, 0);
  // The coordinate is longitude, then latitude, and the datum found in the file is passed on, so
  // the check covers the whole way from the text to the plane.
  ASSERT_TRUE(p.Coord_a_XY(TPuntoCoord(2.5, 0, 0), plano, datum));
  EXPECT_NEAR(plano.x, 100000, 1e-3);
  EXPECT_NEAR(plano.y, 0, 1e-3);
}

TEST_F(ImportaProyeccion, PrjMessagesFromTheLanguageTexts) {
  TextosIdioma textos;
  // Text 50 holds conversions that are not the path's: it is never a format.
  textos.Pon(50, "No se puede abrir %d [%s] %n");
  textos.Pon(56, "Datum desconocido: ");
  TProyeccion p;
  DString error;
  int datum = 0;
  const std::string ruta = Fixture("no_existe.prj");
  EXPECT_FALSE(Lee_Proyeccion_PRJ_Fichero(p, DString(ruta.c_str()), error, datum));
  // Only the %s is replaced by the path and the other marks stay as plain characters. Used as a
  // printf format, %d would take the path's pointer for a number and %n would write through an
  // argument that was never passed.
  EXPECT_EQ(S(error), "No se puede abrir %d [" + ruta + "] %n");
  EXPECT_FALSE(Lee_Proyeccion_PRJ_Fichero(p, DString(Fixture("datum_desconocido.prj").c_str()), error, datum));
  EXPECT_EQ(S(error), "Datum desconocido: Nowhere Datum");
  // Without the path's place the English message is used.
  textos.Pon(50, "Cannot open");
  EXPECT_FALSE(Lee_Proyeccion_PRJ_Fichero(p, DString(ruta.c_str()), error, datum));
  // Text 50 now has no %s, so using it would lose the path. The reader falls back on its built-in
  // message, which names the file.
  EXPECT_EQ(S(error), "Error opening file " + ruta);
}

}  // namespace
