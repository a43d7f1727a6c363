// What the data document needs of the shell: loading an element with a
// progress dialog, the closing question of a modified element and its save,
// and a line of text asked of the user.
// The shell installs its dialogs; without them the forms below run: loads
// on a worker thread when asked (joined before returning), failures and
// questions through the platform's message box (headless: recorded, the
// default button answered).
#pragma once
#include "base/core/DString.h"

class TElementoGPS;
class TMonitorProc;

class TServiciosDocumento {
 public:
  virtual ~TServiciosDocumento() = default;
  // Loads the element from the path (a worker thread when `hilo`); with
  // `informa` a failure's text is shown. Whether it loaded.
  virtual bool Carga_Elemento(TElementoGPS* elemento, const DString& ruta, int indice, bool hilo,
                              const DString& opciones, bool informa, TMonitorProc* monitor);
  // The Yes/No/Cancel question before a modified element is closed: Yes
  // saves it. False when cancelled or when the save failed.
  virtual bool Pregunta_Guardar_Elemento(TElementoGPS* elemento, int flag);
  // The same question for a chain of them (closing everything): a save
  // that failed (and was told) lets the chain go on, only a cancel stops
  // it. By default: the answer above, a false one counting as a cancel.
  enum class Respuesta { Hecho, Cancelado, Fallido };
  virtual Respuesta Pregunta_Guardar_En_Cadena(TElementoGPS* elemento, int flag);
  // Saves the element under its path; false (the error shown) on failure.
  virtual bool Guarda_Elemento(TElementoGPS* elemento);
  // One line of text (the shell's text dialog: at most 99 characters, OK
  // only with a text); `texto` starts the field and receives the answer.
  // False on Cancel.
  virtual bool Pide_Texto(const char* titulo, const char* pregunta, DString& texto);
};

// The services in use (the defaults until set; nullptr puts them back).
TServiciosDocumento& Servicios_Documento();
TServiciosDocumento* Pon_Servicios_Documento(TServiciosDocumento* servicios);
