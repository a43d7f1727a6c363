#include "geodesy/Enlace_Proyecciones.h"

#include <atomic>

namespace {
std::atomic<TEnlaceProyecciones*> enlace{nullptr};
}

TEnlaceProyecciones::~TEnlaceProyecciones() {}

TEnlaceProyecciones* Enlace_Proyecciones() { return enlace.load(std::memory_order_acquire); }

void Pon_Enlace_Proyecciones(TEnlaceProyecciones* nuevo) { enlace.store(nuevo, std::memory_order_release); }
