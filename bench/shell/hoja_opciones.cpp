// The options sheet headless: opening it, visiting its eleven pages (each
// made and painted on first show) and closing it with OK, beside a memcpy of
// the screen frame per page in the same run (counter "ratio": our time over
// the copies'). Goal: under 100 ms for the whole visit.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "geodesy/TListaDatums.h"
#include "gps/TListaProtocolos.h"
#include "platform/dialogs/property_sheet.h"
#include "platform/files/paths.h"
#include "platform/files/registry_store.h"
#include "platform/files/secret_store.h"
#include "platform/windows/presenter.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/Dialogo_Opciones.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

namespace fs = std::filesystem;

// The visit is driven from inside the dialog: Dialogo_Opciones is called once per iteration, and
// the hook installed beforehand selects each page, lets it paint and clicks OK so that the call
// can return. The inner blocks end before the program folder is put back and the temporary one is
// deleted.
void BM_OpenVisitCloseOptionsSheet(benchmark::State& state) {
  char plantilla[] = "/tmp/lurma_bench_opciones_XXXXXX";
  // mkdtemp replaces the X's in place, so the template must be a writable array; the folder's
  // final name is read from it afterwards.
  if (!mkdtemp(plantilla)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string carpeta = plantilla;
  const std::string antes = plat::program_folder();
  plat::set_program_folder(carpeta);
  fs::copy_file(fs::path(LURMA_SOURCE_DIR) / "shell" / "res" / "idioma.def", fs::path(carpeta) / "idioma.def");
  plat::MemoryRegistryStore registro;
  plat::MemorySecretStore secretos;
  {
    plat::ScopedRegistry registro_activo(registro);
    plat::ScopedSecrets secretos_activos(secretos);
    TConfig config;
    config.Puertos.Carga_Puertos();
    DString error;
    IdiomaDefGPS_Global.Inicializa(0, error);
    Lista_Datums.Vacia();
    Lista_Datums.Lee_Fichero((std::string(LURMA_SOURCE_DIR) + "/geodesy/data/datumsb.dat").c_str(), error);
    Lista_Protocolos.Crea_Lista_Protocolos();

    plat::HeadlessPresenter presenter;
    plat::WindowSystem ws(presenter);
    // The former window system is kept and put back while ws still exists, so the global pointer
    // is not left on a destroyed object.
    plat::WindowSystem* previous = plat::set_window_system(&ws);
    {
      TEnlaceVentanas enlace(ws);
      Registra_Recursos_Shell();
      Ventana_Dialogo_Actual = 0;
      const size_t bytes = static_cast<size_t>(240) * 320 * 2;  // a 16-bit frame of the screen
      std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
      int64_t shown = 0;
      // The hook holds shown and ws by reference, so the former hook must be restored before
      // either goes out of scope.
      auto previous_hook = plat::set_dialog_open_hook([&](const plat::DialogOpen& open) {
        for (int i = 0; i < plat::sheet_page_count(open.dialog); ++i) {
          shown += plat::sheet_select_page(open.dialog, i) ? 1 : 0;
          ws.pump_until_idle();  // paints the page
        }
        plat::click_item(open.dialog, plat::kIdOk);
      });
      double ours = 0, copy = 0;
      for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Dialogo_Opciones(nullptr, 0);
        const auto t1 = std::chrono::steady_clock::now();
        // One copy per page: 11 x 153,600 bytes, or 1,689,600 per iteration. The count is fixed
        // here while the hook asks the sheet for its own, so a change in the number of pages must
        // be made here too.
        for (int i = 0; i < 11; ++i) {
          std::memcpy(to.data(), from.data(), bytes);
          // These two calls keep the compiler from dropping copies whose result is not read.
          benchmark::DoNotOptimize(to.data());
          benchmark::ClobberMemory();
        }
        const auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        copy += std::chrono::duration<double>(t2 - t1).count();
        // Only the sheet's time is reported; the copies count solely towards the ratio.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
      }
      plat::set_dialog_open_hook(std::move(previous_hook));
      state.counters["ratio"] = copy > 0 ? ours / copy : 0;
      // kAvgIterations divides the total by the iterations, so 11 means that every page was
      // selected on each visit.
      state.counters["pages_shown"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);
      plat::clear_dialog_templates();
    }
    plat::set_window_system(previous);
  }
  plat::set_program_folder(antes);
  fs::remove_all(carpeta);
}

}  // namespace

// UseManualTime makes the library use the value given to SetIterationTime.
BENCHMARK(BM_OpenVisitCloseOptionsSheet)->UseManualTime()->Unit(benchmark::kMillisecond);
