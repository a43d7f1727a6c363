// The transfer dialog of a GPS command, as a controller: it owns the
// command's thread, turns the thread's messages into what the dialog shows
// (device, port, status line, progress with a time estimate, the satellites
// button), into one message box at the end and into the calls the thread
// needs on the interface thread. What it shows goes to a view: the headless
// view records it; the shell's view draws the dialog's window.
//
// The modal loop takes the messages of the dialog's own queue; when the
// dialog ends, the thread is cancelled and joined before the dialog is
// gone (command 26 posts no final message), and the heap texts of messages
// still queued are freed.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TEventoGPSWin.h"
#include "gps/TTracksDisp.h"
#include "platform/windows/ui_queue.h"

class TThreadComm;
class TListaProtocolos;
class TDialogoTransferencia;
class TVolGPS;
class TPuntoCoord;

// Controls of the transfer dialog (template 108).
constexpr int32_t kControlOK = 1;
constexpr int32_t kControlCancelar = 2;
constexpr int32_t kControlBarra = 1001;
constexpr int32_t kControlDispositivo = 1002;
constexpr int32_t kControlPuerto = 1003;
constexpr int32_t kControlEstado = 1004;
constexpr int32_t kControlEstimacion = 1005;
constexpr int32_t kControlOperacion = 1006;
constexpr int32_t kControlSatelites = 1094;

class TVistaTransferencia {
 public:
  virtual ~TVistaTransferencia();
  virtual void Pon_Titulo(const DString& titulo) = 0;
  virtual void Pon_Texto(int32_t control, const DString& texto) = 0;
  virtual void Muestra(int32_t control, bool visible) = 0;
  virtual void Habilita(int32_t control, bool habilitado) = 0;
  // The progress bar's range 0..total and its position.
  virtual void Progreso(int32_t total, int32_t posicion) = 0;
  // A message box on the dialog; the button pressed (the platform's seam).
  virtual int Mensaje(const DString& texto, const DString& titulo, uint32_t estilo);
  // Keeps the device awake during a transfer (the platform's idle timer).
  virtual void Reinicia_Inactividad() {}
  // The chooser of message 5699: a track index, kTodosLosTracks,
  // kEleccionCancelada, or kSinEleccion to answer later (Responde_Track).
  virtual int32_t Elige_Track(const TVectorTracksDisp&) { return kTodosLosTracks; }
  // The nested satellite dialog: opened, shown a satellite text, asked to close.
  virtual void Abre_Satelites(TDialogoTransferencia&) {}
  virtual void Texto_Satelites(const DString&, intptr_t) {}
  virtual void Cierra_Satelites(TDialogoTransferencia& dialogo);
  // After each message the dialog handled, and at each turn of the modal
  // loop without a message (the shell ignores them; tests act here).
  virtual void Tras_Mensaje(TDialogoTransferencia&, uint32_t) {}
  virtual void En_Espera(TDialogoTransferencia&) {}
};

// Records everything; answers the defaults.
class TVistaTransferenciaHeadless : public TVistaTransferencia {
 public:
  void Pon_Titulo(const DString& titulo) override;
  void Pon_Texto(int32_t control, const DString& texto) override;
  void Muestra(int32_t control, bool visible) override;
  void Habilita(int32_t control, bool habilitado) override;
  void Progreso(int32_t total, int32_t posicion) override;
  void Reinicia_Inactividad() override { ++inactividad; }
  void Texto_Satelites(const DString& texto, intptr_t) override { satelites.push_back(texto.Cadena()); }
  void Tras_Mensaje(TDialogoTransferencia& d, uint32_t numero) override {
    if (al_mensaje) al_mensaje(d, numero);
  }
  void En_Espera(TDialogoTransferencia& d) override {
    if (al_esperar) al_esperar(d);
  }

  std::string texto(int32_t control) const;
  std::string titulo;
  std::map<int32_t, std::string> textos;
  std::map<int32_t, bool> visibles;
  std::map<int32_t, bool> habilitados;
  int32_t total = 0, posicion = 0;
  int refrescos = 0;  // writes of the status line
  int inactividad = 0;
  std::vector<std::string> satelites;
  std::function<void(TDialogoTransferencia&, uint32_t)> al_mensaje;
  std::function<void(TDialogoTransferencia&)> al_esperar;
};

class TDialogoTransferencia {
 public:
  // `lista` serves the protocols (the program's catalogue unless given).
  TDialogoTransferencia(TEventoGPS* llamante, int32_t comando, void* datos, int32_t perfil,
                        TVistaTransferencia& vista, TListaProtocolos* lista = nullptr);
  ~TDialogoTransferencia();
  TDialogoTransferencia(const TDialogoTransferencia&) = delete;
  TDialogoTransferencia& operator=(const TDialogoTransferencia&) = delete;

  // Opens, runs the thread and the modal loop; the result (1 OK, 2 failed or cancelled).
  intptr_t Ejecuta();

  // The dialog's procedure for the thread's messages (wparam and lparam as posted).
  void Procesa(uint32_t mensaje, uintptr_t wparam, intptr_t lparam);
  // A button: OK (1), Cancel (2) or the satellites (1094).
  void Pulsa(int32_t control);
  // The nested satellite dialog has closed.
  void Satelites_Cerrado();
  // Answers a pending track choice (5699); false when none is pending.
  bool Responde_Track(int32_t eleccion);

  bool Terminado() const { return terminado_; }
  intptr_t Resultado() const { return resultado_; }
  TThreadComm* Hilo() { return hilo_.get(); }
  uint32_t Ventana() const { return ventana_; }
  plat::UiQueue& Cola() { return cola_; }
  TEventoGPS& Notificador() { return notificador_; }
  // The notifier of whoever started the command (kept for the shell's use).
  TEventoGPS* Llamante() const { return llamante_; }
  int32_t Estimacion() const { return estimacion_; }

 private:
  void Abre();
  void Termina(intptr_t resultado);
  void Refresca(bool con_estimacion);
  static void Libera(const plat::UiMessage& m);

  TVistaTransferencia& vista_;
  TEventoGPS* llamante_;
  const int32_t comando_;
  void* const datos_;
  const int32_t perfil_;
  TListaProtocolos& lista_;
  plat::UiQueue cola_;
  uint32_t ventana_;
  TEventoGPSWin notificador_;
  std::unique_ptr<TThreadComm> hilo_;
  int32_t total_ = -1;
  int32_t paso_ = 0;
  uint32_t inicio_ = 0, ultimo_ = 0;
  int32_t estimacion_ = -1;
  bool satelites_abiertos_ = false;
  intptr_t diferido_ = -1;
  std::atomic<int32_t>* eleccion_pendiente_ = nullptr;
  DString titulo_;
  bool terminado_ = false;
  intptr_t resultado_ = 2;
};

// Runs the transfer dialog of a command; true when it ended with OK. The
// view comes from the installed maker (a headless one by default).
bool Ejecuta_Comando_GPS(TEventoGPS* llamante, int32_t comando, void* datos, int32_t perfil);
typedef std::function<std::unique_ptr<TVistaTransferencia>()> TFabricaVistaTransferencia;
// Installs the maker of the transfer dialog's views (empty: the headless one).
TFabricaVistaTransferencia Pon_Vista_Transferencia(TFabricaVistaTransferencia fabrica);

// The track-name dialog (template 160) before a track goes up to a device:
// under its own name or as the device's active log.
struct TPreguntaNombreTrack {
  DString Titulo;           // "ZarazERI" 1
  DString Pregunta;         // control 1118
  DString Texto_Activo;     // radio button 1116
  DString Texto_Propio;     // radio button 1117 (checked at start)
  bool Activo = false;      // 1116 checked
};
// Shows the question; true for OK. The headless form answers OK as it stands.
typedef std::function<bool(TPreguntaNombreTrack&)> TFuncionPreguntaNombreTrack;
TFuncionPreguntaNombreTrack Pon_Pregunta_Nombre_Track(TFuncionPreguntaNombreTrack funcion);
// The track's file name without folder and extension, or "ACTIVE LOG";
// false on Cancel.
bool Pide_Nombre_Track(TVolGPS& track, DString& nombre);

// The position dialog (template 145) on a copy; copied back on OK.
typedef std::function<bool(TPuntoCoord&)> TFuncionEditaPosicion;
TFuncionEditaPosicion Pon_Edita_Posicion(TFuncionEditaPosicion funcion);
bool Edita_Posicion(TPuntoCoord& posicion);
