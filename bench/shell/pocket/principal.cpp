// The main window on a 480 x 640 screen at 192 dpi, with its shipped menu
// bar and tool bars, the panel's data fields and a map view showing a track
// of 2000 points: the layout (Recoloca) and a full paint of the screen (every
// window invalidated, then painted and presented), each beside a memcpy of
// the screen's 16-bit frame in the same run (counter "ratio": our time over
// the copy's). Goal: a full paint within 30 ms. Measured (release build, a
// loaded 8-core machine): Recoloca 1 us, 0.08 of the copy; a full paint
// 0.39 ms, 31 times the copy.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../../entorno_bench.h"
#include "../../junto_a_copia.h"
#include "../vista_bench.h"
#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "geodesy/TListaDatums.h"
#include "platform/windows/presenter.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/pocket/Recursos_Pocket.h"
#include "shell/pocket/TVentanaPrincipal.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

namespace {

constexpr int kAncho = 480, kAlto = 640;

// Runs the step on the main window of a prepared program, timed by JuntoACopia.
template <class Paso>
void Con_Ventana_Principal(benchmark::State& state, Paso&& paso) {
  EntornoBench entorno("principal");
  DString error;
  Lista_Datums.Vacia();
  if (!entorno.Valido() ||
      !Lista_Datums.Lee_Fichero((std::string(LURMA_SOURCE_DIR) + "/geodesy/data/datumsb.dat").c_str(), error))
    return state.SkipWithError("no temporary folder or datum table");
  for (const char* lista : {"MenuPPC", "ButtonsPPC", "Buttons2PPC", "Buttons3PPC", "KeysPPC"}) {
    const std::string lgd = std::string(lista) + ".lgd";
    std::filesystem::copy_file(std::string(LURMA_PROGRAM_FOLDER) + "/" + lgd, entorno.Carpeta() + "/" + lgd);
  }
  Registra_Recursos_Pocket();
  plat::HeadlessPresenter presenter(plat::ScreenSettings{kAncho, kAlto, 192});
  plat::WindowSystem ws(presenter);
  plat::WindowSystem* anterior = plat::set_window_system(&ws);
  {
    TEnlaceVentanas enlace(ws);
    TDatos_LurmaGPS_Pocket doc;
    TVisor_LurmaGPSPocket visor;
    visor.Asigna_Datos(&doc);
    Anyade_Track_Bench(doc);
    TVentanaPrincipal principal;
    principal.Pon_Aplicacion(&visor, &doc);
    principal.Etapa_Dos = [&](TVentanaPrincipal& p) {
      visor.Asigna_Ventana(p.Mapa.Ventana);
      doc.Pon_Ventanas(p.Ventana, 0, ws.queue());
    };
    if (principal.InitInstance(1, u"")) {
      Prepara_Vista_Bench(visor.Vista);
      ws.pump_until_idle();
      JuntoACopia medida(static_cast<size_t>(kAncho) * kAlto * 2);
      for (auto _ : state) medida.Mide(state, [&] { paso(ws, principal); });
      state.counters["ratio"] = medida.Ratio();
      ws.destroy_window(principal.Ventana);
    } else {
      state.SkipWithError("the main window could not be made");
    }
    doc.Flota.Para_Tiempo_Real(-1);
    doc.Aplicacion = nullptr;
  }
  plat::set_window_system(anterior);
}

void BM_Recoloca(benchmark::State& state) {
  Con_Ventana_Principal(state, [](plat::WindowSystem&, TVentanaPrincipal& p) { p.Recoloca(); });
}

void BM_PintaPantalla(benchmark::State& state) {
  Con_Ventana_Principal(state, [](plat::WindowSystem& ws, TVentanaPrincipal& p) {
    ws.invalidate(p.Ventana, nullptr);
    ws.pump_until_idle();
  });
}

}  // namespace

BENCHMARK(BM_Recoloca)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PintaPantalla)->UseManualTime()->Unit(benchmark::kMillisecond);
