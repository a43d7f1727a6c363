// What the map set and map index tests share: the map environment with a
// settings object, maps calibrated on one UTM zone with a picture of one
// colour, and a stand-in vector map of a given pixel size.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/mapa/TMapa.h"
#include "maps/raster/mapa/entorno_mapas.h"
#include "maps/raster/motor/TDibIGformat.h"

inline const TZonaUTM kZonaPrueba(31, 'T');

// A stand-in vector map: a pixel size, and coverage of everything or nothing.
struct VectorialPrueba : TInterfazVectorial {
  explicit VectorialPrueba(double m, bool cubre = true) : TInterfazVectorial(ELEMENTO_MAPA), metros(m), cubre(cubre) {}
  int Abre(const DString&, DString&, TMonitorProc*, bool) override { return 1; }
  double Retorna_Tamanyo_Pixel() override { return metros; }
  int Contiene_Punto(const TPuntoCoord&) override { return cubre; }
  int Pinta_Capas(IDC_LurmaGPS*) override { return ++pintados, 1; }
  double metros;
  bool cubre;
  int pintados = 0;
};

// Calibrates a map so that its picture covers easting x0 .. x0 + lado and
// northing y0 - lado .. y0 at `metros` a pixel, every pixel of one colour
// (a picture when `con_imagen`).
inline void Calibra_UTM(TMapa& mapa, const char* ruta, double x0, double y0, double lado, double metros,
                        TColorIG color = TColorIG(0u), bool con_imagen = true) {
  TMapa* m = &mapa;
  m->Ruta = ruta;
  m->Proyeccion.Crea_Proyeccion(0);
  m->Proyeccion.Asigna_Zona(kZonaPrueba);
  const int n = static_cast<int>(lado / metros + 0.5);
  m->Ancho = m->Alto = n;
  m->Nombre_Imagen = DString(ruta) + ".bmp";
  for (int i = 0; i < 2; ++i) {
    TPuntoUnion& p = m->Puntos.Punto(i);
    p.Pixel = vector2D(n * i, n * i);
    p.Coordenada.Asigna_UTM(TPuntoUTM(x0 + lado * i, y0 - lado * i, kZonaPrueba, 0));
  }
  DString error;
  EXPECT_TRUE(m->Proyecta_Calibracion(error)) << error.Cadena();
  EXPECT_TRUE(m->Calcula_Transformacion());
  m->Poligono_Por_Defecto();
  m->Actualiza_Flags();
  if (con_imagen) {
    auto* dib = new TDibIGformat;
    dib->Crea(n, -n, 24);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) dib->Pon_Color_Pixel(x, y, color);
    m->Imagen = m->Imagen_Rotada = dib;
  }
}

// A new map calibrated that way.
template <class M = TMapa>
M* Mapa_UTM(const char* ruta, double x0, double y0, double lado, double metros, TColorIG color = TColorIG(0u),
            bool con_imagen = true) {
  auto* m = new M();
  Calibra_UTM(*m, ruta, x0, y0, lado, metros, color, con_imagen);
  return m;
}

inline TPuntoCoord Punto_UTM(double este, double norte) {
  TPuntoCoord c;
  c.Asigna_UTM(TPuntoUTM(este, norte, kZonaPrueba, 0));
  return c;
}

class EntornoCatalogo : public EntornoMapas {
 protected:
  EntornoConfig entorno;
  TConfig config;
};
