// Filling the waypoint list form (its element list and its rows: name,
// position and one more field of each waypoint, through the field
// catalogue) with 10,000 waypoints on the headless screen, beside inserting
// the same row texts into a bare list view, and beside formatting the same
// fields of the same waypoints through the field catalogue into a bare list
// view, in the same iteration. Counters "ratio": the form's time over the
// bare insertion's; "ratio_fields": the form's time over the formatting
// one's (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "../../entorno_bench.h"
#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoUTM.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/views.h"
#include "platform/windows/presenter.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/Textos_Control.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/pocket/TForm_Listas.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

namespace {

constexpr int kBalizas = 10000;

using Reloj = std::chrono::steady_clock;
double Segundos(Reloj::time_point a, Reloj::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_Lista_Balizas(benchmark::State& state) {
  EntornoBench entorno("lista");
  DString error;
  Lista_Datums.Vacia();
  const bool datums =
      Lista_Datums.Lee_Fichero((std::string(LURMA_SOURCE_DIR) + "/geodesy/data/datumsb.dat").c_str(), error);
  if (!entorno.Valido() || !datums) return state.SkipWithError("no temporary folder or datum table");
  plat::HeadlessPresenter presenter(plat::ScreenSettings{240, 320, 96});
  plat::WindowSystem ws(presenter);
  plat::WindowSystem* anterior = plat::set_window_system(&ws);
  {
    TEnlaceVentanas enlace(ws);
    Registra_Recursos_Shell();
    TDatos_LurmaGPS_Pocket documento;
    TVisor_LurmaGPSPocket visor;
    visor.Asigna_Datos(&documento);
    TBalizas* fichero = documento.Retorna_Balizas_Activas();
    const TZonaUTM zona(31, 'T');
    for (int i = 0; i < kBalizas; ++i) {
      auto* b = new TBaliza(fichero);
      b->Nombre_Baliza = ("WPT" + std::to_string(i)).c_str();
      b->Posicion_Baliza.Asigna_UTM(TPuntoUTM(500000 + (i % 100) * 50.0, 4980000 + (i / 100) * 50.0, zona, 0));
      b->Posicion_Baliza.altitud = static_cast<float>(i % 2000);
      fichero->Anyade(b, -1, 0);
    }
    TForm_Lista_Balizas form(&visor, fichero);
    double nuestro = 0, desnudo = 0, campos = 0;
    int64_t filas = 0;
    auto hook_anterior = plat::set_dialog_open_hook([&](const plat::DialogOpen& open) {
      plat::ListView* v = plat::list_view(open.dialog, ID_LISTA_FILAS);
      if (!v) return;
      // The same texts, row by row, for the bare list view.
      const int columnas = v->column_count();
      std::vector<std::vector<std::u16string>> textos(static_cast<size_t>(v->count()));
      for (int f = 0; f < v->count(); ++f)
        for (int c = 0; c < columnas; ++c) textos[static_cast<size_t>(f)].push_back(v->item_text(f, c));
      plat::ListView desnuda;
      for (int c = 0; c < columnas; ++c) desnuda.insert_column(c, v->column_title(c), v->column_width(c));
      for (auto _ : state) {
        const auto t0 = Reloj::now();
        form.Llena_Lista();
        form.Llena_Filas(-1);
        const auto t1 = Reloj::now();
        desnuda.delete_all_items();
        for (size_t f = 0; f < textos.size(); ++f) {
          const int item = desnuda.insert_item(-1, textos[f][0], 0, static_cast<intptr_t>(f));
          for (int c = 1; c < columnas; ++c) desnuda.set_item_text(item, c, textos[f][static_cast<size_t>(c)]);
        }
        const auto t2 = Reloj::now();
        desnuda.delete_all_items();
        for (int f = 0; f < fichero->Numero(); ++f) {
          TBaliza* b = fichero->Baliza(f);
          for (int c = 0; c < form.Campos.Numero(); ++c) {
            TValCampo valor;
            b->Retorna_Val_Campo_Global(form.Campos.Puntero(c)->id, valor, false, false);
            const std::u16string texto = Texto_UTF16(valor.texto);
            if (c == 0)
              desnuda.insert_item(-1, texto, 0, f);
            else
              desnuda.set_item_text(f, c, texto);
          }
        }
        const auto t3 = Reloj::now();
        nuestro += Segundos(t0, t1);
        desnudo += Segundos(t1, t2);
        campos += Segundos(t2, t3);
        state.SetIterationTime(Segundos(t0, t1));
      }
      filas = v->count();
      plat::end_dialog(open.dialog, plat::kIdCancel);
    });
    TForm_Lista::Muestra(form);
    plat::set_dialog_open_hook(std::move(hook_anterior));
    state.counters["ratio"] = desnudo > 0 ? nuestro / desnudo : 0;
    state.counters["ratio_fields"] = campos > 0 ? nuestro / campos : 0;
    state.counters["rows"] = static_cast<double>(filas);
    state.SetItemsProcessed(state.iterations() * kBalizas);
  }
  plat::set_window_system(anterior);
}
BENCHMARK(BM_Lista_Balizas)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
