// Track point reduction: a 200,000-point flight reduced to 500 points, beside
// gpsbabel's simplify filter (count=500) spawned on the same flight as GPX in
// the same run; and the largest deviation from the original line of a
// 1000-point flight reduced to 50, 100 and 200 points by both. Also the
// route made from the 200,000-point flight with 500 turning points.
//
// gpsbabel's time includes reading and writing its GPX files, so its
// read-and-write time without the filter is measured as well: the filter
// alone is the difference. Skipped when gpsbabel is not installed, or when
// LURMA_BENCH_SIN_PAR is set (to time or profile our side alone).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "geodesy/TListaDatums.h"
#include "tracks/TReductorPuntos.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr double kLat0 = 45.9, kLon0 = 6.1;
constexpr double kMetrosGrado = 111195.0;

struct TPosicion {
  double lon, lat;
};

// The datum table that the build copies beside the benchmarks' folder, or
// the one of the source tree.
bool Prepara_Tabla() {
  if (Lista_Datums.Numero() > 0) return true;
  char programa[4096];
  const ssize_t n = readlink("/proc/self/exe", programa, sizeof programa - 1);
  std::string junto = n > 0 ? std::string(programa, static_cast<size_t>(n)) : std::string();
  junto = junto.substr(0, junto.find_last_of('/') + 1) + "../datumsb.dat";
  std::string fuente = __FILE__;
  fuente = fuente.substr(0, fuente.find_last_of('/') + 1) + "../../geodesy/data/datumsb.dat";
  DString error;
  return Lista_Datums.Lee_Fichero(junto.c_str(), error) || Lista_Datums.Lee_Fichero(fuente.c_str(), error);
}

// A paraglider flight sampled every second: glides of 2-5 minutes with a
// wandering heading, and thermals of 1-4 minutes circled every 20 s, all
// drifting in a wind, with 1 m of position noise.
std::vector<TPosicion> Vuelo(int n) {
  std::mt19937 azar(42);
  std::uniform_real_distribution<double> uno(0.0, 1.0);
  std::normal_distribution<double> ruido(0.0, 1.0);
  std::vector<TPosicion> v;
  v.reserve(static_cast<size_t>(n));
  double x = 0, y = 0, rumbo = 0.3;
  const double wx = 2.0, wy = 1.0;
  const double cos_lat = std::cos(kLat0 * M_PI / 180);
  while (static_cast<int>(v.size()) < n) {
    const bool termica = uno(azar) < 0.4;
    const int duracion = termica ? 60 + static_cast<int>(uno(azar) * 180) : 120 + static_cast<int>(uno(azar) * 180);
    const double giro = termica ? (uno(azar) < 0.5 ? 18.0 : -18.0) * M_PI / 180 : 0.0;
    for (int s = 0; s < duracion && static_cast<int>(v.size()) < n; ++s) {
      rumbo += termica ? giro : (uno(azar) - 0.5) * 0.05;
      x += 10.0 * std::cos(rumbo) + wx;
      y += 10.0 * std::sin(rumbo) + wy;
      v.push_back({kLon0 + (x + ruido(azar)) / (kMetrosGrado * cos_lat), kLat0 + (y + ruido(azar)) / kMetrosGrado});
    }
  }
  return v;
}

void Llena(TVolGPS& t, const std::vector<TPosicion>& v) {
  t.Puntos.Prepara(static_cast<int>(v.size()), true);
  for (size_t i = 0; i < v.size(); ++i) {
    TPuntVol& p = t.Puntos.Inserta_Nuevo();
    p.Posicion = TPuntoCoord(v[i].lon, v[i].lat, 1000);
    p.Hora = TTemps(2020, 5, 1, 10, 0, 0);
    p.Hora += static_cast<double>(i);
  }
}

std::string Carpeta() {
  static std::string carpeta = [] {
    char plantilla[] = "/tmp/lurma-bench-XXXXXX";
    const char* c = mkdtemp(plantilla);
    return std::string(c ? c : "/tmp");
  }();
  return carpeta;
}

// The flight as GPX 1.1, the point's second in its time.
std::string Escribe_GPX(const std::vector<TPosicion>& v, const std::string& nombre) {
  const std::string ruta = Carpeta() + "/" + nombre;
  FILE* f = std::fopen(ruta.c_str(), "w");
  if (!f) return "";
  std::fprintf(f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
                  "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>vuelo</name><trkseg>\n");
  for (size_t i = 0; i < v.size(); ++i) {
    const long s = static_cast<long>(i);
    std::fprintf(f, "<trkpt lat=\"%.8f\" lon=\"%.8f\"><ele>1000</ele><time>2020-05-%02ldT%02ld:%02ld:%02ldZ</time></trkpt>\n",
                 v[i].lat, v[i].lon, 1 + (36000 + s) / 86400, ((36000 + s) / 3600) % 24, (s / 60) % 60, s % 60);
  }
  std::fprintf(f, "</trkseg></trk>\n</gpx>\n");
  std::fclose(f);
  return ruta;
}

bool Hay_Gpsbabel() {
  return !std::getenv("LURMA_BENCH_SIN_PAR") && std::system("command -v gpsbabel >/dev/null 2>&1") == 0;
}

double Segundos_Gpsbabel(const std::string& entrada, const std::string& filtro, const std::string& salida) {
  const std::string orden = "gpsbabel -i gpx -f '" + entrada + "' " + filtro + " -o gpx -F '" + salida + "'";
  const auto inicio = std::chrono::steady_clock::now();
  const int r = std::system(orden.c_str());
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  return r == 0 ? s : -1;
}

// The original indices of the points gpsbabel kept, from their times.
std::vector<int> Indices_GPX(const std::string& ruta) {
  std::ifstream f(ruta);
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string texto = ss.str();
  std::vector<int> v;
  for (size_t p = texto.find("<trkpt"); p != std::string::npos; p = texto.find("<trkpt", p + 1)) {
    const size_t t = texto.find("<time>", p);
    int anyo, mes, dia, h, m, s;
    if (t != std::string::npos &&
        std::sscanf(texto.c_str() + t + 6, "%d-%d-%dT%d:%d:%dZ", &anyo, &mes, &dia, &h, &m, &s) == 6)
      v.push_back((dia - 1) * 86400 + h * 3600 + m * 60 + s - 36000);
  }
  return v;
}

// The largest distance (m) of an original point from the segment of the
// reduced line that spans it (kept points given by their original indices).
double Desviacion_Maxima(const std::vector<TPosicion>& v, const std::vector<int>& quedan) {
  const double cos_lat = std::cos(kLat0 * M_PI / 180);
  auto plano = [&](int i) {
    return std::pair<double, double>{(v[i].lon - kLon0) * kMetrosGrado * cos_lat, (v[i].lat - kLat0) * kMetrosGrado};
  };
  double peor = 0;
  const int n = static_cast<int>(v.size());
  for (int i : quedan)
    if (i < 0 || i >= n) return -1;
  for (size_t k = 1; k < quedan.size(); ++k) {
    const auto [ax, ay] = plano(quedan[k - 1]);
    const auto [bx, by] = plano(quedan[k]);
    const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
    for (int i = quedan[k - 1] + 1; i < quedan[k]; ++i) {
      const auto [px, py] = plano(i);
      double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
      t = std::fmax(0.0, std::fmin(1.0, t));
      peor = std::fmax(peor, std::hypot(px - ax - t * dx, py - ay - t * dy));
    }
  }
  return peor;
}

std::vector<int> Indices(TVolGPS& t) {
  std::vector<int> v;
  const TTemps inicio(2020, 5, 1, 10, 0, 0);
  for (int i = 0; i < t.Puntos.Numero(); ++i)
    v.push_back(static_cast<int>(std::lround((t.Puntos[i].Hora - inicio).segundos)));
  return v;
}

void BM_Reduce_200000_a_500(benchmark::State& estado) {
  if (!Prepara_Tabla()) {
    estado.SkipWithError("datum table not found");
    return;
  }
  const std::vector<TPosicion> vuelo = Vuelo(200000);
  double nuestro = 0;
  int64_t vueltas = 0;
  int quedan = 0;
  for (auto _ : estado) {
    estado.PauseTiming();
    auto* t = new TVolGPS();
    Llena(*t, vuelo);
    estado.ResumeTiming();
    const auto inicio = std::chrono::steady_clock::now();
    TParamReduccion param(t);
    TReductorPuntos r(param);
    r.Reduce(500);
    nuestro += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    ++vueltas;
    estado.PauseTiming();
    quedan = t->Puntos.Numero();
    delete t;
    estado.ResumeTiming();
  }
  nuestro /= static_cast<double>(vueltas);
  estado.counters["points_left"] = quedan;
  estado.counters["ours_s"] = nuestro;
  if (!Hay_Gpsbabel()) {
    estado.SetLabel("gpsbabel not installed: no comparison");
    return;
  }
  const std::string entrada = Escribe_GPX(vuelo, "vuelo200k.gpx");
  const double con_filtro = Segundos_Gpsbabel(entrada, "-x simplify,count=500", Carpeta() + "/simple.gpx");
  const double sin_filtro = Segundos_Gpsbabel(entrada, "", Carpeta() + "/copia.gpx");
  if (con_filtro < 0 || sin_filtro < 0) {
    estado.SetLabel("gpsbabel failed");
    return;
  }
  estado.counters["gpsbabel_s"] = con_filtro;
  estado.counters["gpsbabel_io_s"] = sin_filtro;
  estado.counters["gpsbabel_points_left"] = static_cast<double>(Indices_GPX(Carpeta() + "/simple.gpx").size());
  // Our speed over gpsbabel's: the whole run, and its filter alone.
  estado.counters["speed_over_gpsbabel"] = con_filtro / nuestro;
  estado.counters["speed_over_gpsbabel_filter"] = (con_filtro - sin_filtro) / nuestro;
}
BENCHMARK(BM_Reduce_200000_a_500)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The whole conversion: two copies of the track, the reduction of one and
// the walk that builds the route points and leg paths.
void BM_A_Ruta_200000_500(benchmark::State& estado) {
  if (!Prepara_Tabla()) {
    estado.SkipWithError("datum table not found");
    return;
  }
  TVolGPS t;
  Llena(t, Vuelo(200000));
  int puntos_ruta = 0;
  for (auto _ : estado) {
    TRuta r;
    t.A_Ruta(r, 500);
    puntos_ruta = r.Numero();
  }
  estado.counters["route_points"] = puntos_ruta;
}
BENCHMARK(BM_A_Ruta_200000_500)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Desviacion_1000(benchmark::State& estado) {
  if (!Prepara_Tabla()) {
    estado.SkipWithError("datum table not found");
    return;
  }
  const int objetivo = static_cast<int>(estado.range(0));
  const std::vector<TPosicion> vuelo = Vuelo(1000);
  std::vector<int> quedan;
  for (auto _ : estado) {
    TVolGPS t;
    Llena(t, vuelo);
    TParamReduccion param(&t);
    TReductorPuntos r(param);
    r.Reduce(objetivo);
    quedan = Indices(t);
  }
  estado.counters["points_left"] = static_cast<double>(quedan.size());
  estado.counters["ours_max_dev_m"] = Desviacion_Maxima(vuelo, quedan);
  if (!Hay_Gpsbabel()) {
    estado.SetLabel("gpsbabel not installed: no comparison");
    return;
  }
  const std::string entrada = Escribe_GPX(vuelo, "vuelo1000.gpx");
  const std::string salida = Carpeta() + "/simple1000.gpx";
  if (Segundos_Gpsbabel(entrada, "-x simplify,count=" + std::to_string(objetivo), salida) < 0) {
    estado.SetLabel("gpsbabel failed");
    return;
  }
  const std::vector<int> suyos = Indices_GPX(salida);
  estado.counters["gpsbabel_points_left"] = static_cast<double>(suyos.size());
  estado.counters["gpsbabel_max_dev_m"] = Desviacion_Maxima(vuelo, suyos);
}
BENCHMARK(BM_Desviacion_1000)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
