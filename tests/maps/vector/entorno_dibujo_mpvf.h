// What the vector drawing and search tests share: a 256 x 256 map view on
// UTM zone 31 N drawing into a memory bitmap through its rasteriser, the
// settings, and maps written with one level of one cell whose grid unit is
// one metre (grid 2 at the map's south-west corner, E0 and N0).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "entorno_mpvf.h"
#include "graphics/Aritmetica_Raster.h"
#include "graphics/IDC_LurmaGPS.h"
#include "graphics/TRasterizadorIG.h"
#include "graphics/idc_memoria.h"

constexpr double kE0 = 400000, kN0 = 4540000;
// The map side in metres: 4093 - 2 grid units.
constexpr double kLado = 4091;
constexpr const char* kUTM31 = "0,UTM,31,N,";

inline uint16_t C565(TColorIG c) { return raster_detalle::A_565(c); }

// Without the rasteriser it draws through the device context into a memory window.
class VistaVect : public IDC_LurmaGPS {
 public:
  explicit VistaVect(bool rasterizador = true, int ancho = 256, int alto = 256) {
    if (!rasterizador) {
      ventana = std::make_unique<VentanaMemoria>(ancho, alto);
      Asigna_DC(ventana->dc());
    }
    rect_fijo = TRectIG(0, 0, ancho, alto);
    matriz_base[1][1] = -1;
    TProyeccion p;
    DString error;
    p.Lee_Texto(DString(kUTM31), error);
    Asigna_Proyeccion(p);
  }
  ~VistaVect() override { Libera(); }

  // The geographic position of a plane point of the zone (configured datum).
  TPuntoCoord Posicion(double este, double norte) const {
    TPuntoCoord c;
    Retorna_Proyeccion()->XY_a_Coord(vector2D(este, norte), c, -1);
    return c;
  }
  // Centres on map offsets (metres from E0, N0) at a scale in pixels per
  // metre and starts drawing into a white memory bitmap.
  void Prepara(double dx, double dy, double escala = 1.0) {
    Calcula_Transformacion();
    for (int i = 0; i < 2; ++i) Centra_En_Coord(Posicion(kE0 + dx, kN0 + dy), escala);
    if (!ventana) Empieza_Buffer_Propio(Retorna_Rect(), 16);
    Borra(TColorIG::Blanco());
  }
  // The pixel in RGB565; 0 outside the bitmap.
  uint16_t Pixel(int x, int y) const {
    int ancho = 0, alto = 0;
    Retorna_Tamanyo(ancho, alto);
    if (x < 0 || y < 0 || x >= ancho || y >= alto) return 0;
    if (ventana) return ventana->bruto(x, y);
    const TRasterizadorIG* r = Retorna_Rasterizador();
    return r->Retorna_Bits()[y * r->Retorna_Paso() + x];
  }
  int Cuenta(uint16_t c) const {
    int ancho = 0, alto = 0, n = 0;
    Retorna_Tamanyo(ancho, alto);
    for (int y = 0; y < alto; ++y)
      for (int x = 0; x < ancho; ++x) n += Pixel(x, y) == c;
    return n;
  }
  // The pixel of map offsets (metres from E0, N0).
  TPuntoIG En(double dx, double dy) {
    TPuntoIG p;
    Coord_a_Pixel(Posicion(kE0 + dx, kN0 + dy), p);
    return p;
  }

  std::unique_ptr<VentanaMemoria> ventana;
};

// A style of the map's set.
inline TCapaPolilineas* Estilo(TCapasPolilineas& capas, int32_t id, TColorIG linea, TColorIG relleno,
                               int16_t estilo_linea = 0, float ancho = 0, int32_t ancho_minimo = 1) {
  auto* c = new TCapaPolilineas(&capas);
  c->Id = id;
  c->Color_Linea = linea;
  c->Color_Relleno = relleno;
  c->Estilo_Linea = estilo_linea;
  c->Ancho = ancho;
  c->Ancho_Minimo = ancho_minimo;
  c->Estilo_Brocha = 0;
  capas.Anyade(c);
  return c;
}

// An object at map offsets in metres (one grid unit each).
inline TObjetoEscrito Objeto(int32_t tipo, int geometria, std::vector<std::pair<int, int>> metros,
                             const std::string& nombre = "") {
  TObjetoEscrito o;
  o.tipo = tipo;
  o.geometria = geometria;
  for (auto& m : metros) o.grid.push_back({m.first + 2, m.second + 2});
  if (!nombre.empty()) {
    o.modo_nombre = 2;
    o.nombre = nombre;
  }
  return o;
}

inline TCeldaEscrita Celda_Metros(std::vector<TObjetoEscrito> objetos, double e0 = kE0, double n0 = kN0) {
  TCeldaEscrita c;
  c.rect[0] = e0;
  c.rect[1] = n0;
  c.rect[2] = e0 + kLado;
  c.rect[3] = n0 + kLado;
  c.objetos = std::move(objetos);
  return c;
}

// A map of levels of one cell each (limits as given), UTM 31 N.
inline TMapaEscrito Mapa_Metros(std::vector<TCeldaEscrita> celdas, std::vector<double> limites,
                                const TCapasPolilineas* capas, const std::string& datum = "WGS 84") {
  TMapaEscrito m;
  m.version = 23;
  m.datum = datum;
  m.proyeccion = kUTM31;
  m.rect[0] = kE0;
  m.rect[1] = kN0;
  m.rect[2] = kE0 + kLado;
  m.rect[3] = kN0 + kLado;
  m.capas = capas;
  m.archivo = "simbolos_prueba";
  for (size_t i = 0; i < celdas.size(); ++i) {
    TNivelEscrito n;
    n.limite = limites[i];
    n.celdas = {celdas[i]};
    m.niveles.push_back(std::move(n));
  }
  return m;
}

class EntornoDibujoMPVF : public EntornoMPVF {
 protected:
  void TearDown() override {
    for (auto& m : mapas_) m->Vacia_Niveles();
    mapas_.clear();
    EntornoMPVF::TearDown();
  }
  // Opens a written map; it lives until the test ends.
  TMapaVectorialFast& Mapa(const TMapaEscrito& m, const std::string& nombre = "mapa.mpvf") {
    mapas_.push_back(std::make_unique<TMapaVectorialFast>());
    EXPECT_TRUE(Abre(*mapas_.back(), Escribe_MPVF(m), nombre));
    return *mapas_.back();
  }
  bool Abre(TMapaVectorialFast& mapa, const std::string& bytes, const std::string& nombre) {
    DString e;
    const bool bien = mapa.Abre(Guarda(bytes, nombre), e, nullptr, false) != 0;
    EXPECT_TRUE(bien) << e.Cadena();
    return bien;
  }
  // A map of one cell holding the objects, with this test's styles.
  TMapaVectorialFast& Mapa_De(std::vector<TObjetoEscrito> objetos, const std::string& nombre = "mapa.mpvf") {
    return Mapa(Mapa_Metros({Celda_Metros(std::move(objetos))}, {0}, &estilos), nombre);
  }

  TConfig config;
  TCapasPolilineas estilos;

 private:
  std::vector<std::unique_ptr<TMapaVectorialFast>> mapas_;
};
