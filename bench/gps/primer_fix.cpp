// The default connection of the moving map to a receiver that was already
// streaming NMEA at 4800 baud when the port opened (sending from inside a
// sentence): the time from the opening of port 0 with auto-detection
// (Conecta_Puerto, GPS command 14) to the first fix with a position.
// Counter "seconds" = that time, the mean of the runs; goal: under 3 s
// ("goal_s"). Our own multi-constellation capture, and gpsd's Garmin 48
// capture (a cycle that opens with six non-position sentences) when present.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "devemu.h"
#include "../entorno_bench.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TListaProtocolos.h"
#include "gps/TPuertoCom.h"

namespace {

constexpr double kObjetivo_s = 3.0;

class Descarta : public TEventoGPS {
 public:
  void Postea(uint32_t mensaje, intptr_t wparam, intptr_t) override {
    if (mensaje == kMensajePuerto) delete reinterpret_cast<DString*>(wparam);
  }
};

void BM_Primer_Fix(benchmark::State& state, const char* ruta) {
  if (!std::filesystem::exists(ruta)) {
    state.SkipWithError((std::string("no capture ") + ruta).c_str());
    return;
  }
  EntornoBench entorno("primer_fix");
  TConfigPuerto perfil(&entorno.config);
  perfil.Puerto = 0;
  perfil.Protocolo = 0;  // auto-detection
  perfil.Velocidad = -1;
  entorno.config.Puertos.Pon_Puerto_Unico(perfil);
  TListaProtocolos lista;
  lista.Crea_Lista_Protocolos();
  Descarta notificador;
  const std::string bytes = devemu::LogReplayer::load(ruta);
  devemu::PseudoTerminal pty(0);
  double total = 0;
  bool todos = true;
  size_t desfase = 23;
  for (auto _ : state) {
    devemu::StreamingReceiver receptor(pty, bytes, 4800, desfase);
    desfase += 211;  // each run opens at another point of the cycle
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto t = std::chrono::steady_clock::now();
    TPuertoCom puerto;
    DString id;
    TErrorPr error;
    bool fix = lista.Conecta_Puerto(&notificador, id, nullptr, 14, 0, puerto, true, error);
    VectorP<TDatosGPSActual> fixes;
    for (int i = 0; fix && i < 20; ++i) {
      fixes.Ultimo() = TDatosGPSActual();
      fix = puerto.Protocolo->Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr);
      if (fix && fixes.Ultimo().Posicion_Valida) break;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    todos = todos && fix && fixes.Ultimo().Posicion_Valida;
    state.SetIterationTime(s);
    total += s;
    puerto.Cierra();
  }
  state.counters["seconds"] = total / static_cast<double>(state.iterations());
  state.counters["goal_s"] = kObjetivo_s;
  if (!todos) state.SkipWithError("a run gave no fix");
}
BENCHMARK_CAPTURE(BM_Primer_Fix, multiconstelacion, LURMA_SOURCE_DIR "/tests/data/gps/receptor_multiconstelacion.nmea")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Primer_Fix, garmin48, LURMA_SHARED_FIXTURES "/gpsd/garmin48.log")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
