/*
 * Loads an elevation grid into the wrapped Dem and records its path in Ruta only on success, so a
 * failed load leaves the earlier path standing.
 */
#include "app/TRelieveDem.h"

int TRelieveDem::Lee(const DString& ruta, DString& error, TMonitorProc* monitor) {
  const int bien = Dem.Lee(ruta, error, monitor);
  if (bien) Ruta = ruta;
  return bien;
}

int TRelieveDem::Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int sin_datos,
                              const char* opciones) {
  const int bien = Dem.Lee_Opciones(ruta, error, monitor, sin_datos, opciones);
  if (bien) Ruta = ruta;
  return bien;
}

TRelieveBase* Crea_Relieve_Dem(TRelieves* lista) { return new TRelieveDem(lista); }
