/*
 * Sets up and ends the context of one run: the constructor points it at globals that already exist
 * and publishes it, and the destructor deletes only the document and the application object.
 */
#include "shell/programa/TArranquePocket.h"

#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "base/ajustes/TConfig.h"
#include "base/utiles/TEnumUnidades.h"
#include "base/utiles/TRegistra.h"
#include "base/utiles/TVectorComandas.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "shell/programa/Globales_Programa.h"

TArranquePocket* Arranque_Pocket = nullptr;
void* Handle_Recursos = nullptr;
std::atomic<plat::Hwnd> hWnd_Principal{0};
std::atomic<plat::Hwnd>* Celda_Ventana_Principal = nullptr;
bool Primer_Arranque = false;

TArranquePocket::TArranquePocket()
    : Config(&Configuracion_Programa()),
      Registro(&Registro_Programa()),
      Menu2(&Comandas_MenuPPC2),
      Menu(&Comandas_MenuPPC),
      Unidades_Programa(&Unidades) {
  Arranque_Pocket = this;
}

TArranquePocket::~TArranquePocket() {
  // The document goes first; the application object forgets it before, so
  // that its own end does not reach into it.
  if (Aplicacion) Aplicacion->Asigna_Datos(nullptr);
  // Both may still be null if start-up stopped early; delete accepts that.
  delete Datos;
  Datos = nullptr;
  delete Aplicacion;
  Aplicacion = nullptr;
  // Only the context still published clears the pointer, so another one's stays.
  if (Arranque_Pocket == this) Arranque_Pocket = nullptr;
}
