// Opening a GPX track of 400 000 points (the job may end within the first
// wait, without the progress dialog) or of a million (the dialog shows) in
// the running program until the view is usable again: the real lurmapocket of this build on the headless screen
// (the demo set loaded), the file opened through the interface ("D|path",
// which runs the read as a slow job behind the progress dialog and answers
// when the file is open), then a frame taken through the control socket,
// answered when the program's loop turns idle again. Beside it, in the
// same run, the job's own work: the same file read by the job's reader
// (Lee_GPX_KML into a list of elements) in this process. Counters: "usable_ms" (request to that frame, less what a frame
// takes on an idle program), "job_ms", and "ratio", the
// first over the second (goal: at most 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/Intercambio_GPX_KML.h"
#include "geodesy/TListaDatums.h"
#include "journeys/driver.h"
#include "tracks/Piezas_GPX_Tracks.h"
#include "tracks/TVolGPS.h"

namespace {

using Clock = std::chrono::steady_clock;

double Desde(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// One track of `puntos` points, a walk of 5 to 15 m steps, with altitude and time.
void Escribe_GPX(const journey::fs::path& ruta, int puntos) {
  std::ofstream f(ruta, std::ios::binary);
  f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
       "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>grande</name><trkseg>\n";
  uint32_t semilla = 5;
  double lat = 41.45, lon = 2.0, rumbo = 0.4;
  char b[240];
  for (int n = 0; n < puntos; ++n) {
    semilla = semilla * 1103515245u + 12345u;
    rumbo += ((semilla >> 16) % 200 - 100) * 0.003;
    const double paso = 5 + (semilla >> 8) % 11;
    lat += paso * std::sin(rumbo) / 111000.0;
    lon += paso * std::cos(rumbo) / 83000.0;
    const int h = n / 3600 % 24, m = n / 60 % 60, s = n % 60, d = 1 + n / 86400 % 28;
    const int k = std::snprintf(b, sizeof b,
                                "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%.1f</ele>"
                                "<time>2024-03-%02dT%02d:%02d:%02dZ</time></trkpt>\n",
                                lat, lon, 100.0 + n % 500, d, h, m, s);
    f.write(b, k);
  }
  f << "</trkseg></trk>\n</gpx>\n";
}

double Lectura(const journey::fs::path& ruta, int puntos) {
  static const bool datums = [] {
    Instala_GPX_Tracks();  // the reader makes tracks, as in the program
    DString error;
    return Lista_Datums.Lee_Fichero(DString(LURMA_SOURCE "/geodesy/data/datumsb.dat"), error);
  }();
  (void)datums;
  // What the program's job does: the GPX/KML reader into a list of elements.
  const auto t0 = Clock::now();
  VectorP<TElementoGPS> elementos(10, 10, true);
  TParamLecturaXML opciones;
  opciones.pagina_codigos = 65001;
  DString error;
  TMonitorProc monitor;
  Lee_GPX_KML(opciones, Ruta_De_Plataforma(ruta.string()), elementos, error, &monitor);
  const double s = Desde(t0);
  auto* t = elementos.Numero() == 1 ? dynamic_cast<TVolGPS*>(elementos.Puntero(0)) : nullptr;
  return t && t->Puntos.Numero() == puntos ? s : 0;
}

void BM_Vista_Usable_GPX(benchmark::State& state) {
  double usable = 0, trabajo = 0, cuadro = 0;
  for (auto _ : state) {
    journey::Session s("bench-usable-view");
    std::string why;
    if (!s.prepare(why) || !s.start({"demo.cjt"}, why)) return state.SkipWithError(why.c_str());
    const journey::fs::path gpx = s.run() / "grande.gpx";
    const int puntos = static_cast<int>(state.range(0));
    Escribe_GPX(gpx, puntos);
    journey::Frame f;
    const bool mapa = s.wait_for(
        [](const journey::Frame& g) {
          return journey::colour_share(g, {0, 0, g.width, g.height * 65 / 100}, journey::demo_bands()).share >= 0.5;
        },
        f, "demo", 20000);
    if (!mapa) return state.SkipWithError("the demo map was not shown");
    auto t0 = Clock::now();
    if (!s.shot(f, "idle")) return state.SkipWithError("no frame");
    const double vacio = Desde(t0);
    t0 = Clock::now();
    // The request is answered once the file is open; the frame once the
    // loop is idle again, the view drawn.
    const std::string respuesta = s.api("D|" + gpx.string(), 30000);
    if (respuesta.empty() || !s.shot(f, "track"))
      return state.SkipWithError(("the file was not opened: " + s.log()).c_str());
    const double t = Desde(t0) - vacio;
    state.SetIterationTime(t);
    usable += t;
    cuadro += vacio;
    trabajo += Lectura(gpx, puntos);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["usable_ms"] = 1000.0 * usable / n;
  state.counters["job_ms"] = 1000.0 * trabajo / n;
  state.counters["idle_frame_ms"] = 1000.0 * cuadro / n;
  if (trabajo > 0) state.counters["ratio"] = usable / trabajo;
}
BENCHMARK(BM_Vista_Usable_GPX)->Arg(400000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

}  // namespace
