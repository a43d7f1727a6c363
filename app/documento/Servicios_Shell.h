// The shell's load and save dialogs behind the data document's services:
// loads with the slow-job progress dialog, the closing question and saves
// (save-as for new elements) through one question channel, and the file
// dialogs' remembered folders kept in the document's table of folders.
#pragma once
#include "app/documento/Servicios_Documento.h"
#include "shell/dialogos/Dialogos_Elementos.h"

class TServiciosShell : public TServiciosDocumento {
 public:
  // A failure is shown only with `informa`; the monitor of the caller is not
  // used (the job has its own).
  bool Carga_Elemento(TElementoGPS* elemento, const DString& ruta, int indice, bool hilo, const DString& opciones,
                      bool informa, TMonitorProc* monitor) override;
  // Always with Cancel: a cancel keeps the element open.
  bool Pregunta_Guardar_Elemento(TElementoGPS* elemento, int flag) override;
  Respuesta Pregunta_Guardar_En_Cadena(TElementoGPS* elemento, int flag) override;
  bool Guarda_Elemento(TElementoGPS* elemento) override;

  // The channel the questions go through; start-up installs the
  // application's function in it.
  TCanalPreguntas Canal;
};

// Start-up: the services above for the document, the shell's dialogs behind
// the controller's hooks (app/documento/Ganchos_Shell.h; a null channel there is this
// object's channel), and the remembered folder of each file kind stored in
// the document's table. Quita_ puts the defaults back.
TServiciosShell& Instala_Servicios_Shell();
void Quita_Servicios_Shell();
