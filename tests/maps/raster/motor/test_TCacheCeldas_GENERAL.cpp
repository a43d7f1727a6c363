/*
 * Checks how the cell cache builds its layer pyramid, starts and orders background loads, evicts
 * or purges cells, and shuts down while loads run. The tests share an EstadoFuente with the source
 * behind the viewer: they close its latch, request cells, wait until reads are held there, inspect
 * the cache, then open the latch. Reads happen on other threads, so results are polled with
 * Espera_Que before they are compared. Cell ages follow a fake clock moved by hand, and some tests
 * replace the cache's waiting step with a callback, so long waits cost no real time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "entorno_raster.h"

namespace {

// Members are destroyed in reverse order, so the cache goes while the fake clock and the report
// collector still exist. Keep the cache declared after them.
class CacheGeneral : public ::testing::Test {
 protected:
  Informes informes;
  plat::FakeClock reloj;
  plat::ScopedClock reloj_activo{reloj};
  TCacheCeldas_GENERAL cache;
  std::shared_ptr<EstadoFuente> estado = std::make_shared<EstadoFuente>();

  // Runs even when an ASSERT has ended the test body early, so a read still held by the latch can
  // finish before the cache is destroyed. It releases only the state that estado points to at that
  // moment.
  void TearDown() override { estado->Suelta(); }

  // Asks for cells (row 0, columns from..to-1) of a layer with a fresh request.
  void Pide(TCapaRaster_BASE* capa, int32_t desde, int32_t hasta) {
    // The guard lives for one iteration, so the cells are not kept blocked after the call. A
    // failing ASSERT here leaves only this helper, and the calling test goes on.
    for (int32_t c = desde; c < hasta; ++c) {
      TParamsZona p;
      TBlockerCelda g;
      ASSERT_NE(cache.Busca_o_Crea(capa, 0, c, p, g), nullptr);
    }
  }
};

TEST_F(CacheGeneral, ThePyramidHasLog2OfTheLargerSideMinus6Layers) {
  struct Caso {
    int32_t ancho, alto, capas;
    bool directo;
  };
  // log2(5000) is about 12.3, giving 12 - 6 = 6 layers, and log2(1200) is about 10.2, giving 4.
  // The 1000-pixel image gets no pyramid at all and is read directly. A negative height counts by
  // its size.
  for (const Caso caso : {Caso{5000, 3000, 6, false}, Caso{1200, 100, 4, false}, Caso{1000, 1000, 0, true},
                          Caso{3000, -5000, 6, false}}) {
    auto visor = Abre_Visor(cache, caso.ancho, caso.alto, estado);
    EXPECT_EQ(visor->Num_Capas(), caso.capas) << caso.ancho;
    EXPECT_EQ(visor->Directo(), caso.directo) << caso.ancho;
  }
  // Layer 1 halves both sides and keeps the sign of the height. With 64-pixel cells, 2500 / 64 =
  // 39.06 rounds up to 40 columns and 1500 / 64 = 23.4 to 24 rows.
  auto visor = Abre_Visor(cache, 5000, -3000, estado);
  TCapaRaster_BASE* capa = visor->Capa(1);
  EXPECT_EQ(capa->ancho, 2500);
  EXPECT_EQ(capa->alto, -1500);
  EXPECT_EQ(capa->columnas, 40);
  EXPECT_EQ(capa->filas, 24);
  EXPECT_EQ(capa->factor, 2.0);
  EXPECT_EQ(capa->mas_fina, visor->Capa(0));
  EXPECT_EQ(visor->Capa(5)->mas_basta, nullptr);
}

TEST_F(CacheGeneral, TheLayerOfAReductionFollowsTheLevelBias) {
  OpcionesVisor o;
  o.sesgo = 0.5;
  auto visor = Abre_Visor(cache, 5000, 3000, estado, o);
  struct Caso {
    double r;
    int32_t capa;
  };
  // The expected layers agree with floor(log2(r) + 0.5), never below 0: 1.4 gives 0.985, so layer
  // 0, while 1.5 gives 1.085, so layer 1. An enlargement such as 0.25 stays on layer 0.
  for (const Caso caso : {Caso{1.4, 0}, Caso{1.5, 1}, Caso{0.25, 0}, Caso{2.8, 1}, Caso{3.0, 2}}) {
    EXPECT_EQ(visor->Indice_Capa(caso.r), caso.capa) << caso.r;
  }
  // A reduction beyond the pyramid takes its last layer: 5000 pixels into 2.
  estado->Retiene();
  TDibIG dib;
  TParamsZona p;
  p.dib = &dib;
  visor->Lee_Zona(TRectIG(0, 0, 5000, 3000), TRectIG(0, 0, 2, 2), p);
  EXPECT_NE(Celda_De(cache, visor->Capa(5), 0, 0), nullptr);
}

TEST_F(CacheGeneral, TheGlobalLoaderServesTheNewestRequestsOfTheLast20Stamps) {
  // Starting at 100 keeps the unsigned subtraction of 20 from wrapping for the first requests.
  // From 0 it would give a huge bound and make them look too old.
  EXPECT_EQ(cache.Contador_Sellos(), 100u);
  estado->Retiene();
  auto visor = Abre_Visor(cache, 1600, -1100, estado);
  TCapaRaster_BASE* capa = visor->Capa(0);
  // The first request is eligible (stamp 100 against 101 - 20, unsigned).
  Pide(capa, 0, 1);
  // The first read must be in the latch before more cells are requested; otherwise the loader
  // could make its first choice with later stamps already issued, and the count below would vary.
  ASSERT_TRUE(estado->Espera_Retenidas(1));
  // These 24 requests take stamps 101 to 124 and leave the counter at 125, so the bound becomes
  // 105. Columns 6 to 24 are still eligible: 19 reads, 20 with the first.
  Pide(capa, 1, 25);
  estado->Suelta();
  ASSERT_TRUE(Espera_Que([&] { return estado->lecturas == 20; }));
  // The poll above ends as soon as the 20th read starts. The real pause lets that read finish and
  // gives a wrong 21st one time to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(estado->lecturas, 20);
  // Stamps 101..105 are too old for the loader: still pending.
  for (int32_t c = 0; c < 25; ++c) {
    auto celda = Celda_De(cache, capa, 0, c);
    ASSERT_NE(celda, nullptr);
    EXPECT_EQ(celda->pendiente.load(), c >= 1 && c <= 5) << c;
    EXPECT_EQ(celda->Cargada(), !(c >= 1 && c <= 5)) << c;
  }
}

TEST_F(CacheGeneral, ConcurrentLoadersStartUpToTheirCountAndTheSchedulerTheNewestFirst) {
  estado->Retiene();
  OpcionesVisor o;
  o.concurrentes = 2;
  auto visor = Abre_Visor(cache, 1600, -1100, estado, o);
  Pide(visor->Capa(0), 0, 5);
  ASSERT_TRUE(estado->Espera_Retenidas(2));
  EXPECT_EQ(cache.Hilos_Celda_Cargando(), 2);
  EXPECT_EQ(cache.Hilos_Celda_Esperando(), 3);
  estado->Suelta();
  ASSERT_TRUE(Espera_Que([&] { return cache.Hilos_Celda_Cargando() == 0 && cache.Hilos_Celda_Esperando() == 0; }));
  for (int32_t c = 0; c < 5; ++c) EXPECT_TRUE(Celda_De(cache, visor->Capa(0), 0, c)->Cargada()) << c;
  EXPECT_EQ(estado->lecturas, 5);

  // 10 loading and two waiting: the end of one load starts the newest.
  cache.Reinicia();
  // A fresh state restarts the read count and the rectangle list at zero for the second viewer.
  // The old one was already released, which matters because TearDown only reaches the new one.
  estado = std::make_shared<EstadoFuente>();
  estado->Retiene();
  o.concurrentes = 10;
  visor = Abre_Visor(cache, 1600, -1100, estado, o);
  Pide(visor->Capa(0), 0, 12);
  ASSERT_TRUE(estado->Espera_Retenidas(10));
  EXPECT_EQ(cache.Hilos_Celda_Esperando(), 2);
  // One permit lets a single held read through while the latch stays closed. The freed slot goes
  // to column 11, requested last, so the newest rectangle starts at 704, and column 10 keeps
  // waiting.
  estado->Permite(1);
  ASSERT_TRUE(Espera_Que([&] { return estado->lecturas == 11; }));
  EXPECT_EQ(estado->Rects().back().left, 11 * 64);
  EXPECT_EQ(cache.Hilos_Celda_Esperando(), 1);
}

TEST_F(CacheGeneral, ARequestThatCannotWaitLoadsAPendingCellItselfOnlyOnce) {
  estado->Retiene();
  // Only column 0 is held. The request below reads column 1 on its own thread, and would block in
  // the latch if that column were held too.
  estado->retiene_si = [](const TRectIG& r) { return r.left == 0; };
  OpcionesVisor o;
  o.concurrentes = 1;
  auto visor = Abre_Visor(cache, 1600, -1100, estado, o);
  // With a single loader, column 0 occupies the only slot and column 1 stays pending.
  Pide(visor->Capa(0), 0, 2);
  ASSERT_TRUE(estado->Espera_Retenidas(1));
  auto segunda = Celda_De(cache, visor->Capa(0), 0, 1);
  EXPECT_TRUE(segunda->pendiente.load());
  TParamsZona p;
  p.multithread = false;
  TBlockerCelda g;
  ASSERT_EQ(cache.Busca_o_Crea(visor->Capa(0), 0, 1, p, g), segunda.get());
  EXPECT_TRUE(segunda->Cargada());
  g.Libera();
  // The waiting thread of that cell finds it taken and reads nothing.
  estado->Suelta();
  ASSERT_TRUE(Espera_Que([&] { return cache.Hilos_Celda_Cargando() == 0 && cache.Hilos_Celda_Esperando() == 0; }));
  // Column 1 starts at x = 64, so this counts its reads: the one made by the request itself and
  // none from the loader.
  int lecturas_segunda = 0;
  for (const TRectIG& r : estado->Rects()) lecturas_segunda += r.left == 64;
  EXPECT_EQ(lecturas_segunda, 1);
}

TEST_F(CacheGeneral, ARequestThatCannotWaitGivesUpOnARunningCellAfter1000Steps) {
  estado->Retiene();
  estado->ignora_cancelacion = true;
  auto visor = Abre_Visor(cache, 1600, -1100, estado);
  Pide(visor->Capa(0), 0, 1);
  ASSERT_TRUE(estado->Espera_Retenidas(1));
  std::atomic<int> pasos{0};
  // Replaces the real wait, so 1000 steps of 100 ms pass at once instead of taking 100 seconds.
  cache.Pon_Espera([&](uint32_t ms) {
    EXPECT_EQ(ms, 100u);
    ++pasos;
  });
  TParamsZona p;
  p.multithread = false;
  TBlockerCelda g;
  TCeldaRaster_BASE* celda = cache.Busca_o_Crea(visor->Capa(0), 0, 0, p, g);
  ASSERT_NE(celda, nullptr);
  EXPECT_FALSE(celda->Cargada());
  EXPECT_EQ(pasos, 1000);
  EXPECT_EQ(informes.Cuenta(1072), 1);
  g.Libera();
  estado->Suelta();
  ASSERT_TRUE(Espera_Que([&] { return Celda_De(cache, visor->Capa(0), 0, 0)->Cargada(); }));
  // The callback refers to a local counter, while the cache outlives the test body and the viewer
  // is closed after that counter is gone. It must be removed here.
  cache.Pon_Espera(nullptr);
}

TEST_F(CacheGeneral, ProgressOfACell) {
  auto visor = Abre_Visor(cache, 1600, -1100, estado);
  auto capa = visor->Capa(0)->shared_from_this();
  TCeldaRaster_GENERAL celda(capa, 0, 0, *visor);
  reloj.set_tick(50000);
  struct Caso {
    bool pendiente, en_curso;
    uint32_t duracion, transcurrido;
    double progreso;
  };
  // Pending gives 0.02 and idle 1.0. A running cell with no expected duration shows 0.6; otherwise
  // elapsed over expected, kept within 0.02 and 0.97: 1000 / 4000 = 0.25, 10 / 4000 = 0.0025 is
  // raised to 0.02, and 5000 / 4000 = 1.25 is cut to 0.97.
  const Caso casos[] = {
      {true, false, 4000, 0, 0.02},    {false, false, 4000, 0, 1.0},    {false, true, 0, 3000, 0.6},
      {false, true, 4000, 1000, 0.25}, {false, true, 4000, 10, 0.02},   {false, true, 4000, 5000, 0.97},
  };
  for (const Caso& caso : casos) {
    celda.pendiente = caso.pendiente;
    celda.en_curso = caso.en_curso;
    celda.duracion_esperada = caso.duracion;
    celda.tick_inicio = 50000 - caso.transcurrido;
    double progreso = -1;
    DString texto;
    celda.Progreso_Carga(progreso, texto);
    EXPECT_DOUBLE_EQ(progreso, caso.progreso) << caso.pendiente << caso.en_curso << caso.transcurrido;
  }
  celda.en_curso = false;
}

class CacheConLimite : public CacheGeneral {
 protected:
  EntornoConfig entorno;
  TConfig config;
  void SetUp() override { config.Mapa_Maximum_MegaRAM_Cache_Maps_v25.Asigna(1); }
};

// A 64 x 64 cell of 16 bits takes 8192 bytes. 1.08 MiB is 1132462 bytes, which holds 138 such
// cells (1130496 bytes) but not 139. Loading inside the request keeps the counts free of thread
// timing.
TEST_F(CacheConLimite, EvictionSparesHeldAndRunningCellsAndStopsAt108Percent) {
  OpcionesVisor o;
  o.segundo_plano = false;
  auto visor = Abre_Visor(cache, 64 * 160, -1100, estado, o);
  TCapaRaster_BASE* capa = visor->Capa(0);
  // 150 cells of 8 KiB held: over 0.9 MiB nothing can go.
  std::vector<std::unique_ptr<TBlockerCelda>> guardas;
  for (int32_t c = 0; c < 150; ++c) {
    TParamsZona p;
    guardas.push_back(std::make_unique<TBlockerCelda>());
    ASSERT_NE(cache.Busca_o_Crea(capa, 0, c, p, *guardas.back()), nullptr);
  }
  EXPECT_EQ(cache.Num_Celdas(), 150);
  EXPECT_GT(informes.Cuenta(1009), 0);
  // The oldest stay held or running; the rest are let go.
  auto corriendo = Celda_De(cache, capa, 0, 3);
  // No load is behind this flag; it only makes the cell look busy to the eviction.
  corriendo->en_curso = true;
  // Destroys the guards from column 3 on, leaving columns 0 to 2 held and column 3 protected by
  // its running flag alone.
  guardas.resize(3);
  {
    TParamsZona p;
    TBlockerCelda g;
    ASSERT_NE(cache.Busca_o_Crea(capa, 0, 150, p, g), nullptr);
  }
  // 151 cells (1.18 MiB) down to 1.08 MiB: 138 cells.
  EXPECT_EQ(cache.Num_Celdas(), 138);
  for (int32_t c = 0; c < 4; ++c) EXPECT_NE(Celda_De(cache, capa, 0, c), nullptr) << c;
  EXPECT_EQ(Celda_De(cache, capa, 0, 4), nullptr);
  EXPECT_LE(cache.Tamanyo_Total(), int64_t{1132462});
  // Nothing else would clear the flag, and closing the viewer waits for running cells.
  corriendo->en_curso = false;
}

TEST_F(CacheGeneral, FailedCellsArePurgedAfter120SecondsExceptOverzoom) {
  auto visor = Abre_Visor(cache, 1600, -1100, estado);
  TCapaRaster_BASE* capa = visor->Capa(0);
  estado->falla = true;
  estado->texto_fallo = "Fallo";
  Pide(capa, 0, 2);
  // The read count rises when a read begins, so the running flag is checked too: the text may
  // change only once the failure has been stored.
  ASSERT_TRUE(Espera_Que([&] { return estado->lecturas == 2 && !Celda_De(cache, capa, 0, 1)->en_curso; }));
  {
    std::lock_guard<std::mutex> l(estado->mutex);
    estado->texto_fallo = "Overzoom";
  }
  Pide(capa, 2, 4);
  ASSERT_TRUE(Espera_Que([&] { return estado->lecturas == 4 && !Celda_De(cache, capa, 0, 3)->en_curso; }));
  ASSERT_TRUE(Espera_Que([&] { return !Celda_De(cache, capa, 0, 2)->en_curso; }));
  EXPECT_EQ(Celda_De(cache, capa, 0, 0)->Error().Compara("Fallo"), 0);
  // Exactly 120 seconds is still kept; the extra millisecond below tips the two plain failures
  // over the limit.
  reloj.advance_ms(120000);
  cache.Descarga_Antiguo();
  EXPECT_EQ(cache.Num_Celdas(), 4);
  reloj.advance_ms(1);
  cache.Descarga_Antiguo();
  EXPECT_EQ(cache.Num_Celdas(), 2);
  EXPECT_NE(Celda_De(cache, capa, 0, 2), nullptr);
  EXPECT_NE(Celda_De(cache, capa, 0, 3), nullptr);
}

TEST_F(CacheGeneral, EmptyingALayerWaitsForARunningLoad) {
  estado->Retiene();
  estado->ignora_cancelacion = true;
  auto visor = Abre_Visor(cache, 1600, -1100, estado);
  Pide(visor->Capa(0), 0, 3);
  ASSERT_TRUE(estado->Espera_Retenidas(1));
  std::atomic<int> rondas{0};
  cache.Pon_Espera([&](uint32_t) {
    // The source ignores cancellation, so only this release on the third round can end the load.
    // The short real sleep gives the loading thread time to finish between rounds.
    if (++rondas == 3) estado->Suelta();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  visor->Capa(0)->Vacia();
  EXPECT_GE(rondas, 3);
  EXPECT_EQ(cache.Num_Celdas(), 0);
  EXPECT_EQ(informes.Cuenta(1008), 0);
  cache.Pon_Espera(nullptr);
}

TEST_F(CacheGeneral, AViewerClosedUnderARunningLoadOutlivesNothingItShares) {
  estado->Retiene();
  estado->ignora_cancelacion = true;
  auto visor = Abre_Visor(cache, 1600, -1100, estado);
  std::atomic<int> avisos{0};
  TNotificacionZona aviso{[](void* c, float) { ++*static_cast<std::atomic<int>*>(c); }, &avisos};
  {
    TParamsZona p;
    p.notificacion = &aviso;
    TBlockerCelda g;
    ASSERT_NE(cache.Busca_o_Crea(visor->Capa(0), 0, 0, p, g), nullptr);
  }
  ASSERT_TRUE(estado->Espera_Retenidas(1));
  EXPECT_EQ(avisos, 1);
  // An empty wait makes the closing use up its rounds at once, while the load is still held.
  cache.Pon_Espera([](uint32_t) {});
  visor.reset();
  // Given up after 100 rounds: reported, the cell out of the cache, the
  // load still running on its cell, layer and source.
  EXPECT_EQ(informes.Cuenta(1008), 1);
  EXPECT_EQ(cache.Num_Celdas(), 0);
  EXPECT_FALSE(estado->destruida);
  estado->Suelta();
  EXPECT_TRUE(Espera_Que([&] { return estado->destruida.load(); }));
  // The closed viewer's owner hears nothing more.
  EXPECT_EQ(avisos, 1);
  cache.Pon_Espera(nullptr);
}

TEST_F(CacheGeneral, ClosingAViewerCancelsItsLoads) {
  estado->Retiene();
  OpcionesVisor o;
  o.concurrentes = 3;
  auto visor = Abre_Visor(cache, 1600, -1100, estado, o);
  Pide(visor->Capa(0), 0, 6);
  ASSERT_TRUE(estado->Espera_Retenidas(3));
  // Here the source obeys cancellation: the three held reads notice it while polling and fail with
  // "Canceled", and the three waiting cells are never read. Nothing is reported, as no wait had to
  // be given up.
  visor.reset();
  EXPECT_EQ(cache.Num_Celdas(), 0);
  EXPECT_TRUE(Espera_Que([&] { return estado->destruida.load(); }));
  EXPECT_EQ(estado->canceladas, 3);
  EXPECT_EQ(estado->lecturas, 3);
  EXPECT_TRUE(informes.Todos().empty());
}

}  // namespace
