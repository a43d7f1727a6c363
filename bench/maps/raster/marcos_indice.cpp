// The outlines of a map index of 20 000 maps in a 480x640 view, a frame at a
// time while the view zooms in and out by steps around a place where a few
// dozen of them show: the index's outline drawing (outlines kept projected,
// TIndiceMapas::Pinta_Marcos_Carpeta) beside the same frame without the
// folder (the view cleared only) and beside drawing every entry's outline
// by itself (TMapa::Pinta_Marco, what each frame did before), in one run.
// Counters: "over_ms", the frame's time over the frame without the folder
// (goal: at most 1 ms); "each_entry_ms", the frame with every entry's own
// outline drawing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "graphics/vista_memoria.h"
#include "maps/raster/catalogo/TIndiceMapas.h"

namespace {

const TZonaUTM kZona(31, 'T');
constexpr int kAncho = 480, kAlto = 640, kColumnas = 200, kFilas = 100;
constexpr double kLado = 5000;  // metres of each map's side

// 20 000 maps of 5 km side side by side, each with its calibration and outline.
TIndiceMapas& Indice() {
  static TIndiceMapas* indice = [] {
    DString error;
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
    if (Lista_Proyecciones.Num_Elementos() == 0) Lista_Proyecciones.Carga();
    auto* i = new TIndiceMapas();
    for (int k = 0; k < kColumnas * kFilas; ++k) {
      auto* m = new TChartIndex();
      m->Ruta = DString(("\\mapas\\" + std::to_string(k) + ".imp").c_str());
      m->Proyeccion.Crea_Proyeccion(0);
      m->Proyeccion.Asigna_Zona(kZona);
      m->Ancho = m->Alto = 1000;
      m->Nombre_Imagen = "a.bmp";
      const double x0 = 100000 + kLado * (k % kColumnas), y0 = 4700000 - kLado * (k / kColumnas);
      for (int j = 0; j < 2; ++j) {
        TPuntoUnion& p = m->Puntos.Punto(j);
        p.Pixel = vector2D(1000 * j, 1000 * j);
        p.Coordenada.Asigna_UTM(TPuntoUTM(x0 + kLado * j, y0 - kLado * j, kZona, 0));
      }
      m->Proyecta_Calibracion(error);
      m->Calcula_Transformacion();
      m->Poligono_Por_Defecto();
      i->Inserta_Mapa(m);
    }
    return i;
  }();
  return *indice;
}

// The frame of zoom step `paso`: about 20 maps in view at the finest, 200 at the coarsest.
void Paso(VistaMemoria& v, int paso) {
  static const double escalas[] = {0.03, 0.02, 0.015, 0.01, 0.008, 0.01, 0.015, 0.02};
  v.Centra(v.Punto_UTM(600000, 4450000), escalas[paso % 8]);
}

enum class Modo { sin_carpeta, indice, cada_entrada };

double Segundos_Cuadro(VistaMemoria& v, Modo modo, int paso) {
  TIndiceMapas& indice = Indice();
  const auto t0 = std::chrono::steady_clock::now();
  Paso(v, paso);
  v.Borra(TColorIG::Blanco());
  if (modo == Modo::indice) indice.Pinta_Marcos_Carpeta(v, DString());
  if (modo == Modo::cada_entrada) {
    std::lock_guard<std::recursive_mutex> g(indice.Bloqueo());
    for (int i = 0; i < indice.Num_Mapas(); ++i) indice.Mapa(i)->Pinta_Marco(&v, 0);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Marcos_Indice(benchmark::State& state) {
  TIndiceMapas& indice = Indice();  // the datum table read first
  VistaMemoria v(kAncho, kAlto, kZona);
  Paso(v, 0);
  indice.Pinta_Marcos_Carpeta(v, DString());  // the outlines projected once
  double con = 0, sin = 0, cada = 0;
  int paso = 0;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sin += Segundos_Cuadro(v, Modo::sin_carpeta, paso);
    if (n < 20) cada += Segundos_Cuadro(v, Modo::cada_entrada, paso);
    state.ResumeTiming();
    con += Segundos_Cuadro(v, Modo::indice, paso);
    ++paso;
    ++n;
  }
  state.counters["frame_ms"] = 1000.0 * con / static_cast<double>(n);
  state.counters["no_folder_ms"] = 1000.0 * sin / static_cast<double>(n);
  state.counters["over_ms"] = 1000.0 * (con - sin) / static_cast<double>(n);
  state.counters["each_entry_ms"] = 1000.0 * cada / static_cast<double>(std::min<int64_t>(n, 20));
}
BENCHMARK(BM_Marcos_Indice)->Unit(benchmark::kMillisecond);

}  // namespace
