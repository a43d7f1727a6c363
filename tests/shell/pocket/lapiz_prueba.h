// What the stylus and map-view tests share: positions under the view's
// pixels, waypoints, a map and a track placed by pixel, and the stylus
// sequence of a tap and of a drag as the map view hands them on.
#pragma once
#include "entorno_pocket.h"
#include "elements/TBalizas.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

class EntornoLapiz : public EntornoPocket {
 public:
  TPuntoCoord Bajo(int x, int y) {
    TPuntoCoord c;
    EXPECT_TRUE(visor->Vista.Pixel_a_Coord(TPuntoIG(x, y), c));
    return c;
  }
  TPuntoIG Pixel(const TPuntoCoord& c) {
    TPuntoIG p;
    EXPECT_TRUE(visor->Vista.Coord_a_Pixel(c, p));
    return p;
  }
  // Manhattan pixels between a position and a pixel (conversions round).
  int Lejos(const TPuntoCoord& c, int x, int y) {
    const TPuntoIG p = Pixel(c);
    return std::abs(p.x - x) + std::abs(p.y - y);
  }
  // A waypoint of the active waypoint file under the pixel.
  TBaliza* Baliza(int x, int y) { return doc.Retorna_Balizas_Activas()->Crea_Baliza(nullptr, Bajo(x, y), nullptr); }
  int Numero_Balizas() {
    int n = 0;
    for (int i = 0; i < doc.Ficheros_Balizas.Ficheros.Numero(); ++i)
      n += doc.Ficheros_Balizas.Ficheros[i].Numero();
    return n;
  }
  // A raster map of the 20 km square around the view's centre (no picture).
  TMapa* Mapa() {
    TMapa* m = Mapa_UTM("a.imp", 490000, 4990000, 20000, 10, TColorIG(0u), false);
    EXPECT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(m));
    return m;
  }
  // A shown track of the document through the pixels, its drawn marks set
  // as a paint would set them.
  TVolGPS* Track(std::initializer_list<TPuntoIG> pixeles) {
    auto* t = new TVolGPS();
    for (const TPuntoIG& p : pixeles) {
      auto* punto = new TPuntVol();
      punto->Posicion = Bajo(p.x, p.y);
      punto->Marca_X = p.x;
      punto->Marca_Y = p.y;
      t->Anyade_Punto(punto);
    }
    doc.Vuelos.Anyade(t);
    return t;
  }
  // A shown route of the document through the pixels.
  TRuta* Ruta(std::initializer_list<TPuntoIG> pixeles) {
    auto* ruta = new TRuta();
    for (const TPuntoIG& p : pixeles) {
      int64_t i = ruta->Numero() - 1;
      DString error;
      ruta->Inserta_Punto(Bajo(p.x, p.y), i, nullptr, error);
    }
    doc.Rutas.Anyade(ruta);
    return ruta;
  }
  // A tap as the map view hands it on: down, the tap selection, up.
  void Toca(int x, int y) {
    const TPuntoIG p(x, y);
    visor->Lapiz_Abajo(p, true);
    visor->Selecciona_En_Punto(p, false);
    visor->Lapiz_Arriba(p, true);
  }
  void Arrastra(TPuntoIG desde, TPuntoIG hasta) {
    visor->Lapiz_Abajo(desde, true);
    visor->Lapiz_Mueve(TPuntoIG((desde.x + hasta.x) / 2, (desde.y + hasta.y) / 2), true);
    visor->Lapiz_Mueve(hasta, true);
    visor->Lapiz_Arriba(hasta, true);
  }
};
