// The real-time reader's loop on the simulated port: 100,000 GGA sentences
// (fixes a second apart, each a little further north) read by a reader
// thread through the NMEA protocol, each fix dispatched as a batch (marks,
// newest fix, notices, cycle hooks), beside the NMEA parser called directly
// on the same sentences (split and GGA read) in the same run. The port is
// fed 100 sentences at a time, as a device's bursts arrive; the reader has
// no fleet, so the moving objects' intake (bench/app/intake.cpp) is not in
// the figure.
//
// The loop's time runs from the first burst put in the port (while the
// protocol connects) to the reader finding the port empty after the last
// one, that is after it has read and dispatched every sentence; both ends
// are taken on the reader's own thread, and the benchmark thread does not
// touch the reader meanwhile. Thread start and connection up to the first
// burst are timed apart.
// Counters: "ratio" = loop time / parser time (goal: at most 1.5);
// "start_ms" = Inicia to the first burst; "ratio_with_start" = the loop
// with its start, over the parser time; "cpu_ratio" = the reader thread's
// CPU time in the loop over the parser's (steadier on a loaded machine).
// Each figure is the best of the runs.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "app/movil/TThreadTiempoReal.h"
#include "base/ajustes/TConfig.h"
#include "base/ajustes/TConfigPuerto.h"
#include "base/red/TErrorPr.h"
#include "base/red/TRscombase.h"
#include "gps/TListaProtocolos.h"
#include "gps/TMensajeNMEA.h"
#include "platform/files/registry_store.h"
#include "platform/system/clock.h"

namespace {

constexpr int kSentencias = 100000;
constexpr int kRafaga = 100;

double Latitud(int i) { return 40.0 + i * 1e-5; }

std::vector<std::string> Sentencias() {
  std::vector<std::string> v;
  v.reserve(kSentencias);
  for (int i = 0; i < kSentencias; ++i) {
    const int s = i % 86400;
    const double lat = Latitud(i);
    const int grados = static_cast<int>(lat);
    char cuerpo[128];
    std::snprintf(cuerpo, sizeof cuerpo, "GPGGA,%02d%02d%02d,%02d%09.6f,N,00330.000,E,1,08,0.9,545.4,M,46.9,M,,",
                  s / 3600, s / 60 % 60, s % 60, grados, (lat - grados) * 60);
    unsigned char x = 0;
    for (const char* p = cuerpo; *p; ++p) x ^= static_cast<unsigned char>(*p);
    char linea[160];
    std::snprintf(linea, sizeof linea, "$%s*%02X\r\n", cuerpo, x);
    v.emplace_back(linea);
  }
  return v;
}

// CPU seconds of the calling thread.
double Cpu_Hilo() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Segundos(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// The system clock, except that a pause of the simulated port (which finds
// nothing waiting) puts the next burst of sentences there at once: the
// port is fed on the reader's own thread, as fast as it reads.
class RelojAlimentador : public plat::Clock {
 public:
  // The bursts are made beforehand: the device's making of its bytes is
  // not the reader's work.
  explicit RelojAlimentador(const std::vector<std::string>& sentencias) {
    for (size_t i = 0; i < sentencias.size(); i += kRafaga) {
      std::string rafaga;
      for (size_t n = i; n < sentencias.size() && n < i + kRafaga; ++n) rafaga += sentencias[n];
      rafagas_.emplace_back(rafaga.c_str());
    }
  }
  plat::CivilTime local_now() override { return plat::system_clock().local_now(); }
  plat::CivilTime utc_now() override { return plat::system_clock().utc_now(); }
  uint32_t tick_ms() override { return plat::system_clock().tick_ms(); }
  plat::TimeZoneInfo time_zone() override { return plat::system_clock().time_zone(); }
  bool set_local(const plat::CivilTime&) override { return false; }
  bool set_utc(const plat::CivilTime&) override { return false; }
  void sleep(uint32_t ms) override {
    const size_t i = siguiente_.load();
    if (i >= rafagas_.size()) {
      // Every burst read: the loop's end, taken once.
      if (!fin_.load()) {
        final_ = std::chrono::steady_clock::now();
        cpu_ = Cpu_Hilo() - cpu_inicio_;
        fin_.store(true);
      }
      return plat::system_clock().sleep(ms);
    }
    if (i == 0) {
      inicio_ = std::chrono::steady_clock::now();
      cpu_inicio_ = Cpu_Hilo();
    }
    siguiente_.store(i + 1);
    Pon_Datos_Simulados(rafagas_[i]);
  }
  void Reinicia() {
    fin_.store(false);
    siguiente_.store(0);
  }
  // Every burst has been read (the reader asked for more after the last).
  bool Terminado() const { return fin_.load(); }
  // The first burst's time and the end's; read once Terminado.
  std::chrono::steady_clock::time_point Inicio() const { return inicio_; }
  std::chrono::steady_clock::time_point Final() const { return final_; }
  // The reader thread's CPU seconds between the two.
  double Cpu() const { return cpu_; }

 private:
  std::vector<DString> rafagas_;
  std::atomic<size_t> siguiente_{0};  // the next burst
  std::atomic<bool> fin_{false};
  // Written by the reader thread before fin_ is set.
  std::chrono::steady_clock::time_point inicio_, final_;
  double cpu_inicio_ = 0, cpu_ = 0;
};

double Entre(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

struct TTiempos {
  double Arranque = 0;  // Inicia to the first burst
  double Bucle = 0;     // the first burst to the end of the reading
  double Cpu = 0;       // the reader thread's CPU time in the loop
};

// One run of the reader over every sentence; false (with the reason) when
// the reader ended, took more than 60 s or missed fixes.
bool Lector(RelojAlimentador& reloj, TListaProtocolos& lista, TTiempos& tiempos, std::string& razon) {
  reloj.Reinicia();
  Pon_Datos_Simulados(DString());
  TThreadTiempoReal lector(0, nullptr, &lista);
  const auto t = std::chrono::steady_clock::now();
  if (!lector.Inicia(nullptr)) return false;
  // The benchmark thread only watches two marks, so that it takes nothing
  // from the reader (no lock, no copy of its fix).
  while (!reloj.Terminado()) {
    if (lector.Acabado() || Segundos(t) > 60) {
      razon = lector.Acabado() ? "the reader ended" : "the reader stalled";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double ultima = Latitud(kSentencias - 1);
  if (lector.Dato_Actual().Posicion.y < ultima - 1e-9) {
    char texto[160];
    std::snprintf(texto, sizeof texto, "the reader stopped at sentence %.0f of %d",
                  (lector.Dato_Actual().Posicion.y - 40.0) / 1e-5, kSentencias);
    razon = texto;
    return false;
  }
  tiempos.Arranque = Entre(t, reloj.Inicio());
  tiempos.Bucle = Entre(reloj.Inicio(), reloj.Final());
  tiempos.Cpu = reloj.Cpu();
  lector.Parate();
  return true;
}

// Seconds of the parser over every sentence; `cpu` its CPU seconds.
double Parser(const std::vector<std::string>& sentencias, int64_t& leidas, double& cpu) {
  TConfigPuerto perfil;
  TDatosGPSActual fix;
  const double cpu_inicio = Cpu_Hilo();
  const auto t = std::chrono::steady_clock::now();
  for (const std::string& s : sentencias) {
    TMensajeNMEA m;
    TErrorPr error;
    if (m.Separa(s.c_str(), error) && m.Lee_GGA(fix, perfil)) ++leidas;
  }
  benchmark::DoNotOptimize(fix);
  const double s = Segundos(t);
  cpu = Cpu_Hilo() - cpu_inicio;
  return s;
}

void BM_Lector_Simulado(benchmark::State& estado) {
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry activo(registro);
  TConfig config;
  // The end of the stream is found sooner.
  config.Com_Comm_NNEA_Timeout.Asigna(300);
  TConfigPuerto p(&config);
  p.Puerto = TRscombase::Puerto_Simulado;
  p.Nombre_Protocolo = "NMEA";
  config.Puertos.Pon_Puerto_Unico(p);
  TListaProtocolos lista;
  lista.Crea_Lista_Protocolos();
  const std::vector<std::string> sentencias = Sentencias();
  RelojAlimentador reloj(sentencias);
  plat::ScopedClock reloj_activo(reloj);
  double mejor_lector = 1e30, mejor_parser = 1e30, mejor_arranque = 1e30, mejor_total = 1e30;
  double cpu_lector = 1e30, cpu_parser = 1e30;
  int64_t leidas = 0;
  for (auto _ : estado) {
    std::string razon;
    TTiempos l;
    if (!Lector(reloj, lista, l, razon)) return estado.SkipWithError(razon.c_str());
    double cpu = 0;
    const double q = Parser(sentencias, leidas, cpu);
    cpu_lector = std::min(cpu_lector, l.Cpu);
    cpu_parser = std::min(cpu_parser, cpu);
    mejor_lector = std::min(mejor_lector, l.Bucle);
    mejor_arranque = std::min(mejor_arranque, l.Arranque);
    mejor_total = std::min(mejor_total, l.Arranque + l.Bucle);
    mejor_parser = std::min(mejor_parser, q);
    estado.SetIterationTime(l.Bucle);
  }
  if (leidas != static_cast<int64_t>(estado.iterations()) * kSentencias)
    return estado.SkipWithError("the parser refused sentences");
  estado.counters["reader_fixes_per_s"] = kSentencias / mejor_lector;
  estado.counters["parser_fixes_per_s"] = kSentencias / mejor_parser;
  estado.counters["ratio"] = mejor_lector / mejor_parser;
  estado.counters["start_ms"] = mejor_arranque * 1e3;
  estado.counters["ratio_with_start"] = mejor_total / mejor_parser;
  estado.counters["cpu_ratio"] = cpu_lector / cpu_parser;
}
BENCHMARK(BM_Lector_Simulado)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
