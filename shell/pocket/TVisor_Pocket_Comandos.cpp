// The handheld's own command numbers; every other number goes to the
// controller.
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

bool TVisor_LurmaGPSPocket::Ejecuta_Comando(int comando) {
  Marca_Actividad();
  return TVisor_LurmaGPS_Comun::Ejecuta_Comando(comando);
}
