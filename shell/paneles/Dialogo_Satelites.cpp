// Dialog 131: the satellite status picture (sky plot and signal bars) of
// the document's newest fix, refreshed by a timer, by button 1012 or by the
// texts another window sends with message 5701.
#include <algorithm>
#include <memory>

#include "app/documento/TDatos_LurmaGPS.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TEstadoSatelites.h"
#include "graphics/TElementoGrafica.h"
#include "platform/dialogs/dialogs.h"
#include "shell/dialogos/Dialogo_Mensaje.h"
#include "shell/dialogos/Dialogos_Entrada.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Ventana.h"
#include "shell/paneles/Dialogos_Pintados.h"
#include "shell/paneles/Pintado_Dialogo.h"

namespace {

constexpr uintptr_t kTemporizador = 1;
constexpr uint32_t kPeriodoMs = 800;
constexpr int32_t kBotonRefresca = 1012, kBotonInfo = 1013;
// The data field whose text button 1013 shows.
constexpr int32_t kCampoMovingMap = 49;

struct TEstadoDialogoSatelites {
  TDatos_LurmaGPS* documento = nullptr;
  plat::Hwnd* celda = nullptr;
};

using TTextoSatelites = plat::UiPayloadOf<DString>;

// The document's satellite sentences and status sentence, joined, with the
// fix and receiving flags of its newest fix.
void Refresca(TEstadoDialogoSatelites& e, plat::Hwnd h) {
  if (e.documento) {
    const TDatosGPSActual fix = e.documento->Flota.Dato_Actual();
    DString texto = fix.Sentencias_Satelites;
    texto += fix.Sentencia_Estado_Satelites;
    Estado_Satelites.Actualiza(texto, fix.Posicion_Valida != 0, fix.Estado_Enlace != 0, 0);
  }
  plat::window_system()->invalidate(h, nullptr, false);
}

void Info(TEstadoDialogoSatelites& e) {
  TValCampo valor;
  if (e.documento) e.documento->Retorna_Val_Campo_Global(kCampoMovingMap, valor);
  Dialogo_Mensaje(valor.texto.Cadena(), "", 0);
}

intptr_t Proc_Satelites(TEstadoDialogoSatelites& e, plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  plat::WindowSystem* ws = plat::window_system();
  switch (m) {
    case plat::kWmInitDialog:
      if (e.celda) *e.celda = h;
      Estado_Satelites.Satelites.Vacia();
      if (!e.celda) ws->set_timer(h, kTemporizador, kPeriodoMs);
      ws->set_text(h, Texto_Ancho(Idioma_Movingmap.Texto(46)));
      return 1;
    case plat::kWmTimer:
      Refresca(e, h);
      return 1;
    case kMensajeSatelites: {
      // Only the message's own copy is read: a bare address in wParam may
      // point at a buffer its sender has freed or is writing.
      auto* copia = dynamic_cast<TTextoSatelites*>(ws->payload());
      Estado_Satelites.Actualiza(copia ? copia->value : DString(), (l & 1) != 0, (l & 2) != 0, 0);
      ws->invalidate(h, nullptr, true);
      return 1;
    }
    case plat::kWmPaint:
      Pinta_Dialogo(h, [h](IDC& idc, const TRectIG& area) {
        // The panel ends above the buttons, which would cover its bars.
        TRectIG libre = area;
        plat::WindowSystem* ws = plat::window_system();
        plat::Rect boton;
        if (const plat::Hwnd b = plat::dialog_item(h, kBotonRefresca); b && ws->is_visible(b) && ws->window_rect(b, boton)) {
          const plat::Point arriba = ws->client_to_screen(h, plat::Point{0, 0});
          libre.bottom = std::min(libre.bottom, boton.top - arriba.y - 2);
        }
        if (libre.bottom > libre.top) Estado_Satelites.Pinta(idc, libre);
      });
      return 1;
    case plat::kWmCommand: {
      const int32_t id = static_cast<int32_t>(w & 0xFFFF);
      if (id == kBotonRefresca) Refresca(e, h);
      else if (id == kBotonInfo) Info(e);
      else if (id == plat::kIdOk || id == plat::kIdCancel) {
        ws->kill_timer(h, kTemporizador);
        plat::end_dialog(h, id);
      } else {
        return 0;
      }
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

bool Envia_Texto_Satelites(plat::Hwnd dialogo, const DString& texto, bool fix, bool recibiendo) {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws || !dialogo) return false;
  const intptr_t bits = (fix ? 1 : 0) | (recibiendo ? 2 : 0);
  return ws->post(dialogo, kMensajeSatelites, 0, bits, std::make_unique<TTextoSatelites>(texto));
}

void Dialogo_Satelites(TDatos_LurmaGPS* documento, plat::Hwnd* celda) {
  TEstadoDialogoSatelites e;
  e.documento = documento;
  e.celda = celda;
  Ejecuta_Dialogo(131, [&e](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) { return Proc_Satelites(e, h, m, w, l); });
  if (celda) *celda = 0;
}

void Instala_Satelites_Transferencia(TDatos_LurmaGPS* documento) {
  TSatelitesTransferencia satelites;
  satelites.Abre = [documento](plat::Hwnd* celda) { Dialogo_Satelites(documento, celda); };
  satelites.Envia = [](plat::Hwnd dialogo, const DString& texto, intptr_t bits) {
    Envia_Texto_Satelites(dialogo, texto, (bits & 1) != 0, (bits & 2) != 0);
  };
  Pon_Satelites_Transferencia(satelites);
}
