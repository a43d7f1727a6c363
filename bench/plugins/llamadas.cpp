// The cost of the plug-in host: loading the good test plug-in (dlopen,
// binding and the declaration), and zone calls through the host beside the
// same plug-in function called directly. Goal: under 1 us of host overhead
// a zone call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "graphics/TDibIG.h"
#include "platform/files/library.h"
#include "plugins/host/TFormatMapaPlugIn.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "plugins/host/TParamRasterPlugIn.h"

namespace {

// Times the test plug-in from two sides: loading and unloading it, and asking it for the same
// small zone through the list of plug-ins and through its own entry. The zone benchmark opens one
// raster and uses its handle h for both ways, so their difference is what the host adds to each
// call.
const DString& Modulo() {
  static DString ruta((std::string(LURMA_PLUGINS_PRUEBA) + "/prueba_bueno.so").c_str());
  return ruta;
}

void BM_Carga_PlugIn(benchmark::State& state) {
  for (auto _ : state) {
    TFormatMapaPlugIn p;
    DString error;
    if (!p.Carga_PlugIn(Modulo(), error)) {
      state.SkipWithError(error.Cadena());
      return;
    }
    // Unloading is timed too, and lets the next iteration load the module anew.
    p.Descarga_PlugIn();
  }
}
BENCHMARK(BM_Carga_PlugIn)->Unit(benchmark::kMicrosecond);

uint8_t pixeles_directos[4 * 1024];
int32_t Crea_Directa(TZonaRasterPlugIn* zona) {
  // Hands out the same static block every time, so the direct way allocates nothing: 3 rows of 16
  // bytes take 48 of its 4096.
  zona->pixeles = pixeles_directos;
  zona->bytes_linea = 16;
  return 1;
}

// 100 000 zone calls (4 x 3 pixels at 24 bits) each way per iteration.
void BM_Zona_Host_Y_Directa(benchmark::State& state) {
  constexpr int kLlamadas = 100000;
  TListaMapasPlugIn lista;
  DString error;
  if (lista.Anyade_PlugIn(Modulo(), error) < 0) {
    state.SkipWithError(error.Cadena());
    return;
  }
  TDatosRasterPlugIn h{};
  h.tamanyo = sizeof h;
  h.indice_plugin = -1;
  TParamRasterPlugIn opciones;
  lista.Abre_Raster(DString("\\bench\\zona.png"), h, opciones, error, 0);
  // The list was empty before Anyade_PlugIn, so index 0 is the test plug-in.
  auto zona_directa = lista.PlugIn(0)->Entrada<TLurmaPlugIn_Abre_Zona>(kE_Abre_Zona);
  TDibIG dib;
  double host_ns = 0, directa_ns = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kLlamadas; ++i) {
      int32_t ancho = 4, alto = 3;
      double escala = 0;
      bool movido = false;
      benchmark::DoNotOptimize(
          lista.AbreZona(h, 0, 0, 4, 3, ancho, alto, dib, false, nullptr, error, escala, nullptr, movido));
    }
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < kLlamadas; ++i) {
      // Prepared afresh for each call, and counted in the direct time.
      TZonaRasterPlugIn zona{};
      zona.tamanyo = sizeof zona;
      zona.crea = Crea_Directa;
      zona.escala = -1.0f;
      int32_t ancho = 4, alto = 3;
      // The entry takes the bounds as 0, 4, 0, 3 where AbreZona takes 0, 0, 4, 3.
      benchmark::DoNotOptimize(zona_directa(&h, 0, 4, 0, 3, &ancho, &alto, &zona, nullptr, nullptr));
      benchmark::ClobberMemory();
    }
    auto t2 = std::chrono::steady_clock::now();
    // Nanoseconds per call: a 30 ms loop adds 300.
    host_ns += std::chrono::duration<double, std::nano>(t1 - t0).count() / kLlamadas;
    directa_ns += std::chrono::duration<double, std::nano>(t2 - t1).count() / kLlamadas;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["host_ns_llamada"] = host_ns / n;
  state.counters["directa_ns_llamada"] = directa_ns / n;
  state.counters["sobrecarga_ns"] = (host_ns - directa_ns) / n;
  state.counters["host_sobre_directa"] = directa_ns > 0 ? host_ns / directa_ns : 0;
  // The raster is closed while its plug-in is still loaded.
  lista.Cierra_Raster(h);
  lista.Descarga_PlugIns();
}
BENCHMARK(BM_Zona_Host_Y_Directa)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
