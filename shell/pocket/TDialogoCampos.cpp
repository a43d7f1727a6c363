/*
 * Runs a modal dialog in which the user picks and orders field ids, and writes the result back to
 * a text setting. Elige parses the setting into Seleccionados, runs the dialog and stores the text
 * again only on OK. Meanwhile Mensaje turns button presses into Conmuta or Mueve, which change the
 * id vectors, and Llena then redraws the list from them. The rule that ties them together is that
 * Orden begins with exactly the ids of Seleccionados, in the same order, so a row number below the
 * selection's size is an index into both.
 */
#include "shell/pocket/TDialogoCampos.h"

#include <algorithm>

#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/Campos.h"
#include "elements/Catalogo_Campos.h"
#include "graphics/TElementoGrafica.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Control.h"
#include "shell/paneles/TFramePoliv.h"
#include "platform/dialogs/command_bar.h"

TDialogoCampos Dialogo_Campos;

namespace {

std::vector<int32_t> Ids(const VectorP<TDatosCampo>& lista) {
  std::vector<int32_t> ids;
  for (int i = 0; i < lista.Numero(); ++i)
    if (const TDatosCampo* c = lista.Puntero(i)) ids.push_back(c->id);
  return ids;
}

// Moves a control of the dialog up by `arriba` pixels and makes it `menos`
// pixels shorter.
void Sube_Control(plat::Hwnd dialogo, int32_t id, int32_t arriba, int32_t menos) {
  plat::WindowSystem* ws = plat::window_system();
  const plat::Hwnd control = plat::dialog_item(dialogo, id);
  plat::Rect r;
  // A control the dialog lacks is left out quietly.
  if (!control || !ws->window_rect(control, r)) return;
  // window_rect gives screen coordinates but move_window wants them relative to the dialog's
  // client area. With the control's top at 200, the client origin at 30 and arriba 20, the new y
  // is 150.
  const plat::Point origen = ws->client_to_screen(dialogo, plat::Point{0, 0});
  ws->move_window(control, r.left - origen.x, r.top - origen.y - arriba, r.right - r.left,
                  std::max(0, r.bottom - r.top - menos), true);
}

}  // namespace

// Centred over the owner, above its menu bar; when the dialog is taller than
// that, it is shortened from its list, so that the buttons under the list
// stay whole and clear of the bar.
void TDialogoCampos::Coloca() {
  plat::WindowSystem* ws = plat::window_system();
  const plat::Hwnd padre = ws->owner(Dialogo);
  plat::Rect p, d;
  if (!padre || !ws->window_rect(padre, p) || !ws->window_rect(Dialogo, d)) return;
  // Height left in the owner above the menu bar. For an owner from 0 to 320 and a bar of 26 it is
  // 294; a dialog 320 high then has exceso 26, is cut to 294 and lands at y 0.
  const int32_t libre = std::max(0, p.bottom - plat::command_bar_height() - p.top);
  const int32_t ancho = d.right - d.left;
  const int32_t exceso = std::max(0, d.bottom - d.top - libre);
  const int32_t alto = d.bottom - d.top - exceso;
  // The lower limit of 0 keeps the left edge on the screen when the dialog is wider than its
  // owner.
  const int32_t x = std::max(0, p.left + (p.right - p.left - ancho) / 2);
  const int32_t y = std::max(0, p.top + (libre - alto) / 2);
  ws->move_window(Dialogo, x, y, ancho, alto, true);
  if (exceso == 0) return;
  // The list gives up the whole excess in height and the buttons below move up by the same amount,
  // so the gaps between them stay as they were.
  Sube_Control(Dialogo, kLista, 0, exceso);
  for (int32_t id : {kMarcar, static_cast<int32_t>(plat::kIdOk), static_cast<int32_t>(plat::kIdCancel)})
    Sube_Control(Dialogo, id, exceso, 0);
}


// Must run after each change of which ids are selected, since the unselected tail is worked out
// afresh from Disponibles.
void TDialogoCampos::Construye_Orden() {
  Orden = Seleccionados;
  VectorP<TDatosCampo> resto(20, 20, true);
  for (int32_t id : Disponibles)
    if (std::find(Seleccionados.begin(), Seleccionados.end(), id) == Seleccionados.end()) Anyade_Campo(resto, id);
  Ordena_Campos(resto, 0, resto.Numero() - 1);
  for (int32_t id : Ids(resto)) Orden.push_back(id);
}

// A newly selected field joins the end of the selection and the returned row follows it. With
// Seleccionados {3, 7} and Orden {3, 7, 5, 9}, toggling row 3 selects 9, Orden becomes {3, 7, 9,
// 5} and the result is min(3, 2) = 2, the new row of 9.
int TDialogoCampos::Conmuta(int fila) {
  if (fila < 0 || fila >= static_cast<int>(Orden.size())) return fila;
  const int32_t id = Orden[static_cast<size_t>(fila)];
  auto it = std::find(Seleccionados.begin(), Seleccionados.end(), id);
  if (it != Seleccionados.end()) {
    // The selection never drops to empty here; toggling its sole field leaves everything
    // unchanged.
    if (Seleccionados.size() > 1) Seleccionados.erase(it);
  } else {
    Seleccionados.push_back(id);
  }
  Construye_Orden();
  const int ultima = static_cast<int>(Seleccionados.size()) - 1;
  return std::min(fila, ultima);
}

int TDialogoCampos::Mueve(int fila, int paso) {
  const int n = static_cast<int>(Seleccionados.size());
  const int destino = fila + paso;
  // Both the row and its target must lie within the selection, so an unselected row, or no row at
  // all (-1), does not move.
  if (fila < 0 || fila >= n || destino < 0 || destino >= n) return -1;
  std::swap(Seleccionados[static_cast<size_t>(fila)], Seleccionados[static_cast<size_t>(destino)]);
  // The same swap in Orden keeps its head equal to Seleccionados without rebuilding and sorting
  // the rest.
  std::swap(Orden[static_cast<size_t>(fila)], Orden[static_cast<size_t>(destino)]);
  return destino;
}

void TDialogoCampos::Llena(int fila) {
  plat::ListControl* lista = plat::list_control(Dialogo, kLista);
  if (!lista) return;
  lista->reset();
  for (int32_t id : Orden) {
    const bool marcado = std::find(Seleccionados.begin(), Seleccionados.end(), id) != Seleccionados.end();
    DString texto = marcado ? "[X] " : "[  ] ";
    DString nombre;
    Nombre_Corto_Campo(id, nombre);
    texto += nombre;
    lista->add_string(Texto_UTF16(texto));
  }
  lista->set_selection(fila);
}

void TDialogoCampos::Inicia() {
  Ventana_Dialogo_Actual = Dialogo;
  // Coloca and the calls after it work through Dialogo, which Mensaje has set just before.
  Coloca();
  Dialogo_Boton_Done(Dialogo, SHDB_SHOW);
  Lista = plat::dialog_item(Dialogo, kLista);
  // Orden has to be ready before Llena, which adds one row for each id in it.
  Construye_Orden();
  Llena(-1);
  plat::window_system()->set_text(Dialogo, Texto_UTF16(Sin_Ampersand(Idioma_Vuelos.Texto(43))));
  plat::set_item_text(Dialogo, kMarcar, Texto_UTF16(Idioma_Windows.Selecciona->Texto));
}

void TDialogoCampos::Dibuja_Boton(const void* datos) {
  const auto* item = static_cast<const plat::DrawItem*>(datos);
  if (!item || !item->dc) return;
  IDCdir s;
  s.Asigna_DC(item->dc);
  TRectIG r(item->rect.left, item->rect.top, item->rect.right - 1, item->rect.bottom - 1);
  const TColorIG negro(0, 0, 0);
  s.Asigna_Lapiz(negro, 1);
  s.Pinta_Marco(r);
  const int alto = r.Alto(), ancho = r.Ancho();
  // Half the arrow's length and half the width of its head, cut to whole pixels: a height of 24
  // gives 8 and a width of 30 gives 10.
  const int a = static_cast<int>(0.35 * alto), b = static_cast<int>(0.35 * ancho);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  s.Pinta_Linea_XY(cx, cy + a, cx, cy - a);
  s.Asigna_Brocha(negro);
  const int punta = item->control_id == kSubir ? cy - a : cy + a;
  const TPuntoIG triangulo[3] = {TPuntoIG(cx + b, cy), TPuntoIG(cx - b, cy), TPuntoIG(cx, punta)};
  s.Pinta_Poligono(triangulo, 3);
  // The pen and brush are released while the dialog's device context is still attached; after that
  // the drawing object lets go of it.
  s.Libera_Selecciones();
  s.Asigna_DC(nullptr);
}

intptr_t TDialogoCampos::Mensaje(plat::Hwnd dialogo, uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  switch (mensaje) {
    case plat::kWmInitDialog:
      Dialogo = dialogo;
      Inicia();
      return 0;
    case plat::kWmDrawItem: Dibuja_Boton(reinterpret_cast<const void*>(lparam)); return 1;
    case plat::kWmCommand: break;
    default: return 0;
  }
  // The low word of wparam is the control id and the high word its notification code, which tells
  // a double click on the list from its other messages.
  const int32_t id = static_cast<int32_t>(wparam & 0xFFFF);
  const uint32_t codigo = static_cast<uint32_t>((wparam >> 16) & 0xFFFF);
  plat::ListControl* lista = plat::list_control(dialogo, kLista);
  const int fila = lista ? lista->selection() : -1;
  if (id == kMarcar || (id == kLista && codigo == plat::kLbnDblClk)) {
    if (fila >= 0) Llena(Conmuta(fila));
  } else if (id == kBajar || id == kSubir) {
    const int nueva = Mueve(fila, id == kBajar ? 1 : -1);
    if (nueva >= 0) Llena(nueva);
  } else if (id == plat::kIdOk || id == plat::kIdCancel) {
    // The id becomes the dialog's result, which Elige compares with kIdOk.
    plat::end_dialog(dialogo, id);
  }
  return 0;
}

bool TDialogoCampos::Elige(TstringConfig& ajuste) {
  VectorP<TDatosCampo> disponibles(20, 20, true), elegidos(20, 20, true);
  Campos_Defecto(disponibles);
  Texto_a_Campos(elegidos, ajuste.Valor());
  Disponibles = Ids(disponibles);
  Seleccionados = Ids(elegidos);
  // Gives Conmuta the non-empty selection it then preserves.
  if (Seleccionados.empty()) Seleccionados.push_back(kCampoDefecto);
  const intptr_t r = Ejecuta_Dialogo(kPlantilla, [this](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
    return Mensaje(h, m, w, l);
  });
  Dialogo = 0;
  Lista = 0;
  // On Cancel the edits remain only in the vectors, which the next call overwrites, and the
  // setting is untouched.
  if (r != plat::kIdOk) return false;
  VectorP<TDatosCampo> salida(20, 20, true);
  for (int32_t id : Seleccionados) Anyade_Campo(salida, id);
  DString texto;
  Campos_a_Texto(salida, texto);
  ajuste.Asigna(texto);
  return true;
}
