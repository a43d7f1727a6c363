// The shell's services that the application core calls: the question
// channel, the element load and save dialogs, the file dialog, the recent
// files and the one-line text prompt. The shell installs them at start-up;
// tests install scripted ones. Without an installed function a question
// answers its default button (through the platform's message box seam) and
// every dialog answers "nothing chosen / not done".
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"

class TElementoGPS;

// A file-dialog filter: true when the path is offered.
using TFiltroFichero = bool (*)(const DString& ruta, void* contexto);

struct TGanchosShell {
  // The button code of a question (styles and codes of the message box).
  int (*Pregunta)(void* canal, const char* texto, const char* titulo, uint32_t estilo) = nullptr;
  // Asks for a file with the open dialog and loads it into the element.
  bool (*Abre_Elemento)(void* canal, TElementoGPS* elemento) = nullptr;
  // Loads with progress; a failure is shown.
  bool (*Carga_Elemento)(void* canal, TElementoGPS* elemento, const DString& ruta, int64_t tamanyo,
                         bool con_thread, uint32_t opciones) = nullptr;
  // The slow-job load; the error text for the caller.
  bool (*Carga_Con_Progreso)(void* canal, TElementoGPS* elemento, const DString& ruta, DString& error,
                             int64_t tamanyo, bool con_thread, uint32_t opciones) = nullptr;
  bool (*Guarda_Elemento)(void* canal, TElementoGPS* elemento) = nullptr;
  bool (*Guarda_Elemento_Como)(void* canal, TElementoGPS* elemento, int tipo) = nullptr;
  bool (*Guarda_Elemento_En)(void* canal, const DString& ruta, TElementoGPS* elemento) = nullptr;
  // False: the element is not to be closed.
  bool (*Pregunta_Guardar_Elemento)(void* canal, TElementoGPS* elemento, bool con_cancelar) = nullptr;
  // True when a file was chosen (then in `ruta`).
  bool (*Dialogo_Fichero)(int tipo, DString& ruta, int modo, const char* titulo, VectorP<DString>* rutas,
                          const char* carpeta, int* tipo_fichero, TFiltroFichero filtro, void* contexto) = nullptr;
  void (*Anyade_Reciente)(const DString& ruta) = nullptr;
  // True on OK, with the text edited in place.
  bool (*Pide_Texto)(const char* pregunta, const char* titulo, DString& texto) = nullptr;
};

// Installs the shell's functions; the previous set.
TGanchosShell Pon_Ganchos_Shell(const TGanchosShell& ganchos);

// The calls, with the defaults above when a function is missing.
int Pregunta_Shell(void* canal, const char* texto, const char* titulo, uint32_t estilo);
bool Abre_Elemento_Shell(void* canal, TElementoGPS* elemento);
bool Carga_Elemento_Shell(void* canal, TElementoGPS* elemento, const DString& ruta, int64_t tamanyo,
                          bool con_thread, uint32_t opciones);
bool Carga_Con_Progreso_Shell(void* canal, TElementoGPS* elemento, const DString& ruta, DString& error,
                              int64_t tamanyo, bool con_thread, uint32_t opciones);
bool Guarda_Elemento_Shell(void* canal, TElementoGPS* elemento);
bool Guarda_Elemento_Como_Shell(void* canal, TElementoGPS* elemento, int tipo);
bool Guarda_Elemento_En_Shell(void* canal, const DString& ruta, TElementoGPS* elemento);
bool Pregunta_Guardar_Elemento_Shell(void* canal, TElementoGPS* elemento, bool con_cancelar);
bool Dialogo_Fichero_Shell(int tipo, DString& ruta, int modo, const char* titulo, VectorP<DString>* rutas = nullptr,
                           const char* carpeta = nullptr, int* tipo_fichero = nullptr,
                           TFiltroFichero filtro = nullptr, void* contexto = nullptr);
void Anyade_Reciente_Shell(const DString& ruta);
bool Pide_Texto_Shell(const char* pregunta, const char* titulo, DString& texto);
