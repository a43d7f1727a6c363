// Loading and saving document elements with the user: the open dialog by
// element type, the load as a slow job with a progress dialog, save and
// save-as with the file dialog, and the question before a modified element
// is closed. Questions and error texts go through a question channel.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

class TElementoGPS;

// The application's question function: text, caption and message-box
// style; the platform's button code (1 OK, 2 Cancel, 6 Yes, 7 No).
using TFuncionPregunta = int (*)(void* contexto, const char* texto, const char* titulo, uint32_t estilo);

class TCanalPreguntas {
 public:
  void Pon_Funcion(TFuncionPregunta funcion, void* contexto) {
    Funcion = funcion;
    Contexto = contexto;
  }
  TFuncionPregunta Funcion = nullptr;
  void* Contexto = nullptr;
};

// The installed function's answer; without one the program's message
// dialog answers, and a question asked while that dialog is open answers 1
// at once (no nested message dialogs).
int Pregunta(TCanalPreguntas& canal, const char* texto, const char* titulo, uint32_t estilo);

// The file kind of the file dialog for an element type (the path decides
// between relief kinds 15 and 16 and between map kinds 25 and 2); -1 for a
// type without one.
int Tipo_Dialogo_Elemento(int tipo, const DString& ruta);

// Asks for a file with the open dialog and loads it into the element.
bool Abre_Elemento(TCanalPreguntas& canal, TElementoGPS* elemento);
// Loads with progress; a failure's text (when it has one) is shown
// through the channel.
// `tamanyo` is the caller's estimate of the bytes the element needs, -1
// when unknown.
bool Carga_Elemento(TCanalPreguntas& canal, TElementoGPS* elemento, const DString& ruta, int64_t tamanyo, bool hilo,
                    const char* opciones, int muestras = 0);
// The load as a slow job (a worker thread with its progress dialog when
// `hilo`, else on this thread without a dialog). A known size not below the
// maps' memory budget asks first whether to go on. A path starting with
// "http://" fails with the text of a file that cannot be opened. The
// element reads with the options text and the samples flag of Lee_Opciones.
bool Carga_Con_Progreso(TCanalPreguntas& canal, TElementoGPS* elemento, const DString& ruta, DString& error,
                        int64_t tamanyo, bool hilo, const char* opciones, int muestras = 0);
bool Guarda_Elemento(TCanalPreguntas& canal, TElementoGPS* elemento);
// `tipo` -1: the file kind of the element's type. A failed save, and a
// save in a format that cannot be read back (an export), leave the
// element's path as it was.
bool Guarda_Elemento_Como(TCanalPreguntas& canal, TElementoGPS* elemento, int tipo);
bool Guarda_Elemento_En(TCanalPreguntas& canal, const DString& ruta, TElementoGPS* elemento);
// False when the element is not to be closed (cancelled or not saved).
bool Pregunta_Guardar_Elemento(TCanalPreguntas& canal, TElementoGPS* elemento, bool con_cancelar);
// The same with the outcome: done (saved, or No), cancelled, or the save
// failed (its error was shown).
constexpr int kGuardarCancelado = 0, kGuardarHecho = 1, kGuardarFallido = 2;
int Pregunta_Guardar_Elemento_Estado(TCanalPreguntas& canal, TElementoGPS* elemento, bool con_cancelar);

// The flag of a slow job that asks for a worker thread.
constexpr int32_t kProcesoConHilo = 1;
