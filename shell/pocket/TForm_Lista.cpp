/*
 * Runs a table of elements as a modal dialog and routes its messages to the form that owns the
 * window. Muestra puts the form on Pila_Listas and opens the dialog; Procedimiento finds the form
 * for a window there and hands the message to Mensaje. Commands from the buttons go to the virtual
 * operations, while those from the popup or a double tap go through Ejecuta, first to the form and
 * then to the application. Row numbers serve as indexes into Elementos throughout, so the rows
 * must be rebuilt whenever that list changes.
 */
#include "shell/pocket/TForm_Lista.h"

#include <cmath>

#include "base/utiles/TEnumUnidades.h"
#include "elements/Catalogo_Campos.h"
#include "elements/TElementoGPS.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/views.h"
#include "platform/windows/draw.h"
#include "shell/dialogos/Menus_Popup.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Control.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

VectorP<TForm_Lista> Pila_Listas{2, 2, false};

TForm_Lista::TForm_Lista(TVisor_LurmaGPSPocket* aplicacion) : Aplicacion(aplicacion) {}

TForm_Lista::~TForm_Lista() {
  Elementos.Vacia(false);
  // The last popup menu lives on after it closes; it is destroyed here or when the next one is
  // opened.
  if (Menu_Popup) plat::destroy_menu(Menu_Popup);
}

void TForm_Lista::Pon_Campos(std::initializer_list<int32_t> campos) {
  Campos.Vacia();
  for (int32_t c : campos) Campos.Anyade(new TDatosCampo(c));
}

void TForm_Lista::Anyade_Comandos(TVectorComandas& lista, std::initializer_list<int32_t> comandos) {
  for (int32_t c : comandos) lista.Anyade_Comando(c);
}

void TForm_Lista::Termina(intptr_t codigo) {
  if (Dialogo) plat::end_dialog(Dialogo, codigo);
}

// Without a selected row the dialog simply stays open, with Seleccionada at -1.
void TForm_Lista::Acepta() {
  Seleccionada = Fila_Seleccionada();
  if (Seleccionada >= 0) Termina(plat::kIdOk);
}

void TForm_Lista::Num_Elementos(DString& texto) { texto += Elementos.Numero(); }

int TForm_Lista::Texto_Columna(int fila, int32_t campo, TValCampo& valor, bool bruto, bool unidad) {
  // When the row has no element the result is 0 and valor is left as the caller made it.
  TElementoGPS* e = Elementos.Puntero(fila);
  return e ? e->Retorna_Val_Campo_Global(campo, valor, bruto, unidad) : 0;
}

intptr_t TForm_Lista::Muestra(TForm_Lista& form) {
  // The form has to be on the stack before dialog_box, because the first messages arrive while the
  // window is still being made.
  Pila_Listas.Anyade(&form);
  // A form opened from another list gets that list's window as its owner, and the same value is
  // put back as the current dialog at the end.
  form.Padre = Ventana_Dialogo_Actual;
  form.Dialogo = 0;
  // The form leaves the stack also when the dialog ends by an exception,
  // so that no later list finds it there after it is gone.
  struct TSalida {
    TForm_Lista& form;
    ~TSalida() {
      Ventana_Dialogo_Actual = form.Padre;
      Pila_Listas.Quita(&form);
      form.Dialogo = form.Lista = 0;
    }
  } salida{form};
  return plat::dialog_box(kDialogoLista, form.Padre, &TForm_Lista::Procedimiento, 0);
}

int TForm_Lista::Fila_Seleccionada() const {
  const plat::ListView* v = Dialogo ? plat::list_view(Dialogo, ID_LISTA_FILAS) : nullptr;
  return v ? v->selection() : -1;
}

TElementoGPS* TForm_Lista::Elemento_Actual() const { return Elementos.Puntero(Fila_Seleccionada()); }

void TForm_Lista::Comandos_Elemento(TVectorComandas& lista) const {
  if (TElementoGPS* e = Elemento_Actual()) e->Comandos_Menu(lista, 0, 1, -1);
}

// A window that no form holds yet belongs to the form pushed last. With form A on window 5 and
// form B just pushed with Dialogo 0, a message for 5 goes to A; the first one for window 9 matches
// none, so B takes it and keeps 9 as its handle.
intptr_t TForm_Lista::Procedimiento(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  TForm_Lista* form = nullptr;
  for (int i = 0; i < Pila_Listas.Numero() && !form; ++i)
    if (Pila_Listas.Puntero(i) && Pila_Listas.Puntero(i)->Dialogo == h) form = Pila_Listas.Puntero(i);
  if (!form) form = Pila_Listas.Puntero(Pila_Listas.Numero() - 1);
  if (!form) return 0;
  form->Dialogo = h;
  return form->Mensaje(h, m, w, l);
}

intptr_t TForm_Lista::Mensaje(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  switch (m) {
    case plat::kWmInitDialog:
      // From here on, a dialog opened by this form takes this window as its owner.
      Ventana_Dialogo_Actual = h;
      Inicia();
      return 1;
    case plat::kWmCommand: {
      const int32_t id = static_cast<int32_t>(w & 0xFFFF);
      switch (id) {
        case plat::kIdOk: Acepta(); break;
        case plat::kIdCancel: Termina(plat::kIdCancel); break;
        case ID_LISTA_ABAJO: Mueve_Fila(1); break;
        case ID_LISTA_ARRIBA: Mueve_Fila(-1); break;
        case ID_LISTA_EXTRA: Boton_Extra(); break;
        default: {
          // An item with a parameter text carries an id of its own.
          DString parametro;
          const int32_t comando = TComParam::Busca(id, parametro);
          // An id in the parameter range that Busca returns unchanged is dropped, so that it is
          // not run as a command number.
          if (id >= TComParam::kPrimerId && comando == id) break;
          Ejecuta(comando);
        }
      }
      return 1;
    }
    case plat::kWmNotify: {
      const auto* n = reinterpret_cast<const plat::NotifyListView*>(l);
      if (!n || static_cast<int32_t>(w) != ID_LISTA_FILAS) return 0;
      if (n->header.code == plat::kGnContextMenu) {
        // The held row is the one whose commands the popup shows.
        if (plat::ListView* v = plat::list_view(h, ID_LISTA_FILAS); v && n->item >= 0 && n->item < v->count())
          v->set_selection(n->item);
        plat::WindowSystem* ws = plat::window_system();
        // The notification's point is relative to the window that sent it, while the popup is
        // placed in screen coordinates.
        Abre_Popup(ws ? ws->client_to_screen(n->header.from, n->point) : n->point);
      } else if (n->header.code == plat::kNmDblClk) {
        Doble_Toque();
      }
      return 0;
    }
    case plat::kWmDrawItem: {
      const auto* d = reinterpret_cast<const plat::DrawItem*>(l);
      if (!d || (d->control_id != ID_LISTA_ARRIBA && d->control_id != ID_LISTA_ABAJO)) return 0;
      Dibuja_Boton_Flecha(d->dc, d->rect, d->control_id == ID_LISTA_ARRIBA);
      return 1;
    }
    default: return 0;
  }
}

// Elementos must already be filled at this point: the rows are built from it without a call to
// Llena_Lista.
void TForm_Lista::Inicia() {
  plat::WindowSystem* ws = plat::window_system();
  if (ws) ws->set_text(Dialogo, Texto_UTF16(Titulo));
  Lista = plat::dialog_item(Dialogo, ID_LISTA_FILAS);
  if (plat::ListView* v = plat::list_view(Dialogo, ID_LISTA_FILAS)) {
    if (Imagenes != 0) v->set_image_list(Imagenes_Recurso(Imagenes));
    v->set_full_row_select(true);
  }
  // The columns come first, since the cells after the first are set by column number.
  Crea_Columnas();
  Llena_Filas(-1);
  Dialogo_Boton_Done(Dialogo, Muestra_OK ? SHDB_SHOW : SHDB_HIDE);
  plat::show_item(Dialogo, plat::kIdOk, Muestra_OK);
  if (!Flechas) {
    plat::show_item(Dialogo, ID_LISTA_ARRIBA, false);
    plat::show_item(Dialogo, ID_LISTA_ABAJO, false);
  }
  if (Texto_Boton_Extra.Es_Vacia())
    plat::show_item(Dialogo, ID_LISTA_EXTRA, false);
  else
    plat::set_item_text(Dialogo, ID_LISTA_EXTRA, Texto_UTF16(Texto_Boton_Extra));
}

void TForm_Lista::Crea_Columnas() {
  plat::ListView* v = plat::list_view(Dialogo, ID_LISTA_FILAS);
  if (!v) return;
  for (int i = 0; i < Campos.Numero(); ++i) {
    const int32_t campo = Campos.Puntero(i)->id;
    DString cabecera;
    Nombre_Corto_Campo(campo, cabecera);
    // The user's unit goes into the header once for the whole column: a field named "Alt" with the
    // unit "m" reads "Alt [m]". A field without a unit, or whose unit has no name, shows its name
    // alone.
    if (const int32_t unidad = Unidad_Campo(campo); unidad != 0) {
      const DString nombre = TUnidades::Nombre_Unidad_Usuario(unidad);
      if (!nombre.Es_Vacia()) {
        cabecera += " [";
        cabecera += nombre;
        cabecera += "]";
      }
    }
    v->insert_column(i, Texto_UTF16(cabecera), Ancho_Campo(campo));
  }
}

void TForm_Lista::Llena_Filas(int fila) {
  plat::ListView* v = Dialogo ? plat::list_view(Dialogo, ID_LISTA_FILAS) : nullptr;
  if (!v) return;
  // Redrawing is off while the rows are rebuilt; a return added before it is switched on again
  // would leave the list frozen.
  v->set_redraw(false);
  v->delete_all_items();
  for (int i = 0; i < Elementos.Numero(); ++i) {
    for (int c = 0; c < Campos.Numero(); ++c) {
      TValCampo valor;
      Texto_Columna(i, Campos.Puntero(c)->id, valor, false, false);
      const std::u16string texto = Texto_UTF16(valor.texto);
      // The first field creates the row and the others fill its cells, so a form with no Campos
      // shows no rows at all. Rows go in in element order, which makes row i the element i.
      if (c == 0)
        v->insert_item(-1, texto, Imagenes != 0 ? Indice_Icono(i) : 0, i);
      else
        v->set_item_text(i, c, texto);
    }
  }
  // A row that no longer exists selects nothing: if the last of five rows (4) was deleted, the
  // count is 4 and the selection becomes -1.
  v->set_selection(fila >= 0 && fila < v->count() ? fila : -1);
  v->set_redraw(true);
  Texto_Estado();
}

void TForm_Lista::Texto_Estado() {
  DString texto;
  Num_Elementos(texto);
  plat::set_item_text(Dialogo, ID_LISTA_ESTADO, Texto_UTF16(texto));
}

void TForm_Lista::Abre_Popup(plat::Point punto) {
  TVectorComandas lista;
  Menu_Contextual(lista);
  // The application is needed as well as a command, because the menu is built from its values and
  // its document.
  if (lista.Numero() < 1 || !Aplicacion) return;
  if (Menu_Popup) plat::destroy_menu(Menu_Popup);
  Menu_Popup = Crea_Menu_Popup(lista, &Aplicacion->Valores, Aplicacion->Datos, true);
  // The menu's owner is the dialog, so the chosen command comes back to Mensaje as a command
  // message and reaches Ejecuta.
  plat::track_popup_menu(Menu_Popup, 0, punto.x, punto.y, Dialogo);
}

void TForm_Lista::Doble_Toque() {
  if (Doble_Toque_Acepta) {
    Acepta();
    return;
  }
  TVectorComandas lista;
  Menu_Contextual(lista);
  // Unless the form accepts on a double tap, the first context menu item flagged Seleccionado acts
  // as the default command; with none flagged nothing happens.
  for (int i = 0; i < lista.Numero(); ++i)
    if (const TItemComanda* item = lista.Puntero(i); item && item->Seleccionado) {
      Ejecuta(item->Comando);
      return;
    }
}

// A form that returns true from Ejecuta_Comando must refresh its own rows, as the refill below is
// skipped for it.
void TForm_Lista::Ejecuta(int comando) {
  if (!Ejecuta_Comando(comando) && Aplicacion) {
    // Read before the command runs, since the rows are rebuilt afterwards.
    Seleccionada = Fila_Seleccionada();
    if (Seleccionada < 0)
      Aplicacion->Ejecuta_Comando(comando);
    else
      Aplicacion->Ejecuta_Comando_Elemento(comando, Elementos.Puntero(Seleccionada));
    // The command may have added or removed elements, and Elementos holds pointers it does not
    // own, so it is refilled before the rows read it. The selection returns to the same row
    // number, not necessarily to the same element.
    Llena_Lista();
    Llena_Filas(Seleccionada);
  }
  if (plat::WindowSystem* ws = plat::window_system()) {
    if (Lista) ws->set_focus(Lista);
    ws->release_capture();
  }
}

void Dibuja_Boton_Flecha(plat::DeviceContext* dc, const plat::Rect& rect, bool arriba) {
  if (!dc) return;
  plat::Gdi& gdi = plat::gdi();
  const plat::Rect r{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
  plat::GdiObject* lapiz = gdi.create_pen(0, 1, 0);
  plat::GdiObject* brocha = gdi.create_solid_brush(0);
  plat::GdiObject* lapiz_previo = gdi.select_object(dc, lapiz);
  // The null brush leaves the inside of the frame unpainted; the solid brush is selected only for
  // the arrow head.
  plat::GdiObject* brocha_previa = gdi.select_object(dc, gdi.stock_object(plat::kNullBrush));
  gdi.rectangle(dc, r.left, r.top, r.right, r.bottom);
  const int32_t alto = r.bottom - r.top, ancho = r.right - r.left;
  // For a rect of 0, 0, 31, 25 the frame is 30 by 24, so a is 8, b is 10 and the centre is 15, 12.
  // Pointing up, the shaft runs from y 20 to y 4 and the head has its corners at (25, 12), (5, 12)
  // and (15, 4).
  const int32_t a = static_cast<int32_t>(0.35 * alto), b = static_cast<int32_t>(0.35 * ancho);
  const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const int32_t punta = arriba ? cy - a : cy + a;
  const plat::Point linea[2] = {{cx, cy + a}, {cx, cy - a}};
  gdi.polyline(dc, linea, 2);
  gdi.select_object(dc, brocha);
  const plat::Point triangulo[3] = {{cx + b, cy}, {cx - b, cy}, {cx, punta}};
  gdi.polygon(dc, triangulo, 3);
  // The previous brush and pen go back first, because a GDI object must not be deleted while it is
  // selected into a device context.
  gdi.select_object(dc, brocha_previa);
  gdi.select_object(dc, lapiz_previo);
  gdi.delete_object(brocha);
  gdi.delete_object(lapiz);
}
