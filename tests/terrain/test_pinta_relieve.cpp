// Drawing DEM pictures into a map view over a memory window: when the
// document draws them and when not, opaque and half-transparent (on the
// device and through the rasteriser), the DEM as a map, the document's
// list; and the picture of a grid served by a reader (the program's own
// DEM file), opened through the map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../graphics/lienzo.h"
#include "../graphics/vista_memoria.h"
#include "base/TConfig.h"
#include "entorno_dem.h"
#include "graphics/TRasterizadorIG.h"
#include "ldem_prueba.h"
#include "maps/raster/TDibIGformat.h"
#include "tests/base/entorno_config.h"
#include "terrain/Arranque_Relieve.h"
#include "terrain/TRelieves.h"

namespace {

using prueba_dem::kPrjUTM;
using prueba_dem::Muestras16;
using prueba_dem::S;

const TZonaUTM kZona(31, 'T');
constexpr int kLado = 80;
constexpr plat::ColorRef kBlanco = 0xF8FCF8;


class PintaRelieve : public prueba_dem::EntornoDem {
 protected:
  void SetUp() override {
    EntornoDem::SetUp();
    config.Inicializa();
    Instala_Piezas_Relieve();
    config.Mapa_Dems_as_Maps.Asigna(false);
    config.Mapa_Pintar_mapas_halftone.Asigna(false);
    Escribe("a", {{"hdr", prueba_dem::kCabecera10x10}, {"bil", Muestras16(prueba_dem::Muestras10x10(40, 60), true)}, {"prj", kPrjUTM}});
    v = std::make_unique<VistaMemoria>(kLado, kLado, kZona);
    v->Centra(v->Punto_UTM(431135, 4581865), 0.25);
    r = new TRelieve(&lista);
    DString error;
    ASSERT_TRUE(r->Lee(Ruta("a.hdr"), error, nullptr)) << S(error);
    ASSERT_NE(r->Imagen, nullptr);
    ASSERT_TRUE(lista.Anyade_Relieve(r));
  }
  void TearDown() override {
    Quita_Piezas_Relieve();
    EntornoDem::TearDown();
  }
  void Borra() { v->Borra(TColorIG::Blanco()); }
  // The picture's colour under a window pixel; false outside the picture.
  bool Color_Imagen(int x, int y, TColorIG& color) {
    TPuntoCoord c;
    vector2D px;
    if (!v->Pantalla_a_Coord(vector2D(x + 0.5, y + 0.5), c) || !r->Coord_a_Pixel(c, px)) return false;
    if (px.x < 0.5 || px.y < 0.5 || px.x > 9.5 || px.y > 9.5) return false;
    color = r->Imagen->Retorna_Color(static_cast<int>(px.x), static_cast<int>(px.y));
    return true;
  }
  // Compares every third window pixel inside the picture with the picture's
  // colour, blended half and half with white when asked; how many matched.
  int Compara(bool mitad, int (*leer)(void*, int, int, int), void* contexto) {
    int comparados = 0;
    for (int y = 2; y < kLado - 2; y += 3)
      for (int x = 2; x < kLado - 2; x += 3) {
        TColorIG c;
        if (!Color_Imagen(x, y, c)) continue;
        const int canales[3] = {c.Retorna_Rojo(), c.Retorna_Verde(), c.Retorna_Azul()};
        for (int k = 0; k < 3; ++k) {
          const int esperado = mitad ? (canales[k] + 255) / 2 : canales[k];
          EXPECT_NEAR(leer(contexto, x, y, k), esperado, 12) << x << "," << y << " channel " << k;
        }
        ++comparados;
      }
    return comparados;
  }
  static int Canal_Ventana(void* vista, int x, int y, int k) {
    const plat::ColorRef p = static_cast<VistaMemoria*>(vista)->ventana.pixel(x, y);
    return static_cast<int>((p >> (8 * k)) & 0xFF);
  }
  int Dibujados() { return kLado * kLado - v->ventana.cuenta(kBlanco); }

  EntornoConfig entorno;
  TConfig config;
  TRelieves lista;
  TRelieve* r = nullptr;
  std::unique_ptr<VistaMemoria> v;
};

TEST_F(PintaRelieve, WhenTheDocumentDrawsAPicture) {
  struct Caso {
    const char* nombre;
    bool dems_mapas, pinta_grid, visible, dibuja;
  } casos[] = {
      {"document draws", false, true, true, true},
      {"shown as maps: the map set draws", true, true, true, false},
      {"grids not drawn", false, false, true, false},
      {"hidden DEM", false, true, false, false},
  };
  for (const Caso& c : casos) {
    config.Mapa_Dems_as_Maps.Asigna(c.dems_mapas);
    config.DEM_Pintar_Grid_Todo__DEM.Asigna(c.pinta_grid);
    r->Flags = c.visible ? (r->Flags | FLAG_ELEM_VISIBLE) : (r->Flags & ~FLAG_ELEM_VISIBLE);
    Borra();
    EXPECT_EQ(r->Pinta_Relieve(v.get()), c.dibuja) << c.nombre;
    EXPECT_EQ(Dibujados() > 1000, c.dibuja) << c.nombre;
  }
  // Without a grid nothing is drawn.
  TRelieve vacio;
  config.Mapa_Dems_as_Maps.Asigna(false);
  config.DEM_Pintar_Grid_Todo__DEM.Asigna(true);
  Borra();
  EXPECT_FALSE(vacio.Pinta_Relieve(v.get()));
  vacio.Pinta(v.get(), 4);
  EXPECT_EQ(Dibujados(), 0);
}

TEST_F(PintaRelieve, OpaqueAndHalfTransparentOnTheDevice) {
  struct Caso {
    bool halftone, permitida, mitad;
  } casos[] = {{false, true, false}, {true, true, true}, {true, false, false}};
  for (const Caso& c : casos) {
    config.Mapa_Pintar_mapas_halftone.Asigna(c.halftone);
    Borra();
    ASSERT_TRUE(r->Pinta_Relieve(v.get(), c.permitida));
    EXPECT_GT(Compara(c.mitad, Canal_Ventana, v.get()), 100) << c.halftone << c.permitida;
  }
}

TEST_F(PintaRelieve, HalfTransparentThroughTheRasteriser) {
  Lienzo lienzo(kLado, kLado, 0xFFFF);
  v->Asocia_Rasterizador(&lienzo.r);
  config.Mapa_Pintar_mapas_halftone.Asigna(true);
  ASSERT_TRUE(r->Pinta_Relieve(v.get()));
  const auto canal = [](void* l, int x, int y, int k) {
    const uint16_t p = static_cast<Lienzo*>(l)->En(x, y);
    const int valores[3] = {(p >> 11) << 3, ((p >> 5) & 0x3F) << 2, (p & 0x1F) << 3};
    return valores[k];
  };
  EXPECT_GT(Compara(true, canal, &lienzo), 100);
  v->Asocia_Rasterizador(nullptr);
}

TEST_F(PintaRelieve, TheDemAsAMapAndTheDocumentsList) {
  // The DEM as a map draws its picture opaque, whatever the settings.
  config.Mapa_Dems_as_Maps.Asigna(true);
  config.Mapa_Pintar_mapas_halftone.Asigna(true);
  Borra();
  r->Pinta(v.get(), 4);
  EXPECT_GT(Compara(false, Canal_Ventana, v.get()), 100);
  // The document's list draws each DEM not shown as maps.
  TRelieve* otro = new TRelieve();
  DString error;
  ASSERT_TRUE(otro->Lee(Ruta("a.hdr"), error, nullptr));
  lista.Anyade_Relieve(otro);
  Borra();
  EXPECT_EQ(lista.Pinta_Relieves(v.get()), 0);
  config.Mapa_Dems_as_Maps.Asigna(false);
  EXPECT_EQ(lista.Pinta_Relieves(v.get()), 2);
  EXPECT_GT(Dibujados(), 1000);
}

TEST_F(PintaRelieve, AGridServedByAReaderGetsItsPictureThroughTheMap) {
  const char* cabecera = "BYTEORDER I\nNROWS 64\nNCOLS 64\nNBITS 16\nULXMAP 431000\nULYMAP 4582000\nXDIM 30\nYDIM 30\n";
  carpeta.escribe("propio.ldem", prueba_dem::Ldem(cabecera + ("|" + std::string(kPrjUTM)), 64, 64, 64));
  TRelieve propio;
  DString error;
  ASSERT_TRUE(propio.Lee(Ruta("propio.ldem"), error, nullptr)) << S(error);
  ASSERT_NE(propio.Dem->Lector(), nullptr);
  ASSERT_NE(propio.Imagen, nullptr);
  EXPECT_EQ(propio.Imagen->Retorna_Ancho(), 64);
  ASSERT_NE(propio.Dem->Filtro(), nullptr);
  // The post-open step: outline from the corners, kind bits, opened.
  EXPECT_EQ(propio.Poligono_Coords.Num_Puntos(), 4);
  EXPECT_TRUE(propio.Tipo_Bits & MAPA_TIPO_IMAGEN);
  EXPECT_EQ(propio.Datos_Abiertos, 1);
  EXPECT_EQ(propio.Mapa_Vacio, 0);
  // Rebuilt through the DEM's own Abre_Datos, without recursing.
  bool falta = false;
  EXPECT_TRUE(propio.Abre_Datos(0, error, falta, 0, nullptr, 0));
  EXPECT_NE(propio.Imagen, nullptr);
}

}  // namespace
