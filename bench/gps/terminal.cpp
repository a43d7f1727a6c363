// A receiver capture played through a pseudo-terminal at full speed into
// Pregunta_Datos_Actual (bytes a second, every sentence counted), beside a
// bare read() loop of the same bytes through the same pseudo-terminal (the
// ceiling). Counter "ratio" = terminal rate / bare rate, each the best of
// its runs.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "devemu.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"
#include "platform/comms/serial.h"

namespace {

// The captures, or our sample sentences, repeated to about 1 MB.
std::string Flujo() {
  std::string una;
  for (const char* f : {LURMA_SHARED_FIXTURES "/gpsd/bu353-glonass.log", LURMA_SHARED_FIXTURES "/gpsd/garmin48.log",
                        LURMA_SOURCE_DIR "/tests/data/gps/sentencias.nmea"}) {
    una = devemu::LogReplayer::load(f);
    if (!una.empty()) break;
  }
  std::string todo;
  while (todo.size() < (1u << 20)) todo += una;
  return todo;
}

double Segundos(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// The bare ceiling: the same bytes read through the same pseudo-terminal,
// opened raw by the platform's port alone.
double Ritmo_Desnudo(devemu::PseudoTerminal& pty, const std::string& bytes) {
  plat::SerialPort puerto;
  if (!puerto.open_path(pty.slave_path()) || !puerto.set_line(115200)) return 0;
  devemu::LogReplayer reproductor(bytes);
  auto t = std::chrono::steady_clock::now();
  reproductor.start(pty);
  size_t total = 0;
  char buf[4096];
  while (total < bytes.size()) {
    pollfd p{puerto.fd(), POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) break;
    ssize_t n = ::read(p.fd, buf, sizeof buf);
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  double r = static_cast<double>(total) / Segundos(t);
  reproductor.join();
  return r;
}

// The fixes the sentences give taken one at a time.
int Fixes_Esperados(const std::string& bytes) {
  TProtocoloNMEA nmea;
  TConfigPuerto perfil;
  TDatosGPSActual fix;
  int32_t extranyos = 0;
  DString anterior;
  int n = 0;
  size_t i = 0;
  for (size_t fin; (fin = bytes.find('\n', i)) != std::string::npos; i = fin + 1) {
    TErrorPr error;
    if (nmea.Interpreta_Mensaje(DString(bytes.substr(i, fin + 1 - i).c_str()), fix, extranyos, anterior, perfil,
                                error)) {
      ++n;
      extranyos = 0;
      anterior.Vacia();
    }
  }
  return n;
}

void BM_Terminal(benchmark::State& state) {
  std::string bytes = Flujo();
  // A named fix closes the stream, so the reader knows it has seen all.
  TDatosGPSActual ultimo;
  ultimo.Posicion_Valida = 1;
  ultimo.Nombre = "END";
  TMensajeNMEA fin;
  fin.Escribe_GGA(ultimo, "GGAM");
  DString texto_fin;
  fin.Compone(texto_fin);
  bytes += texto_fin.Cadena();
  const int esperados = Fixes_Esperados(bytes);

  devemu::PseudoTerminal pty(40);
  if (!pty.ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  // The best of three: the machine may be busy with other work.
  double desnudo = 0;
  for (int i = 0; i < 3; ++i) desnudo = std::max(desnudo, Ritmo_Desnudo(pty, bytes));
  TPuertoCom puerto;
  TErrorPr error;
  if (!puerto.Abre(115200, 40, 0, error, TConfigPuerto())) {
    state.SkipWithError("port not opened");
    return;
  }
  double ritmo = 0;
  int64_t perdidos = 0;
  for (auto _ : state) {
    TProtocoloNMEA nmea;
    VectorP<TDatosGPSActual> fixes;
    fixes.Anyade(new TDatosGPSActual);
    devemu::LogReplayer reproductor(bytes);
    auto t = std::chrono::steady_clock::now();
    reproductor.start(pty);
    int leidos = 0;
    for (;;) {
      if (nmea.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr)) {
        ++leidos;
        if (fixes.Ultimo().Nombre.Compara("END") == 0) break;
      } else if (error.codigo != TErrorPr::kComunicacion ||
                 error.mensaje.Compara("No se reciben mensajes NMEA de posicion") != 0) {
        break;  // silence: something was lost
      }
    }
    ritmo = std::max(ritmo, static_cast<double>(bytes.size()) / Segundos(t));
    reproductor.join();
    perdidos = esperados - leidos;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
  state.counters["bytes_per_s"] = ritmo;
  state.counters["bare_bytes_per_s"] = desnudo;
  state.counters["ratio"] = desnudo > 0 ? ritmo / desnudo : 0;
  state.counters["lost_fixes"] = static_cast<double>(perdidos);
}
BENCHMARK(BM_Terminal)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
