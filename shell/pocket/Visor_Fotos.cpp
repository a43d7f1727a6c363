/*
 * Sets the photo hook to a captureless lambda around Dialogo_Foto, replacing any function set
 * earlier.
 */
#include "shell/pocket/Visor_Fotos.h"

#include "shell/paneles/Dialogos_Pintados.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

void Instala_Visor_Fotos(TVisor_LurmaGPSPocket& visor) {
  visor.Ganchos.Muestra_Foto = [](TVisor_LurmaGPSPocket&, const char* fichero) { Dialogo_Foto(fichero); };
}
