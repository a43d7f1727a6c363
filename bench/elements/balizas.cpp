// Waypoint files: painting 5000 waypoints with cached symbols into an
// 800x480 memory view (goal: under one frame, 40 ms), and reading 10,000
// OziExplorer waypoint lines beside another program reading the same file
// (goal: faster; "speed_ratio" is its time over ours, skipped without it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../tests/graphics/vista_memoria.h"
#include "../junto_al_programa.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "elements/TBaliza.h"
#include "elements/TBaliza_Registros.h"
#include "elements/TBalizas.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/IDC_LurmaGPS.h"


namespace {

namespace fs = std::filesystem;

// Times two jobs on waypoint lists. The first call of D builds one Datos, which loads the global
// datum table, writes a symbol picture to a temporary folder and fills a list of 5000 waypoints;
// both benchmarks stop if the table did not load. Painting draws that shared list into a memory
// view. Reading needs only the datum table from it, and times Lee_Ozi and gpsbabel in turn on a
// file that gpsbabel generates.
const TZonaUTM kZona(31, 'T');
constexpr int kAncho = 800, kAlto = 480;

// A 16x16 24-bit picture.
std::string Bmp() {
  // 54 bytes of header and 16 * 16 * 3 = 768 of pixels, 822 in all. A row is 48 bytes, already a
  // multiple of four, so the format needs no row padding; another width may.
  std::string b(54 + 16 * 16 * 3, '\0');
  auto pon = [&](size_t o, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[o + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  pon(2, static_cast<uint32_t>(b.size()), 4);
  pon(10, 54, 4);
  pon(14, 40, 4);
  pon(18, 16, 4);
  pon(22, 16, 4);
  pon(26, 1, 2);
  pon(28, 24, 2);
  for (size_t i = 54; i < b.size(); ++i) b[i] = static_cast<char>(i * 7);
  return b;
}

class Vista : public VistaMemoria {
 public:
  Vista() : VistaMemoria(kAncho, kAlto, kZona) { Centra(Punto_UTM(500000, 4500000), 1.0); }
};

struct Datos {
  Datos() {
    DString error;
    datums = Lista_Datums.Lee_Fichero(Junto_Al_Programa("datumsb.dat").c_str(), error) != 0;
    carpeta = fs::temp_directory_path() / "lurma-bench-balizas";
    fs::create_directories(carpeta);
    // The temporary stream closes at the end of this statement, so the whole picture is on disk
    // before the loop below loads symbols.
    std::ofstream(carpeta / "simbolo.bmp", std::ios::binary) << Bmp();
    fichero.Ruta = Ruta_De_Plataforma((carpeta / "b.wpt").string());
    for (int i = 0; i < 5000; ++i) {
      auto* b = new TBaliza();
      // Offsets from the view's centre run from -390 to 389 and from -230 to 229, within half of
      // kAncho and kAlto (400 and 240). For i = 100 they are 190 and 10. The steps 37 and 53
      // repeat a pair only after 17940 waypoints, so all 5000 positions differ.
      b->Posicion_Baliza.Asigna_UTM(TPuntoUTM(500000 - 390 + (i * 37) % 780, 4500000 - 230 + (i * 53) % 460, kZona, 0));
      b->Nombre_Baliza = "wpt";
      b->Pon_Simbolo(DString("simbolo"));
      b->Presentacion = PRESENTA_NOMBRE | PRESENTA_SIMBOLO;
      fichero.Anyade(b, -1, 0);
      cargados += b->Carga_Simbolo();
    }
  }
  ~Datos() { fs::remove_all(carpeta); }
  fs::path carpeta;
  TBalizas fichero;
  int cargados = 0;
  bool datums = false;
};

// The shared data; null (the benchmark skipped with the reason) without the
// datum table beside the program.
Datos* D(benchmark::State& estado) {
  // Built once, before any timed loop, and kept until the program exits, when its destructor
  // removes the folder.
  static Datos d;
  if (d.datums) return &d;
  estado.SkipWithError(("no datum table at " + Junto_Al_Programa("datumsb.dat")).c_str());
  return nullptr;
}

void BM_Pinta_Balizas_5000(benchmark::State& estado) {
  if (!D(estado)) return;
  Datos& d = *D(estado);
  Vista v;
  for (auto _ : estado) d.fichero.Pinta_Balizas(&v, 0, 0);
  estado.counters["symbols_cached"] = d.cargados;
  estado.SetItemsProcessed(estado.iterations() * d.fichero.Numero());
}
BENCHMARK(BM_Pinta_Balizas_5000)->Unit(benchmark::kMillisecond);

// Reads every data line of an OziExplorer waypoint file into a new file.
int Lee_Ozi(const DString& ruta) {
  TBalizas f;
  TFicheroJVQ fichero(ruta, FJVQ_LECTURA | FJVQ_TEXTO);
  DString linea, error;
  for (int i = 0; i < 4; ++i) fichero.Lee_Linea(linea);
  while (!fichero.Fin_Fichero()) {
    fichero.Lee_Linea(linea);
    if (linea.Es_Vacia()) continue;
    auto* b = new TBaliza();
    // An accepted waypoint is handed to the list and not freed here; a rejected one was never
    // added, so it is deleted at once and stays out of the count.
    if (TRegistrosBaliza::Lee_Linea_Ozi(*b, linea, 0, error))
      f.Anyade(b, -1, 0);
    else
      delete b;
  }
  return f.Numero();
}

void BM_Lee_Ozi_10000(benchmark::State& estado) {
  if (!D(estado)) return;
  if (std::system("command -v gpsbabel >/dev/null 2>&1") != 0) {
    estado.SkipWithError("gpsbabel is not installed");
    return;
  }
  const fs::path carpeta = fs::temp_directory_path() / "lurma-bench-ozi";
  fs::create_directories(carpeta);
  const std::string w = (carpeta / "w.wpt").string();
  if (std::system(("gpsbabel -i random,points=10000,seed=3 -f /dev/null -o ozi -F '" + w + "'").c_str()) != 0) {
    estado.SkipWithError("gpsbabel could not write the file");
    return;
  }
  const DString ruta = Ruta_De_Plataforma(w);
  const std::string par = "gpsbabel -i ozi -f '" + w + "' -o unicsv -F /dev/null";
  double nuestro = 0, suyo = 0;
  int leidas = 0;
  for (auto _ : estado) {
    auto t0 = std::chrono::steady_clock::now();
    leidas = Lee_Ozi(ruta);
    auto t1 = std::chrono::steady_clock::now();
    // This time includes starting the shell and gpsbabel, and formatting output that goes to
    // /dev/null. A failed run leaves the loop before either time is added.
    if (std::system(par.c_str()) != 0) {
      estado.SkipWithError("gpsbabel could not read the file");
      break;
    }
    auto t2 = std::chrono::steady_clock::now();
    nuestro += std::chrono::duration<double>(t1 - t0).count();
    suyo += std::chrono::duration<double>(t2 - t1).count();
  }
  estado.counters["waypoints"] = leidas;
  estado.counters["speed_ratio"] = nuestro > 0 ? suyo / nuestro : 0;
  fs::remove_all(carpeta);
}
BENCHMARK(BM_Lee_Ozi_10000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
