// The controller's part of the external interface's requests.
#include "app/TDatos_LurmaGPS.h"
#include "app/TVisor_LurmaGPS_Comun.h"

bool TVisor_LurmaGPS_Comun::Atiende_Peticion_Api(int codigo, const DString& parametro) {
  switch (codigo) {
    case 12:
    case 13:
    case 16:
    case 18:
      if (Datos) Datos->Ejecuta_Peticion_API(codigo, parametro);
      break;
    default:
      break;
  }
  return true;
}
