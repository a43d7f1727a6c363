/*
 * Forwards the core's dialog and file requests to whatever functions the shell has installed. Each
 * call takes a copy of the current set, picks its one function and runs it if present. Only the
 * question has a working fallback, the platform's message box; the others answer false or do
 * nothing, leaving output arguments such as ruta, error and texto as the caller passed them.
 */
#include "app/documento/Ganchos_Shell.h"

#include <mutex>

#include "base/texto/TCadenaW.h"
#include "platform/dialogs/ui.h"

namespace {

// Installed at start-up on the interface thread and read there; the lock
// only keeps a test's installation whole.
std::mutex cerrojo;
TGanchosShell ganchos;

// Returns a copy so that the lock is released before the function runs. A dialog may stay open
// long and call back into these functions, and taking this non-recursive mutex twice on one thread
// would hang.
TGanchosShell Actuales() {
  std::lock_guard<std::mutex> l(cerrojo);
  return ganchos;
}

}  // namespace

TGanchosShell Pon_Ganchos_Shell(const TGanchosShell& nuevos) {
  std::lock_guard<std::mutex> l(cerrojo);
  TGanchosShell antes = ganchos;
  // The whole set is replaced: a member left null in the new set removes that function instead of
  // keeping the old one.
  ganchos = nuevos;
  return antes;
}

int Pregunta_Shell(void* canal, const char* texto, const char* titulo, uint32_t estilo) {
  if (auto f = Actuales().Pregunta) return f(canal, texto, titulo, estilo);
  // Null texts become empty strings before the conversion to wide characters; an installed
  // function receives them unchanged, null included.
  return plat::ui().message_box(nullptr, TCadenaW(texto ? texto : "").Cadena(),
                                TCadenaW(titulo ? titulo : "").Cadena(), estilo);
}

bool Abre_Elemento_Shell(void* canal, TElementoGPS* elemento) {
  auto f = Actuales().Abre_Elemento;
  return f && f(canal, elemento);
}

bool Carga_Elemento_Shell(void* canal, TElementoGPS* elemento, const DString& ruta, int64_t tamanyo,
                          bool con_thread, uint32_t opciones) {
  auto f = Actuales().Carga_Elemento;
  return f && f(canal, elemento, ruta, tamanyo, con_thread, opciones);
}

bool Carga_Con_Progreso_Shell(void* canal, TElementoGPS* elemento, const DString& ruta, DString& error,
                              int64_t tamanyo, bool con_thread, uint32_t opciones) {
  auto f = Actuales().Carga_Con_Progreso;
  return f && f(canal, elemento, ruta, error, tamanyo, con_thread, opciones);
}

bool Guarda_Elemento_Shell(void* canal, TElementoGPS* elemento) {
  auto f = Actuales().Guarda_Elemento;
  return f && f(canal, elemento);
}

bool Guarda_Elemento_Como_Shell(void* canal, TElementoGPS* elemento, int tipo) {
  auto f = Actuales().Guarda_Elemento_Como;
  return f && f(canal, elemento, tipo);
}

bool Guarda_Elemento_En_Shell(void* canal, const DString& ruta, TElementoGPS* elemento) {
  auto f = Actuales().Guarda_Elemento_En;
  return f && f(canal, ruta, elemento);
}

bool Pregunta_Guardar_Elemento_Shell(void* canal, TElementoGPS* elemento, bool con_cancelar) {
  auto f = Actuales().Pregunta_Guardar_Elemento;
  // With no function installed the answer is false, which callers must read as "do not close".
  return f && f(canal, elemento, con_cancelar);
}

bool Dialogo_Fichero_Shell(int tipo, DString& ruta, int modo, const char* titulo, VectorP<DString>* rutas,
                           const char* carpeta, int* tipo_fichero, TFiltroFichero filtro, void* contexto) {
  auto f = Actuales().Dialogo_Fichero;
  return f && f(tipo, ruta, modo, titulo, rutas, carpeta, tipo_fichero, filtro, contexto);
}

void Anyade_Reciente_Shell(const DString& ruta) {
  // With no function installed the path is simply not recorded.
  if (auto f = Actuales().Anyade_Reciente) f(ruta);
}

bool Pide_Texto_Shell(const char* pregunta, const char* titulo, DString& texto) {
  auto f = Actuales().Pide_Texto;
  return f && f(pregunta, titulo, texto);
}
