/*
 * Shows message boxes in a dialog of the program's own, or passes them to the system when a style
 * bit asks for it. Opening the dialog picks the buttons from the style and records which result
 * each slot stands for; painting measures the text and moves the buttons under it; a command is
 * then translated back from slot to result. One state object on the caller's stack links these
 * steps. The shell interface's boxes end up here as well, and it also keeps track of the current
 * cursor.
 */
#include "shell/dialogos/Dialogo_Mensaje.h"

#include <string>

#include "base/core/DString.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCadenaW.h"
#include "platform/files/files.h"
#include "platform/windows/fonts.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

// Filled in this order; the third slot is laid out on a second row.
constexpr int32_t kSlots[3] = {ID_BOTON_MENSAJE_1, ID_BOTON_MENSAJE_2, ID_BOTON_MENSAJE_3};

// Lives for one box and is shared by reference between the opening call and the dialog procedure.
struct TEstadoMensaje {
  std::u16string texto, titulo;
  uint32_t estilo = 0;
  int codigos[3] = {0, 0, 0};  // the result of each slot; 0 when unused
  int usados = 0;
  // Set for the box with a single OK button: touching the dialog itself then closes it.
  bool cierra_al_tocar = false;
  int32_t ultima_fila = -1;  // the top of the last button layout
};

// Null counts as empty text. The result is a copy because the converted text belongs to a
// temporary that dies with the expression.
std::u16string A_UTF16(const char* texto) { return std::u16string(TCadenaW(texto ? texto : "").Cadena()); }

// Gives an empty text for an unknown code or when the language has no line for it.
std::u16string Texto_Boton(int codigo) {
  const TIdiomaLinea* linea = nullptr;
  switch (codigo) {
    case plat::kIdOk: linea = Idioma_Windows.Aceptar; break;
    case plat::kIdCancel: linea = Idioma_Windows.Cancelar; break;
    case plat::kIdYes: linea = Idioma_Windows.Si; break;
    case plat::kIdNo: linea = Idioma_Windows.No; break;
    default: break;
  }
  if (!linea) return std::u16string();
  DString copia;
  {
    // The lock covers just the copy, so the text cannot change while it is read and the conversion
    // runs without holding the lock.
    TBloqueo bloqueo(Cerrojo_Idioma());
    copia = linea->Texto;
  }
  return A_UTF16(copia.Cadena());
}

void Anyade_Boton(plat::Hwnd h, TEstadoMensaje& e, int codigo) {
  // A fourth button is ignored, which keeps the index inside `kSlots` and `codigos`.
  if (e.usados >= 3) return;
  const int32_t slot = kSlots[e.usados];
  e.codigos[e.usados++] = codigo;
  plat::set_item_text(h, slot, Texto_Boton(codigo));
  plat::show_item(h, slot, true);
}

// Measures the text and moves the slots under it when the row's top changed.
// A word wider than the box (a file's path) is split, not cut at the edge.
void Coloca_Botones(plat::Hwnd h, TEstadoMensaje& e, plat::DeviceContext* dc) {
  plat::WindowSystem* ws = plat::window_system();
  plat::Rect cliente;
  plat::dialog_client_rect(h, cliente);
  const int32_t s = plat::screen_scale();
  plat::Rect caja{cliente.left + 10 * s, cliente.top + 10 * s, cliente.right - 10 * s, cliente.bottom - 30 * s};
  // Measuring changes the rectangle it is given, so it works on a copy and the drawing below still
  // gets the full box.
  plat::Rect medida = caja;
  const int alto = plat::gdi().draw_text(dc, e.texto.data(), static_cast<int>(e.texto.size()), &medida,
                                         plat::kDtWordBreak | plat::kDtEditControl | plat::kDtNoPrefix | plat::kDtCalcRect);
  plat::gdi().draw_text(dc, e.texto.data(), static_cast<int>(e.texto.size()), &caja,
                        plat::kDtWordBreak | plat::kDtEditControl | plat::kDtNoPrefix);
  const int32_t alto_cliente = cliente.bottom - cliente.top;
  // With scale 1, a client area 300 high from 0 and text 60 high, the row is min(85, 250) = 85;
  // text 400 high is held at 250 so the buttons stay inside the dialog.
  const int32_t fila = cliente.top + std::min<int32_t>(alto + 25 * s, alto_cliente - 50 * s);
  // This runs at every paint; leaving when the row is unchanged avoids moving the buttons again
  // and the repainting that could follow.
  if (fila == e.ultima_fila) return;
  e.ultima_fila = fila;
  plat::Rect primero;
  const plat::Hwnd b1 = plat::dialog_item(h, kSlots[0]);
  if (!ws->window_rect(b1, primero)) return;
  const int32_t alto_boton = primero.bottom - primero.top;
  // Window rectangles are in screen coordinates and moves in the dialog's, so this origin is
  // subtracted from x.
  const plat::Point origen = ws->client_to_screen(h, plat::Point{0, 0});
  for (int i = 0; i < 3; ++i) {
    const plat::Hwnd b = plat::dialog_item(h, kSlots[i]);
    plat::Rect r;
    if (!ws->window_rect(b, r)) continue;
    // With the row at 85, buttons 20 high and scale 1, the third slot goes to 115; each slot keeps
    // its own x and width, while all take the first one's height.
    const int32_t y = i < 2 ? fila : fila + alto_boton + 10 * s;
    ws->move_window(b, r.left - origen.x, y, r.right - r.left, alto_boton);
  }
}

intptr_t Proc_Mensaje(TEstadoMensaje& e, plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) {
  plat::WindowSystem* ws = plat::window_system();
  switch (m) {
    case plat::kWmInitDialog: {
      plat::ShellInitDialog datos;
      datos.flags = 0xB;
      datos.dialog = h;
      Inicia_Dialogo_Shell(datos);
      ws->set_text(h, e.titulo);
      // All slots are hidden first; Anyade_Boton then shows the ones the style needs.
      for (int32_t slot : kSlots) plat::show_item(h, slot, false);
      e.usados = 0;
      e.cierra_al_tocar = false;
      // The low four bits choose the button set; a value without a case here leaves the box with
      // no button.
      switch (e.estilo & 0xF) {
        case 0:
          Anyade_Boton(h, e, plat::kIdOk);
          e.cierra_al_tocar = true;
          break;
        case 1:
          Anyade_Boton(h, e, plat::kIdOk);
          Anyade_Boton(h, e, plat::kIdCancel);
          break;
        case 3:
          Anyade_Boton(h, e, plat::kIdYes);
          Anyade_Boton(h, e, plat::kIdNo);
          Anyade_Boton(h, e, plat::kIdCancel);
          break;
        case 4:
          Anyade_Boton(h, e, plat::kIdYes);
          Anyade_Boton(h, e, plat::kIdNo);
          break;
        default:
          break;
      }
      return 1;
    }
    case plat::kWmPaint: {
      plat::PaintInfo p;
      if (plat::DeviceContext* dc = ws->begin_paint(h, p)) {
        plat::FontRecord r;
        r.height = -13 * plat::screen_scale();
        const char16_t cara[] = u"Arial";
        // The array includes its ending zero, so the face name is copied already terminated.
        std::copy(std::begin(cara), std::end(cara), r.face);
        plat::Font* fuente = plat::gdi().create_font(r);
        plat::GdiObject* anterior = fuente ? plat::gdi().select_object(dc, fuente) : nullptr;
        plat::gdi().set_bk_mode(dc, plat::kTransparent);
        plat::gdi().set_text_color(dc, 0);
        // The layout is done while painting because measuring needs a device context with the
        // text's font selected.
        Coloca_Botones(h, e, dc);
        // The old font goes back first, so the one being deleted is no longer selected in the
        // context.
        if (anterior) plat::gdi().select_object(dc, anterior);
        if (fuente) plat::gdi().delete_object(fuente);
        ws->end_paint(h, p);
      }
      return 1;
    }
    case plat::kWmCommand: {
      const int32_t id = static_cast<int32_t>(w & 0xFFFF);
      int codigo = id;
      // Slot ids become results: with style 4 the second slot gives kIdNo. An id that is no slot
      // stays as it is, so a plain OK or Cancel command works too, while an unused slot gives 0
      // and is ignored.
      for (int i = 0; i < 3; ++i)
        if (id == kSlots[i]) codigo = e.codigos[i];
      if (codigo == plat::kIdOk || codigo == plat::kIdCancel || codigo == plat::kIdYes || codigo == plat::kIdNo)
        plat::end_dialog(h, codigo);
      return 1;
    }
    case plat::kWmLButtonDown:
      // A touch answers Cancel, not OK, so callers of a one-button box cannot count on kIdOk
      // coming back.
      if (e.cierra_al_tocar) plat::end_dialog(h, plat::kIdCancel);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

int Dialogo_Mensaje(const char* texto, const char* titulo, uint32_t estilo) {
  // The system box gets the style without this bit, which has meaning only here.
  if (estilo & MENSAJE_SISTEMA)
    return plat::system_message_box(Ventana_Dialogo_Actual, A_UTF16(texto), A_UTF16(titulo), estilo & ~MENSAJE_SISTEMA);
  TEstadoMensaje e;
  e.texto = A_UTF16(texto);
  e.titulo = A_UTF16(titulo);
  e.estilo = estilo;
  // Describes the box to the dialog layer; the first slot is the default button whatever the
  // style.
  plat::DialogOpen aviso;
  aviso.text = e.texto;
  aviso.style = estilo;
  aviso.default_button = ID_BOTON_MENSAJE_1;
  // `e` and `aviso` are locals used while the dialog runs; the call returns after it has ended.
  const intptr_t fin = Ejecuta_Dialogo(
      167, [&e](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) { return Proc_Mensaje(e, h, m, w, l); }, 0,
      &aviso);
  return static_cast<int>(fin);
}

// Builds "Cannot use <path>: <error>" and shows it through the installed interface instead of
// calling Dialogo_Mensaje directly.
void Avisa_Ruta_Rechazada(const DString& ruta, int error) {
  DString texto("Cannot use ");
  texto += ruta;
  texto += ": ";
  texto += plat::error_text(error).c_str();
  plat::ui().message_box(nullptr, TCadenaW(texto.Cadena()).Cadena(), TCadenaW(Idioma_GPS.Texto(1).Cadena()).Cadena(),
                         plat::kMbOk | plat::kMbIconStop);
}

int TInterfazShell::message_box(void* window, std::u16string_view text, std::u16string_view caption, uint32_t style) {
  // A view need not end in a zero, so it is copied into a string before its pointer is used.
  const DString texto(std::u16string(text).c_str());
  const DString titulo(std::u16string(caption).c_str());
  // A box asked for a window of its own (the language's missing-text box)
  // is owned by it.
  TGuardaDialogoActual guarda;
  if (window) Ventana_Dialogo_Actual = plat::window_handle(window);
  return Dialogo_Mensaje(texto.Cadena(), titulo.Cadena(), style);
}

plat::Cursor TInterfazShell::set_wait_cursor() { return set_cursor(plat::HeadlessUi::wait_cursor()); }

// Just records the cursor; returning the previous one lets the caller restore it afterwards.
plat::Cursor TInterfazShell::set_cursor(plat::Cursor cursor) {
  plat::Cursor anterior = actual_;
  actual_ = cursor;
  return anterior;
}
