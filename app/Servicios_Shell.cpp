/*
 * Passes the document's service requests on to the shell's free functions, adding the object's own
 * Canal to each. One static object serves the whole program, so the address that is installed
 * stays valid after the installing call returns.
 */
#include "app/Servicios_Shell.h"

#include "app/TDatos_LurmaGPS.h"
#include "shell/Dialogo_Fichero.h"

namespace {
TServiciosShell servicios_shell;
}

bool TServiciosShell::Carga_Elemento(TElementoGPS* elemento, const DString& ruta, int, bool hilo,
                                     const DString& opciones, bool informa, TMonitorProc*) {
  const char* texto_opciones = opciones.Es_Vacia() ? nullptr : opciones.Cadena();
  // The leading :: reaches the shell's free function; without it the name would mean this member.
  if (informa) return ::Carga_Elemento(Canal, elemento, ruta, -1, hilo, texto_opciones);
  DString error;
  return Carga_Con_Progreso(Canal, elemento, ruta, error, -1, hilo, texto_opciones);
}

bool TServiciosShell::Pregunta_Guardar_Elemento(TElementoGPS* elemento, int) {
  return ::Pregunta_Guardar_Elemento(Canal, elemento, true);
}

bool TServiciosShell::Guarda_Elemento(TElementoGPS* elemento) { return ::Guarda_Elemento(Canal, elemento); }

TServiciosShell& Instala_Servicios_Shell() {
  Pon_Servicios_Documento(&servicios_shell);
  Pon_Guarda_Carpeta_Tipo(Pon_Directorio_Tipo);
  return servicios_shell;
}

void Quita_Servicios_Shell() {
  Pon_Servicios_Documento(nullptr);
  Pon_Guarda_Carpeta_Tipo(nullptr);
}
