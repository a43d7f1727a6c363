/*
 * Holds the installed projection link in one atomic pointer, which readers load and installers
 * exchange without a lock.
 */
#include "geodesy/Enlace_Proyecciones.h"

#include <atomic>

namespace {
std::atomic<TEnlaceProyecciones*> enlace{nullptr};
}

TEnlaceProyecciones::~TEnlaceProyecciones() {}

TEnlaceProyecciones* Enlace_Proyecciones() { return enlace.load(std::memory_order_acquire); }

TEnlaceProyecciones* Pon_Enlace_Proyecciones(TEnlaceProyecciones* nuevo) {
  return enlace.exchange(nuevo, std::memory_order_acq_rel);
}
