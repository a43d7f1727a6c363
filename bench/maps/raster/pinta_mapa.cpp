// A 1000 x 1000 BMP map drawn into a 480 x 640 memory window at one metre a
// pixel: north up through the device, and turned by 0.3 rad through the
// software rasteriser (the path of rotated views). Counter "girado/recto":
// the rotated time over the unrotated one.
#include <benchmark/benchmark.h>

#include <chrono>

#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "graphics/lienzo.h"
#include "graphics/vista_memoria.h"
#include "maps/raster/mapa/TMapa.h"
#include "maps/raster/motor/TDibIGformat.h"

namespace {

// Times two ways of drawing one synthetic map. Prepara calibrates it and fills its picture,
// Segundos times the Pinta_Raster calls, and BM_Pinta_Mapa draws once into each view as a check,
// then alternates the two in every iteration so that the machine's load falls on both totals
// alike. The time the library reports covers both draws; the counters separate them.
const TZonaUTM kZona(31, 'T');
constexpr int kAncho = 480, kAlto = 640, kLado = 1000;

void Prepara(TMapa& mapa) {
  DString error;
  if (Lista_Datums.Numero() == 0) Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  if (Lista_Proyecciones.Num_Elementos() == 0) Lista_Proyecciones.Carga();
  mapa.Proyeccion.Crea_Proyeccion(0);
  mapa.Proyeccion.Asigna_Zona(kZona);
  mapa.Ancho = mapa.Alto = kLado;
  mapa.Nombre_Imagen = "a.bmp";
  for (int i = 0; i < 2; ++i) {
    TPuntoUnion& p = mapa.Puntos.Punto(i);
    p.Pixel = vector2D(kLado * i, kLado * i);
    // Pixel (0, 0) lies at 500000, 4501000 and pixel (1000, 1000) at 501000, 4500000: one metre a
    // pixel, the northing falling as y grows.
    p.Coordenada.Asigna_UTM(TPuntoUTM(500000 + kLado * i, 4500000 + kLado - kLado * i, kZona, 0));
  }
  mapa.Proyecta_Calibracion(error);
  mapa.Calcula_Transformacion();
  auto* dib = new TDibIGformat;
  dib->Crea(kLado, kLado, 24);
  // The third component stays at 0x40, so no map pixel comes near white and the count in
  // BM_Pinta_Mapa can tell drawn from blank.
  for (int y = 0; y < kLado; ++y)
    for (int x = 0; x < kLado; ++x) dib->Pon_Color_Pixel(x, y, TColorIG(x & 0xFF, y & 0xFF, 0x40));
  mapa.Imagen = mapa.Imagen_Rotada = dib;
}

double Segundos(TMapa& mapa, VistaMemoria& v, int veces) {
  DString error;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < veces; ++i) mapa.Pinta_Raster(&v, error, nullptr, true, -1, -1, nullptr);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Pinta_Mapa(benchmark::State& state) {
  TMapa mapa;
  Prepara(mapa);
  VistaMemoria recta(kAncho, kAlto, kZona);
  recta.Centra(recta.Punto_UTM(500500, 4500500), 1.0);
  VistaMemoria girada(kAncho, kAlto, kZona);
  Lienzo lienzo(kAncho, kAlto);
  girada.Asocia_Rasterizador(&lienzo.r);
  girada.rotacion = 0.3;
  girada.Centra(girada.Punto_UTM(500500, 4500500), 1.0);
  DString error;
  recta.Borra(TColorIG::Blanco());
  // The order of the tests matters: the upright view is counted after its own draw, and fails if
  // over 153,600 of its 307,200 pixels have the tested colour.
  if (!mapa.Pinta_Raster(&recta, error, nullptr, true, -1, -1, nullptr) ||
      recta.ventana.cuenta(0xF8FCF8) > kAncho * kAlto / 2 ||
      !mapa.Pinta_Raster(&girada, error, nullptr, true, -1, -1, nullptr)) {
    state.SkipWithError("the map was not drawn");
    return;
  }
  double t_recta = 0, t_girada = 0;
  for (auto _ : state) {
    t_recta += Segundos(mapa, recta, 1);
    t_girada += Segundos(mapa, girada, 1);
  }
  // lienzo is declared after girada and so destroyed first; detaching it keeps the view from
  // pointing to a rasteriser that is gone.
  girada.Asocia_Rasterizador(nullptr);
  state.counters["recto_ms"] = 1000 * t_recta / state.iterations();
  state.counters["girado_ms"] = 1000 * t_girada / state.iterations();
  state.counters["girado/recto"] = t_girada / t_recta;
}
BENCHMARK(BM_Pinta_Mapa)->Unit(benchmark::kMillisecond);

}  // namespace
