// Fast vector maps on screen: a map of 4 visible cells of 2000 polylines
// each (plain lines and two-pass roads) drawn from a warm cache into a
// 480 x 640 RGB565 view through its rasteriser, beside a memcpy of the
// 614,400-byte frame in the same run; "ratio_vs_memcpy" is our frame time
// over the copy's (goal: a frame within 20 ms). Also the road under a
// moving position with a heading (Info_Punto) on the same cells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "bench/maps/raster/memcpy_cuadro.h"
#include "bench/maps/vector/entorno_mpvf.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "graphics/IDC_LurmaGPS.h"
#include "maps/vector/TCacheCeldasVect.h"
#include "maps/vector/TMapaVectorialFast.h"
#include "tests/support/Escribe_MPVF.h"

namespace {

constexpr int kAncho = 480, kAlto = 640;
constexpr int kPolilineas = 2000;
constexpr double kE0 = 400000, kN0 = 4540000, kLadoCelda = 2000;

class Vista : public IDC_LurmaGPS {
 public:
  Vista() {
    rect_fijo = TRectIG(0, 0, kAncho, kAlto);
    matriz_base[1][1] = -1;
    TProyeccion p;
    DString error;
    p.Lee_Texto(DString("0,UTM,31,N,"), error);
    Asigna_Proyeccion(p);
  }
  ~Vista() override { Libera(); }
  TPuntoCoord Posicion(double e, double n) const {
    TPuntoCoord c;
    Retorna_Proyeccion()->XY_a_Coord(vector2D(e, n), c, -1);
    return c;
  }
};

// A cell of polylines of 6 to 13 points wandering over it; every fourth a
// road of style 6.
TCeldaEscrita Celda(int columna, int fila) {
  TCeldaEscrita c;
  c.rect[0] = kE0 + columna * kLadoCelda;
  c.rect[1] = kN0 + fila * kLadoCelda;
  c.rect[2] = c.rect[0] + kLadoCelda;
  c.rect[3] = c.rect[1] + kLadoCelda;
  c.flujo_puntos = true;
  uint32_t s = 12345u + 7u * static_cast<uint32_t>(columna + 2 * fila);
  auto azar = [&s](int n) {
    s = s * 1664525u + 1013904223u;
    return static_cast<int>((s >> 8) % static_cast<uint32_t>(n));
  };
  for (int i = 0; i < kPolilineas; ++i) {
    TObjetoEscrito o;
    o.tipo = i % 4 == 0 ? 3001 : 3000;
    o.geometria = GEOM_POLILINEA;
    o.sentido_unico = i % 3 == 0;
    int x = 2 + azar(4090), y = 2 + azar(4090);
    const int n = 6 + azar(8);
    for (int k = 0; k < n; ++k) {
      o.grid.push_back({x, y});
      x = std::clamp(x + azar(301) - 150, 2, 4093);
      y = std::clamp(y + azar(301) - 150, 2, 4093);
    }
    c.objetos.push_back(o);
  }
  return c;
}

struct Banco {
  TCapasPolilineas capas;
  TMapaVectorialFast mapa;
  std::unique_ptr<Vista> vista;  // once the projections are loaded
  bool abierto = false;
  std::string error;

  Banco() {
    std::string carpeta;
    if (!Prepara_Entorno_MPVF("lurma-bench-pinta-mpvf", carpeta, error)) return;
    DString e;
    vista = std::make_unique<Vista>();
    auto estilo = [&](int32_t id, TColorIG linea, TColorIG relleno, int16_t tipo, float ancho) {
      auto* c = new TCapaPolilineas(&capas);
      c->Id = id;
      c->Color_Linea = linea;
      c->Color_Relleno = relleno;
      c->Estilo_Linea = tipo;
      c->Ancho = ancho;
      capas.Anyade(c);
    };
    estilo(3000, TColorIG::Gris(), TColorIG::Blanco(), 0, 0);
    estilo(3001, TColorIG::Negro(), TColorIG::Amarillo(), 6, 30);
    TMapaEscrito m;
    m.version = 23;
    m.proyeccion = "0,UTM,31,N,";
    m.rect[0] = kE0;
    m.rect[1] = kN0;
    m.rect[2] = kE0 + 2 * kLadoCelda;
    m.rect[3] = kN0 + 2 * kLadoCelda;
    m.capas = &capas;
    TNivelEscrito n;
    n.columnas = n.filas = 2;
    n.celdas = {Celda(0, 0), Celda(1, 0), Celda(0, 1), Celda(1, 1)};
    m.niveles = {n};
    const std::string ruta = carpeta + "/pinta.mpvf";
    const std::string bytes = Escribe_MPVF(m);
    std::ofstream(ruta, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    abierto = mapa.Abre(Ruta_De_Plataforma(ruta), e, nullptr, false) != 0;
    if (!abierto) {
      error = std::string("open: ") + (e.Cadena() ? e.Cadena() : "");
      return;
    }
    // The whole map in view: 4 cells, about 0.15 pixels per metre.
    vista->Calcula_Transformacion();
    for (int i = 0; i < 2; ++i) vista->Centra_En_Coord(vista->Posicion(kE0 + kLadoCelda, kN0 + kLadoCelda), 0.15);
    vista->Empieza_Buffer_Propio(vista->Retorna_Rect(), 16);
    if (mapa.Pinta_Capas(vista.get()) != 1) error = "nothing drawn";
  }
};

Banco& El_Banco() {
  static Banco banco;
  return banco;
}

void BM_Frame4Cells(benchmark::State& state) {
  Banco& b = El_Banco();
  if (!b.error.empty()) {
    state.SkipWithError(b.error.c_str());
    return;
  }
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    b.vista->Borra(TColorIG::Blanco());
    benchmark::DoNotOptimize(b.mapa.Pinta_Capas(b.vista.get()));
  }
  const double nanos =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / state.iterations();
  const double memcpy_ns = Nanos_Memcpy(size_t(kAncho) * kAlto * 2);
  state.counters["memcpy_ns"] = memcpy_ns;
  state.counters["ratio_vs_memcpy"] = nanos / memcpy_ns;
  state.counters["frame_ms"] = nanos * 1e-6;
}
BENCHMARK(BM_Frame4Cells)->Unit(benchmark::kMillisecond);

// The road at a position and heading, in a cached cell of 2000 polylines.
void BM_RoadUnderPositionWithHeading(benchmark::State& state) {
  Banco& b = El_Banco();
  if (!b.error.empty()) {
    state.SkipWithError(b.error.c_str());
    return;
  }
  TPuntoCoord posiciones[16];
  for (int i = 0; i < 16; ++i)
    posiciones[i] = b.vista->Posicion(kE0 + 100 + 230 * i, kN0 + 3900 - 220 * i);
  int i = 0, halladas = 0;
  for (auto _ : state) {
    TInfoPuntoVect info;
    halladas += b.mapa.Info_Punto(posiciones[i++ & 15], info, 1.0, 1.2) ? 1 : 0;
    benchmark::DoNotOptimize(info.Id);
  }
  state.counters["found"] = benchmark::Counter(halladas, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RoadUnderPositionWithHeading)->Unit(benchmark::kMicrosecond);

}  // namespace
