// Route files: the own text format, IGC task records and GPX routes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/ficheros/TFicheroJVQ.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "base/texto/TItemXML.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/TBalizas.h"
#include "geodesy/TListaDatums.h"
#include "support/xmllint.h"
#include "tracks/TRuta.h"
#include "tracks/entorno_tracks.h"

namespace {

// Writes routes to disk or memory, reads them back into fresh objects and compares the two. The
// extension of the name decides which format Lee and Guarda_Como accept, while IGC records and GPX
// have methods of their own. Those methods answer 1 or 0 and explain a failure in an error text,
// which the tests check along with what was loaded. Escribe puts hand-made content in the test
// folder and returns its name in the form the program uses.
class RutaFicherosTest : public EntornoTracks {
 protected:
  // The same file has two names: sistema gives the one passed to the program's classes, and en the
  // one for the standard library.
  DString Ruta(const std::string& nombre) { return DString(entorno.programa.sistema(nombre).c_str()); }
  DString Escribe(const std::string& nombre, const std::string& contenido) {
    // Binary mode keeps each carriage return and line feed as given. The stream is a temporary, so
    // the file is closed and complete before its name is returned.
    std::ofstream(entorno.programa.en(nombre), std::ios::binary) << contenido;
    return Ruta(nombre);
  }
  DString error;
};

// The route is written and read with European 1950 configured, so the coordinates must survive the
// way through the file under that datum. Negative longitude and latitude cover the signs.
TEST_F(RutaFicherosTest, RoundTripWithLegPathsOnAnotherDatum) {
  const int ed50 = Lista_Datums.Busca_Datum("European 1950");
  ASSERT_GE(ed50, 0);
  const int antes = Indice_Datum_Configurado();
  Pon_Indice_Datum_Configurado(ed50);
  TRuta r;
  r.Anyade_Punto(TPuntoCoord(2.25, 41.5, 100), "START");
  r.Anyade_Punto(TPuntoCoord(-3.5, -40.25, 200), "END");
  r.Baliza(0)->Nombre_Simbolo = "Flag";
  auto* tramo = new TPolilineaCoords(&r);
  tramo->Anyade_Punto(TPuntoCoord(1.0, 20.0, 150.5f));
  tramo->Anyade_Punto(TPuntoCoord(-1.0, -20.0, 160.0f));
  // The path starts far from point 0, so that point is added in front and three path points are
  // written, not two.
  r.Pon_Tramo(tramo, 0);
  r.Pon_Color(0x123456);
  r.Ancho = 3;
  r.Numero_Ruta = 7;
  ASSERT_EQ(r.Guarda_Como(Ruta("plan.rte"), error, nullptr), 1) << error.Cadena();
  EXPECT_EQ(r.Modificado(), 0);

  TRuta l;
  ASSERT_EQ(l.Lee(Ruta("plan.rte"), error, nullptr), 1) << error.Cadena();
  // Put back as soon as the reading is done; the comparisons use positions already in memory.
  Pon_Indice_Datum_Configurado(antes);
  ASSERT_EQ(l.Numero(), 2);
  EXPECT_STREQ(l.Baliza(1)->Nombre_Baliza.Cadena(), "END");
  EXPECT_STREQ(l.Baliza(0)->Nombre_Simbolo.Cadena(), "Flag");
  EXPECT_NEAR(l.Baliza(1)->Posicion_Baliza.x, -3.5, 1e-6);
  EXPECT_NEAR(l.Baliza(1)->Posicion_Baliza.y, -40.25, 1e-6);
  EXPECT_EQ(l.Color(), 0x123456u);
  EXPECT_EQ(l.Ancho, 3);
  EXPECT_EQ(l.Numero_Ruta, 7);
  ASSERT_NE(l.Tramo(0), nullptr);
  // The path is compared as the route held it when saving, with the added point included.
  const TPolilineaCoords& escrito = *r.Tramo(0);
  ASSERT_EQ(l.Tramo(0)->Num_Puntos(), escrito.Num_Puntos());
  for (int k = 0; k < escrito.Num_Puntos(); ++k) {
    EXPECT_NEAR(l.Tramo(0)->Puntos[k].x, escrito.Puntos[k].x, 1e-6) << k;
    EXPECT_NEAR(l.Tramo(0)->Puntos[k].y, escrito.Puntos[k].y, 1e-6) << k;
    EXPECT_NEAR(l.Tramo(0)->Puntos[k].altitud, escrito.Puntos[k].altitud, 0.05) << k;
  }
  EXPECT_NEAR(l.Tramo(0)->Puntos[escrito.Num_Puntos() - 1].y, -20.0, 1e-6);
  EXPECT_EQ(l.Tramo(1), nullptr);

  TRuta caja;
  // With 1 as fourth argument the reader works out the bounds and keeps no points, which is enough
  // to place a route on the map without loading it.
  ASSERT_EQ(caja.Lee_Opciones(Ruta("plan.rte"), error, nullptr, 1, nullptr), 1);
  EXPECT_EQ(caja.Numero(), 0);
  EXPECT_TRUE(caja.Rectangulo.valido);
}

// Each row gives the answer, the points, the width and the number. Width and number are found
// although the name holds a comma. The OziExplorer check minds upper and lower case, so the second
// spelling is read as a normal file. A bad W line makes the answer 0, yet the good line after it
// is still loaded. A gpx name is refused by Lee.
TEST_F(RutaFicherosTest, TextLinesOfUnusualShapes) {
  struct Caso {
    const char* nombre;
    const char* contenido;
    int respuesta, puntos, ancho, numero;
    const char* error;
  } casos[] = {
      // A name holding "," does not move the width and the number.
      {"coma.rte", "G  WGS 84\r\nU  1\r\nR  255,North, south,4,9\r\nW  A A 41.5N 2.25E 27-MAR-62 00:00:00 1.0 x\r\n", 1,
       1, 4, 9, ""},
      {"ozi.rte", "OziExplorer Route File Version 1.0\r\nWGS 84\r\n", 0, 0, 1, -1,
       "Pocket version does not read ozi routes"},
      {"case.rte", "Oziexplorer\r\nU  1\r\nW  A A 41.5N 2.25E 27-MAR-62 00:00:00 1.0 x\r\n", 1, 1, 1, -1, ""},
      {"mal.rte", "U  1\r\nW  bad\r\nW  A A 41.5N 2.25E 27-MAR-62 00:00:00 1.0 x\r\np  junk\r\n", 0, 1, 1, -1, nullptr},
      {"x.gpx", "", 0, 0, 1, -1, "Unknown file format: "},
  };
  for (const Caso& c : casos) {
    TRuta r;
    DString e;
    EXPECT_EQ(r.Lee(Escribe(c.nombre, c.contenido), e, nullptr), c.respuesta) << c.nombre;
    EXPECT_EQ(r.Numero(), c.puntos) << c.nombre;
    EXPECT_EQ(r.Ancho, c.ancho) << c.nombre;
    EXPECT_EQ(r.Numero_Ruta, c.numero) << c.nombre;
    // A null means that the wording is not checked. Otherwise the message has to begin with the
    // given text, which is what rfind from position 0 tests.
    if (c.error) {
      EXPECT_EQ(std::string(e.Cadena()).rfind(c.error, 0), 0u) << c.nombre << ": " << e.Cadena();
    }
  }
  // A real OziExplorer route file is refused too: tests/golden/shared/route.
}

// The text readers of waypoint files and routes report the file position
// after each line; a cancelled monitor stops them after their first line.
TEST_F(RutaFicherosTest, TextReadersReportThePositionAndStopWhenCancelled) {
  const std::string contenido =
      "U  1\r\nW  AAA A 41.5N 2.25E 27-MAR-62 00:00:00 10.0 first\r\nW  BBB A 41.6N 2.35E 27-MAR-62 00:00:00 10.0 second\r\n";
  for (const char* nombre : {"m.wpt", "m.rte"}) {
    const DString ruta = Escribe(nombre, contenido);
    // Both classes are read through their common base, so the same checks cover waypoint files and
    // routes.
    auto nuevo = [nombre]() -> std::unique_ptr<TBalizasBase> {
      if (std::string(nombre) == "m.wpt") return std::make_unique<TBalizas>();
      return std::make_unique<TRuta>();
    };
    DString error;
    TMonitorProc monitor;
    auto leido = nuevo();
    ASSERT_EQ(leido->Lee(ruta, error, &monitor), 1) << nombre << ": " << error.Cadena();
    EXPECT_EQ(leido->Numero(), 2) << nombre;
    // The total is the size of the file in bytes, so progress is measured in file position and not
    // in points.
    EXPECT_EQ(monitor.Total(), static_cast<int32_t>(contenido.size())) << nombre;
    // The last report comes after the last line (its line feed may still be pending).
    EXPECT_GT(monitor.Hechos(), static_cast<int32_t>(contenido.rfind("W  "))) << nombre;
    EXPECT_LE(monitor.Hechos(), static_cast<int32_t>(contenido.size())) << nombre;
    TMonitorProc padre;
    padre.Cancela();
    // The reader gets the child while the cancel was given to the parent, so the child must pass
    // it on.
    TMonitorProcHijo hijo(&padre, 10);
    auto cortado = nuevo();
    EXPECT_EQ(cortado->Lee(ruta, error, &hijo), 0) << nombre;
    // The first line is the U line, which holds no point, so stopping after it leaves nothing
    // loaded.
    EXPECT_EQ(cortado->Numero(), 0) << nombre;
  }
}

// A name without a folder is placed in the configured one. The extension is compared without
// regard to case, as RTE is accepted, while gpx is refused and named in the message.
TEST_F(RutaFicherosTest, SavingPlacesBareNamesInTheRoutesFolder) {
  config.Directorios_Rutas.Asigna(entorno.programa.sistema("").c_str());
  TRuta r;
  r.Anyade_Punto(TPuntoCoord(2, 41, 0), "A");
  ASSERT_EQ(r.Guarda_Como(DString("bare.RTE"), error, nullptr), 1) << error.Cadena();
  EXPECT_TRUE(std::filesystem::exists(entorno.programa.en("bare.RTE")));
  EXPECT_EQ(r.Guarda_Como(DString("bare.gpx"), error, nullptr), 0);
  EXPECT_STREQ(error.Cadena(), "Unknown file format: bare.gpx");
}

TEST_F(RutaFicherosTest, IgcTaskRecords) {
  TRuta r;
  r.Hora_Declaracion = TTempsUTC(TTemps(2024, 3, 5, 14, 7, 9));
  r.Numero_Tarea = "7";
  r.Ruta = "Task one";
  r.Anyade_Punto(TPuntoCoord(2.5, 41.25, 0), "TP1");
  r.Anyade_Punto(TPuntoCoord(-70.5, -33.125, 0), "SOUTH WEST");
  r.Anyade_Punto(TPuntoCoord(10.0, 45.0, 0), "TP3");
  TFicheroJVQdatos f(FJVQ_ESCRITURA | FJVQ_TEXTO);
  f.Pon_Separador(0);
  r.Guarda_IGC(f, TTemps(2024, 3, 6));
  // The buffer is handed over to the caller, who must free it with delete[]. The length comes
  // separately and is used to build the string, so no closing zero is needed.
  int32_t n = 0;
  char* bloque = f.Quita_Buffer(n);
  const std::string texto(bloque, static_cast<size_t>(n));
  delete[] bloque;
  // After the C come the declaration date 050324 and time 140709, the flight date 060324, the task
  // number filled to 0007 and the number of points 03, then the name.
  EXPECT_EQ(texto.rfind("C0503241407090603240007" "03Task one\r\n", 0), 0u) << texto;

  TRuta leida;
  std::vector<std::string> lineas;
  size_t desde = 0;
  for (size_t p; (p = texto.find("\r\n", desde)) != std::string::npos; desde = p + 2)
    lineas.push_back(texto.substr(desde, p - desde));
  // One declaration line and one line for each of the three points.
  ASSERT_EQ(lineas.size(), 4u);
  // Placed between the first and second points, so a reader that kept it would also shift the
  // names checked below.
  lineas.insert(lineas.begin() + 2, "C0000000N00000000ETAKEOFF");
  // The flag is true for the first line alone, since the declaration starts with the same C as the
  // points and has to be told apart.
  for (size_t i = 0; i < lineas.size(); ++i) leida.Lee_Linea_IGC(DString(lineas[i].c_str()), i == 0);
  EXPECT_EQ(leida.Hora_Declaracion.anyo, 2024);
  EXPECT_EQ(leida.Hora_Declaracion.mes, 3);
  EXPECT_EQ(leida.Hora_Declaracion.dia, 5);
  EXPECT_EQ(leida.Hora_Declaracion.minuto, 7);
  // The number comes back with its leading zeros, so 7 does not survive a round trip as the same
  // text.
  EXPECT_STREQ(leida.Numero_Tarea.Cadena(), "0007");
  EXPECT_STREQ(leida.Ruta.Cadena(), "Task one");
  ASSERT_EQ(leida.Numero(), 3) << "all-zero points are skipped";
  EXPECT_STREQ(leida.Baliza(1)->Nombre_Baliza.Cadena(), "SOUTH WEST");
  // West and south are written as letters, so the minus signs have to be restored when reading.
  EXPECT_NEAR(leida.Baliza(1)->Posicion_Baliza.x, -70.5, 1e-4);
  EXPECT_NEAR(leida.Baliza(1)->Posicion_Baliza.y, -33.125, 1e-4);
  EXPECT_EQ(leida.Modificado(), 0);
}

TEST_F(RutaFicherosTest, GpxRoutes) {
  TRuta r;
  r.Anyade_Punto(TPuntoCoord(2.25, 41.5, 10), "A");
  r.Anyade_Punto(TPuntoCoord(2.5, 41.75, 20), "B");
  r.Ruta = Ruta("ruta.gpx");
  ASSERT_EQ(r.Guarda_Fichero_GPX(error), 1) << error.Cadena();
  const std::string esquema = std::string(LURMA_SHARED_FIXTURES) + "/schemas/gpx11.xsd";
  // The schema check needs an outside tool, so it is left out where that is not available; the
  // reading below is checked either way.
  if (Hay_Xmllint(esquema)) {
    EXPECT_TRUE(Valida_Con_Esquema(entorno.programa.en("ruta.gpx"), esquema));
  }
  TRuta l;
  ASSERT_EQ(l.Lee_GPX_KML_Ruta(Ruta("ruta.gpx"), error), 1) << error.Cadena();
  ASSERT_EQ(l.Numero(), 2);
  // The route takes its name from the file, without the folder and the extension.
  EXPECT_STREQ(l.Ruta.Cadena(), "ruta");
  EXPECT_NEAR(l.Baliza(1)->Posicion_Baliza.y, 41.75, 1e-6);

  TRuta ninguna;
  // A file with just waypoints is valid but holds no route. The file reader and the item reader
  // each report this in their own words.
  EXPECT_EQ(ninguna.Lee_GPX_KML_Ruta(Escribe("w.gpx", "<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>"), error), 0);
  EXPECT_STREQ(error.Cadena(), "No rte sections in this file!");
  TItemXML doc("gpx");
  EXPECT_EQ(ninguna.Lee_Fichero_GPX(doc, error), 0);
  EXPECT_STREQ(error.Cadena(), "There are no routes in this GPX file!");
  // rtept children without both lat and lon are dropped.
  TItemXML* rte = doc.Nuevo_Hijo("rte");
  rte->tipo = 0;
  // This point has a latitude and no longitude, so of the two points only q is loaded.
  TItemXML* p = rte->Nuevo_Hijo("rtept");
  p->tipo = 0;
  p->Anyade_Hijo("lat", "1");
  TItemXML* q = rte->Nuevo_Hijo("rtept");
  q->tipo = 0;
  q->Anyade_Hijo("lat", "1");
  q->Anyade_Hijo("lon", "2");
  rte->Anyade_Hijo("name", "Named", 0);
  TRuta desde_item;
  ASSERT_EQ(desde_item.Lee_Fichero_GPX(doc, error), 1);
  EXPECT_EQ(desde_item.Numero(), 1);
  EXPECT_STREQ(desde_item.Ruta.Cadena(), "Named");
}

}  // namespace

namespace {

// A save that cannot be written names the path that failed and keeps the old path.
TEST_F(RutaFicherosTest, FailedSavesKeepThePathAndNameTheFailedOne) {
  // The folder does not exist, so the file cannot be created, although the name and its extension
  // are acceptable.
  const DString malo(entorno.programa.sistema("no/such/folder/x.rte").c_str());
  TRuta r;
  r.Ruta = "old.rte";
  r.Anyade_Punto(TPuntoCoord(2, 41, 0), "A");
  EXPECT_EQ(r.Guarda_Como(malo, error, nullptr), 0);
  EXPECT_NE(std::string(error.Cadena()).find("x.rte"), std::string::npos) << error.Cadena();
  // The new path may be adopted only after a successful write. Otherwise a later plain save would
  // go to a place that never worked.
  EXPECT_STREQ(r.Ruta.Cadena(), "old.rte");

  TBalizas f;
  f.Ruta = "old.wpt";
  auto* b = new TBaliza(&f);
  b->Posicion_Baliza = TPuntoCoord(2, 41, 0);
  f.Anyade(b, -1, 0);
  // The extension selects a different writer for each name, and both must treat a failure alike.
  for (const char* nombre : {"no/such/folder/x.wpt", "no/such/folder/x.gpx"}) {
    DString e;
    EXPECT_EQ(f.Guarda_Como(DString(entorno.programa.sistema(nombre).c_str()), e, nullptr), 0) << nombre;
    EXPECT_NE(std::string(e.Cadena()).find("x."), std::string::npos) << nombre << ": " << e.Cadena();
    EXPECT_STREQ(f.Ruta.Cadena(), "old.wpt") << nombre;
  }
}

}  // namespace
