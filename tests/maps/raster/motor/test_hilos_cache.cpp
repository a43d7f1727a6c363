// The cache's loader threads under load. These also run in the
// ThreadSanitizer build (the CTest test Raster.HilosCache, label tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "entorno_raster.h"
#include "graphics/TFiltroDib.h"
#include "graphics/idc_memoria.h"

namespace {

// Darkens a cell, asking for its neighbours; safe on any thread.
class FiltroOscuro : public TFiltroDib {
 public:
  int Acepta(TDibIG&) override { return 1; }
  int Aplica(TDibIG&, TDibIG&, int, double, int) override { return 0; }
  int Pide_Vecinas() override { return 1; }
  int Aplica_Celda(TDibIG& origen, TDibIG& destino, TDibIG* const vecinas[4], double, TMonitorProc*) override {
    if (!destino.Copia(origen)) return 0;
    // Reads a pixel of each neighbour so that a cell released or written meanwhile would show up
    // as a race; red is never negative, so each one read counts.
    for (int i = 0; i < 4; ++i)
      if (vecinas[i]) vistos += vecinas[i]->Retorna_Color(0, 0).Retorna_Rojo() >= 0;
    destino.Pon_Color_Pixel(0, 0, TColorIG(0, 0, 0));
    return 1;
  }
  // Atomic because loader threads may filter several cells at once.
  std::atomic<int64_t> vistos{0};
};

// The context is the counter itself, which has to outlive every drawing that was handed the
// notification.
void Cuenta_Aviso(void* contexto, float) { ++*static_cast<std::atomic<int64_t>*>(contexto); }

TEST(HilosCache, DrawingWhileLoadersLoadEvictAndCancelRaisesNoReport) {
  Informes informes;
  EntornoConfig entorno;
  TConfig config;
  // A small memory limit forces evictions while loaders and drawings are still using cells.
  config.Mapa_Maximum_MegaRAM_Cache_Maps_v25.Asigna(1);
  FiltroOscuro filtro;
  std::atomic<int64_t> avisos{0};
  TNotificacionZona aviso{&Cuenta_Aviso, &avisos};
  int64_t creadas_max = 0;  // bytes
  {
    TCacheCeldas_GENERAL cache;
    auto estado = std::make_shared<EstadoFuente>();
    estado->retardo_ms = 2;
    // The fixed seed repeats the same sequence of choices, though thread timing still varies
    // between runs.
    std::mt19937 azar(36);
    auto nuevo_visor = [&](int i) {
      OpcionesVisor o;
      // Viewer 0 asks for no concurrent reads and the others for 10, so both settings share one
      // cache.
      o.concurrentes = i == 0 ? 0 : 10;
      o.barras = true;
      auto visor = Abre_Visor(cache, 6000 + 500 * i, -(4000 + 300 * i), estado, o);
      // Only the third viewer filters, so filtered and plain cells are loaded side by side.
      if (i == 2) visor->Aplica_Filtro(&filtro);
      return visor;
    };
    std::vector<std::unique_ptr<TVisorLurmaGPSFormat_Cache>> visores;
    for (int i = 0; i < 3; ++i) visores.push_back(nuevo_visor(i));
    IDCMemoria idc(240, 160);
    int64_t dibujos = 0, cierres = 0, vaciados = 0;
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < fin) {
      const int i = static_cast<int>(azar() % 3);
      TVisorLurmaGPSFormat_Cache& visor = *visores[static_cast<size_t>(i)];
      // Widths from 64 to 1563 pixels drawn into 240 mean both enlarged and reduced drawings, up
      // to about 6.5 image pixels per pixel, so different layers are asked for.
      const int32_t ancho = 64 + static_cast<int32_t>(azar() % 1500);
      const int32_t x = static_cast<int32_t>(azar() % static_cast<uint32_t>(visor.Ancho()));
      const int32_t y = static_cast<int32_t>(azar() % static_cast<uint32_t>(visor.Alto_Abs()));
      // The corner always lies inside the image, and the far sides are clipped to it, so a zone
      // near an edge shrinks but never becomes empty.
      const TRectIG origen(x, y, std::min(x + ancho, visor.Ancho()), std::min(y + ancho * 2 / 3, visor.Alto_Abs()));
      TParamsZona p;
      p.notificacion = &aviso;
      TDibIG dib;
      if (azar() % 2) {
        p.idc = &idc;
        p.mezcla = azar() % 4 == 0;
      } else {
        p.dib = &dib;
      }
      visor.Lee_Zona(origen, idc.Retorna_Rect(), p);
      ++dibujos;
      // Every so often a viewer is closed with its loads running and opened again.
      if (dibujos % 8 == 5) {
        // The new viewer is built before the assignment destroys the old one, so for a moment both
        // use the cache. The reference visor dangles from here on, which is why the loop continues
        // at once instead of reaching the switch.
        visores[static_cast<size_t>(i)] = nuevo_visor(i);
        ++cierres;
        continue;
      }
      switch (azar() % 12) {
        case 0:
          // Scales 1, 2, 4 or 8.
          visor.Color_Pixel(x, y, 1 << (azar() % 4));
          break;
        case 1:
          visor.Valor_Pixel(x, y, 1.0);
          break;
        case 2:
          // The remainder below would divide by zero for a viewer without layers.
          if (visor.Num_Capas() > 0) {
            cache.VaciaCapa(visor.Capa(static_cast<int32_t>(azar() % static_cast<uint32_t>(visor.Num_Capas()))));
            ++vaciados;
          }
          break;
        case 3:
          if (i == 2) visor.Refresca_Filtro();
          break;
        default:
          break;
      }
      // Sampled once per pass, so this is the highest size seen between drawings, not the true
      // peak.
      creadas_max = std::max<int64_t>(creadas_max, cache.Tamanyo_Total());
    }

    EXPECT_GT(dibujos, 5);
    // These counts keep the test from passing when the closing, emptying or loading it is meant to
    // stress hardly happened.
    EXPECT_GT(cierres, 0);
    EXPECT_GT(vaciados, 0);
    EXPECT_GT(estado->lecturas, 100);
    // Closing the viewers must take their cells out of the cache, which is still alive here and
    // can be asked.
    visores.clear();
    EXPECT_EQ(cache.Num_Celdas(), 0);
  }
  EXPECT_GT(avisos, 0);
  // 1 MiB of 8 KiB cells, and what drawings and loads hold on top.
  EXPECT_LT(creadas_max, 3 << 20);
  // Checked after the cache's block has ended, so reports raised while it is destroyed count too.
  EXPECT_TRUE(informes.Todos().empty()) << informes.Todos().size() << " reports, the first "
                                        << (informes.Todos().empty() ? 0 : informes.Todos()[0]);
}

// The general cache itself: used by a viewer, emptied, and reset for
// the next user, its loader stopped and joined each time.
TEST(HilosCache, TheGeneralCacheCanBeResetWhileItsLoaderWaits) {
  Informes informes;
  TCacheCeldas_GENERAL& cache = Cache_Celdas_General();
  // The general cache is shared by the whole process, so whatever earlier tests left in it is
  // cleared first.
  cache.Reinicia();
  auto estado = std::make_shared<EstadoFuente>();
  {
    auto visor = std::make_unique<TVisorLurmaGPSFormat_Cache>(std::make_unique<FuentePrueba>(3000, -2000, estado), 64,
                                                              64, true, 0.0, false, false, false, 0);
    DString error;
    ASSERT_TRUE(visor->Abre("general.rmap", error, true));
    EXPECT_EQ(visor->Cache(), &cache);
    TParamsZona p;
    TDibIG dib;
    p.dib = &dib;
    // Loading happens in the background: the first drawings may be incomplete, so the zone is
    // drawn again with fresh parameters until its progress reaches 1.0.
    ASSERT_TRUE(Espera_Que([&] {
      TParamsZona q;
      TDibIG d;
      q.dib = &d;
      visor->Lee_Zona(TRectIG(0, 0, 255, 255), TRectIG(0, 0, 256, 256), q);
      return q.progreso_medio == 1.0;
    }));
    EXPECT_TRUE(cache.Hay_Cargador_Global());
  }
  // The viewer has been destroyed at the end of the block, and its cells must have gone with it.
  EXPECT_EQ(cache.Num_Celdas(), 0);
  cache.Reinicia();
  EXPECT_FALSE(cache.Hay_Cargador_Global());
  // A reset also returns the stamp counter to its starting value of 100, whatever the drawings
  // above added.
  EXPECT_EQ(cache.Contador_Sellos(), 100u);
  EXPECT_TRUE(informes.Todos().empty());
}

}  // namespace
