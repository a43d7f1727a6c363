// The projection list: the built-in catalogue, user projection files with
// their key rules and type ids, the searches, and the link through which
// coordinates of projected kinds are converted.
#include <gtest/gtest.h>

#include <cmath>

#include "base/core/Lanza_Error.h"
#include "entorno_proyecciones.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TProyeccionTransversalMercator.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TPuntoGrados.h"
#include "base/registro_memoria.h"

using namespace prueba_proy;

namespace {

// The folder member is built before SetUp runs, and the datum table is loaded before a test calls
// Carga, since projections look up their preferred datum by name. Loading the list is left to each
// test so that it can write its files first. The folder's destructor empties the list again.
class Lista : public ::testing::Test {
 protected:
  void SetUp() override { Asegura_Datums(); }
  CarpetaPrograma carpeta_;
};

// The two gaps take the end of the name and the central meridian. "Transveral" must stay spelled
// this way: the reader compares the value exactly and rejects "Transverse Mercator".
const char kValida[] =
    "VERSION=1\r\nPROJECTION=Transveral Mercator\r\nNAME=Grid %s\r\nLON_ORIGIN=%s\r\nFE=500000\r\n";

std::string Valida(const char* nombre, const char* lon) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, kValida, nombre, lon);
  return buffer;
}

}  // namespace

TEST_F(Lista, BuiltInCatalogueInItsOrder) {
  carpeta_.Carga();
  struct Entrada {
    int tipo;
    const char* corto;
    bool seleccionable;
  };
  // Listed by position, which is not the type id: position 0 holds id 19 and position 6 holds id
  // 5. Callers that have an id must go through Indice_Tipo or Busca_Tipo.
  const Entrada esperadas[] = {
      {19, "Automatic", false},
      {0, "UTM", true},
      {1, "Lat/Long", true},
      {2, "Mercator", false},
      {3, "Transversal Mercator", false},
      {4, "Lambert 2SP", false},
      {5, "Lambert 1SP", false},
      {6, "BGN (British National Grid)", true},
      {7, "Irish Grid", true},
      {8, "France Lambert I", true},
      {9, "France Lambert II", true},
      {10, "France Lambert III", true},
      {11, "France Lambert IV", true},
      {12, "France Lambert II \xE9tendu", true},
      {14, "Swiss Grid", true},
      {21, "Lambert ALPS", true},
      {18, "Polyconic", false},
      {25, "Albers", false},
  };
  // Stops the test on a wrong count, so the loop below cannot run past the end of the list.
  ASSERT_EQ(Lista_Proyecciones.Num_Elementos(), 18);
  for (int i = 0; i < 18; ++i) {
    const Entrada& e = esperadas[i];
    EXPECT_EQ(Lista_Proyecciones.Tipo_Elem(i), e.tipo) << i;
    EXPECT_STREQ(Lista_Proyecciones.Elem(i).Retorna_Nombre_Corto(), e.corto) << i;
    EXPECT_EQ(Lista_Proyecciones.Seleccionable_Elem(i), e.seleccionable) << e.corto;
    EXPECT_EQ(Lista_Proyecciones.Indice_Tipo(e.tipo), i);
  }
  // For an id without an entry Busca_Tipo gives null and Indice_Tipo gives -1; neither throws.
  EXPECT_EQ(Lista_Proyecciones.Busca_Tipo(13), nullptr);
  EXPECT_EQ(Lista_Proyecciones.Indice_Tipo(17), -1);
  EXPECT_EQ(Lista_Proyecciones.Indice_Tipo(23), -1);
  ASSERT_NE(Lista_Proyecciones.Busca_Tipo(21), nullptr);
  EXPECT_STREQ(Lista_Proyecciones.Busca_Tipo(21)->Retorna_Nombre_Corto(), "Lambert ALPS");
  // The first argument is a position, not a type id.
  EXPECT_TRUE(Lista_Proyecciones.Modo_Elem(0, 0));
  EXPECT_FALSE(Lista_Proyecciones.Modo_Elem(0, 1));
  EXPECT_FALSE(Lista_Proyecciones.Modo_Elem(6, 0));  // Lambert 1SP
  // Valid positions run from 0 to 17, so 18 is the first one outside and has to throw.
  EXPECT_THROW(Lista_Proyecciones.Nombre_Elem(18), TErrorFatal);

  // Preferred datums looked up by name.
  EXPECT_EQ(Lista_Proyecciones.Busca_Tipo(6)->Datum_Preferido(), Datum("Ord Srvy Grt Britn"));
  EXPECT_EQ(Lista_Proyecciones.Busca_Tipo(7)->Datum_Preferido(), Datum("Ireland 1965"));
  EXPECT_EQ(Lista_Proyecciones.Busca_Tipo(12)->Datum_Preferido(), Datum("NTF France"));
  EXPECT_EQ(Lista_Proyecciones.Busca_Tipo(14)->Datum_Preferido(), Datum("CH-1903"));
  // -1 means that the projection prefers no datum.
  EXPECT_EQ(Lista_Proyecciones.Busca_Tipo(2)->Datum_Preferido(), -1);

  Pon_Sistema_Configurado(7);
  EXPECT_EQ(Lista_Proyecciones.Proyeccion_Sistema(), Lista_Proyecciones.Busca_Tipo(7));
  // The configured system outlives this test, so Lat/Long is set again for the tests that follow.
  Pon_Sistema_Configurado(1);
}

// User files get ids from 100 in name order; a rejected file is logged and
// uses no id.
TEST_F(Lista, UserFilesGetIdsInNameOrder) {
  // Written in the order c, b, a, so ids that followed creation order would show up as wrong.
  carpeta_.Escribe("LurmaTMProy_c.dat", Valida("C", "7"));
  carpeta_.Escribe("LurmaTMProy_b.dat", "VERSION=1\r\nPROJECTION=Transverse Mercator\r\nNAME=B\r\n");
  carpeta_.Escribe("LurmaTMProy_a.dat", Valida("A", "-3,25"));
  // The content is valid but the name lacks the LurmaTMProy_ prefix, so the file is neither loaded
  // nor reported in the log.
  carpeta_.Escribe("Other_a.dat", Valida("Other", "1"));
  // Must exist before Carga, because the rejected file is logged during the load.
  TRegistroMemoria registro;
  carpeta_.Carga();
  // The 18 built-in entries plus files a and c.
  ASSERT_EQ(Lista_Proyecciones.Num_Elementos(), 20);
  auto* a = dynamic_cast<TProyeccion_TM_File*>(Lista_Proyecciones.Busca_Tipo(100));
  auto* c = dynamic_cast<TProyeccion_TM_File*>(Lista_Proyecciones.Busca_Tipo(101));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(a->Retorna_Nombre_Corto(), "Grid A");
  EXPECT_STREQ(c->Retorna_Nombre().Cadena(), "Grid C");
  EXPECT_EQ(a->parametros.meridiano_central, -3.25);
  EXPECT_EQ(a->parametros.escala, 0.9999079);  // absent keys keep the defaults
  EXPECT_EQ(a->parametros.falso_norte, -5316592.0);
  EXPECT_TRUE(a->Es_Sistema_Seleccionable());
  EXPECT_FALSE(a->Usa_Zona());
  EXPECT_EQ(Lista_Proyecciones.Busca_Tipo(102), nullptr);

  // The characters are copied into the string before the temporary DString is destroyed at the end
  // of this statement.
  const std::string ruta_b = DString(Directorio_Programa() + "\\projections\\LurmaTMProy_b.dat").Cadena();
  ASSERT_EQ(registro.Entradas().size(), 1u);
  EXPECT_EQ(registro.Entradas()[0].texto, "Error reading TM proy:  " + ruta_b + "\r\n");
  EXPECT_FALSE(registro.Entradas()[0].con_hora);

  // A holder made from a user id clones it; its text form names it.
  TProyeccion p;
  ASSERT_TRUE(p.Crea_Proyeccion(101));
  DString texto;
  p.Retorna_Texto(texto);
  EXPECT_STREQ(texto.Cadena(), "101,Grid C,");
  TProyeccion leido;
  DString error;
  // The text carries the id, so the list must still hold projection 101 when it is read back.
  ASSERT_TRUE(leido.Lee_Texto(texto, error)) << error.Cadena();
  EXPECT_EQ(leido.Retorna_Tipo(), 101);
}

TEST_F(Lista, UserFileKeyRules) {
  // Hides the Caso of the oracle tables, which the using directive also makes visible here.
  struct Caso {
    const char* contenido;
    bool aceptado;
  };
  // VERSION=1 is required but may stand on any line, keys ignore case, and blank lines are
  // skipped. PROJECTION may be missing, but if present it must match exactly. The value starts
  // after the first equals sign, so NAME=a=b is fine. An unknown key, a space before a key, an
  // empty key or a line without an equals sign rejects the whole file. The pair of OTHER_NAMES
  // lines fails for want of VERSION, not for the repetition.
  const Caso casos[] = {
      {"VERSION=1\nPROJECTION=Transveral Mercator\nNAME=X\n", true},
      {"version=1\r\nName=X\r\n", true},
      {"VERSION=1\r\r\n\n\nNAME=a=b\n", true},
      {"NAME=X\nVERSION=1", true},
      {"VERSION=2\nNAME=X\n", false},
      {"PROJECTION=Transveral Mercator\nNAME=X\n", false},  // no VERSION
      {"VERSION=1\nPROJECTION=Transverse Mercator\n", false},
      {"VERSION=1\nPROJECTION=transveral mercator\n", false},
      {"VERSION=1\nZONE=31\n", false},
      {"VERSION=1\n NAME=X\n", false},
      {"VERSION=1\n=X\n", false},
      {"VERSION=1\nNAME X\n", false},
      {"OTHER_NAMES=A\nOTHER_NAMES=B\n", false},
      {"VERSION=1\nPREFERED_DATUM=WGS 84\n", true},
      {"", false},
      {"\r\n\r\n", false},
  };
  for (const Caso& c : casos) {
    // Each case overwrites the same file, and opening it for output drops the previous content.
    // The projection is then read directly, without the list.
    carpeta_.Escribe("LurmaTMProy_x.dat", c.contenido);
    TProyeccion_TM_File p(DString(Directorio_Programa() + "\\projections\\LurmaTMProy_x.dat"), 100);
    EXPECT_EQ(p.Lee_Fichero(), c.aceptado) << c.contenido;
  }
  // A file that does not exist gives false, like a rejected one, and no exception.
  TProyeccion_TM_File ausente(DString(Directorio_Programa() + "\\projections\\none.dat"), 100);
  EXPECT_FALSE(ausente.Lee_Fichero());
}

TEST_F(Lista, FixtureFilesAndNameSearch) {
  // LocalGrid sorts before Reseau, which gives them ids 100 and 101.
  carpeta_.Copia_Fixture("LurmaTMProy_LocalGrid.dat");
  carpeta_.Copia_Fixture("LurmaTMProy_Reseau.dat");
  carpeta_.Carga();
  auto* local = dynamic_cast<TProyeccion_TM_File*>(Lista_Proyecciones.Busca_Tipo(100));
  auto* reseau = dynamic_cast<TProyeccion_TM_File*>(Lista_Proyecciones.Busca_Tipo(101));
  ASSERT_NE(local, nullptr);
  ASSERT_NE(reseau, nullptr);
  EXPECT_STREQ(local->Retorna_Nombre_Corto(), "Local grid");
  EXPECT_EQ(local->parametros.meridiano_central, -3.5);
  EXPECT_EQ(local->parametros.escala, 0.9996);
  EXPECT_EQ(local->parametros.falso_este, 500000);
  EXPECT_EQ(local->Datum_Preferido(), Datum("WGS 84"));
  // Every other name is stored with a closing semicolon, also when there is only one.
  EXPECT_STREQ(local->Otros_Nombres().Cadena(), "LOCALGRID;");
  // Reals accept a decimal comma; OTHER_NAMES may repeat.
  EXPECT_DOUBLE_EQ(reseau->parametros.meridiano_central, 6.5);
  EXPECT_DOUBLE_EQ(reseau->parametros.latitud_origen, 45.25);
  EXPECT_DOUBLE_EQ(reseau->parametros.escala, 0.99987);
  EXPECT_EQ(reseau->Datum_Preferido(), Datum("NTF France"));
  EXPECT_STREQ(reseau->Otros_Nombres().Cadena(), "R\xE9seau nord-est;RNE;");

  struct Caso {
    const char* nombre;
    int tipo;  // -1: not found
  };
  // Short and long names must match whole, so "Lambert" finds nothing although several names begin
  // with it. Other names also match in part: "GRID" finds 100 through LOCALGRID and not Irish Grid
  // or Swiss Grid. The empty name needs its own case, since it is a part of every text.
  const Caso casos[] = {
      {"lambert 2sp", 4},               // short name, case ignored
      {"LAMBERT CONFORMAL CONIC", 4},   // long name
      {"swiss grid", 14},
      {"france lambert ii \xE9tendu", 12},
      {"Local Grid", 100},
      {"GRID", 100},                    // part of LOCALGRID;
      {"reseau nord", 101},             // accents and case folded
      {"R\xC9SEAU NORD-EST", 101},
      {"RNE", 101},
      {"Lambert", -1},
      {"", -1},
      {"Transverse Mercator", -1},
  };
  for (const Caso& c : casos) {
    const TProyeccionVirtual* p = Lista_Proyecciones.Busca_Nombre(c.nombre);
    // A missing projection becomes -1, so the table can expect "not found" without a null pointer
    // being followed.
    EXPECT_EQ(p ? p->Tipo() : -1, c.tipo) << c.nombre;
  }
}

// Coordinates whose kind is a projection's type id convert through the list.
TEST_F(Lista, ProjectedCoordinateKindsConvertThroughTheList) {
  carpeta_.Copia_Fixture("LurmaTMProy_LocalGrid.dat");
  carpeta_.Carga();
  // Needs the datum table from SetUp, since it looks the name up. The earlier setting returns when
  // the test ends.
  DatumConfigurado datum("Ord Srvy Grt Britn");
  // Built-in ids and one from a user file, to show that both kinds take the same path.
  for (int tipo : {6, 7, 9, 18, 25, 100}) {
    TCoordenada c(TPuntoCoord(-3.2, 52.1, 50));
    ASSERT_TRUE(c.Cambia_Tipo(tipo, true, -1)) << tipo;
    EXPECT_EQ(c.tipo, tipo);
    vector3D esperado(0, 0, 0);
    // The projection found in the list is asked directly, with the same point and datum argument.
    // The coordinate must give the same numbers, which shows that the link changes nothing on the
    // way.
    ASSERT_TRUE(Lista_Proyecciones.Busca_Tipo(tipo)->Grados_a_Plano(vector3D(-3.2, 52.1, 50), esperado, -1));
    EXPECT_DOUBLE_EQ(c.x, esperado.x) << tipo;
    EXPECT_DOUBLE_EQ(c.y, esperado.y) << tipo;
    TPuntoGrados g;
    ASSERT_TRUE(c.A_Grados(g, -1)) << tipo;
    // (The Irish grid's series is used 4.8 degrees from its meridian here.)
    EXPECT_NEAR(g.x, -3.2, 1e-6) << tipo;
    EXPECT_NEAR(g.y, 52.1, 1e-6) << tipo;
  }
  // An id without a projection keeps x = y = 0.
  TCoordenada ninguna(TPuntoCoord(1, 2));
  // The change reports success even though id 13 has no projection, so the result does not reveal
  // the problem. Only the conversion back to degrees fails.
  EXPECT_TRUE(ninguna.Cambia_Tipo(13, true, -1));
  EXPECT_EQ(ninguna.x, 0);
  TPuntoGrados g;
  EXPECT_FALSE(ninguna.A_Grados(g, -1));
}
