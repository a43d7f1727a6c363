// The popup menu of the map and the commands on one element; what the
// handheld does not handle itself goes to the controller.
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

void TVisor_LurmaGPSPocket::Menu_Contextual(TVectorComandas& lista, TElementoGPS* elemento, int flags) {
  TVisor_LurmaGPS_Comun::Menu_Contextual(lista, elemento, flags);
}

bool TVisor_LurmaGPSPocket::Ejecuta_Comando_Elemento(int comando, TElementoGPS* elemento) {
  Marca_Actividad();
  return TVisor_LurmaGPS_Comun::Ejecuta_Comando_Elemento(comando, elemento);
}
