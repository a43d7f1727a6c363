// Small input dialogs: one line of text (125), the offset of a map (159),
// the colour, width and name of a track segment (165) and the name under
// which a track goes up to a receiver (160); and the window of a transfer
// with a receiver (108).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "base/core/DString.h"
#include "gps/TDialogoTransferencia.h"
#include "graphics/values/vector2D.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/TRecursosShell.h"

class TVolGPS;

// Ids of the controls the dialogs reach.
constexpr int32_t ID_PIDE_TEXTO_EDIT = 1038, ID_PIDE_TEXTO_PREGUNTA = 1039;
constexpr int32_t ID_DESPLAZAMIENTO_X = 1046, ID_DESPLAZAMIENTO_Y = 1053;
constexpr int32_t ID_TRAMO_ANCHO = 1046, ID_TRAMO_NOMBRE = 1042, ID_TRAMO_COLOR = 1138;
constexpr int32_t ID_TRAMO_ETIQUETA_ANCHO = 1139, ID_TRAMO_ETIQUETA_NOMBRE = 1044;
constexpr int32_t ID_NOMBRE_TRACK_PREGUNTA = 1118, ID_NOMBRE_TRACK_ACTIVO = 1116, ID_NOMBRE_TRACK_PROPIO = 1117;

// Asks for one line of text; `texto` is the starting text and receives the
// result (its first 99 characters). An OK on an empty field keeps the dialog
// open. True when it ended with OK.
bool Dialogo_Pide_Texto(const char* pregunta, const char* titulo, DString& texto);

// Asks for the two components of a map's offset. The fields show them
// truncated to integers; a field the user did not edit keeps its exact
// value, an edited one is read as a real number. True on OK, when the
// vector has been replaced.
bool Dialogo_Desplazamiento(vector2D& desplazamiento);

// Edits the segment that holds point `punto`: the record of the last point at
// or before it that has one, or of point 0 (attached with its defaults when
// missing). A colour chosen with the colour button marks the track modified
// at once, and stays when the dialog is then cancelled. On OK a non-empty
// width is stored (clamped to 16 bits; an empty field keeps it) with the
// name, and the track is marked modified. False on Cancel and for a track
// without points.
bool Dialogo_Tramo_Track(TVolGPS* track, int32_t punto);

// Asks whether a track goes up under its own name or as the receiver's
// active log: the question's texts, the own-name button checked at start.
// On OK `pregunta.Activo` holds the choice and true is returned.
bool Dialogo_Nombre_Track(TPreguntaNombreTrack& pregunta);

// The transfer dialog's view as a window: template 108, made under the
// current dialog window (which it becomes while it is open, so the
// transfer's message boxes stand over it). At the transfer loop's first turn
// the window runs modally in the window system's loop (its owner disabled,
// input and the screen served as in every dialog), taking the transfer's
// messages every 20 ms, until the transfer has ended. OK, Cancel and the
// satellites button go to the transfer dialog; the satellites button opens
// the installed satellite status (below) nested over the window, which the
// transfer's satellite texts then reach and its end closes.
class TVistaTransferenciaVentana : public TVistaTransferencia {
 public:
  static constexpr uint32_t Periodo_ms = 20;

  TVistaTransferenciaVentana();
  ~TVistaTransferenciaVentana() override;
  TVistaTransferenciaVentana(const TVistaTransferenciaVentana&) = delete;
  TVistaTransferenciaVentana& operator=(const TVistaTransferenciaVentana&) = delete;

  void Pon_Titulo(const DString& titulo) override;
  void Pon_Texto(int32_t control, const DString& texto) override;
  void Muestra(int32_t control, bool visible) override;
  void Habilita(int32_t control, bool habilitado) override;
  void Progreso(int32_t total, int32_t posicion) override;
  // Over the dialog window.
  int Mensaje(const DString& texto, const DString& titulo, uint32_t estilo) override;
  // Runs the satellite status until it closes, then tells the transfer.
  void Abre_Satelites(TDialogoTransferencia& dialogo) override;
  void Texto_Satelites(const DString& texto, intptr_t bits) override;
  // Ends the open satellite status with Cancel (its run then tells the transfer).
  void Cierra_Satelites(TDialogoTransferencia& dialogo) override;
  void Tras_Mensaje(TDialogoTransferencia& dialogo, uint32_t) override { Atiende(dialogo); }
  void En_Espera(TDialogoTransferencia& dialogo) override { Atiende(dialogo); }

  // The dialog window (0 when it could not be made).
  plat::Hwnd Ventana() const { return ventana_; }

 private:
  intptr_t Procedimiento(uint32_t mensaje, uintptr_t w);
  void Atiende(TDialogoTransferencia& dialogo);
  void Pulsa(int32_t control);
  void Toma_Mensajes();

  TGuardaDialogoActual guarda_;
  plat::Hwnd dueno_ = 0;
  bool dueno_habilitado_ = false;
  plat::Hwnd ventana_ = 0;
  TDialogoTransferencia* dialogo_ = nullptr;  // while the window runs modally
  plat::Hwnd satelites_ = 0;                   // the satellite status while open
  bool tomando_ = false;
  std::vector<int32_t> pulsados_;  // pressed before the modal loop
};

// The satellite status dialog of the transfer window, from the panels above
// the shell: `Abre` runs it under the current dialog window and returns once
// it has closed, `*celda` holding its window while it is open; `Envia` hands
// the open dialog a satellite text (bits: 0 the fix, 1 receiving).
struct TSatelitesTransferencia {
  std::function<void(plat::Hwnd* celda)> Abre;
  std::function<void(plat::Hwnd dialogo, const DString& texto, intptr_t bits)> Envia;
};
// Installs it (empty: the satellites button opens nothing); returns the previous one.
TSatelitesTransferencia Pon_Satelites_Transferencia(TSatelitesTransferencia satelites);

// Installs the GPS transfers' window, track-name question and position dialog.
void Instala_Dialogos_GPS();
