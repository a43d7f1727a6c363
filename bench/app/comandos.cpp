// The command states of a whole menu: Estado_Comando for 400 catalogue
// numbers (menus evaluate every item before they open), beside a plain
// lookup of the same numbers in the label table in the same run; "ratio" is
// the states' time over the labels' (in English). The document holds two maps, a track
// and a waypoint file, and the catalogue has one device protocol. Goal: 400
// states in under 1 ms ("us_per_menu" below 1000).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/Catalogo_Comandos.h"
#include "app/TDatos_LurmaGPS_Pocket.h"
#include "app/TValoresAplicacion.h"
#include "base/TConfig.h"
#include "base/TIdiomaDefGPS.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "gps/Catalogo_Protocolos.h"
#include "gps/TListaProtocolos.h"
#include "maps/raster/mapa/TMapa.h"
#include "platform/paths.h"
#include "platform/registry_store.h"
#include "tracks/TVolGPS.h"

namespace {

namespace fs = std::filesystem;

// Our English language file, loaded from a program folder of its own.
void Carga_Idioma() {
  char plantilla[] = "/tmp/lurma_bench_comandos_XXXXXX";
  const char* carpeta = mkdtemp(plantilla);
  if (!carpeta) return;
  plat::set_program_folder(carpeta);
  const fs::path fuente = LURMA_IDIOMA_DEF;
  std::error_code e;
  fs::copy_file(fuente, fs::path(carpeta) / "idioma.def", e);
  DString error;
  if (!IdiomaDefGPS_Global.Inicializa(0, error)) fprintf(stderr, "language: %s\n", error.Cadena());
}

struct Escena {
  Escena() : ambito(registro) {
    Carga_Idioma();
    for (int32_t c = 0; c < 5000 && static_cast<int>(numeros.size()) < 400; ++c) {
      DString t;
      if (Texto_Comando_Catalogo(c, t)) numeros.push_back(c);
    }
    app.Vista = true;
    for (const char* ruta : {"\\maps\\a.imp", "\\maps\\b.imp"}) {
      auto* mapa = new TMapa();
      mapa->Ruta = ruta;
      documento.Cjto_Mapas.Anyade_Mapa(mapa);
    }
    documento.Vuelos.Tracks.Anyade(new TVolGPS(&documento.Vuelos));
    TBalizas* f = documento.Retorna_Balizas_Activas();
    f->Anyade(new TBaliza(f));
    Lista_Protocolos.Anyade_Entrada(Crea_Protocolo_Garmin(), nullptr);
  }
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry ambito;
  TConfig config;
  TDatos_LurmaGPS_Pocket documento;
  TValoresAplicacionFijos app;
  std::vector<int32_t> numeros;
};

Escena& Datos() {
  static Escena* e = new Escena;
  return *e;
}

void Menu(Escena& e) {
  for (int32_t c : e.numeros) {
    int32_t tipo;
    bool marcado, disponible, habilitado;
    Estado_Comando(c, tipo, marcado, disponible, habilitado, &e.app, &e.documento);
    benchmark::DoNotOptimize(tipo);
    benchmark::DoNotOptimize(habilitado);
  }
}

void BM_EstadoComando_Menu(benchmark::State& estado) {
  Escena& e = Datos();
  double estados = 0, etiquetas = 0;
  DString t;
  for (auto _ : estado) {
    const auto t0 = std::chrono::steady_clock::now();
    Menu(e);
    const auto t1 = std::chrono::steady_clock::now();
    for (int32_t c : e.numeros) benchmark::DoNotOptimize(Texto_Comando_Catalogo(c, t));
    const auto t2 = std::chrono::steady_clock::now();
    estados += std::chrono::duration<double>(t1 - t0).count();
    etiquetas += std::chrono::duration<double>(t2 - t1).count();
  }
  estado.counters["commands"] = static_cast<double>(e.numeros.size());
  estado.counters["us_per_menu"] = 1e6 * estados / static_cast<double>(estado.iterations());
  estado.counters["ratio"] = etiquetas > 0 ? estados / etiquetas : 0;
}
BENCHMARK(BM_EstadoComando_Menu);

}  // namespace
