// The map element: calibration from its points, scale, containment,
// corners, outlines and memory figures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "entorno_mapas.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TRectCoord.h"
#include "graphics/values/TRectIG.h"
#include "maps/raster/motor/TDibIGformat.h"

namespace {

struct Punto {
  double px, py, lon, lat;
  uint8_t valido = 1;
};

class MapaTest : public EntornoMapas {
 protected:
  // A geographic map of the given size calibrated by these points.
  bool Calibra(TMapa& mapa, const std::vector<Punto>& puntos, int ancho = 400, int alto = 300) {
    DString error;
    mapa.Proyeccion.Crea_Proyeccion(1);
    mapa.Ancho = ancho;
    mapa.Alto = alto;
    mapa.Nombre_Imagen = "x.bmp";
    mapa.Puntos.Vacia();
    for (size_t i = 0; i < puntos.size(); ++i) {
      TPuntoUnion& p = mapa.Puntos.Punto(static_cast<int>(i));
      p.Pixel = vector2D(puntos[i].px, puntos[i].py);
      p.Coordenada.tipo = TCoordenada::kGeografica;
      p.Coordenada.x = puntos[i].lon;
      p.Coordenada.y = puntos[i].lat;
      p.Valido = puntos[i].valido;
    }
    ultimo_error.Vacia();
    if (!mapa.Proyecta_Calibracion(ultimo_error)) return false;
    if (!mapa.Calcula_Transformacion()) return false;
    mapa.Marca_Mundo();
    return mapa.Calcula_Error_Relativo(ultimo_error);
  }
  DString ultimo_error;
};

const std::vector<Punto> kEsquinas = {
    {0, 0, 2.0, 41.5}, {400, 0, 2.1, 41.5}, {400, 300, 2.1, 41.45}, {0, 300, 2.0, 41.45}};

TEST_F(MapaTest, PuntosNoUsablesCuentanEnLaListaPeroNoEnElAjuste) {
  struct Caso {
    std::vector<Punto> puntos;
    bool bien;
  };
  const Caso casos[] = {
      // One usable point: the second has no pixel, the third is marked invalid.
      {{{0, 0, 2.0, 41.5}, {-1, -1, 2.1, 41.45}, {400, 300, 2.1, 41.45, 0}}, false},
      {{{0, 0, 2.0, 41.5}, {-1, -1, 2.1, 41.45}}, false},
      {{{0, 0, 2.0, 41.5}, {-1, -1, 9.0, 9.0}, {400, 300, 2.1, 41.45}}, true},
  };
  for (const Caso& c : casos) {
    TMapa mapa;
    EXPECT_EQ(Calibra(mapa, c.puntos), c.bien);
    EXPECT_EQ(mapa.Puntos.Numero(), static_cast<int>(c.puntos.size()));
    if (!c.bien) {
      EXPECT_STREQ(ultimo_error.Cadena(), "Map with wrong calibration points");
    } else {
      // The point without pixel did not pull the fit.
      TPuntoCoord p;
      ASSERT_TRUE(mapa.Pixel_a_Coord(vector2D(400, 300), p));
      EXPECT_NEAR(p.x, 2.1, 1e-9);
      EXPECT_NEAR(p.y, 41.45, 1e-9);
    }
  }
}

TEST_F(MapaTest, DosPuntosGeograficosEscalanCadaEje) {
  TMapa mapa;
  ASSERT_TRUE(Calibra(mapa, {{0, 0, 2.0, 41.5}, {400, 300, 2.1, 41.45}}));
  EXPECT_EQ(mapa.Ejes_Independientes, 1);
  // No rotation, and x and y scaled apart: 4000 and 6000 pixels per degree.
  EXPECT_NEAR(mapa.Directa[0][1], 0, 1e-9);
  EXPECT_NEAR(mapa.Directa[1][0], 0, 1e-9);
  EXPECT_NEAR(mapa.Directa[0][0], 4000, 1e-6);
  EXPECT_NEAR(mapa.Directa[1][1], 6000, 1e-6);
  EXPECT_EQ(mapa.Error_Relativo, 0);

  // Almost along an axis: the similarity (one scale for both axes).
  TMapa casi;
  ASSERT_TRUE(Calibra(casi, {{0, 0, 2.0, 41.5}, {400, 1, 2.1, 41.4999}}));
  EXPECT_NEAR(casi.Directa[0][0], casi.Directa[1][1], 1e-6);
}

TEST_F(MapaTest, ErrorRelativoDesdeElTercerPunto) {
  TMapa exacto;
  ASSERT_TRUE(Calibra(exacto, kEsquinas));
  EXPECT_NEAR(exacto.Error_Relativo, 0, 1e-9);
  // The fourth point 0.001 degrees off: the mean miss of points 2 and 3
  // over the longer side of the map in metres.
  std::vector<Punto> torcido = kEsquinas;
  torcido[3].lon += 0.001;
  TMapa mapa;
  ASSERT_TRUE(Calibra(mapa, torcido));
  EXPECT_GT(mapa.Error_Relativo, 1e-4);
  EXPECT_LT(mapa.Error_Relativo, 1e-2);
}

TEST_F(MapaTest, ContencionEstrictaYEsquinas) {
  TMapa mapa;
  ASSERT_TRUE(Calibra(mapa, kEsquinas));
  EXPECT_TRUE(mapa.Contiene_Coordenada(TPuntoCoord(2.05, 41.47)));
  EXPECT_FALSE(mapa.Contiene_Coordenada(TPuntoCoord(2.05, 41.5)));  // on the top edge
  EXPECT_FALSE(mapa.Contiene_Coordenada(TPuntoCoord(2.0, 41.47)));  // on the left edge
  EXPECT_FALSE(mapa.Contiene_Coordenada(TPuntoCoord(2.2, 41.47)));

  TCoordenada e[4];
  ASSERT_TRUE(mapa.Esquinas(e));
  EXPECT_NEAR(e[0].x, 2.0, 1e-9);
  EXPECT_NEAR(e[0].y, 41.5, 1e-9);
  EXPECT_NEAR(e[2].x, 2.1, 1e-9);
  EXPECT_NEAR(e[2].y, 41.45, 1e-9);

  // A picture reaching beyond the pole and the antimeridian is clamped.
  TMapa grande;
  ASSERT_TRUE(Calibra(grande, {{0, 0, 170, 80}, {100, 100, 190, 100}}, 100, 100));
  ASSERT_TRUE(grande.Esquinas(e));
  EXPECT_EQ(e[2].x, 180);
  EXPECT_EQ(e[2].y, 90);
  TCoordenada m[4];
  ASSERT_TRUE(grande.Medios_Lados(m));
  EXPECT_EQ(m[2].y, 90);
}

TEST_F(MapaTest, EscalaDeUnMapaDelMundoEnElEcuador) {
  // A world map of 3600 x 1800 pixels whose two points lie far north: the
  // scale comes from the equator, 10 pixels per degree.
  TMapa mundo;
  ASSERT_TRUE(Calibra(mundo, {{0, 0, -180, 90}, {3600, 1800, 180, -90}}, 3600, 1800));
  EXPECT_EQ(mundo.Mundo, 1);
  const double a = Lista_Datums.Retorna_Datum(0).a;
  EXPECT_NEAR(mundo.Pixeles_Por_Metro(), 1800.0 / (3.14159265358979323846 * a), 1e-12);
  EXPECT_NEAR(mundo.Metros_Pixel(), 3.14159265358979323846 * a / 1800.0, 1e-3);

  TMapa local;
  ASSERT_TRUE(Calibra(local, kEsquinas));
  EXPECT_EQ(local.Mundo, 0);
  // The first two points: 400 pixels over 0.1 degree, the degree taken at
  // the mean of the projection's factors along x and y at 41.5 N.
  double kx = 0, ky = 0;
  local.Proyeccion.Retorna_Factores_Escala(TPuntoCoord(2.0, 41.5), kx, ky);
  EXPECT_GT(ky, 110000);
  EXPECT_NEAR(kx, ky * std::cos(41.5 * 3.14159265358979323846 / 180), 1);
  EXPECT_NEAR(local.Pixeles_Por_Metro(), 400 / (0.1 * (kx + ky) / 2), 1e-9);
}

TEST_F(MapaTest, MemoriaEstimada) {
  struct Caso {
    const char* imagen;
    int32_t ancho, alto, bits, declarada;
    int32_t esperado;
  };
  const Caso casos[] = {
      {"a.bmp", 1000, 1000, 24, -1, 3000000},
      {"a.bmp", 1000, 1000, 0, -1, 375000},  // an unset depth counts 3 bits
      {"a.bmp", 1000, 1000, 24, 12345, 12345},
      {"a.ecw", 1000, 1000, 24, -1, 0},
      {"a.SID", 1000, 1000, 24, -1, 0},
      {"a.jp2", 1000, 1000, 24, -1, 0},
      {"a.rmap", 1000, 1000, 24, -1, 0},
      // 20000 x 20000 x 24 wraps negative when multiplied in 32 bits; in 64
      // bits it is the true 1.2 GB, and what exceeds int32 is clamped.
      {"a.bmp", 20000, 20000, 24, -1, 1200000000},
      {"a.bmp", 40000, 40000, 24, -1, std::numeric_limits<int32_t>::max()},
      {"a.bmp", -1, 300, 24, -1, 0},
      // Sizes of a hostile IMP text: no product overflows on the way.
      {"a.bmp", 2147483647, 2147483647, 2147483647, -1, std::numeric_limits<int32_t>::max()},
      {"a.bmp", -2147483647 - 1, -2147483647 - 1, 2147483647, -1, std::numeric_limits<int32_t>::max()},
      {"a.bmp", 2147483647, -2147483647 - 1, 2147483647, -1, 0},
      {"a.bmp", 2147483647, 2147483647, -2147483647 - 1, -1, 0},
      {"a.bmp", -2, -3, 8, -1, 6},  // the signs' product, as the formula says
  };
  for (const Caso& c : casos) {
    TMapa mapa;
    mapa.Nombre_Imagen = c.imagen;
    mapa.Ancho = c.ancho;
    mapa.Alto = c.alto;
    mapa.Bits_Pixel = c.bits;
    mapa.Memoria_Uso = c.declarada;
    EXPECT_EQ(mapa.Memoria_Estimada(), c.esperado) << c.imagen << " " << c.ancho;
    EXPECT_GE(mapa.Memoria_Usada(true), static_cast<uint32_t>(c.esperado));
  }
  TMapa vacio;
  vacio.Ancho = vacio.Alto = 1000;
  EXPECT_EQ(vacio.Memoria_Estimada(), 0);  // no path, no image: empty
}

TEST_F(MapaTest, ContornosEnAmbosSentidos) {
  TMapa mapa;
  ASSERT_TRUE(Calibra(mapa, kEsquinas));
  mapa.Poligono_Por_Defecto();
  ASSERT_EQ(mapa.Poligono_Bitmap.Numero(), 4);
  ASSERT_EQ(mapa.Poligono_Coords.Num_Puntos(), 4);
  EXPECT_EQ(mapa.Poligono_Coords.Tipo_Polilinea, 6);
  EXPECT_NEAR(mapa.Poligono_Coords.Puntos[2].x, 2.1, 1e-9);
  EXPECT_NEAR(mapa.Poligono_Coords.Puntos[2].y, 41.45, 1e-9);
  EXPECT_EQ(mapa.Poligono_Coords.Puntos[2].altitud, -1);

  mapa.Poligono_Coords.Puntos[1] = TPuntoCoord(2.05, 41.475);
  mapa.Poligono_Bitmap_Desde_Coords();
  ASSERT_EQ(mapa.Poligono_Bitmap.Numero(), 4);
  EXPECT_NEAR(mapa.Poligono_Bitmap[1].x, 200, 1e-6);
  EXPECT_NEAR(mapa.Poligono_Bitmap[1].y, 150, 1e-6);

  // A map with a vector map name keeps its coordinate outline.
  mapa.Nombre_Vectorial = "v.mpvf";
  mapa.Poligono_Coords_Desde_Bitmap();
  EXPECT_NEAR(mapa.Poligono_Coords.Puntos[1].x, 2.05, 1e-12);
}

TEST_F(MapaTest, RectanguloYZoomYBits) {
  TMapa mapa;
  ASSERT_TRUE(Calibra(mapa, kEsquinas));
  TRectCoord r;
  ASSERT_EQ(mapa.Anyade_a_Rectangulo(r), 1);
  ASSERT_TRUE(r.valido);
  EXPECT_TRUE(r.Contiene(TPuntoCoord(2.05, 41.47)));
  EXPECT_FALSE(r.Contiene(TPuntoCoord(2.15, 41.47)));

  struct Zoom {
    float maximo, minimo;
    double escala;
    bool visible;
  };
  const Zoom zooms[] = {{-1, -1, 1e6, true}, {100, -1, 150, false}, {100, -1, 50, true},
                        {100, 20, 10, false}, {100, 20, 20, true}, {-1, 0, 5, true}};
  for (const Zoom& z : zooms) {
    mapa.Zoom_Maximo = z.maximo;
    mapa.Zoom_Minimo = z.minimo;
    EXPECT_EQ(mapa.Visible_A_Escala(z.escala), z.visible) << z.maximo << " " << z.minimo << " " << z.escala;
  }
  mapa.Flags &= ~FLAG_ELEM_VISIBLE;
  EXPECT_FALSE(mapa.Visible_A_Escala(50));

  mapa.Nombre_Imagen = "foto.JPG";
  EXPECT_EQ(mapa.Calcula_Bits_Pixel(), 24);
  mapa.Nombre_Imagen = "foto.gif";
  EXPECT_EQ(mapa.Calcula_Bits_Pixel(), 8);
  mapa.Nombre_Imagen = Ruta("no-existe.bmp");
  EXPECT_EQ(mapa.Calcula_Bits_Pixel(), 0);
}

TEST_F(MapaTest, BitsDeTipoYReinicio) {
  TMapa mapa;
  mapa.Tipo_Bits = 1 | 16;
  mapa.Nombre_Imagen = "a.bmp";
  mapa.Remoto = 1;
  mapa.Actualiza_Flags();
  EXPECT_EQ(mapa.Tipo_Mapa(), 1 | 16 | MAPA_TIPO_IMAGEN | MAPA_TIPO_REMOTO);
  mapa.Tipo_Bits = 0;
  mapa.Remoto = 0;
  mapa.Nombre_Imagen.Vacia();
  mapa.Nombre_Vectorial = "v.vmap";
  mapa.Actualiza_Flags();
  EXPECT_EQ(mapa.Tipo_Mapa(), MAPA_TIPO_2 | MAPA_TIPO_VECTORIAL);

  mapa.Ruta = "a.imp";
  mapa.Offset = vector2D(5, 5);
  mapa.Capas = new TCapasHipermapa;
  EXPECT_EQ(mapa.Esta_Vacio(), 0);
  mapa.Reinicia();
  EXPECT_TRUE(mapa.Ruta.Es_Vacia());
  EXPECT_TRUE(mapa.Nombre_Vectorial.Es_Vacia());
  EXPECT_EQ(mapa.Capas, nullptr);
  EXPECT_EQ(mapa.Offset.x, 0);
  EXPECT_EQ(mapa.Esta_Vacio(), 1);
}

}  // namespace


namespace {

// The rotated UTM fixture: the matrix takes plane positions to pixels (y
// down) and the angle is that of the plane's x axis in the picture.
TEST_F(MapaTest, MatrizPlanoAPixelYRectanguloPlano) {
  TMapa mapa;
  DString error;
  ASSERT_TRUE(mapa.Lee(DString((kCalibracion + "utm4.map").c_str()), error, nullptr)) << error.Cadena();
  TMatriz3 m;
  double angulo = 0;
  mapa.Matriz_Plano_a_Pixel(m, angulo);
  const vector2D pixel = m * vector2D(430000 + 5 * 100 + 0.25 * 50, 4591560 - 0.25 * 100 - 5 * 50);
  EXPECT_NEAR(pixel.x, 100, 1e-6);
  EXPECT_NEAR(pixel.y, 50, 1e-6);
  EXPECT_NEAR(angulo, std::asin(0.25 / std::hypot(5, 0.25)), 1e-9);

  TRectReal r;
  mapa.Rectangulo_Plano(r);
  EXPECT_NEAR(r.x_min, 430000, 1e-6);                  // pixel (0, 0)
  EXPECT_NEAR(r.x_max, 430000 + 5 * 400 + 0.25 * 300, 1e-6);
  EXPECT_NEAR(r.y_max, 4591560, 1e-6);
  EXPECT_NEAR(r.y_min, 4591560 - 0.25 * 400 - 5 * 300, 1e-6);
}

TEST_F(MapaTest, TipoRemoto) {
  struct Caso {
    const char* imagen;
    bool abierta;
    uint8_t remoto;
    int tipo;
  };
  const Caso casos[] = {{"a.bmp", false, 0, 0}, {"a.bmp", false, 1, 2}, {"http://x/a.png", true, 0, 3},
                        {"http://x/a.png", false, 0, 0}, {"a.bmp", true, 1, 2}};
  for (const Caso& c : casos) {
    TMapa mapa;
    mapa.Nombre_Imagen = c.imagen;
    mapa.Remoto = c.remoto;
    if (c.abierta) mapa.Imagen = new TDibIGformat;
    EXPECT_EQ(mapa.Tipo_Remoto(), c.tipo) << c.imagen << " " << c.abierta;
  }
}

}  // namespace
