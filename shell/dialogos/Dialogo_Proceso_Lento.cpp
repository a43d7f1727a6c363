/*
 * Runs a modal progress dialog over a job's monitor. The window procedure deals with messages and
 * controls, while TDialogoProcesoLento::Tick decides what to show and when to close; it gets the
 * time as an argument and touches no window. Cancel only passes a request to the monitor, and the
 * dialog stays until a later tick closes it.
 */
#include "shell/dialogos/Dialogo_Proceso_Lento.h"

#include <algorithm>
#include <string>

#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCadenaW.h"
#include "platform/system/clock.h"
#include "shell/dialogos/TRecursosShell.h"

TDialogoProcesoLento::TDialogoProcesoLento(TMonitorProc& monitor, uint32_t ahora_ms)
    : monitor_(monitor), ultimo_progreso_ms_(ahora_ms) {}

TDialogoProcesoLento::TPaso TDialogoProcesoLento::Tick(uint32_t ahora_ms) {
  TPaso paso;
  // The end is tested before anything else, so a job that finished after a cancel is not marked as
  // not responding.
  if (monitor_.Terminado()) {
    paso.cerrar = true;
    return paso;
  }
  DString texto = monitor_.Texto();
  if (!texto.Es_Vacia()) {
    paso.pon_texto = true;
    paso.texto = texto;
  }
  const int32_t hechos = monitor_.Hechos();
  if (hechos < 0) return paso;
  paso.muestra_barra = true;
  // The percentage is clamped and scaled to the bar's range: 42.5 gives 4250, and 130 gives 10000.
  paso.posicion = static_cast<int32_t>(std::clamp(monitor_.Retorna_Progreso(), 0.0, 100.0) * 100.0);
  // Only a higher count is progress. The stored count starts at -1, so a first report of 0 already
  // restarts the wait. The wait runs from the last progress, not from the cancel: with progress at
  // 1000 ms, a cancelled job is given up on the first tick after 21000 ms. The unsigned
  // subtraction stays right when the millisecond tick wraps round.
  if (hechos > ultimos_hechos_) {
    ultimos_hechos_ = hechos;
    ultimo_progreso_ms_ = ahora_ms;
  } else if (ahora_ms - ultimo_progreso_ms_ > Espera_Sin_Progreso_ms && monitor_.Cancelado()) {
    no_responde_ = true;
    paso.cerrar = true;
  }
  return paso;
}

namespace {

std::u16string A_UTF16(const DString& texto) { return std::u16string(TCadenaW(texto.Cadena()).Cadena()); }

DString Texto_Cancelar() {
  // The returned copy is made before the lock is released, so the entry is tested and read under
  // one lock.
  TBloqueo bloqueo(Cerrojo_Idioma());
  return Idioma_Windows.Cancelar ? Idioma_Windows.Cancelar->Texto : DString("Cancel");
}

// Centres the dialog over its owner, never above or left of the screen.
void Centra_Sobre_Propietario(plat::WindowSystem& ws, plat::Hwnd h) {
  plat::Rect d, p;
  if (!ws.window_rect(h, d)) return;
  const plat::Hwnd owner = ws.owner(h);
  if (!owner || !ws.window_rect(owner, p)) return;
  const int32_t w = d.right - d.left, a = d.bottom - d.top;
  const int32_t x = std::max(0, (p.left + p.right - w) / 2), y = std::max(0, (p.top + p.bottom - a) / 2);
  ws.move_window(h, x, y, w, a);
}

// The job's end wakes the dialog at once with an early tick, posted from
// the worker's thread, instead of waiting for the next timer tick.
void Avisa_Fin(void* dialogo) {
  if (plat::WindowSystem* ws = plat::window_system())
    ws->post(*static_cast<plat::Hwnd*>(dialogo), plat::kWmTimer, TIMER_PROCESO_LENTO);
}

}  // namespace

bool Dialogo_Proceso_Lento(TMonitorProc& monitor, const DString& texto, const DString& titulo, bool& no_responde) {
  no_responde = false;
  TDialogoProcesoLento estado(monitor, plat::clock().tick_ms());
  plat::Hwnd ventana = 0;
  const intptr_t fin =
      Ejecuta_Dialogo(DLG_PROCESO_LENTO, [&](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
        plat::WindowSystem* ws = plat::window_system();
        switch (m) {
          case plat::kWmInitDialog:
            Centra_Sobre_Propietario(*ws, h);
            ws->set_text(h, A_UTF16(titulo));
            plat::set_item_text(h, ID_PROCESO_TEXTO, A_UTF16(texto));
            plat::set_item_text(h, ID_PROCESO_ACTUAL, u"");
            plat::set_item_text(h, plat::kIdCancel, A_UTF16(Texto_Cancelar()));
            plat::show_item(h, ID_PROCESO_BARRA, false);
            plat::show_item(h, plat::kIdCancel, false);
            ws->set_timer(h, TIMER_PROCESO_LENTO, TDialogoProcesoLento::Periodo_ms);
            ventana = h;
            // The handle is stored first, because Avisa_Fin reads it through this pointer from the
            // worker's thread. A job that ended before this point is still noticed by the timer
            // tick.
            monitor.Pon_Aviso_Terminado(&Avisa_Fin, &ventana);
            return 0;
          case plat::kWmCommand:
            if ((w & 0xFFFF) != plat::kIdCancel) return 0;
            ws->enable_window(plat::dialog_item(h, plat::kIdCancel), false);
            monitor.Cancela();
            return 1;
          case plat::kWmTimer: {
            if (w != TIMER_PROCESO_LENTO) return 0;
            const TDialogoProcesoLento::TPaso paso = estado.Tick(plat::clock().tick_ms());
            if (paso.cerrar) {
              ws->kill_timer(h, TIMER_PROCESO_LENTO);
              plat::end_dialog(h, 1);
              return 1;
            }
            if (paso.pon_texto) plat::set_item_text(h, ID_PROCESO_ACTUAL, A_UTF16(paso.texto));
            if (paso.muestra_barra) {
              plat::show_item(h, ID_PROCESO_BARRA, true);
              plat::show_item(h, plat::kIdCancel, true);
              plat::set_progress(h, ID_PROCESO_BARRA, 0, 10000, paso.posicion);
            }
            return 1;
          }
          default:
            return 0;
        }
      });
  // The notice holds the address of a local variable, so it is withdrawn before this function
  // returns.
  monitor.Pon_Aviso_Terminado(nullptr, nullptr);
  no_responde = estado.No_Responde();
  return fin >= 0;
}
