// The DEM shown as a map: reading by extension, what it reports as its file,
// fields, menu, altitudes, and its picture (built into the map itself).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Campos.h"
#include "entorno_dem.h"
#include "graphics/TElementoGrafica.h"
#include "graphics/TFiltroDib.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "plugins/host/entorno_plugins.h"
#include "terrain/Arranque_Relieve.h"
#include "terrain/Imagen_Dem.h"
#include "terrain/TRelieve.h"
#include "tests/base/entorno_config.h"

namespace {

using prueba_dem::kPrjUTM;
using prueba_dem::Muestras16;
using prueba_dem::S;


// Exercises a relief element from file to screen: a small UTM grid is written to a temporary
// folder, read into a `TRelieve`, and then asked for its fields, menu, heights and picture. The
// fixture writes the same 10 x 10 grid for each test, so expected values follow from its formula,
// 100 + column + 10 x row. Several tests use an element with no grid beside a loaded one, to pin
// what is answered when `Dem` is null. The picture tests need the pieces installed in `SetUp`, and
// the last one works on a bare `Tdem` with no relief around it.
class RelieveTest : public prueba_dem::EntornoDem {
 protected:
  void SetUp() override {
    EntornoDem::SetUp();
    config.Inicializa();
    Instala_Piezas_Relieve();
    Escribe("a", {{"hdr", prueba_dem::kCabecera10x10}, {"bil", Muestras16(prueba_dem::Muestras10x10(1, 10), true)}, {"prj", kPrjUTM}});
  }
  void TearDown() override {
    // Undoes `SetUp` in reverse: the relief pieces go before the base class empties the projection
    // list.
    Quita_Piezas_Relieve();
    EntornoDem::TearDown();
  }
  // Members are built in the order declared and destroyed in reverse, so `entorno` exists before
  // `config` and outlives it.
  EntornoConfig entorno;
  TConfig config;
  DString error;
};

// `SetUp` writes neither a.3DR nor x.txt, so the two refusals are pinned for names with no file
// behind them.
TEST_F(RelieveTest, ReadsByExtension) {
  struct Caso {
    const char* nombre;
    bool bien;
    std::string error;
  };
  const std::string txt = S(Ruta_Para_Usuario(Ruta("x.txt")));  // as the user's system writes it
  const Caso casos[] = {
      {"a.hdr", true, ""},
      {"a.3DR", false, ""},  // refused without a text
      {"x.txt", false, "Unknown file type: " + txt},
  };
  for (const Caso& c : casos) {
    TRelieve r;
    // `error` belongs to the fixture and is shared by the cases; without emptying it, a text left
    // by one case could be taken for the next one's.
    error.Vacia();
    EXPECT_EQ(r.Lee(Ruta(c.nombre), error, nullptr) != 0, c.bien) << c.nombre;
    EXPECT_EQ(S(error), c.error) << c.nombre;
    // Holds after failures too: the element counts as empty exactly when it has no grid.
    EXPECT_EQ(r.Esta_Vacio() == 0, r.Dem != nullptr) << c.nombre;
  }
  TRelieve r;
  ASSERT_TRUE(r.Lee(Ruta("a.hdr"), error, nullptr)) << S(error);
  EXPECT_EQ(r.Tipo, ELEMENTO_RELIEVE);
  EXPECT_EQ(r.Es_Relieve(), 1);
  EXPECT_EQ(r.Capacidades(), 15);
  EXPECT_EQ(S(r.Ruta), S(Ruta("a.hdr")));
  EXPECT_EQ(r.Dem->Padre, &r);
  EXPECT_EQ(r.Dem->Mapa_Imagen(), &r);
  // 10 columns x 10 rows x 2 bytes.
  EXPECT_EQ(r.Tamanyo_Datos(), 200);
  r.Vacia();
  EXPECT_EQ(r.Dem, nullptr);
  EXPECT_TRUE(r.Ruta.Es_Vacia());
}

// Nothing is read here: the path is assigned directly, and an empty `Tdem` is enough to count as
// having a grid. With one, x.tif is reported as x.HDR, while .hdr and .ldem paths stay as they
// are; without one the path is returned unchanged.
TEST_F(RelieveTest, FileItReportsAndItsName) {
  struct Caso {
    const char* ruta;
    bool con_rejilla;
    const char* fichero;
  };
  const Caso casos[] = {
      {"\\d\\x.tif", true, "\\d\\x.HDR"},   {"\\d\\x.hdr", true, "\\d\\x.hdr"},
      {"\\d\\x.ldem", true, "\\d\\x.ldem"}, {"\\d\\x.tif", false, "\\d\\x.tif"},
  };
  for (const Caso& c : casos) {
    TRelieve r;
    r.Ruta = c.ruta;
    if (c.con_rejilla) r.Dem = new Tdem(&r, &r);
    EXPECT_EQ(S(r.Fichero()), c.fichero) << c.ruta;
  }
  TRelieve r;
  DString nombre;
  // For a path into a pack, the name is what follows the last bar; for a plain path, what follows
  // the last backslash.
  for (auto [ruta, esperado] : {std::pair{"\\d\\pack.lskin|x|terreno.hdr", "terreno.hdr"}, {"\\d\\b.hdr", "b.hdr"}}) {
    r.Ruta = ruta;
    r.Nombre_Fichero(nombre);
    EXPECT_EQ(S(nombre), esperado);
  }
  r.Ruta = "\\d\\b.txt";
  EXPECT_EQ(r.Formato_Guardable(), 0);
  EXPECT_EQ(r.Formato_Solo_Exportar(nullptr), 1);
  // Saving is refused even though the target has the .hdr extension.
  EXPECT_EQ(r.Guarda_Como(DString("\\d\\c.hdr"), error, nullptr), 0);
}

TEST_F(RelieveTest, FieldsWithAndWithoutGrid) {
  auto campos = [](TRelieve& r) {
    VectorP<TDatosCampo> lista(10, 10, true);
    r.Lista_Campos(lista);
    std::vector<int32_t> ids;
    for (int i = 0; i < lista.Numero(); ++i) ids.push_back(lista.Puntero(i)->id);
    return ids;
  };
  TRelieve vacio;
  vacio.Ruta = "\\d\\b.hdr";
  EXPECT_EQ(campos(vacio), std::vector<int32_t>{1601});
  TValCampo v;
  EXPECT_TRUE(vacio.Retorna_Val_Campo_Global(1601, v, 0, 0));
  EXPECT_EQ(S(v.texto), "b.hdr");
  for (int32_t campo : {1602, 812, 807}) {
    EXPECT_FALSE(vacio.Retorna_Val_Campo_Global(campo, v, 0, 0)) << campo;
    // A field that can't be answered returns false and also leaves this text in the value, so a
    // caller that ignores the result still shows something.
    EXPECT_EQ(S(v.texto), "Internal Error") << campo;
  }
  TRelieve r;
  ASSERT_TRUE(r.Lee(Ruta("a.hdr"), error, nullptr)) << S(error);
  EXPECT_EQ(campos(r), (std::vector<int32_t>{1601, 1602, 812, 816, 1603, 1604, 807}));
  EXPECT_TRUE(r.Retorna_Val_Campo_Global(812, v, 0, 0));
  EXPECT_NE(S(v.texto), "Internal Error");
}

// Against the first case, a nonzero `primero` drops 652 and a nonzero `segundo` adds 123 before
// the last 10. The sub-menu appears only in the case where both are zero and the setting is on.
TEST_F(RelieveTest, MenuByContext) {
  struct Caso {
    int primero, segundo;
    bool dems_mapas;
    std::vector<int32_t> comandos;  // -1: the sub-menu
  };
  const Caso casos[] = {
      {0, 0, true, {653, 650, 10, 652, 10, -1}},
      {0, 0, false, {653, 650, 10, 652, 10}},
      {1, 0, true, {653, 650, 10, 10}},
      {0, 1, true, {653, 650, 10, 652, 123, 10}},
      {1, 1, true, {653, 650, 10, 123, 10}},
  };
  for (const Caso& c : casos) {
    config.Mapa_Dems_as_Maps.Asigna(c.dems_mapas);
    TRelieve r;
    TVectorComandas lista;
    r.Comandos_Menu(lista, c.primero, c.segundo);
    std::vector<int32_t> vistos;
    for (int i = 0; i < lista.Numero(); ++i) {
      const TItemComanda& item = lista[i];
      if (item.Sublista) {
        // A sub-menu is recorded as -1 so that one vector comparison checks both the entries and
        // their order.
        vistos.push_back(-1);
        ASSERT_EQ(item.Sublista->Numero(), 2);
        EXPECT_EQ((*item.Sublista)[0].Comando, 358);
        EXPECT_EQ((*item.Sublista)[1].Comando, 357);
      } else {
        vistos.push_back(item.Comando);
      }
    }
    EXPECT_EQ(vistos, c.comandos) << c.primero << c.segundo << c.dems_mapas;
  }
}

TEST_F(RelieveTest, AltitudesAndCoverage) {
  TRelieve vacio;
  const TPuntoCoord cerca(2.18, 41.38);
  EXPECT_EQ(vacio.Retorna_Altura(cerca, -7), -7);
  EXPECT_FALSE(vacio.Cubre(cerca, true, false));
  // Starting from 1 shows that the empty element really writes both limits, 0 and 2000.
  double minimo = 1, maximo = 1;
  vacio.Max_Min(minimo, maximo);
  EXPECT_EQ(minimo, 0);
  EXPECT_EQ(maximo, 2000);

  TRelieve r;
  ASSERT_TRUE(r.Lee(Ruta("a.hdr"), error, nullptr)) << S(error);
  TPuntoCoord p;
  ASSERT_TRUE(r.Dem->Celda_a_Coord(3, 4, p));
  // Column 3, row 4: 100 + 3 + 4 x 10 = 143. The tolerance absorbs the trip from plane to
  // geographic coordinates and back.
  EXPECT_NEAR(r.Retorna_Altura(p, -7), 143, 1e-3);
  EXPECT_TRUE(r.Cubre(p, false, true));
  // Half way to the next column: 143.5, truncated.
  TPuntoCoord este, medio;
  ASSERT_TRUE(r.Dem->Celda_a_Coord(4, 4, este));
  medio = TPuntoCoord((p.x + este.x) / 2, (p.y + este.y) / 2);
  DString nombre;
  r.Nombre_Posicion(nombre, medio);
  // The space is part of the comparison, so 1430 would not pass; rounding instead of truncating
  // would give 144.
  EXPECT_EQ(S(nombre).substr(0, 4), "143 ");
  // Far outside every cell: the default, and no name.
  const TPuntoCoord lejos(p.x + 1, p.y);
  EXPECT_EQ(r.Retorna_Altura(lejos, -99999.0), -99999.0);
  // `nombre` still holds the "143 " text, so finding it empty proves that the call clears it.
  r.Nombre_Posicion(nombre, lejos);
  EXPECT_TRUE(nombre.Es_Vacia());
  r.Nombre(nombre);
  EXPECT_TRUE(nombre.Es_Vacia());
  r.Max_Min(minimo, maximo);
  EXPECT_EQ(minimo, 100);
  // The last cell: 100 + 9 + 90.
  EXPECT_EQ(maximo, 199);
}

// A float grid with a NaN (no data) and a sample beyond any altitude: the
// position's name is given only for an altitude.
TEST_F(RelieveTest, FloatGridNamesOnlyAltitudes) {
  const float kNan = std::nanf("");
  // Row after row: the NaN is at column 0, row 0 and the huge value at column 2, row 0. 3e38 is
  // still a finite float, so a test for NaN or infinity alone would let it through.
  const float muestras[] = {kNan, 100, 3e38f, 100, 100, 100, 100, 100, 100};
  Escribe("f", {{"hdr", "BYTEORDER I\nNROWS 3\nNCOLS 3\nNBITS 32\nULXMAP 431000\nULYMAP 4582000\nXDIM 30\nYDIM 30\n"},
                {"bil", std::string(reinterpret_cast<const char*>(muestras), sizeof muestras)},
                {"prj", kPrjUTM}});
  TRelieve r;
  ASSERT_TRUE(r.Lee(Ruta("f.hdr"), error, nullptr)) << S(error);
  struct {
    int c, r;
    const char* nombre;
  } casos[] = {{0, 0, "100 "}, {0, 2, "100 "}, {2, 0, ""}};
  // The NaN cell still gets a name, with the height of the cells around it, while the huge sample
  // gives an empty one.
  for (const auto& c : casos) {
    TPuntoCoord p;
    ASSERT_TRUE(r.Dem->Celda_a_Coord(c.c, c.r, p));
    DString nombre;
    r.Nombre_Posicion(nombre, p);
    EXPECT_EQ(S(nombre).substr(0, 4), c.nombre) << c.c << "," << c.r;
  }
}

TEST_F(RelieveTest, PictureBuiltIntoTheMapAndCalibrated) {
  TRelieve r;
  ASSERT_TRUE(r.Lee(Ruta("a.hdr"), error, nullptr)) << S(error);
  bool falta = false;
  ASSERT_TRUE(r.Abre_Datos(0, error, falta, 0, nullptr, 0));
  ASSERT_NE(r.Imagen, nullptr);
  EXPECT_EQ(r.Imagen->Retorna_Ancho(), 10);
  EXPECT_EQ(r.Imagen->Formato_16(), 565);
  ASSERT_NE(r.Dem->Filtro(), nullptr);
  EXPECT_EQ(S(r.Nombre_Imagen), S(r.Ruta));
  // The picture is the relief rendering of the samples, not the samples
  // taken as RGB565 colours.
  {
    TDibIG muestras;
    // The negative height makes the bitmap top-down, so row f of the grid starts f lines into the
    // bits.
    ASSERT_TRUE(muestras.Crea(10, -10, 16));
    const std::vector<int16_t> v = prueba_dem::Muestras10x10(1, 10);
    for (int f = 0; f < 10; ++f)
      std::memcpy(muestras.Retorna_Bits() + f * muestras.Retorna_Bytes_Linea(), v.data() + 10 * f, 20);
    TDibIG relieve;
    // The same filter object that the map uses renders the reference, so both pictures share its
    // sample order, cell size and no-data value.
    ASSERT_TRUE(r.Dem->Filtro()->Aplica(muestras, relieve, 0, 1.0, 0));
    int iguales = 0, crudos = 0;
    for (int f = 0; f < 10; ++f)
      for (int c = 0; c < 10; ++c) {
        uint16_t a, b;
        std::memcpy(&a, r.Imagen->Retorna_Bits() + f * r.Imagen->Retorna_Bytes_Linea() + 2 * c, 2);
        std::memcpy(&b, relieve.Retorna_Bits() + f * relieve.Retorna_Bytes_Linea() + 2 * c, 2);
        iguales += a == b;
        // Counts pixels equal to the bare sample; a picture that skipped the filter would give 100
        // here.
        crudos += a == static_cast<uint16_t>(v[10 * f + c]);
      }
    EXPECT_EQ(iguales, 100);
    EXPECT_EQ(crudos, 0);
  }
  // Three points at 10 % and 90 %; every cell's pixel maps to its position.
  ASSERT_EQ(r.Puntos.Numero(), 3);
  // The points are top left, bottom right and bottom left. They don't lie on one line, which three
  // points need to fix a plane calibration.
  const int pixeles[3][2] = {{1, 1}, {9, 9}, {1, 9}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.Puntos[i].Pixel.x, pixeles[i][0]);
    EXPECT_EQ(r.Puntos[i].Pixel.y, pixeles[i][1]);
  }
  for (auto [c, f] : {std::pair{0, 0}, {5, 2}, {9, 9}}) {
    TPuntoCoord celda, pixel;
    ASSERT_TRUE(r.Dem->Celda_a_Coord(c, f, celda));
    ASSERT_TRUE(r.Pixel_a_Coord(vector2D(c, f), pixel));
    // 1e-7 degrees is about a centimetre, against cells of 30 m, so a half-pixel offset between
    // picture and grid would fail. Cell (0, 0) lies outside the three points and checks the
    // extrapolation as well.
    EXPECT_NEAR(pixel.x, celda.x, 1e-7) << c << "," << f;
    EXPECT_NEAR(pixel.y, celda.y, 1e-7) << c << "," << f;
  }
  // A DEM shown as a map comes from the creator start-up installs.
  TElementoGPS padre(ELEMENTO_MAPA);
  TMapa* hecho = Crea_Relieve_Mapa(&padre);
  ASSERT_NE(dynamic_cast<TRelieve*>(hecho), nullptr);
  EXPECT_EQ(hecho->Padre, &padre);
  // The test owns the created map and deletes it while `padre`, its parent, is still alive.
  delete hecho;
}

TEST_F(RelieveTest, GridsThatGetNoPicture) {
  // Float samples: a picture map, no bitmap.
  Escribe("f", {{"hdr", "BYTEORDER I\nLAYOUT BIL\nNROWS 2\nNCOLS 2\nNBANDS 1\nNBITS 32\nPIXELTYPE FLOAT\n"
                        "ULXMAP 431000\nULYMAP 4582000\nXDIM 30\nYDIM 30\n"},
                {"flt", std::string(16, '\0')},
                {"bil", std::string(16, '\0')},
                {"prj", kPrjUTM}});
  Tdem flotante;
  ASSERT_TRUE(flotante.Lee(Ruta("f.hdr"), error, nullptr)) << S(error);
  ASSERT_EQ(flotante.Bytes_Muestra, 4);
  flotante.Crea_Imagen(false, nullptr);
  auto* mapa = dynamic_cast<TMapa*>(flotante.Mapa_Imagen());
  ASSERT_NE(mapa, nullptr);
  EXPECT_EQ(mapa->Imagen, nullptr);
  // A grid with no relief around it makes its own picture map and is its parent; in a `TRelieve`
  // the picture map is the relief itself.
  EXPECT_EQ(mapa->Padre, &flotante);

  // Samples of DEM_Max_Size_Filtering bytes: nothing; one byte fewer: a picture.
  for (auto [maximo, con_imagen] : {std::pair{200, false}, {201, true}}) {
    config.DEM_DEM_Max_Size_Filtering.Asigna(maximo);
    Tdem d;
    ASSERT_TRUE(d.Lee(Ruta("a.hdr"), error, nullptr)) << S(error);
    d.Crea_Imagen(false, nullptr);
    auto* m = dynamic_cast<TMapa*>(d.Mapa_Imagen());
    // Accepts either form of "no picture": no map at all, or a map without a bitmap.
    EXPECT_EQ(m && m->Imagen, con_imagen) << maximo;
  }
}

}  // namespace
