// The other sources of a grid: the program's own ".ldem" files, DEMs of
// plug-ins, and the grid's entry in the map index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../plugins/entorno_plugins.h"
#include "base/TFicheroJVQdatos.h"
#include "entorno_dem.h"
#include "ldem_prueba.h"
#include "geodesy/TProyeccionVirtual.h"
#include "maps/raster/TVisorLurmaGPSFormat.h"
#include "terrain/Tdem.h"

namespace {

using prueba_dem::kPrjUTM;
using prueba_dem::Ldem;
using prueba_dem::Muestras16;
using prueba_dem::S;

// Reads grids from .ldem files, from plug-ins and from map index entries, and compares them with
// values worked out by hand. Successful reads are also checked for where the samples live: behind
// a reader (Lector) or in the grid's own buffer (Datos). Failed file reads must leave no samples
// behind. The plug-in tests depend on a global list that their fixture loads and unloads. This
// header text, two rows of three 16-bit cells 30 m apart, serves both as a plain .hdr and as the
// first part of an .ldem.
const char* kCabecera = "BYTEORDER I\nNROWS 2\nNCOLS 3\nNBITS 16\nULXMAP 431000\nULYMAP 4582000\nXDIM 30\nYDIM 30\n";

class DemSources : public prueba_dem::EntornoDem {};

TEST_F(DemSources, OwnDemFilesServeTheirSamplesThroughTheViewer) {
  // An .ldem carries its header and its projection in one text, split by "|".
  carpeta.escribe("propio.ldem", Ldem(std::string(kCabecera) + "|" + kPrjUTM));
  Tdem d;
  DString error;
  ASSERT_TRUE(d.Lee2(Ruta("propio.ldem"), error, true, false, nullptr)) << S(error);
  ASSERT_NE(d.Lector(), nullptr);
  EXPECT_EQ(d.Datos(), nullptr);
  // The reader serves the samples, so the grid has no buffer and both buffer sizes stay at zero.
  EXPECT_EQ(d.Tamanyo_Buffer, 0);
  EXPECT_EQ(d.Bytes_Fila, 0);
  EXPECT_EQ(d.Filas, 2);
  EXPECT_EQ(d.Proyeccion_Dem.Retorna_Tipo(), PROY_UTM);
  // Samples rise by 100 a column and 1000 a row, so a swapped x and y would show: cell (2,1) holds
  // 300 + 1000 = 1300.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_DOUBLE_EQ(d.Valor_Celda(x, y), 100 * (x + 1) + 1000 * y) << x << "," << y;
  // Half way between cells (0,0) and (1,0), which hold 100 and 200, the interpolated height is
  // 150.
  EXPECT_DOUBLE_EQ(d.Altura_Plano(d.Celda_a_Plano(0.5, 0), 0, -9999), 150);

  // Without samples the viewer is not kept.
  Tdem h;
  // The file was written in lower case; the upper-case name must open it too.
  ASSERT_TRUE(h.Lee_Cabecera(Ruta("PROPIO.LDEM"), error)) << S(error);
  EXPECT_EQ(h.Lector(), nullptr);
  EXPECT_EQ(h.Columnas, 3);

  // A header beside an .ldem without .bil or .dem reads its samples from it.
  carpeta.escribe("propio.hdr", kCabecera);
  // The plain header has no "|" part, so here the projection comes from its own .prj file.
  carpeta.escribe("propio.prj", kPrjUTM);
  Tdem e;
  ASSERT_TRUE(e.Lee2(Ruta("propio.hdr"), error, true, false, nullptr)) << S(error);
  ASSERT_NE(e.Lector(), nullptr);
  // The same value as cell (2,1) of the .ldem, which shows that the samples came from there.
  EXPECT_DOUBLE_EQ(e.Valor_Celda(2, 1), 1300);
}

TEST_F(DemSources, OwnDemFilesThatFail) {
  struct {
    const char* nombre;
    std::string contenido;
    const char* error;  // null: any text
  } casos[] = {
      {"sin_barra", Ldem(kCabecera), ""},  // no "|": no text of its own
      {"barra_primera", Ldem(std::string("|") + kPrjUTM), ""},
      {"mala_cabecera", Ldem(std::string("NROWS 2\n|") + kPrjUTM), "Wrong HDR format, no NROWS or NCOLS defined."},
      {"mala_proyeccion", Ldem(std::string(kCabecera) + "|Projection Nowhere\nDatum WGS84\n"), nullptr},
      {"no_rmap", "not an image", nullptr},
  };
  for (const auto& c : casos) {
    carpeta.escribe(std::string(c.nombre) + ".ldem", c.contenido);
    // A new grid and error text for each case, so nothing left by an earlier failure can satisfy
    // the checks.
    Tdem d;
    DString error;
    EXPECT_FALSE(d.Lee2(Ruta(std::string(c.nombre) + ".ldem"), error, true, false, nullptr)) << c.nombre;
    if (c.error) {
      EXPECT_EQ(S(error), c.error) << c.nombre;
    }
    // The reader and the row count are checked together: a failed read must not leave a grid that
    // has rows but no source for them.
    EXPECT_EQ(d.Lector(), nullptr) << c.nombre;
    EXPECT_EQ(d.Filas, 0) << c.nombre;
  }
}

class DemPlugIns : public prueba_dem::EntornoDem {
 protected:
  // The plug-in is copied into place before the list loads. If loading reports an error, the
  // ASSERT skips the test body, but TearDown still runs.
  void SetUp() override {
    prueba_dem::EntornoDem::SetUp();
    plugins_.Copia("bueno", "B_Bueno");
    DString error;
    Lista_PlugIns.Carga_PlugIns(error);
    ASSERT_STREQ(error.Cadena(), "");
  }
  // Undoes SetUp in reverse order: the plug-ins are unloaded while the base environment is still
  // up.
  void TearDown() override {
    Lista_PlugIns.Descarga_PlugIns();
    prueba_dem::EntornoDem::TearDown();
  }

  // As a member it is destroyed after TearDown, so it still exists while the list unloads the
  // plug-ins.
  EntornoPlugIns plugins_;
};

TEST_F(DemPlugIns, APlugInDemBecomesTheGridsSamples) {
  TElementoGPS padre(ELEMENTO_RELIEVES);
  Tdem d(&padre);
  DString error;
  ASSERT_TRUE(d.Lee2(Ruta("terreno.dem"), error, true, true, nullptr)) << S(error);
  ASSERT_NE(d.Datos(), nullptr);
  // Two columns of 2 bytes give 4 bytes a row, and two rows give 8. Unlike an .ldem, a plug-in DEM
  // is held in the grid's own buffer.
  EXPECT_EQ(d.Tamanyo_Buffer, 8);
  EXPECT_EQ(d.Bytes_Fila, 4);
  EXPECT_DOUBLE_EQ(d.Valor_Celda(0, 0), 100);
  EXPECT_DOUBLE_EQ(d.Valor_Celda(1, 1), 400);
  EXPECT_TRUE(d.Flags & FLAG_ELEM_NUEVO);
  // The flag has to reach the parent element as well as the grid itself.
  EXPECT_TRUE(padre.Flags & FLAG_ELEM_NUEVO);
  EXPECT_DOUBLE_EQ(d.Rect_Plano.x_max, 431030);

  Tdem h;
  // With the third argument false only the header is read: the columns are known but there is no
  // buffer.
  ASSERT_TRUE(h.Lee2(Ruta("terreno.dem"), error, false, false, nullptr)) << S(error);
  EXPECT_EQ(h.Datos(), nullptr);
  EXPECT_EQ(h.Columnas, 2);
}

TEST_F(DemPlugIns, AnExceptionDuringTheReadEndsItWithItsStep) {
  // Throws an int, which a handler for std::exception alone would not catch.
  Pon_Creador_Imagen_Dem([](Tdem&, bool, TMonitorProc*) { throw 7; });
  Tdem d;
  DString error;
  EXPECT_FALSE(d.Lee2(Ruta("terreno.dem"), error, true, true, nullptr));
  // The hook is shared by the whole program, so it is removed before the checks and cannot throw
  // in a later test.
  Pon_Creador_Imagen_Dem(nullptr);
  // The number at the end of the text names the step that was running when the exception came.
  EXPECT_EQ(S(error), "Undefined error in Tdem::Lee2 tr=2");
  EXPECT_EQ(d.Datos(), nullptr);
  EXPECT_EQ(d.Filas, 0);
}

TEST_F(DemPlugIns, APlugInDemAskingMoreThanItsBlockIsRefused) {
  Tdem d;
  DString error;
  // Samples are requested here, so the block's size matters; the header-only read of the same file
  // below succeeds.
  EXPECT_FALSE(d.Lee2(Ruta("corto.dem"), error, true, false, nullptr));
  EXPECT_EQ(S(error), "The size of the DEM data does not match its header");
  EXPECT_EQ(d.Datos(), nullptr);
  EXPECT_EQ(d.Filas, 0);
  // Header only: nothing to check against.
  EXPECT_TRUE(d.Lee2(Ruta("corto.dem"), error, false, false, nullptr)) << S(error);
  // The plug-in's own failure and a header it cannot give.
  EXPECT_FALSE(d.Lee2(Ruta("falla.dem"), error, true, false, nullptr));
  // The text set by the plug-in reaches the caller in place of a general one.
  EXPECT_EQ(S(error), "DEM failed");
  EXPECT_FALSE(d.Lee2(Ruta("a.dem"), error, true, false, nullptr));
  EXPECT_EQ(d.Datos(), nullptr);
}

// Writes a grid's index entry to memory, reads it into a second grid and compares the two, for UTM
// and geographic grids on two datums.
TEST_F(DemSources, MapIndexEntriesRoundTrip) {
  struct {
    const char* prj;
    const char* datum;
  } casos[] = {{kPrjUTM, "WGS 84"},
               {"Projection UTM\nZone 30\nDatum European 1950\n", "European 1950"},
               {"Projection GEOGRAPHIC\nDatum European 1950\n", "European 1950"}};
  int i = 0;
  for (const auto& c : casos) {
    const std::string n = "indice" + std::to_string(i++);
    // A geographic grid needs a header in degrees: steps of 0.01 instead of 30 m.
    const bool geo = std::string(c.prj).find("GEOGRAPHIC") != std::string::npos;
    Escribe(n, {{"hdr", geo ? std::string("BYTEORDER I\nNROWS 2\nNCOLS 3\nNBITS 16\nULXMAP 2\nULYMAP 42\nXDIM 0.01\nYDIM 0.01\n")
                            : std::string(kCabecera)},
                {"bil", Muestras16({1, 2, 3, 4, 5, 6}, true)},
                {"prj", c.prj}});
    Tdem d;
    DString error;
    ASSERT_TRUE(d.Lee2(Ruta(n + ".hdr"), error, true, false, nullptr)) << S(error);
    // A position on the configured datum finds its cell through the grid's datum.
    TPuntoCoord p;
    ASSERT_TRUE(d.Celda_a_Coord(1, 1, p));
    // The samples run row by row, so cell (1,1) is number 1 * 3 + 1 = 4 counted from zero, which
    // holds 5.
    EXPECT_NEAR(d.Retorna_Altura(p, 0, -9999), 5, 1e-3) << n;
    TFicheroJVQdatos escrito(FJVQ_ESCRITURA | FJVQ_BINARIO);
    ASSERT_TRUE(d.Guarda_Indice(escrito));
    int32_t n_bytes = 0;
    // Quita_Buffer hands the bytes over to the test, which has to release them with delete[].
    char* bytes = escrito.Quita_Buffer(n_bytes);
    TFicheroJVQdatos leido(FJVQ_LECTURA | FJVQ_BINARIO, bytes, n_bytes);
    Tdem e;
    ASSERT_TRUE(e.Lee_Indice(leido)) << n;
    // Released before the comparisons, so the values in e cannot depend on the entry's bytes.
    delete[] bytes;

    EXPECT_EQ(e.Filas, d.Filas);
    EXPECT_EQ(e.Columnas, d.Columnas);
    EXPECT_DOUBLE_EQ(e.dx, d.dx);
    EXPECT_DOUBLE_EQ(e.dy, d.dy);
    EXPECT_EQ(e.Datum, Lista_Datums.Busca_Datum(c.datum)) << n;
    EXPECT_EQ(e.Datum, d.Datum);
    EXPECT_TRUE(e.Proyeccion_Dem.Es_Igual(d.Proyeccion_Dem)) << n;
    // Pairs of pointers to the same side of both rectangles let one loop compare the four sides.
    for (auto [x, y] : {std::pair{&e.Rect_Plano.x_min, &d.Rect_Plano.x_min}, {&e.Rect_Plano.x_max, &d.Rect_Plano.x_max},
                        {&e.Rect_Plano.y_min, &d.Rect_Plano.y_min}, {&e.Rect_Plano.y_max, &d.Rect_Plano.y_max}})
      EXPECT_DOUBLE_EQ(*x, *y) << n;
    // Placed with its datum shift: the same corners on the configured datum.
    EXPECT_NEAR(e.Esquinas.esquina1.x, d.Esquinas.esquina1.x, 1e-9) << n;
    EXPECT_NEAR(e.Esquinas.esquina1.y, d.Esquinas.esquina1.y, 1e-9) << n;
    EXPECT_NEAR(e.Esquinas.esquina2.x, d.Esquinas.esquina2.x, 1e-9) << n;
    EXPECT_NEAR(e.Esquinas.esquina2.y, d.Esquinas.esquina2.y, 1e-9) << n;
    EXPECT_NEAR(e.Tamanyo_Celda_Medio, d.Tamanyo_Celda_Medio, 1e-6) << n;
  }
  // The shift is real: the ED50 grid's corner moved on the way to WGS 84.
  Tdem ed50;
  DString error;
  // This file was written by the second case above, UTM on European 1950, so the order of that
  // table matters here.
  ASSERT_TRUE(ed50.Lee_Cabecera(Ruta("indice1.hdr"), error));
  TPuntoCoord sin_cambio;
  // Converts the corner with the grid's own datum, which leaves out the shift to the configured
  // one.
  ASSERT_TRUE(ed50.Proyeccion_Dem.XY_a_Coord(ed50.Esquina_Sup_Izq, sin_cambio, ed50.Datum));
  // The upper left corner takes its latitude from esquina2 and its longitude from esquina1. The
  // limit of 1e-5 degrees is about a metre on the ground.
  EXPECT_GT(std::fabs(ed50.Esquinas.esquina2.y - sin_cambio.y) + std::fabs(ed50.Esquinas.esquina1.x - sin_cambio.x),
            1e-5);
}

TEST_F(DemSources, MapIndexEntriesThatFail) {
  // A grid without a header writes nothing.
  Tdem vacio;
  TFicheroJVQdatos escrito(FJVQ_ESCRITURA | FJVQ_BINARIO);
  EXPECT_FALSE(vacio.Guarda_Indice(escrito));
  EXPECT_EQ(escrito.Longitud(), 0);

  // A datum the table lacks, a bad projection text, a short entry.
  auto entrada = [](const char* proyeccion, const char* datum, bool corta) {
    // Builds an entry by hand in the order Lee_Indice reads it. The caller owns the returned
    // bytes.
    TFicheroJVQdatos f(FJVQ_ESCRITURA | FJVQ_BINARIO);
    // The literal types fix the width of each field. The rectangle joins cell centres: three
    // columns 30 apart span 431000 to 431060, and two rows span 4581970 to 4582000.
    f << int32_t{1} << int32_t{2} << int32_t{3} << 30.0 << 30.0 << 431000.0 << 4581970.0 << 431060.0
      << 4582000.0;
    // The short entry stops after the numbers, before both texts.
    if (!corta) f << proyeccion << datum;
    int32_t n = 0;
    char* b = f.Quita_Buffer(n);
    return std::pair<char*, int32_t>(b, n);
  };
  struct {
    const char* proyeccion;
    const char* datum;
    bool corta;
    // The first case is a good entry. It shows that the hand-made layout is right, so the others
    // fail because of what they change.
    bool bien;
  } casos[] = {{"0,UTM,31,N,", "WGS 84", false, true},
               {"0,UTM,31,N,", "Nowhere", false, false},
               {"", "WGS 84", false, false},
               {"0,UTM,31,N,", "WGS 84", true, false}};
  for (const auto& c : casos) {
    auto [b, n] = entrada(c.proyeccion, c.datum, c.corta);
    TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_BINARIO, b, n);
    Tdem d;
    EXPECT_EQ(d.Lee_Indice(f), c.bien) << c.proyeccion << " " << c.datum << " " << c.corta;
    delete[] b;
  }
}

}  // namespace
