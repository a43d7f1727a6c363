// NMEA sentence splitting and reading over a 20 MB log held in memory (the
// NMEA captures of ../shared/fixtures/gpsd repeated, or our own sample when
// they are absent), in sentences per second. The reading benchmark also runs
// gpsdecode (Debian gpsd-clients) once per repetition on the same bytes and
// reports our speed over its speed ("vs_gpsdecode"); without gpsdecode that
// comparison is skipped with a note.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ajustes/TConfigPuerto.h"
#include "base/red/TErrorPr.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TMensajeNMEA.h"
#include "gpsdecode.h"

namespace {

constexpr size_t kTamanyo = 20u << 20;

struct Registro {
  std::string bytes;           // the log as a receiver sent it
  std::vector<char> lineas;    // the same with every line end a NUL
  std::vector<const char*> sentencias;
};

std::string Lee_Sin_Comentarios(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::string texto, linea;
  while (std::getline(f, linea))
    if (!linea.empty() && linea[0] != '#') texto += linea + "\n";
  return texto;
}

const Registro& Log() {
  static const Registro r = [] {
    Registro g;
    std::string base;
    for (const char* nombre :
         {"garmin17n.log", "garmin48.log", "magellan315.log", "bu353-glonass.log", "nmea-fuzzy-cases.log"})
      base += Lee_Sin_Comentarios(std::string(LURMA_SOURCE_DIR) + "/../shared/fixtures/gpsd/" + nombre);
    if (base.empty()) base = Lee_Sin_Comentarios(std::string(LURMA_SOURCE_DIR) + "/tests/data/gps/sentencias.nmea");
    if (base.empty()) return g;
    while (g.bytes.size() < kTamanyo) g.bytes += base;
    g.lineas.assign(g.bytes.begin(), g.bytes.end());
    g.lineas.push_back('\n');
    size_t inicio = 0;
    for (size_t i = 0; i < g.lineas.size(); ++i)
      if (g.lineas[i] == '\n') {
        g.lineas[i] = 0;
        if (i > inicio) g.sentencias.push_back(&g.lineas[inicio]);
        inicio = i + 1;
      }
    return g;
  }();
  return r;
}

// Every sentence to the readers of its type, into one fix, as a terminal does.
void Lee_Sentencia(const TMensajeNMEA& m, TDatosGPSActual& fix, const TConfigPuerto& perfil, bool& anterior_gsv) {
  const char* t = m.Tipo.Cadena();
  const bool gsv = t[0] == 'G' && t[1] == 'S' && t[2] == 'V' && !t[3];
  if (m.Tipo.Compara("GGA") == 0)
    m.Lee_GGA(fix, perfil);
  else if (m.Tipo.Compara("RMC") == 0)
    m.Lee_RMC(fix, perfil);
  else if (m.Tipo.Compara("GLL") == 0)
    m.Lee_GLL(fix, perfil);
  else if (gsv)
    m.Lee_GSV(fix, anterior_gsv);
  else if (m.Tipo.Compara("GSA") == 0)
    m.Lee_GSA(fix);
  else if (m.Tipo.Compara("VTG") == 0)
    m.Lee_VTG(fix);
  anterior_gsv = gsv;
}

void BM_NMEA_Separa(benchmark::State& estado) {
  const Registro& g = Log();
  if (g.sentencias.empty()) {
    estado.SkipWithError("no NMEA log");
    return;
  }
  TMensajeNMEA m;
  TErrorPr error;
  int64_t validas = 0;
  for (auto _ : estado)
    for (const char* s : g.sentencias) validas += m.Separa(s, error) && m.Checksum_Valido;
  benchmark::DoNotOptimize(validas);
  estado.counters["sentences"] = benchmark::Counter(
      static_cast<double>(estado.iterations() * static_cast<int64_t>(g.sentencias.size())), benchmark::Counter::kIsRate);
  estado.SetBytesProcessed(estado.iterations() * static_cast<int64_t>(g.bytes.size()));
}

void BM_NMEA_Lectores(benchmark::State& estado) {
  const Registro& g = Log();
  if (g.sentencias.empty()) {
    estado.SkipWithError("no NMEA log");
    return;
  }
  TConfigPuerto perfil;
  perfil.Opcion = -1;
  TDatosGPSActual fix;
  TErrorPr error;
  double nuestros = 0;
  for (auto _ : estado) {
    const auto inicio = std::chrono::steady_clock::now();
    bool anterior_gsv = false;
    for (const char* s : g.sentencias) {
      TMensajeNMEA m;
      if (m.Separa(s, error)) Lee_Sentencia(m, fix, perfil, anterior_gsv);
    }
    nuestros += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  benchmark::DoNotOptimize(fix.Posicion.x);
  const double n = static_cast<double>(g.sentencias.size());
  estado.counters["sentences"] = benchmark::Counter(static_cast<double>(estado.iterations()) * n, benchmark::Counter::kIsRate);
  estado.SetBytesProcessed(estado.iterations() * static_cast<int64_t>(g.bytes.size()));
  const double suyos = Segundos_Gpsdecode(g.bytes);
  if (suyos <= 0) {
    estado.SetLabel("gpsdecode not found: comparison skipped");
    return;
  }
  const double nuestra_tasa = static_cast<double>(estado.iterations()) * n / nuestros;
  estado.counters["gpsdecode_sentences"] = n / suyos;
  estado.counters["vs_gpsdecode"] = nuestra_tasa / (n / suyos);
}

}  // namespace

BENCHMARK(BM_NMEA_Separa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NMEA_Lectores)->Unit(benchmark::kMillisecond)->Iterations(5);
