/*
 * Gives plug-ins a table of functions that report progress to a host monitor. The working slots
 * reach the monitor through Monitor_De, which casts without checking the table. The constructor
 * stores the address of Tabla_Monitor in each object, and Monitor_De_Progreso compares that
 * address before it casts.
 */
#include "plugins/host/TMonitorProcessPlugIn.h"

#include "base/utiles/TMonitorProc.h"

namespace {

TMonitorProc* Monitor_De(TMonitorProcessPlugIn* objeto) {
  return objeto ? static_cast<TMonitorProcessPlugInPriv*>(objeto)->Monitor() : nullptr;
}

// The four slots, called by plug-ins: nothing may leave them but a return.
void Inicia(TMonitorProcessPlugIn* objeto, int32_t total) {
  try {
    if (TMonitorProc* m = Monitor_De(objeto)) m->Inicia(total);
  } catch (...) {
  }
}

void Avanza(TMonitorProcessPlugIn* objeto, int32_t paso) {
  try {
    if (TMonitorProc* m = Monitor_De(objeto)) m->Avanza(paso);
  } catch (...) {
  }
}

void Ninguna(TMonitorProcessPlugIn*) {}

int32_t Cancelado(TMonitorProcessPlugIn* objeto) {
  try {
    TMonitorProc* m = Monitor_De(objeto);
    return m && m->Cancelado() ? 1 : 0;
  } catch (...) {
    // An exception while asking answers 1, cancelled, whereas a missing monitor answers 0.
    return 1;
  }
}

const TTablaMonitorPlugIn Tabla_Monitor = {Inicia, Avanza, Ninguna, Cancelado};

}  // namespace

TMonitorProcessPlugInPriv::TMonitorProcessPlugInPriv(TMonitorProc* monitor)
    : TMonitorProcessPlugIn{&Tabla_Monitor}, Monitor1(monitor), Monitor2(monitor) {}

TMonitorProc* Monitor_De_Progreso(const TMonitorProcessPlugIn* objeto) {
  // The cast below is valid only for objects built here, so the table address is tested first.
  if (!objeto || objeto->tabla != &Tabla_Monitor) return nullptr;
  return static_cast<const TMonitorProcessPlugInPriv*>(objeto)->Monitor();
}
