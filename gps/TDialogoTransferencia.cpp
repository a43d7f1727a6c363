/*
 * Runs one GPS command on a worker thread while the calling thread shows its progress and waits
 * for its end. The worker posts messages to the dialog's own queue; Ejecuta takes them out one by
 * one and Procesa turns them into view updates, questions or the final result. Result 1 means
 * success and 2 failure or cancellation. Heap texts in messages belong to the dialog once posted:
 * Procesa frees those it handles and the destructor those left over. The view is replaceable
 * through a factory, and the name and position questions through similar hooks, all guarded by one
 * mutex.
 */
#include "gps/TDialogoTransferencia.h"

#include <mutex>
#include <utility>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "geodesy/TPuntoCoord.h"
#include "gps/TListaProtocolos.h"
#include "gps/TThreadComm.h"
#include "platform/dialogs/ui.h"
#include "platform/system/clock.h"
#include "tracks/TVolGPS.h"

namespace {

// Handles of the dialogs this module opens; never used twice.
std::atomic<uint32_t> Siguiente_Ventana{0x70000000u};

// Guards the three hooks below, which may be set on one thread while another runs a command.
std::mutex Mutex_Ganchos;
TFabricaVistaTransferencia Fabrica_Vista;
TFuncionPreguntaNombreTrack Pregunta_Nombre;
TFuncionEditaPosicion Funcion_Edita_Posicion;

DString* Texto_De(uintptr_t valor) { return reinterpret_cast<DString*>(valor); }

DString Sin_Ampersand(DString texto) {
  texto.Quita_Ampersand();
  return texto;
}

}  // namespace

// ---- Views

TVistaTransferencia::~TVistaTransferencia() = default;

int TVistaTransferencia::Mensaje(const DString& texto, const DString& titulo, uint32_t estilo) {
  return Ansi_MessageBox(nullptr, texto.Cadena(), titulo.Cadena(), estilo);
}

// By default there is no window to close, so the closing is reported at once. A view with a real
// window must see that Satelites_Cerrado is called, or a deferred end never completes.
void TVistaTransferencia::Cierra_Satelites(TDialogoTransferencia& dialogo) { dialogo.Satelites_Cerrado(); }

void TVistaTransferenciaHeadless::Pon_Titulo(const DString& t) { titulo = t.Cadena(); }
void TVistaTransferenciaHeadless::Pon_Texto(int32_t control, const DString& t) {
  textos[control] = t.Cadena();
  if (control == kControlEstado) ++refrescos;
}
void TVistaTransferenciaHeadless::Muestra(int32_t control, bool visible) { visibles[control] = visible; }
void TVistaTransferenciaHeadless::Habilita(int32_t control, bool habilitado) { habilitados[control] = habilitado; }
void TVistaTransferenciaHeadless::Progreso(int32_t t, int32_t p) {
  total = t;
  posicion = p;
}
std::string TVistaTransferenciaHeadless::texto(int32_t control) const {
  auto i = textos.find(control);
  return i == textos.end() ? std::string() : i->second;
}

// ---- The dialog

TDialogoTransferencia::TDialogoTransferencia(TEventoGPS* llamante, int32_t comando, void* datos, int32_t perfil,
                                             TVistaTransferencia& vista, TListaProtocolos* lista)
    : vista_(vista),
      llamante_(llamante),
      comando_(comando),
      datos_(datos),
      perfil_(perfil),
      lista_(lista ? *lista : Lista_Protocolos),
      ventana_(Siguiente_Ventana.fetch_add(1)),
      notificador_(cola_, &ventana_),
      hilo_(std::make_unique<TThreadComm>(&notificador_, comando, datos, perfil, &lista_)),
      titulo_(Sin_Ampersand(Idioma_Menu.Texto(39))) {}

TDialogoTransferencia::~TDialogoTransferencia() {
  // The thread may still be in its last calls (or, for command 26, hold the
  // port open): it ends before anything it posts to is gone.
  hilo_.reset();
  // Messages nobody processed still own their heap data, so they are drained and freed here, after
  // the thread can post no more.
  plat::UiMessage m;
  while (cola_.take(m)) Libera(m);
}

// Frees what a message carries without acting on it. The end message keeps its text in lparam
// because wparam holds the success flag; the other texts are in wparam. A new message with heap
// data needs a case here as well as in Procesa.
void TDialogoTransferencia::Libera(const plat::UiMessage& m) {
  switch (m.number) {
    case kMensajeConectado:
    case kMensajeError:
    case kMensajeEstado:
    case kMensajePuerto:
    case kMensajeSatelites:
      delete Texto_De(m.wparam);
      break;
    case kMensajeFin:
      delete reinterpret_cast<DString*>(m.lparam);
      break;
    case kMensajeEnInterfaz:
      // Only after the thread has ended: it gave up on the record by then.
      if (auto* peticion = reinterpret_cast<TPeticionInterfaz*>(m.lparam)) peticion->Descarta();
      break;
    default:
      break;
  }
}

// Fills every control before the thread starts, so the first message finds the view complete.
void TDialogoTransferencia::Abre() {
  vista_.Pon_Texto(kControlDispositivo, Idioma_Comm.Texto(0));
  bool existe = false;
  TConfigPuerto perfil = Copia_Perfil_Puerto(perfil_, &existe);
  DString puerto = perfil.Texto_Descripcion();
  if (TProtocolo* protocolo = lista_.Retorna_Protocolo_Puerto(perfil_)) {
    std::vector<int32_t> velocidades;
    int32_t defecto = 0;
    protocolo->Velocidades_Admitidas(velocidades, defecto);
    // The rate is shown only when the protocol offers a choice.
    if (velocidades.size() > 1) {
      int32_t velocidad = perfil.Velocidad;
      // A rate below 1 in the profile means none was set, so the protocol is asked for its
      // preferred one, with a port object that has not been opened.
      if (velocidad < 1) {
        TPuertoCom sin_abrir;
        velocidad = protocolo->Velocidad_Preferida(sin_abrir, comando_);
      }
      puerto += " ";
      puerto += static_cast<int>(velocidad);
    }
    protocolo->Puede_Comando_1011(0);
  }
  vista_.Pon_Texto(kControlPuerto, puerto);
  vista_.Pon_Texto(kControlOperacion, Titulo_Operacion(comando_, datos_));
  vista_.Pon_Texto(kControlEstado, DString());
  vista_.Pon_Texto(kControlEstimacion, DString());
  vista_.Progreso(0, 0);
  vista_.Pon_Titulo(titulo_);
  vista_.Pon_Texto(kControlCancelar, Idioma_Windows.Texto(1));
  vista_.Habilita(kControlCancelar, true);
  vista_.Muestra(kControlSatelites, false);
  if (!hilo_->Start()) {
    // Without a thread nothing will ever post the end: fail at once.
    Procesa(kMensajeError, reinterpret_cast<uintptr_t>(new DString("TThreadComm")), 0);
  }
}

intptr_t TDialogoTransferencia::Ejecuta() {
  Abre();
  while (!terminado_) {
    plat::UiMessage m;
    // The short timeout keeps the view alive through En_Espera while the worker is silent.
    if (!cola_.wait_take(m, 20)) {
      vista_.En_Espera(*this);
      continue;
    }
    // The queue is the dialog's own: every message is for it.
    Procesa(m.number, m.wparam, m.lparam);
  }
  // The thread is joined before the result is given back: its data is the caller's.
  hilo_->Cancela_Transferencia();
  hilo_->Espera_Fin();
  return resultado_;
}

// Ends the dialog with the first result that gets through; later ones are ignored. While the
// satellite window is open the result is only kept in diferido_, and the end completes when that
// window closes.
void TDialogoTransferencia::Termina(intptr_t resultado) {
  if (terminado_) return;
  if (satelites_abiertos_) {
    // Must be stored before the close request, since the view may call Satelites_Cerrado from
    // inside it, as the default one does.
    diferido_ = resultado;
    vista_.Cierra_Satelites(*this);
    return;
  }
  terminado_ = true;
  resultado_ = resultado;
}

void TDialogoTransferencia::Satelites_Cerrado() {
  if (!satelites_abiertos_) return;
  // Cleared before Termina, which would otherwise defer the end again.
  satelites_abiertos_ = false;
  if (diferido_ >= 0) Termina(diferido_);
}

// Shows the step count, the progress bar and, if asked, the time left. With no known total it
// counts packets and clears the estimate.
void TDialogoTransferencia::Refresca(bool con_estimacion) {
  DString texto;
  if (total_ < 1) {
    texto.Formatea("Paquete %d ", static_cast<int>(paso_));
  } else {
    Formatea_Seguro(texto, Idioma_Comm.Texto(6).Cadena(), "%d of %d", static_cast<int>(paso_),
                    static_cast<int>(total_));
  }
  vista_.Pon_Texto(kControlEstado, texto);
  vista_.Progreso(total_ > 0 ? total_ : 0, paso_);
  if (total_ < 1) {
    vista_.Pon_Texto(kControlEstimacion, DString());
    return;
  }
  if (!con_estimacion) return;
  // Milliseconds to seconds, plus one so that it is never zero: 9500 ms gives 10. With 50 of 200
  // steps done, the pace is 5 per second and 150 / 5 = 30 s remain.
  const int32_t transcurrido = static_cast<int32_t>((ultimo_ - inicio_) / 1000) + 1;
  // Too few seconds or steps make the pace meaningless, so no estimate appears before the third
  // second and the 26th step.
  if (transcurrido <= 2 || paso_ <= 25) return;
  // In real numbers: a step count below the elapsed seconds would divide by zero.
  const double ritmo = static_cast<double>(paso_) / transcurrido;
  const auto restante = static_cast<int32_t>((total_ - paso_) / ritmo);
  // The shown time only goes down, which hides jitter in the pace; -1 means nothing has been shown
  // since the total was set.
  if (estimacion_ >= 0 && restante >= estimacion_) return;
  estimacion_ = restante;
  DString estimacion;
  Formatea_Seguro(estimacion, Idioma_Comm.Texto(7).Cadena(), "%d min %d s", static_cast<int>(restante / 60),
                  static_cast<int>(restante % 60));
  vista_.Pon_Texto(kControlEstimacion, estimacion);
}

// Acts on one message. Heap texts go straight into a unique_ptr, so they are freed on each way
// out, and a null one is shown as empty text.
void TDialogoTransferencia::Procesa(uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  switch (mensaje) {
    case kMensajeConectado: {
      std::unique_ptr<DString> modelo(Texto_De(wparam));
      vista_.Pon_Texto(kControlDispositivo, modelo ? *modelo : DString());
      break;
    }
    case kMensajeError: {
      std::unique_ptr<DString> error(Texto_De(wparam));
      // The error's own words, with no placeholder after them.
      const DString texto = error ? *error : DString();
      vista_.Mensaje(texto, titulo_, plat::kMbIconStop);
      Termina(2);
      break;
    }
    case kMensajeFin: {
      std::unique_ptr<DString> texto(reinterpret_cast<DString*>(lparam));
      const bool exito = wparam != 0;
      // A success with nothing to say closes silently, while a failure is shown even when its text
      // is empty.
      if (!exito || (texto && !texto->Es_Vacia()))
        vista_.Mensaje(texto ? *texto : DString(), titulo_, exito ? 0 : plat::kMbIconStop);
      Termina(exito ? 1 : 2);
      break;
    }
    case kMensajeTotal:
      total_ = static_cast<int32_t>(wparam);
      // A total of 0 or more starts a new count, with its own clock and estimate, so a command can
      // have several stages. A negative one is stored but leaves the step count and clock running.
      if (total_ >= 0) {
        paso_ = 0;
        inicio_ = ultimo_ = plat::clock().tick_ms();
        estimacion_ = -1;
        vista_.Progreso(total_, 0);
        vista_.Pon_Texto(kControlEstimacion, DString());
        Refresca(false);
      }
      break;
    case kMensajePaso:
      // A negative lparam means one more step; otherwise it is the absolute step number.
      paso_ = lparam < 0 ? paso_ + 1 : static_cast<int32_t>(lparam);
      // Raises a total that proved too low, so the display reads "30 of 30" and not "30 of 28".
      if (total_ > 0 && total_ < paso_) total_ = paso_;
      // Steps without this bit are counted but not drawn. The clock reading moves only with drawn
      // steps, so the estimate matches the count on screen.
      if (wparam & 2) {
        ultimo_ = plat::clock().tick_ms();
        Refresca(true);
      }
      vista_.Reinicia_Inactividad();
      break;
    case kMensajeEstado:
    case kMensajePuerto: {
      std::unique_ptr<DString> texto(Texto_De(wparam));
      vista_.Pon_Texto(kControlEstado, texto ? *texto : DString());
      break;
    }
    case kMensajeEligeTrack: {
      auto* eleccion = reinterpret_cast<std::atomic<int32_t>*>(wparam);
      auto* tracks = reinterpret_cast<TVectorTracksDisp*>(lparam);
      if (!eleccion || !tracks) break;
      const int32_t respuesta = vista_.Elige_Track(*tracks);
      // A view that can't answer yet returns kSinEleccion; the worker's variable is then
      // remembered until Responde_Track fills it. Any other answer is stored at once.
      if (respuesta == kSinEleccion) eleccion_pendiente_ = eleccion;
      else eleccion->store(respuesta);
      break;
    }
    case kMensajeSatelites: {
      std::unique_ptr<DString> texto(Texto_De(wparam));
      // With the window closed the text is dropped, and its arrival only makes the button for
      // opening the window visible.
      if (satelites_abiertos_) vista_.Texto_Satelites(texto ? *texto : DString(), lparam);
      else vista_.Muestra(kControlSatelites, true);
      break;
    }
    case kMensajeEnInterfaz:
      if (auto* peticion = reinterpret_cast<TPeticionInterfaz*>(lparam)) peticion->Ejecuta();
      break;
    default:
      // 5696, 5698 and 5700 are accepted and not acted on.
      break;
  }
  // Reached for messages with missing data and for unknown numbers too, and also after Termina, so
  // the view must not assume the dialog is still running.
  vista_.Tras_Mensaje(*this, mensaje);
}

// Cancelling is a request: while the thread is active the dialog stays open until an end or error
// message arrives, and the disabled button prevents a second request. If the thread is no longer
// active, no such message may come, so the dialog ends here as failed.
void TDialogoTransferencia::Pulsa(int32_t control) {
  if (control == kControlOK || control == kControlCancelar) {
    if (!hilo_->Esta_Activo()) {
      Termina(2);
      return;
    }
    hilo_->Cancela_Transferencia();
    vista_.Habilita(kControlCancelar, false);
  } else if (control == kControlSatelites && !satelites_abiertos_) {
    satelites_abiertos_ = true;
    vista_.Abre_Satelites(*this);
  }
}

bool TDialogoTransferencia::Responde_Track(int32_t eleccion) {
  if (!eleccion_pendiente_) return false;
  eleccion_pendiente_->store(eleccion);
  // Forgotten after one answer, so a second one returns false and can't write to a variable the
  // worker may have given up.
  eleccion_pendiente_ = nullptr;
  return true;
}

// ---- Running a command

TFabricaVistaTransferencia Pon_Vista_Transferencia(TFabricaVistaTransferencia fabrica) {
  std::lock_guard<std::mutex> l(Mutex_Ganchos);
  // The previous factory is returned so that the caller can put it back.
  return std::exchange(Fabrica_Vista, std::move(fabrica));
}

bool Ejecuta_Comando_GPS(TEventoGPS* llamante, int32_t comando, void* datos, int32_t perfil) {
  std::unique_ptr<TVistaTransferencia> vista;
  {
    std::lock_guard<std::mutex> l(Mutex_Ganchos);
    // The factory runs with the mutex held, so it must not call any of the functions that set
    // hooks: std::mutex can't be locked twice by one thread.
    if (Fabrica_Vista) vista = Fabrica_Vista();
  }
  // Without a factory, or when it returns null, the command runs with no window. The view is
  // declared before the dialog, so it outlives the dialog's reference to it.
  if (!vista) vista = std::make_unique<TVistaTransferenciaHeadless>();
  TDialogoTransferencia dialogo(llamante, comando, datos, perfil, *vista);
  return dialogo.Ejecuta() == 1;
}

// ---- Track name and position

TFuncionPreguntaNombreTrack Pon_Pregunta_Nombre_Track(TFuncionPreguntaNombreTrack funcion) {
  std::lock_guard<std::mutex> l(Mutex_Ganchos);
  return std::exchange(Pregunta_Nombre, std::move(funcion));
}

bool Pide_Nombre_Track(TVolGPS& track, DString& nombre) {
  TPreguntaNombreTrack pregunta;
  pregunta.Titulo = Idioma_GPS.Texto(1);
  pregunta.Pregunta = Idioma_Vuelos.Texto(218);
  pregunta.Texto_Activo = Idioma_Vuelos.Texto(219);
  pregunta.Texto_Propio = Idioma_Vuelos.Texto(220);
  TFuncionPreguntaNombreTrack funcion;
  {
    std::lock_guard<std::mutex> l(Mutex_Ganchos);
    // Copied so that the question runs outside the lock; the user may take long to answer.
    funcion = Pregunta_Nombre;
  }
  // With no function set, the question's default values decide the name. A false answer leaves
  // nombre untouched.
  if (funcion && !funcion(pregunta)) return false;
  if (pregunta.Activo) {
    nombre = "ACTIVE LOG";
  } else {
    Nombre_Sin_Extension(track.Ruta, nombre);
  }
  return true;
}

TFuncionEditaPosicion Pon_Edita_Posicion(TFuncionEditaPosicion funcion) {
  std::lock_guard<std::mutex> l(Mutex_Ganchos);
  return std::exchange(Funcion_Edita_Posicion, std::move(funcion));
}

bool Edita_Posicion(TPuntoCoord& posicion) {
  TFuncionEditaPosicion funcion;
  {
    std::lock_guard<std::mutex> l(Mutex_Ganchos);
    funcion = Funcion_Edita_Posicion;
  }
  // The edit works on a copy, so a cancelled one leaves the caller's position unchanged. With no
  // function set the call succeeds and the position keeps its value.
  TPuntoCoord copia = posicion;
  if (funcion && !funcion(copia)) return false;
  posicion = copia;
  return true;
}
