// The controller's part of the external interface's requests.
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"

bool TVisor_LurmaGPS_Comun::Atiende_Peticion_Api(int codigo, const DString& parametro) {
  switch (codigo) {
    case 17:
    case 19:
    case 20:
      break;
    default:
      if (Datos) Datos->Ejecuta_Peticion_API(codigo, parametro);
      break;
  }
  return true;
}
