/*
 * Lists an element's fields in a list view and writes edits back into the element. Messages reach
 * Procedimiento of one global object, whose element, window handles and current row are shared by
 * the steps. A double tap leads to Edita_Fila, which either finishes the edit through another
 * dialog or lays a combo box over the value cell; a choice in that box is stored by Aplica_Editor.
 * While no row is edited in the box fila_actual is -1, so whatever hides the box must reset it
 * too.
 */
#include "shell/dialogos/Dialogo_Propiedades.h"

#include <string>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/Catalogo_Campos.h"
#include "elements/TElementoGPS.h"
#include "graphics/IDC.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/views.h"
#include "platform/system/shell_services.h"
#include "platform/windows/draw.h"
#include "shell/dialogos/Dialogo_Color.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/Dialogos_Entrada.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Control.h"

// The state of the running dialog. Dialogo_Propiedades_Elemento sets it up before each run, and
// its capture-free dialog procedure finds it here.
TPropiedadesElemento Propiedades_Elemento;

namespace {

constexpr size_t kMaximoNombre = 299;
constexpr int kImagenModificable = 9, kImagenFija = 8;

// The list view's context as a drawing device for the element's painting.
class TIDCLista : public IDC {
 public:
  // The context belongs to the list view's paint notification, so it is marked as borrowed before
  // it is assigned.
  TIDCLista(plat::DeviceContext* dc, int32_t ancho, int32_t alto) : ancho_(ancho), alto_(alto) {
    Pon_Prestado(true);
    Asigna_DC(dc);
  }
  ~TIDCLista() override { Libera(); }
  void Retorna_Tamanyo(int& ancho, int& alto) const override {
    ancho = ancho_;
    alto = alto_;
  }

 private:
  int32_t ancho_, alto_;
};

// The field ids in list order: each field followed by its sub-fields.
bool Sin_Texto(const DString& texto) {
  // A null text counts as blank, as do an empty one and one of spaces alone.
  for (const char* c = texto.Cadena(); c && *c; ++c)
    if (*c != ' ') return false;
  return true;
}

// Walks depth first and skips null entries: field 5 with sub-fields 6 and 7, followed by field 8,
// gives 5, 6, 7, 8.
void Aplana(const VectorP<TDatosCampo>& campos, std::vector<int32_t>& ids) {
  for (int i = 0; i < campos.Numero(); ++i) {
    const TDatosCampo* d = campos.Puntero(i);
    if (!d) continue;
    ids.push_back(d->id);
    if (d->sublista) Aplana(*d->sublista, ids);
  }
}

plat::ListView* Vista(plat::Hwnd dialogo) { return plat::list_view(dialogo, ID_PROPIEDADES_LISTA); }

}  // namespace

// The dialog handle is set first because Llena_Lista finds the list view through it. The list is
// placed last, once the shell call has sized the dialog.
void TPropiedadesElemento::Inicia(plat::Hwnd h) {
  dialogo = h;
  Ventana_Dialogo_Actual = h;
  plat::window_system()->set_text(h, Texto_UTF16(Sin_Ampersand(Idioma_Vuelos.Texto(6))));
  lista = plat::dialog_item(h, ID_PROPIEDADES_LISTA);
  Llena_Lista(true);
  plat::set_item_text(h, ID_PROPIEDADES_BOTON, Texto_UTF16(Idioma_Vuelos.Texto(21)));
  plat::ShellInitDialog datos;
  datos.flags = 0xB;  // the Done button, the dialog sized to the screen, the input panel down
  datos.dialog = h;
  Inicia_Dialogo_Shell(datos);
  editor = plat::dialog_item(h, ID_PROPIEDADES_EDITOR);
  plat::window_system()->show_window(editor, false);
  fila_actual = -1;
  Coloca_Lista();
}

void TPropiedadesElemento::Coloca_Lista() {
  plat::WindowSystem* ws = plat::window_system();
  plat::Rect r;
  if (!ws->client_rect(dialogo, r)) return;
  // Leaves 3 pixels at each side, 25 above and 8 below: a client area of 240 by 268 gives a list
  // of 234 by 235.
  ws->move_window(lista, 3, 25, r.right - 6, r.bottom - 33);
}

// Reads the element again and replaces the rows. Only the call from Inicia inserts the columns;
// later refills keep them.
void TPropiedadesElemento::Llena_Lista(bool con_columnas) {
  plat::ListView* v = Vista(dialogo);
  if (!v || !elemento) return;
  VectorP<TDatosCampo> campos(20, 20, true);
  elemento->Lista_Campos(campos);
  std::vector<int32_t> ids;
  Aplana(campos, ids);
  v->set_full_row_select(true);
  v->delete_all_items();
  v->set_text_background(fondo.Valor());
  v->set_image_list(Imagenes_Recurso(126));
  if (con_columnas) {
    v->insert_column(0, u"", 120);
    v->insert_column(1, u"", 300);
  }
  int filas = 0;
  for (const int32_t campo : ids) {
    // A field the element has no value for, or a fixed one with an empty
    // value, says nothing to the user and is left out.
    TValCampo valor;
    const bool modificable = elemento->Campo_Modificable(campo) != 0;
    const int respuesta = elemento->Retorna_Val_Campo_Global(campo, valor, 0, 1);
    if (respuesta == 0 && valor.texto.Compara(kTextoCampoDesconocido) == 0) continue;
    // A modifiable field with a blank value stays in the list, since its row is the way to fill it
    // in.
    if (!modificable && Sin_Texto(valor.texto)) continue;
    DString nombre;
    Nombre_Campo(campo, nombre);
    const int imagen = modificable ? kImagenModificable : kImagenFija;
    // Skipped fields make row numbers and field ids differ, so the id travels as the row's item
    // data; Edita_Fila and Pinta read it from there.
    const int fila = v->insert_item(filas++, Texto_UTF16(nombre), imagen, campo);
    v->set_item_text(fila, 1, Texto_UTF16(valor.texto));
  }
  // The place among the owner's children, when there are at least two.
  DString posicion;
  bool anterior = false, siguiente = false;
  const bool con_hermanos = elemento->Texto_Posicion(posicion, anterior, siguiente) != 0;
  for (int32_t id : {ID_PROPIEDADES_POSICION, ID_PROPIEDADES_FICHERO, ID_PROPIEDADES_SIGUIENTE, ID_PROPIEDADES_ANTERIOR})
    plat::show_item(dialogo, id, con_hermanos);
  if (con_hermanos) {
    Pon_Texto_Control(dialogo, ID_PROPIEDADES_POSICION, posicion);
    DString fichero;
    elemento->Nombre_Fichero(fichero);
    Pon_Texto_Control(dialogo, ID_PROPIEDADES_FICHERO, fichero);
    plat::WindowSystem* ws = plat::window_system();
    ws->enable_window(plat::dialog_item(dialogo, ID_PROPIEDADES_ANTERIOR), anterior);
    ws->enable_window(plat::dialog_item(dialogo, ID_PROPIEDADES_SIGUIENTE), siguiente);
  }
  plat::show_item(dialogo, ID_PROPIEDADES_PADRE, elemento->Consulta_20() != 0);
}

// The list view sends the later drawing stages only when asked. The first answer requests a notice
// for each row, the second a notice after the row is painted, and the third stage draws over the
// finished row.
intptr_t TPropiedadesElemento::Pinta(const void* registro) {
  const auto* n = static_cast<const plat::NotifyCustomDraw*>(registro);
  switch (n->stage) {
    case plat::kCddsPrePaint:
      return plat::kCdrfNotifyItemDraw;
    case plat::kCddsItemPrePaint:
      return plat::kCdrfNotifyPostPaint;
    case plat::kCddsItemPostPaint: {
      plat::ListView* v = Vista(dialogo);
      if (!v || !elemento || !n->dc) return plat::kCdrfDoDefault;
      const plat::Rect celda = v->sub_item_rect(n->item, 1);
      if (celda.bottom <= celda.top) return plat::kCdrfDoDefault;
      plat::Gdi& g = plat::gdi();
      plat::Pen* gris = g.create_pen(0, 1, ID_MARCO_PROPIEDADES);
      plat::GdiObject* pluma = g.select_object(n->dc, gris);
      // With the null brush the rectangle is only an outline, so the value text already drawn
      // inside it survives.
      plat::GdiObject* brocha = g.select_object(n->dc, g.stock_object(plat::kNullBrush));
      g.rectangle(n->dc, celda.left, celda.top, celda.right, celda.bottom);
      // The previous brush and pen go back before the grey pen is deleted, because a GDI object
      // must not be deleted while it is selected in a context.
      g.select_object(n->dc, brocha);
      g.select_object(n->dc, pluma);
      g.delete_object(gris);
      plat::Rect cliente;
      plat::window_system()->client_rect(lista, cliente);
      TIDCLista dc(n->dc, cliente.right, cliente.bottom);
      // One pixel is left on each side so that the element does not paint over the frame: a cell
      // from 120 to 420 is painted from 121 to 419.
      const TRectIG dentro(celda.left + 1, celda.top + 1, celda.right - 1, celda.bottom - 1);
      elemento->Pinta_Val_Campo(&dc, dentro, fondo, static_cast<int32_t>(n->item_param), nullptr);
      return plat::kCdrfDoDefault;
    }
    default:
      return plat::kCdrfDoDefault;
  }
}

// Lays the box over the value cell of fila_actual, which must be set before the call. The height
// comes from the whole row and the left edge from the cell.
void TPropiedadesElemento::Coloca_Editor() {
  plat::ListView* v = Vista(dialogo);
  plat::WindowSystem* ws = plat::window_system();
  if (!v) return;
  const plat::Rect fila = v->item_rect(fila_actual);
  const plat::Rect celda = v->sub_item_rect(fila_actual, 1);
  // The list's place in the dialog's client coordinates.
  plat::Rect en_lista;
  ws->window_rect(lista, en_lista);
  const plat::Point origen = ws->client_to_screen(dialogo, plat::Point{0, 0});
  // Cell positions are relative to the list, while the box is placed in dialog coordinates. With
  // the dialog's client origin at 0 on screen, the list from 3 to 237 and the cell at 120, x is
  // 123, the right limit 222 and the width 99.
  const int32_t x = en_lista.left - origen.x + celda.left;
  const int32_t y = en_lista.top - origen.y + fila.top;
  const int32_t derecha = en_lista.right - origen.x - 15;
  ws->move_window(editor, x, y, derecha - x, fila.bottom - fila.top);
  ws->bring_to_top(editor);
  ws->show_window(editor, true);
  ws->set_focus(editor);
}

void TPropiedadesElemento::Oculta_Editor() {
  if (editor) plat::window_system()->show_window(editor, false);
  fila_actual = -1;
}

// Tries the ways of editing in a fixed order: a link to another element, the colour chooser, the
// application's editor, a list of admissible values, the yes/no box and last the text prompt. The
// first two tests of the field, its own and the application's, end the edit before any value is
// read.
void TPropiedadesElemento::Edita_Fila() {
  plat::ListView* v = Vista(dialogo);
  if (!v || !elemento) return;
  const int fila = v->selection();
  if (fila < 0) return;
  std::u16string nombre16 = v->item_text(fila, 0);
  if (nombre16.size() > kMaximoNombre) nombre16.resize(kMaximoNombre);
  const DString nombre(nombre16.c_str());
  const int32_t campo = static_cast<int32_t>(v->item_data(fila));
  if (!elemento->Campo_Modificable(campo)) return;
  // Asked only after the field proved modifiable, so a tap on a fixed field raises no question.
  if (aplicacion && !aplicacion->Permite_Edicion(elemento)) return;
  TValCampo valor;
  elemento->Retorna_Val_Campo_Global(campo, valor, 0, 0);
  valor.id = campo;
  const int32_t tipo = elemento->Unidad_Campo(campo);
  bool color_elegido = false;
  if (tipo == ID_UNIDAD_ELEMENTO) {
    // A field of this kind is followed, not edited: the dialog moves to the element it refers to
    // and stores nothing.
    if (TElementoGPS* otro = elemento->Consulta_11(campo)) Cambia_Elemento(otro);
    return;
  }
  if (tipo == ID_UNIDAD_COLOR) {
    // The range is tested before the cast because converting a double outside it to uint32_t is
    // undefined; -1 becomes 0.
    uint32_t color = valor.valor >= 0 && valor.valor <= 4294967295.0 ? static_cast<uint32_t>(valor.valor) : 0;
    if (!Dialogo_Color(color)) return;
    valor.valor = color;
    valor.texto = "";
    valor.texto += color;
    color_elegido = true;
  }
  // When the application reports the field as handled, nothing is stored here and the list is just
  // read again.
  if (aplicacion && aplicacion->Edita_Campo(elemento, campo)) {
    Llena_Lista(false);
    return;
  }
  // The values are kept in a member because Aplica_Editor looks them up by box index after this
  // method has returned.
  valores.Vacia();
  elemento->Valores_Campo(elemento, campo, valores);
  plat::ListControl* caja = plat::list_control(dialogo, ID_PROPIEDADES_EDITOR);
  if (valores.Numero() > 0 && tipo != ID_UNIDAD_COLOR) {
    fila_actual = fila;
    campo_actual = campo;
    // The admissible values are compared without the extension, so a stored "casa.bmp" selects the
    // entry "casa". The first match wins, and without one the selection is -1.
    DString sin_extension = valor.texto;
    Quita_Extension(sin_extension);
    if (caja) {
      caja->reset();
      int elegido = -1;
      for (int i = 0; i < valores.Numero(); ++i) {
        const DString& texto = valores[i].texto;
        caja->add_string(Texto_UTF16(texto));
        if (elegido < 0 && texto.Compara(sin_extension) == 0) elegido = i;
      }
      caja->set_selection(elegido);
    }
    Coloca_Editor();
    return;
  }
  if (tipo == ID_UNIDAD_SI_NO) {
    // With no values in the vector, Aplica_Editor takes the box index itself as the value: the
    // first entry stores 0, the second 1.
    valores.Vacia();
    fila_actual = fila;
    campo_actual = campo;
    if (caja) {
      caja->reset();
      caja->add_string(Texto_UTF16(Sin_Ampersand(Idioma_Windows.Texto(8))));
      caja->add_string(Texto_UTF16(Sin_Ampersand(Idioma_Windows.Texto(7))));
      caja->set_selection(valor.valor != 0 ? 1 : 0);
    }
    Coloca_Editor();
    return;
  }
  if (!color_elegido) {
    DString texto = valor.texto;
    if (!Dialogo_Pide_Texto(nombre.Cadena(), Idioma_GPS.Texto(1).Cadena(), texto)) return;
    // The typed text is stored both as a number and as text.
    valor.valor = texto.A_Real();
    valor.texto = texto;
  }
  elemento->Pon_Val_Campo(campo, valor, nullptr);
  // The rows are read back from the element, so they show what it now holds and not simply what
  // was entered.
  Llena_Lista(false);
}

// Stores the entry chosen in the box. It does nothing without a current row or a selection.
void TPropiedadesElemento::Aplica_Editor() {
  plat::ListControl* caja = plat::list_control(dialogo, ID_PROPIEDADES_EDITOR);
  plat::ListView* v = Vista(dialogo);
  if (!caja || !v || !elemento || fila_actual < 0) return;
  const int i = caja->selection();
  if (i < 0) return;
  TValCampo valor;
  valor.id = campo_actual;
  const std::u16string texto = caja->text(i);
  // The box was filled in the order of the vector, so one index serves both. The cast drops any
  // fraction: 3.7 is stored as 3.
  if (i < valores.Numero()) {
    valor.valor = static_cast<double>(static_cast<int64_t>(valores[i].valor));
  } else if (elemento->Unidad_Campo(campo_actual) == ID_UNIDAD_SI_NO) {
    valor.valor = i;
  } else {
    return;
  }
  valor.texto = DString(texto.c_str());
  elemento->Pon_Val_Campo(campo_actual, valor, nullptr);
  // Only this cell is updated. The box stays open with its row, so another choice applies to the
  // same field.
  v->set_item_text(fila_actual, 1, texto);
  plat::window_system()->invalidate(lista);
}

// Null is ignored, so the callers can pass on a neighbour or parent without testing it. The
// application is told of the new element before the list is refilled.
void TPropiedadesElemento::Cambia_Elemento(TElementoGPS* nuevo) {
  if (!nuevo) return;
  elemento = nuevo;
  if (aplicacion) {
    aplicacion->Selecciona_Elemento(nuevo);
    aplicacion->Ejecuta_Comando_Elemento(ID_COMANDO_ELEMENTO_MOSTRADO, nuevo);
  }
  // The box goes first because its row and field belong to the element shown before.
  Oculta_Editor();
  Llena_Lista(false);
}

intptr_t TPropiedadesElemento::Procedimiento(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  switch (m) {
    case plat::kWmInitDialog:
      Inicia(h);
      return 1;
    case plat::kWmSize:
      // The handle is zero until Inicia has found the list, so an earlier size message is let
      // pass.
      if (lista) Coloca_Lista();
      return 0;
    case plat::kWmNotify: {
      const auto* cabecera = reinterpret_cast<const plat::NotifyHeader*>(l);
      if (!cabecera || static_cast<int32_t>(w) != ID_PROPIEDADES_LISTA) return 0;
      switch (cabecera->code) {
        case plat::kNmCustomDraw:
        case ID_NOTIFICA_PINTADO_LISTA:
          // The result goes back to the list view, which learns from it which drawing stages to
          // report next.
          return Pinta(cabecera);
        case plat::kNmDblClk:
          Edita_Fila();
          return 0;
        case plat::kNmSetFocus:
          // Returning to the list closes the box; nothing is lost, since each choice was stored
          // when it was made.
          Oculta_Editor();
          return 0;
        default:
          return 0;
      }
    }
    case plat::kWmCommand: {
      // The low word of the parameter is the control and the high word its notification code.
      const int32_t id = static_cast<int32_t>(w & 0xFFFF);
      const uint32_t codigo = static_cast<uint32_t>(w >> 16);
      switch (id) {
        case ID_PROPIEDADES_EDITOR:
          if (codigo == plat::kCbnSelChange) Aplica_Editor();
          return 1;
        case ID_PROPIEDADES_SIGUIENTE:
        case ID_PROPIEDADES_ANTERIOR:
          if (elemento) Cambia_Elemento(elemento->Vecino(id == ID_PROPIEDADES_SIGUIENTE ? 1 : -1));
          return 1;
        case ID_PROPIEDADES_PADRE:
          if (elemento) Cambia_Elemento(elemento->Padre);
          return 1;
        case plat::kIdOk:
        case plat::kIdCancel:
          plat::end_dialog(h, id);
          return 1;
        default:
          return 0;
      }
    }
    default:
      return 0;
  }
}

bool Dialogo_Propiedades_Elemento(TElementoGPS* elemento, TAplicacionElementos* aplicacion) {
  TPropiedadesElemento& p = Propiedades_Elemento;
  p.elemento = elemento;
  p.aplicacion = aplicacion;
  // The handles are cleared before the run because messages that come ahead of Inicia test them,
  // and the ones left from an earlier run name closed windows.
  p.lista = p.editor = 0;
  const intptr_t fin = Ejecuta_Dialogo(143, [](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
    return Propiedades_Elemento.Procedimiento(h, m, w, l);
  });
  p.dialogo = p.lista = p.editor = 0;
  // Any other ending, Cancel included, gives false, though edits made meanwhile are already in the
  // element.
  return fin == plat::kIdOk;
}
