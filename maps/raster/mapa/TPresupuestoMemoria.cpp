/*
 * Decides whether a map picture fits in memory by comparing its size in bytes with a budget worked
 * out anew at each test. Both tests take the budget from Presupuesto_Efectivo, and 0 there means
 * no limit.
 */
#include "maps/raster/mapa/TPresupuestoMemoria.h"

#include <atomic>

#include "base/ajustes/TConfig.h"

TPresupuestoMemoria Presupuesto_Mapas;

namespace {
std::atomic<int32_t> megas_sin_configuracion{0};
}

int32_t Megas_Maximos_Mapas() {
  if (TConfig* c = Config_Global) return c->Mapa_Maximum_MegaRAM_for_Maps.Valor();
  return megas_sin_configuracion.load(std::memory_order_relaxed);
}

void Pon_Megas_Maximos_Mapas(int32_t megas) {
  if (TConfig* c = Config_Global)
    c->Mapa_Maximum_MegaRAM_for_Maps.Asigna(megas);
  else
    megas_sin_configuracion.store(megas, std::memory_order_relaxed);
}

int64_t Presupuesto_Efectivo(const TPresupuestoMemoria& registro) {
  const int32_t megas = Megas_Maximos_Mapas();
  // Widened before multiplying, since 4096 mebibytes are 4294967296 bytes, beyond 32 bits.
  if (megas > 0) return int64_t(megas) * 1048576;
  return int64_t(registro.Presupuesto);
}

bool Memoria_Cabe(const TPresupuestoMemoria& registro, int32_t tamanyo) {
  const int64_t b = Presupuesto_Efectivo(registro);
  if (b == 0 || tamanyo < 0) return true;
  // The comparison is strict: with a budget of 1048576 bytes, a picture of exactly that size is
  // refused.
  return int64_t(tamanyo) < b;
}

bool Memoria_Mapas_Cabe(const TPresupuestoMemoria& registro, int32_t tamanyo) {
  const int64_t usado = registro.Uso ? int64_t(registro.Uso(registro.Contexto, tamanyo)) : 0;
  const int64_t b = Presupuesto_Efectivo(registro);
  if (b == 0) return true;
  return int64_t(tamanyo) + usado < b;
}
