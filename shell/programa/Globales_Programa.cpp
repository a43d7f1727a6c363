#include "shell/programa/Globales_Programa.h"

#include "base/ajustes/TConfig.h"
#include "base/core/Orden_Globales.h"
#include "base/utiles/TRegistra.h"

namespace {
// Reached through the global pointer for the whole run and never deleted
// (the holder has no destructor).
struct TConfiguracionEnMonton {
  TConfig* const Objeto = new TConfig;
};
TConfiguracionEnMonton Configuracion LURMA_ORDEN_GLOBAL(LURMA_FILA_CONFIGURACION);
TTrazaGlobal Traza_Configuracion LURMA_ORDEN_GLOBAL(LURMA_FILA_CONFIGURACION)("configuracion");

TRegistraGPS Registro LURMA_ORDEN_GLOBAL(LURMA_FILA_REGISTRO);
TTrazaGlobal Traza_Registro LURMA_ORDEN_GLOBAL(LURMA_FILA_REGISTRO)("registro");
}  // namespace

TConfig& Configuracion_Programa() { return *Configuracion.Objeto; }
TRegistraGPS& Registro_Programa() { return Registro; }
