// Receiver detection (GPS command 25) over pseudo-terminals at COM0 to
// COM10: nothing answers but the last port, which sends NMEA once it is set
// to 9600 baud, so the scan reads every earlier port at its three rates
// before it finds that one at its second rate. Wall time beside the sum of
// the read time-outs the scan ran (what its waits must cost at least);
// counter "ratio" = wall / time-outs (goal: at most 1.2, no waits of ours).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devemu.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TListaProtocolos.h"
#include "gps/TThreadComm.h"

namespace {

// Frees the status texts the scan posts.
class Descarta : public TEventoGPS {
 public:
  void Postea(uint32_t mensaje, intptr_t wparam, intptr_t lparam) override {
    if (mensaje == kMensajePuerto) delete reinterpret_cast<DString*>(wparam);
    if (mensaje == kMensajeFin) delete reinterpret_cast<DString*>(lparam);
  }
};

void BM_Deteccion(benchmark::State& state) {
  std::vector<std::unique_ptr<devemu::PseudoTerminal>> ptys;
  for (int n = -1; n <= 9; ++n) ptys.push_back(std::make_unique<devemu::PseudoTerminal>(n));
  devemu::PseudoTerminal& ultimo = *ptys.back();
  std::atomic<bool> parar{false};
  std::thread emisor([&] {
    uint32_t antes = 0;
    while (!parar) {
      const uint32_t ahora = ultimo.rate();
      if (ahora == 9600 && antes != 9600) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ultimo.write("$GPGGA,123519,4807.038,N,01131.000,E,1\r\n");
      }
      antes = ahora;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  TListaProtocolos lista;
  Descarta notificador;
  double pared = 0, esperas = 0;
  bool encontrado = true;
  for (auto _ : state) {
    TDatosDeteccion datos;
    TThreadComm hilo(&notificador, 25, &datos, 0, &lista);
    auto t = std::chrono::steady_clock::now();
    hilo.Start();
    hilo.Espera_Fin();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    state.SetIterationTime(s);
    pared += s;
    esperas += hilo.Espera_Deteccion_ms / 1000.0;
    encontrado = encontrado && datos.Encontrado && datos.Puerto == 9 && datos.Velocidad == 9600;
  }
  parar = true;
  emisor.join();
  state.counters["wall_s"] = pared / state.iterations();
  state.counters["timeouts_s"] = esperas / state.iterations();
  state.counters["ratio"] = esperas > 0 ? pared / esperas : 0;
  if (!encontrado) state.SkipWithError("the answering port was not found at 9600");
}
BENCHMARK(BM_Deteccion)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
