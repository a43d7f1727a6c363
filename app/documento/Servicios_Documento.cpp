/*
 * Gives the document working loads, saves and closing questions while no shell has installed its
 * own. Callers get the object from Servicios_Documento, which picks the installed one or falls
 * back to a static default. Failures of a save, and of a load when asked, end in one message box.
 */
#include "app/documento/Servicios_Documento.h"

#include <atomic>
#include <thread>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/TElementoGPS.h"
#include "platform/dialogs/ui.h"
#include "shell/dialogos/Dialogos_Entrada.h"

namespace {

void Muestra_Error(const DString& error) {
  // With no owner window the box belongs to no dialog.
  Ansi_MessageBox(nullptr, error.Cadena(), Idioma_GPS.Texto(1).Cadena(), plat::kMbIconStop);
}

TServiciosDocumento servicios_por_defecto;
// Not owned: whoever installs an object keeps it alive until it is replaced.
std::atomic<TServiciosDocumento*> servicios_instalados{nullptr};

}  // namespace

bool TServiciosDocumento::Carga_Elemento(TElementoGPS* elemento, const DString& ruta, int, bool hilo,
                                         const DString& opciones, bool informa, TMonitorProc* monitor) {
  DString error;
  int bien = 0;
  auto carga = [&] {
    try {
      bien = opciones.Es_Vacia() ? elemento->Lee(ruta, error, monitor)
                                 : elemento->Lee_Opciones(ruta, error, monitor, 0, opciones.Cadena());
    } catch (...) {
      bien = 0;
      // A text that Lee wrote before throwing is kept.
      if (error.Es_Vacia()) error = "Undef. error in Carga_Elemento";
    }
  };
  if (hilo) {
    // The join follows at once, so the locals captured by reference outlive the thread. An
    // exception leaving the thread function would end the program, hence the catch inside the
    // lambda.
    std::thread trabajador(carga);
    trabajador.join();
  } else {
    carga();
  }
  if (!bien && informa) Muestra_Error(error);
  return bien != 0;
}

bool TServiciosDocumento::Pregunta_Guardar_Elemento(TElementoGPS* elemento, int) {
  if (!elemento->Modificado()) return true;
  DString texto = Nombre_Fichero(elemento->Ruta);
  texto += "?";
  const int r = Ansi_MessageBox(nullptr, texto.Cadena(), Idioma_GPS.Texto(1).Cadena(), 0x23);
  if (r == plat::kIdCancel) return false;
  if (r == plat::kIdNo) return true;
  // Any answer but Cancel or No saves, and a failed save also gives false.
  return Guarda_Elemento(elemento);
}

TServiciosDocumento::Respuesta TServiciosDocumento::Pregunta_Guardar_En_Cadena(TElementoGPS* elemento, int flag) {
  return Pregunta_Guardar_Elemento(elemento, flag) ? Respuesta::Hecho : Respuesta::Cancelado;
}

bool TServiciosDocumento::Guarda_Elemento(TElementoGPS* elemento) {
  DString error;
  if (elemento->Guarda(error, nullptr)) return true;
  Muestra_Error(error);
  return false;
}

bool TServiciosDocumento::Pide_Texto(const char* titulo, const char* pregunta, DString& texto) {
  return Dialogo_Pide_Texto(pregunta, titulo, texto);
}

TServiciosDocumento& Servicios_Documento() {
  // One load, so the null test and the use see the same pointer.
  TServiciosDocumento* s = servicios_instalados.load();
  return s ? *s : servicios_por_defecto;
}

TServiciosDocumento* Pon_Servicios_Documento(TServiciosDocumento* servicios) {
  return servicios_instalados.exchange(servicios);
}
