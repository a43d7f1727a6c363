/*
 * Lets a caller pick a colour through one replaceable chooser function held for the whole program.
 * Dialogo_Color runs the installed chooser on copies of the caller's values; Dialogo_Color_Paleta
 * is the chooser that Instala_Dialogo_Color installs. Its list rows have no text: each carries a
 * palette index or -1 as data, which Pinta_Fila turns into a swatch or a label and OK turns into
 * the result.
 */
#include "shell/dialogos/Dialogo_Color.h"

#include <string>
#include <utility>

#include "base/idioma/TIdiomaDefGPS.h"
#include "graphics/values/TColorIG.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/views.h"
#include "platform/windows/draw.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Control.h"

namespace {

// Created at the first call, so code that runs before main can install a chooser too.
TElectorColor& Elector() {
  static TElectorColor elector;
  return elector;
}

// Row data for "automatic"; palette rows carry 0 and up, so the two cannot clash.
constexpr intptr_t kFilaAutomatica = -1;
constexpr plat::ColorRef kFondoSeleccion = 0x770000, kBlanco = 0xFFFFFF, kNegro = 0;

void Pinta_Fila(const plat::DrawItem& d, plat::ListView& lista) {
  const bool seleccionada = (d.state & plat::kOdsSelected) != 0;
  plat::fill_rect(d.dc, d.rect, seleccionada ? kFondoSeleccion : kBlanco);
  const int32_t s = plat::screen_scale();
  // Example at scale 1: a row of 0..100 by 0..20 gives 10..90 by 2..18, and the swatch below is
  // filled from 10 to 89 and 2 to 17, because both edges count.
  plat::Rect dentro{d.rect.left + kMargenColorX * s, d.rect.top + kMargenColorY * s, d.rect.right - kMargenColorX * s,
                    d.rect.bottom - kMargenColorY * s};
  const intptr_t dato = lista.item_data(d.item_id);
  if (dato == kFilaAutomatica) {
    const std::u16string texto = Texto_UTF16(Idioma_GPS.Texto(54));
    plat::gdi().set_bk_mode(d.dc, plat::kTransparent);
    plat::gdi().set_text_color(d.dc, seleccionada ? kBlanco : kNegro);
    plat::gdi().draw_text(d.dc, texto.data(), static_cast<int>(texto.size()), &dentro,
                          plat::kDtLeft | plat::kDtVCenter | plat::kDtSingleLine | plat::kDtNoPrefix);
  } else if (dato >= 0 && dato < TColorIG::Numero_Paleta()) {
    // fill_rect includes both edges.
    plat::fill_rect(d.dc, plat::Rect{dentro.left, dentro.top, dentro.right - 1, dentro.bottom - 1},
                    TColorIG::Color_Paleta(static_cast<int>(dato)).Valor());
  }
}

}  // namespace

TElectorColor Pon_Elector_Color(TElectorColor elector) { return std::exchange(Elector(), std::move(elector)); }

void Instala_Dialogo_Color() { Pon_Elector_Color(Dialogo_Color_Paleta); }

bool Dialogo_Color(uint32_t& color, bool* automatico) {
  TElectorColor& elector = Elector();
  if (!elector) return false;
  TGuardaDialogoActual guarda;  // the chooser may run dialogs of its own
  // Copies keep a cancelled choice from reaching the caller, even when the chooser has already
  // changed its arguments.
  uint32_t c = color;
  bool a = automatico ? *automatico : false;
  if (!elector(c, automatico ? &a : nullptr)) return false;
  color = c;
  if (automatico) *automatico = a;
  return true;
}

bool Dialogo_Color_Paleta(uint32_t& color, bool* automatico) {
  // The choice is gathered here and reaches the caller after OK; until then color also serves as
  // the value to look for in the palette.
  uint32_t resultado = color;
  bool automatico_resultado = automatico && *automatico;
  const intptr_t fin = Ejecuta_Dialogo(152, [&](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
    plat::ListView* lista = plat::list_view(h, ID_COLOR_LISTA);
    if (m == plat::kWmInitDialog) {
      Dialogo_Boton_Done(h, SHDB_SHOW);
      plat::window_system()->set_text(h, Texto_UTF16(Sin_Ampersand(Idioma_Vuelos.Texto(21))));
      if (!lista) return 1;
      lista->set_owner_draw(true);
      lista->set_full_row_select(true);
      lista->insert_column(0, u"", 120);
      int seleccion = -1;
      if (automatico) {
        // Takes row 0 and moves the palette down by one: palette entry 3 then sits in row 4, so
        // the code below relies on the row that insert_item returns and on the row data.
        lista->insert_item(-1, u"", -1, kFilaAutomatica);
        if (*automatico) seleccion = 0;
      }
      for (int i = 0; i < TColorIG::Numero_Paleta(); ++i) {
        const int fila = lista->insert_item(-1, u"", -1, i);
        // Testing seleccion < 0 lets the automatic row win over a matching colour, and the first
        // of two equal palette entries win over the second.
        if (seleccion < 0 && TColorIG::Color_Paleta(i).Valor() == color) seleccion = fila;
      }
      lista->set_selection(seleccion);
      return 1;
    }
    if (m == plat::kWmDrawItem) {
      const auto* d = reinterpret_cast<const plat::DrawItem*>(l);
      if (!lista || !d || d->control_id != ID_COLOR_LISTA || d->control_type != plat::kOdtListView) return 0;
      Pinta_Fila(*d, *lista);
      return 1;
    }
    if (m != plat::kWmCommand) return 0;
    const int32_t id = static_cast<int32_t>(w & 0xFFFF);
    if (id == plat::kIdOk) {
      const int fila = lista ? lista->selection() : -1;
      if (fila < 0) return 1;
      const intptr_t dato = lista->item_data(fila);
      if (dato == kFilaAutomatica) {
        automatico_resultado = true;
      } else {
        resultado = TColorIG::Color_Paleta(static_cast<int>(dato)).Valor();
        automatico_resultado = false;
      }
      plat::end_dialog(h, plat::kIdOk);
      return 1;
    }
    if (id == plat::kIdCancel) {
      plat::end_dialog(h, plat::kIdCancel);
      return 1;
    }
    return 0;
  });
  if (fin != plat::kIdOk) return false;
  color = resultado;
  if (automatico) *automatico = automatico_resultado;
  return true;
}
