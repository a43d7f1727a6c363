/*
 * Runs small modal input dialogs and hosts a receiver transfer in a dialog window. The input
 * functions hand Ejecuta_Dialogo a lambda that fills the controls at init and ends the dialog on
 * OK or Cancel; three gather the answer in locals and write it to the caller's object after the
 * run, while the track segment dialog edits the track directly. The transfer window runs when the
 * transfer calls Atiende through its view hooks: a modal loop starts, a timer drains the
 * transfer's queue, and button presses go to the transfer until it has ended. Earlier presses are
 * kept and replayed.
 */
#include "shell/dialogos/Dialogos_Entrada.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCadenaW.h"
#include "shell/dialogos/Dialogo_Color.h"
#include "shell/dialogos/TForm_DialogUTM.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

namespace {

// A null text becomes an empty one. The result is a copy, so it outlives the temporary TCadenaW.
std::u16string A_UTF16(const char* texto) { return std::u16string(TCadenaW(texto ? texto : "").Cadena()); }

// A function-local static is made at its first use, so the hook can be installed whatever the
// order in which static objects are initialised.
TSatelitesTransferencia& Satelites_Transferencia() {
  static TSatelitesTransferencia satelites;
  return satelites;
}

// The control's text, its first `maximo` characters, in the program's code page.
DString Texto_Control(plat::Hwnd h, int32_t id, size_t maximo) {
  std::u16string t = plat::item_text(h, id);
  if (t.size() > maximo) t.resize(maximo);
  return DString(t.c_str());
}

// The integer part as the field shows it (clamped to the 32-bit range).
std::u16string Entero(double v) {
  const double t = std::trunc(v);
  long long n = 0;
  // The clamp comes before the cast because converting an out-of-range double to an integer is
  // undefined. 3e9 shows as 2147483647 and -2.7 as -2; NaN and the infinities show as 0.
  if (std::isfinite(t)) n = static_cast<long long>(std::fmax(-2147483648.0, std::fmin(2147483647.0, t)));
  char buf[24];
  std::snprintf(buf, sizeof buf, "%lld", n);
  return A_UTF16(buf);
}

}  // namespace

bool Dialogo_Pide_Texto(const char* pregunta, const char* titulo, DString& texto) {
  DString resultado = texto;
  const intptr_t fin = Ejecuta_Dialogo(125, [&](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    plat::WindowSystem* ws = plat::window_system();
    if (m == plat::kWmInitDialog) {
      plat::Rect r;
      ws->window_rect(h, r);
      const int32_t s = plat::screen_scale();
      // The window keeps its size and goes near the top left corner; at a screen scale of 2 that
      // is (4, 60).
      ws->move_window(h, 2 * s, 30 * s, r.right - r.left, r.bottom - r.top);
      Dialogo_Boton_Done(h, SHDB_SHOW);
      Preferencia_Teclado(h, 0);
      plat::set_item_text(h, ID_PIDE_TEXTO_PREGUNTA, A_UTF16(pregunta));
      plat::set_item_text(h, ID_PIDE_TEXTO_EDIT, A_UTF16(texto.Cadena()));
      plat::select_all(h, ID_PIDE_TEXTO_EDIT);
      ws->set_text(h, A_UTF16(titulo));
      ws->set_focus(plat::dialog_item(h, ID_PIDE_TEXTO_EDIT));
      return 0;
    }
    if (m != plat::kWmCommand) return 0;
    switch (w & 0xFFFF) {
      case plat::kIdOk:
        resultado = Texto_Control(h, ID_PIDE_TEXTO_EDIT, 99);
        // Returning without end_dialog keeps the dialog open, and the keyboard preference stays as
        // it was set at init.
        if (resultado.Longitud() == 0) return 1;
        Preferencia_Teclado(h, 1);
        plat::end_dialog(h, plat::kIdOk);
        return 1;
      case plat::kIdCancel:
        Preferencia_Teclado(h, 1);
        plat::end_dialog(h, plat::kIdCancel);
        return 1;
      default:
        return 0;
    }
  });
  texto = resultado;
  return fin == plat::kIdOk;
}

bool Dialogo_Desplazamiento(vector2D& desplazamiento) {
  double x = desplazamiento.x, y = desplazamiento.y;
  // Filling a field can itself raise a change notification, so changes count as edits only after
  // `iniciado` is set. With x = 12.75 the field shows 12: left alone, OK keeps 12.75; retyped as
  // 12, it gives 12.0.
  bool iniciado = false, editado_x = false, editado_y = false;
  const intptr_t fin = Ejecuta_Dialogo(159, [&](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == plat::kWmInitDialog) {
      Dialogo_Boton_Done(h, SHDB_SHOW);
      Preferencia_Teclado(h, 0);
      plat::window_system()->set_text(h, A_UTF16(Idioma_Mapas.Texto(142).Cadena()));
      plat::set_item_text(h, ID_DESPLAZAMIENTO_X, Entero(x));
      plat::set_item_text(h, ID_DESPLAZAMIENTO_Y, Entero(y));
      iniciado = true;
      return 0;
    }
    if (m != plat::kWmCommand) return 0;
    const int32_t id = static_cast<int32_t>(w & 0xFFFF);
    const uint32_t codigo = static_cast<uint32_t>(w >> 16);
    if (codigo == plat::kEnChange && iniciado) {
      if (id == ID_DESPLAZAMIENTO_X) editado_x = true;
      if (id == ID_DESPLAZAMIENTO_Y) editado_y = true;
      return 1;
    }
    if (id == plat::kIdOk) {
      Preferencia_Teclado(h, 1);
      // atof reads the leading number and gives 0 for a field that was emptied.
      if (editado_x) x = std::atof(Texto_Control(h, ID_DESPLAZAMIENTO_X, 99).Cadena());
      if (editado_y) y = std::atof(Texto_Control(h, ID_DESPLAZAMIENTO_Y, 99).Cadena());
      plat::end_dialog(h, plat::kIdOk);
      return 1;
    }
    if (id == plat::kIdCancel) {
      Preferencia_Teclado(h, 1);
      plat::end_dialog(h, plat::kIdCancel);
      return 1;
    }
    return 0;
  });
  if (fin != plat::kIdOk) return false;
  desplazamiento.x = x;
  desplazamiento.y = y;
  return true;
}

bool Dialogo_Tramo_Track(TVolGPS* track, int32_t punto) {
  if (!track || track->Puntos.Numero() == 0) return false;
  // The reference points into the track's own data, so the point must not be removed while the
  // dialog runs. A record attached here stays after a Cancel.
  TDatosTramoTrack& tramo = track->Puntos[track->Inicio_Tramo(punto)].Crea_Datos_Tramo();
  const intptr_t fin = Ejecuta_Dialogo(165, [&](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == plat::kWmInitDialog) {
      Dialogo_Boton_Done(h, SHDB_SHOW);
      plat::window_system()->set_text(h, A_UTF16(Idioma_Vuelos.Texto(210).Cadena()));
      // A negative width shows as an empty field, and OK does not store an empty field, so such a
      // width survives an OK that leaves it alone.
      plat::set_item_text(h, ID_TRAMO_ANCHO, tramo.Ancho < 0 ? std::u16string() : Entero(tramo.Ancho));
      plat::set_item_text(h, ID_TRAMO_COLOR, A_UTF16(Idioma_Vuelos.Texto(21).Cadena()));
      plat::set_item_text(h, ID_TRAMO_ETIQUETA_ANCHO, A_UTF16(Idioma_GPS.Texto(108).Cadena()));
      plat::set_item_text(h, ID_TRAMO_ETIQUETA_NOMBRE, A_UTF16(Idioma_Vuelos.Texto(214).Cadena()));
      plat::set_item_text(h, ID_TRAMO_NOMBRE, A_UTF16(tramo.Nombre.Cadena()));
      return 0;
    }
    if (m != plat::kWmCommand) return 0;
    switch (w & 0xFFFF) {
      case ID_TRAMO_COLOR: {
        // The chooser works on a copy; the track's colour and its modified mark change together,
        // once a colour is accepted.
        uint32_t color = tramo.Color;
        if (Dialogo_Color(color)) {
          tramo.Color = color;
          track->Marca_Modificado();
        }
        return 1;
      }
      case plat::kIdOk: {
        const DString ancho = Texto_Control(h, ID_TRAMO_ANCHO, 999);
        if (ancho.Longitud() > 0) {
          const long long n = std::atoll(ancho.Cadena());
          // The clamp is done on the wide value before narrowing, so 40000 is stored as 32767
          // instead of wrapping to a negative width. Text without a leading number gives 0.
          tramo.Ancho = static_cast<int16_t>(n < -32768 ? -32768 : n > 32767 ? 32767 : n);
        }
        tramo.Nombre = Texto_Control(h, ID_TRAMO_NOMBRE, 0x7FFFFFFF);
        track->Marca_Modificado();
        plat::end_dialog(h, plat::kIdOk);
        return 1;
      }
      case plat::kIdCancel:
        plat::end_dialog(h, plat::kIdCancel);
        return 1;
      default:
        return 0;
    }
  });
  return fin == plat::kIdOk;
}

bool Dialogo_Nombre_Track(TPreguntaNombreTrack& pregunta) {
  bool activo = pregunta.Activo;
  const intptr_t fin = Ejecuta_Dialogo(160, [&](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == plat::kWmInitDialog) {
      Dialogo_Boton_Done(h, SHDB_SHOW);
      plat::window_system()->set_text(h, A_UTF16(pregunta.Titulo.Cadena()));
      plat::set_item_text(h, ID_NOMBRE_TRACK_PREGUNTA, A_UTF16(pregunta.Pregunta.Cadena()));
      plat::set_item_text(h, ID_NOMBRE_TRACK_ACTIVO, A_UTF16(pregunta.Texto_Activo.Cadena()));
      plat::set_item_text(h, ID_NOMBRE_TRACK_PROPIO, A_UTF16(pregunta.Texto_Propio.Cadena()));
      // The incoming `pregunta.Activo` is not shown: the dialog starts on the own name whatever
      // value the caller left there.
      plat::check_button(h, ID_NOMBRE_TRACK_ACTIVO, 0);
      plat::check_button(h, ID_NOMBRE_TRACK_PROPIO, 1);
      return 0;
    }
    if (m != plat::kWmCommand) return 0;
    switch (w & 0xFFFF) {
      case plat::kIdOk:
        // The button is read before end_dialog, while the controls still exist.
        activo = plat::button_state(h, ID_NOMBRE_TRACK_ACTIVO) != 0;
        plat::end_dialog(h, plat::kIdOk);
        return 1;
      case plat::kIdCancel:
        plat::end_dialog(h, plat::kIdCancel);
        return 1;
      default:
        return 0;
    }
  });
  if (fin != plat::kIdOk) return false;
  pregunta.Activo = activo;
  return true;
}

// The owner is taken before Ventana_Dialogo_Actual is replaced at the end. When there is no window
// system or the dialog cannot be made, `ventana_` stays 0 and Atiende returns without running a
// loop.
TVistaTransferenciaVentana::TVistaTransferenciaVentana() : dueno_(Ventana_Dialogo_Actual) {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return;
  ventana_ = plat::create_dialog(
      108, dueno_, [this](plat::Hwnd, uint32_t m, uintptr_t w, intptr_t) { return Procedimiento(m, w); }, 0);
  if (!ventana_) return;
  // Centred in the owner's area, never left of or above it.
  plat::Rect r, area;
  ws->window_rect(ventana_, r);
  if (dueno_ && ws->window_rect(dueno_, area)) {
    // With an owner from 100 to 900 and a window 300 wide, x is 100 + (800 - 300) / 2 = 350. A
    // window 1000 wide would give 0, which max raises to 100.
    const int32_t x = std::max(area.left, area.left + (area.right - area.left - (r.right - r.left)) / 2);
    const int32_t y = std::max(area.top, area.top + (area.bottom - area.top - (r.bottom - r.top)) / 2);
    ws->move_window(ventana_, x, y, r.right - r.left, r.bottom - r.top);
  }
  ws->bring_to_top(ventana_);
  // Remembers whether this window is the one that disabled the owner, so the destructor does not
  // enable an owner that something else had already disabled.
  dueno_habilitado_ = dueno_ && ws->is_enabled(dueno_);
  if (dueno_habilitado_) ws->enable_window(dueno_, false);
  Ventana_Dialogo_Actual = ventana_;
}

TVistaTransferenciaVentana::~TVistaTransferenciaVentana() {
  plat::WindowSystem* ws = plat::window_system();
  // The owner may have been destroyed during the transfer, so its handle is tested again before
  // use.
  if (ws && dueno_habilitado_ && ws->is_window(dueno_)) ws->enable_window(dueno_, true);
  if (ventana_) plat::end_dialog(ventana_, plat::kIdCancel);
}

intptr_t TVistaTransferenciaVentana::Procedimiento(uint32_t mensaje, uintptr_t w) {
  // Timer 1 is the one Atiende sets around the modal loop.
  if (mensaje == plat::kWmTimer && w == 1) {
    Toma_Mensajes();
    return 1;
  }
  // Closing the window is its Cancel: the transfer ends first.
  if (mensaje == plat::kWmClose) {
    Pulsa(kControlCancelar);
    return 1;
  }
  if (mensaje != plat::kWmCommand) return 0;
  const int32_t id = static_cast<int32_t>(w & 0xFFFF);
  if (id != kControlOK && id != kControlCancelar && id != kControlSatelites) return 0;
  Pulsa(id);
  return 1;
}

// Until Atiende has set `dialogo_` there is no transfer to tell, so the press is queued for it to
// replay. Afterwards a press may finish the transfer at once, and the loop is ended here without
// waiting for the next timer turn.
void TVistaTransferenciaVentana::Pulsa(int32_t control) {
  if (!dialogo_) {
    pulsados_.push_back(control);
    return;
  }
  dialogo_->Pulsa(control);
  if (dialogo_->Terminado()) plat::window_system()->end_modal(ventana_, dialogo_->Resultado());
}

// The transfer's messages that came; the modal loop ends with the transfer.
// A message box of a message runs a loop of its own, whose timer turns are
// not taken here.
void TVistaTransferenciaVentana::Toma_Mensajes() {
  if (!dialogo_ || tomando_) return;
  tomando_ = true;
  // The end is tested before a message is taken, so whatever follows the one that ended the
  // transfer stays in the queue.
  plat::UiMessage m;
  while (!dialogo_->Terminado() && dialogo_->Cola().take(m)) dialogo_->Procesa(m.number, m.wparam, m.lparam);
  tomando_ = false;
  if (dialogo_->Terminado()) plat::window_system()->end_modal(ventana_, dialogo_->Resultado());
}

void TVistaTransferenciaVentana::Pon_Titulo(const DString& titulo) {
  if (plat::WindowSystem* ws = plat::window_system(); ws && ventana_) ws->set_text(ventana_, A_UTF16(titulo.Cadena()));
}
void TVistaTransferenciaVentana::Pon_Texto(int32_t control, const DString& texto) {
  plat::set_item_text(ventana_, control, A_UTF16(texto.Cadena()));
}
void TVistaTransferenciaVentana::Muestra(int32_t control, bool visible) {
  plat::show_item(ventana_, control, visible);
}
void TVistaTransferenciaVentana::Habilita(int32_t control, bool habilitado) {
  if (plat::WindowSystem* ws = plat::window_system())
    if (plat::Hwnd item = plat::dialog_item(ventana_, control)) ws->enable_window(item, habilitado);
}
void TVistaTransferenciaVentana::Progreso(int32_t total, int32_t posicion) {
  plat::set_progress(ventana_, kControlBarra, 0, total > 0 ? total : 0, posicion);
}

int TVistaTransferenciaVentana::Mensaje(const DString& texto, const DString& titulo, uint32_t estilo) {
  plat::WindowSystem* ws = plat::window_system();
  // The window can disappear together with its owner; the message box is then shown without an
  // owner window.
  const bool ventana = ventana_ && ws && ws->is_window(ventana_);
  return Ansi_MessageBox(ventana ? plat::window_pointer(ventana_) : nullptr, texto.Cadena(), titulo.Cadena(), estilo);
}

void TVistaTransferenciaVentana::Abre_Satelites(TDialogoTransferencia& dialogo) {
  // A copy: the dialog's own loop may see the hook replaced.
  const std::function<void(plat::Hwnd*)> abre = Satelites_Transferencia().Abre;
  if (abre) abre(&satelites_);
  // The handle is cleared before the transfer is told, so a satellite text or close request from
  // then on does not reach the closed dialog. Without an installed hook the transfer is told
  // immediately.
  satelites_ = 0;
  dialogo.Satelites_Cerrado();
}

void TVistaTransferenciaVentana::Texto_Satelites(const DString& texto, intptr_t bits) {
  const TSatelitesTransferencia& s = Satelites_Transferencia();
  if (satelites_ && s.Envia) s.Envia(satelites_, texto, bits);
}

// `satelites_` is not cleared here: Abre_Satelites does that when the hook's run returns.
void TVistaTransferenciaVentana::Cierra_Satelites(TDialogoTransferencia&) {
  if (satelites_) plat::end_dialog(satelites_, plat::kIdCancel);
}

TSatelitesTransferencia Pon_Satelites_Transferencia(TSatelitesTransferencia satelites) {
  return std::exchange(Satelites_Transferencia(), std::move(satelites));
}

void TVistaTransferenciaVentana::Atiende(TDialogoTransferencia& dialogo) {
  plat::WindowSystem* ws = plat::window_system();
  // Inside the modal loop (a message taken there) or without a window: nothing to run.
  if (dialogo_ || !ws || !ventana_ || dialogo.Terminado()) return;
  if (!ws->is_window(ventana_)) {
    // The window went with its owner (the program closing): the transfer is cancelled once.
    ventana_ = 0;
    // `ventana_` is already 0, so if this press leads back into Atiende, the call returns at the
    // first test.
    dialogo.Pulsa(kControlCancelar);
    return;
  }
  // Set before the replay, so that a nested Atiende returns at once and new presses go straight to
  // the transfer instead of the list.
  dialogo_ = &dialogo;
  std::vector<int32_t> pulsados;
  pulsados.swap(pulsados_);
  // These go to the transfer directly, not through Pulsa, because no modal loop is running yet
  // that could be ended. If one of them finishes the transfer, the loop is not started.
  for (int32_t id : pulsados) dialogo.Pulsa(id);
  if (!dialogo.Terminado()) {
    ws->set_timer(ventana_, 1, Periodo_ms);
    ws->run_modal(ventana_);
    // The window may have been destroyed inside the loop, and its timer with it.
    if (ws->is_window(ventana_)) ws->kill_timer(ventana_, 1);
  }
  dialogo_ = nullptr;
}

void Instala_Dialogos_GPS() {
  // The view is built when a transfer asks for it, so its owner is the dialog that is current at
  // that moment.
  Pon_Vista_Transferencia([] { return std::make_unique<TVistaTransferenciaVentana>(); });
  Pon_Pregunta_Nombre_Track(&Dialogo_Nombre_Track);
  Pon_Edita_Posicion(&Dialogo_Coordenadas);
}
