// The touch menu's paint: a page of 12 buttons with icons on 480 x 640
// pixels at 192 dpi (16-bit memory surface), with and without skins, beside
// a memcpy of the page's pixels in the same run (counter "ratio": our time
// over the copies'). Goal: under 5 ms a page.
#include <benchmark/benchmark.h>

#include <string>

#include "../../tests/graphics/bmp_prueba.h"
#include "../../tests/graphics/idc_memoria.h"
#include "../entorno_bench.h"
#include "../junto_a_copia.h"
#include "app/visor/Catalogo_Comandos.h"
#include "platform/windows/presenter.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/paneles/TMenuTactil.h"

namespace {

constexpr int kAncho = 480, kAlto = 640, kDpi = 192;

// The benchmark's settings and folder (with the skins when asked) and a
// screen of 192 dpi that memory contexts report.
class Entorno : public EntornoBench {
 public:
  explicit Entorno(bool pieles) : EntornoBench("menu") {
    Instala_Catalogo_Comandos();
    if (pieles && Valido())
      for (int i = 0; i < TMenuTactil::kNumeroPieles; ++i)
        Escribe_Fichero(Carpeta() + "/symbols/internal/" + TMenuTactil::Nombres_Pieles[i],
                        Bmp24(120, 52, [i](int x, int y) { return 0x404040u * static_cast<uint32_t>(i % 3 + 1) + x + y; }));
  }
  plat::HeadlessPresenter presenter{plat::ScreenSettings{kAncho, kAlto, kDpi}};
  plat::WindowSystem ventanas{presenter};
  TEnlaceVentanas enlace{ventanas};
};

void Pinta_Pagina(benchmark::State& state, bool pieles) {
  Entorno entorno(pieles);
  if (!entorno.Valido()) return state.SkipWithError("no temporary folder");
  TVectorComandas paginas;
  auto* sub = new TVectorComandas();
  for (int c : {101, 102, 103, 107, 111, 113, 114, 129, 201, 223, 711, 901}) sub->Anyade_Comando(c);
  paginas.Anyade_Submenu("Page", sub);
  TMenuTactil menu;
  menu.Paginas = &paginas;
  menu.Inicializa();
  menu.Area = TRectIG(0, 0, kAncho, kAlto);
  IDCMemoria idc(kAncho, kAlto);
  menu.Pinta(idc);
  if (menu.Numero_Botones != 12 || (menu.Estado_Pieles == 1) != pieles) return state.SkipWithError("page not laid out");
  JuntoACopia medida(static_cast<size_t>(kAncho) * kAlto * 2);
  for (auto _ : state) medida.Mide(state, [&] { menu.Pinta(idc); });
  state.counters["ratio"] = medida.Ratio();
}

void BM_PaginaMenuTactil(benchmark::State& state) { Pinta_Pagina(state, false); }
void BM_PaginaMenuTactilPieles(benchmark::State& state) { Pinta_Pagina(state, true); }

}  // namespace

BENCHMARK(BM_PaginaMenuTactil)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaginaMenuTactilPieles)->UseManualTime()->Unit(benchmark::kMicrosecond);
