// The moving object's intake with the jump filter and track recording on:
// 100,000 fixes made from the gpsd captures (their positions in capture
// order, one second apart from now on), taken by a fresh own object
// recording into a fresh track (saved once, when the recording rule first
// adds a point). Goal: at least 100,000 fixes a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/movil/TDatosMovilMovingMap.h"
#include "base/ajustes/TConfigPuerto.h"
#include "base/red/TErrorPr.h"
#include "geodesy/TListaDatums.h"
#include "gps/TMensajeNMEA.h"

namespace {

constexpr int kFixes = 100000;

// The position fixes of every capture, read as the terminal reads them.
std::vector<TDatosGPSActual> Fixes_Capturas() {
  std::vector<TDatosGPSActual> fixes;
  const std::string carpeta = std::string(LURMA_SHARED_FIXTURES) + "/gpsd";
  if (!std::filesystem::is_directory(carpeta)) return fixes;
  for (const auto& e : std::filesystem::directory_iterator(carpeta)) {
    if (e.path().extension() != ".log") continue;
    std::ifstream f(e.path());
    TConfigPuerto perfil;
    perfil.Opcion = -1;
    TDatosGPSActual fix;
    for (std::string linea; std::getline(f, linea);) {
      TMensajeNMEA m;
      TErrorPr error;
      if (linea.empty() || linea[0] != '$' || !m.Separa(linea.c_str(), error)) continue;
      const std::string tipo = m.Tipo.Cadena();
      bool leida = false;
      if (tipo == "GGA") leida = m.Lee_GGA(fix, perfil);
      if (tipo == "RMC") leida = m.Lee_RMC(fix, perfil);
      if (tipo == "GLL") leida = m.Lee_GLL(fix, perfil);
      if (leida && fix.Posicion.Es_Valida()) fixes.push_back(fix);
    }
  }
  return fixes;
}

void BM_Intake_Fixes(benchmark::State& estado) {
  DString error;
  if (!Lista_Datums.Lee_Fichero(LURMA_DATUMS, error)) return estado.SkipWithError("no datum table");
  const std::vector<TDatosGPSActual> capturas = Fixes_Capturas();
  if (capturas.empty()) return estado.SkipWithError("no gpsd captures");
  std::vector<TDatosGPSActual> fixes(kFixes);
  TTempsUTC ahora;
  ahora.Ahora();
  for (int i = 0; i < kFixes; ++i) {
    fixes[i] = capturas[static_cast<size_t>(i) % capturas.size()];
    fixes[i].Tiempo = ahora;
    fixes[i].Tiempo += static_cast<double>(i);
  }
  const std::string ruta = (std::filesystem::temp_directory_path() / "lurma-bench-intake.trk").string();
  int64_t aceptados = 0;
  for (auto _ : estado) {
    estado.PauseTiming();
    auto* movil = new TDatosMovilMovingMap(nullptr, nullptr);
    auto* track = new TVolGPS();
    track->Ruta = ruta.c_str();
    movil->Pon_Track_Grabacion(track);
    estado.ResumeTiming();
    for (const TDatosGPSActual& f : fixes) aceptados += movil->Anyade(true, f);
    estado.PauseTiming();
    estado.counters["track_points"] = track->Puntos.Numero();
    delete movil;
    delete track;
    estado.ResumeTiming();
  }
  std::filesystem::remove(ruta);
  estado.counters["fixes_per_s"] =
      benchmark::Counter(static_cast<double>(estado.iterations()) * kFixes, benchmark::Counter::kIsRate);
  estado.counters["accepted"] = static_cast<double>(aceptados) / estado.iterations();
}
BENCHMARK(BM_Intake_Fixes)->Unit(benchmark::kMillisecond);

}  // namespace
