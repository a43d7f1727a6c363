/*
 * Shows the files linked to an element and turns list events, menu choices and commands into
 * opening, adding or removing them. The dialog object works directly on the element's own list, so
 * changes take effect at once and the rows are refilled after each. Opening and the popup menu go
 * through replaceable function pointers held in atomics. The waypoint entry is separate: it stores
 * its arguments in a global and hands over to the properties dialog.
 */
#include "shell/dialogos/Dialogo_Ficheros_Elemento.h"

#include <atomic>

#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/TBaliza.h"
#include "elements/TFitxCont.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/views.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Control.h"

// Overwritten by each call of Dialogo_Baliza; it holds plain pointers and owns nothing.
TDatosDialogoBaliza Datos_Dialogo_Baliza;

namespace {

constexpr uint32_t kWmContextMenu = 0x007B;

bool Sin_Abridor(TAplicacionElementos*, TElementoGPS*, int) {
  Registra_Global("Opening a linked file is not available");
  return false;
}

std::atomic<TAbreFicheroAsociado> abridor{Sin_Abridor};
std::atomic<TMenuFicheros> menu{nullptr};

class TDialogoFicheros {
 public:
  TDialogoFicheros(TElementoGPS* e, TAplicacionElementos* a) : elemento_(e), aplicacion_(a) {
    // Null without an element, or while the element has no list yet; the methods below test for
    // it.
    lista_ = e ? e->Lista_Fitx() : nullptr;
  }

  // Returns 1 for the messages it handles and 0 for the rest; notifications also answer 0 after
  // being acted on.
  intptr_t Procedimiento(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
    switch (m) {
      case plat::kWmInitDialog:
        Inicia(h);
        return 1;
      case plat::kWmNotify: {
        const auto* n = reinterpret_cast<const plat::NotifyListView*>(l);
        if (!n || static_cast<int32_t>(w) != ID_FICHEROS_LISTA) return 0;
        if (n->header.code == plat::kNmDblClk) Abre(h);
        // This point is relative to the list and needs converting, whereas the context-menu
        // message below passes its point on as it is.
        if (n->header.code == plat::kGnContextMenu) Menu(h, plat::window_system()->client_to_screen(n->header.from, n->point));
        return 0;
      }
      case kWmContextMenu:
        Menu(h, plat::lparam_point(l));
        return 1;
      case plat::kWmCommand: {
        const int32_t id = static_cast<int32_t>(w & 0xFFFF);
        switch (id) {
          case ID_FICHEROS_ABRE:
            Abre(h);
            return 1;
          case ID_FICHEROS_QUITA:
            Quita(h);
            return 1;
          case ID_FICHEROS_ANYADE:
            Anyade(h);
            return 1;
          default:
            // Ids below 3, such as OK and Cancel, close the dialog with the id as its result.
            if (id < 3) plat::end_dialog(h, id);
            return 1;
        }
      }
      default:
        return 0;
    }
  }

 private:
  void Inicia(plat::Hwnd h) {
    Ventana_Dialogo_Actual = h;
    if (plat::ListView* v = plat::list_view(h, ID_FICHEROS_LISTA)) {
      v->set_image_list(Imagenes_Recurso(126));
      // The test keeps a repeated initialisation from adding a second column.
      if (v->column_count() == 0) v->insert_column(0, u"", 230);
    }
    plat::window_system()->set_text(h, Texto_UTF16(Idioma_GPS.Texto(124)));
    Llena(h);
  }

  void Llena(plat::Hwnd h) {
    plat::ListView* v = plat::list_view(h, ID_FICHEROS_LISTA);
    if (!v) return;
    v->delete_all_items();
    if (!lista_) return;
    for (int i = 0; i < lista_->Numero(); ++i)
      if (const TFitxCont* f = lista_->Puntero(i))
        v->insert_item(-1, Texto_UTF16(Nombre_Fichero(f->Ruta)), ID_IMAGEN_FICHERO_ASOCIADO, i);
  }

  // Gives -1 both for a missing list control and when nothing is selected, which the callers
  // reject.
  int Elegido(plat::Hwnd h) const {
    plat::ListView* v = plat::list_view(h, ID_FICHEROS_LISTA);
    return v ? v->selection() : -1;
  }

  void Abre(plat::Hwnd h) {
    const int i = Elegido(h);
    if (i < 0 || !lista_ || i >= lista_->Numero()) return;
    // Made current first, so that windows the opener shows can take this dialog as their owner.
    Ventana_Dialogo_Actual = h;
    Abre_Fichero_Asociado(aplicacion_, elemento_, i);
  }

  void Quita(plat::Hwnd h) {
    const int i = Elegido(h);
    if (i < 0 || !lista_ || i >= lista_->Numero()) return;
    lista_->Borra_Elem(i);
    // Removal shifts the later positions, so all rows are rebuilt: after deleting 1 of 0, 1, 2,
    // the old 2 becomes 1.
    Llena(h);
  }

  void Anyade(plat::Hwnd h) {
    DString ruta;
    Ventana_Dialogo_Actual = h;
    // Without an element the chooser does not even open; a cancelled chooser leaves everything as
    // it was.
    if (!elemento_ || !Dialogo_Fichero(ID_TIPO_FICHERO_ASOCIADO, ruta, 0, Idioma_Fotos.Texto(138).Cadena())) return;
    // The list is created only once a file has been chosen, then fetched again because the pointer
    // taken in the constructor was null.
    if (!lista_) {
      elemento_->Crea_Lista_Fitx();
      lista_ = elemento_->Lista_Fitx();
      if (!lista_) return;
    }
    lista_->Anyade(ruta, DString(), 0);
    Llena(h);
  }

  void Menu(plat::Hwnd h, plat::Point pantalla) {
    const TMenuFicheros f = menu.load();
    if (!f) return;
    // Texts and commands run in parallel: entry i of one belongs to entry i of the other.
    const int32_t comandos[3] = {ID_FICHEROS_ABRE, ID_FICHEROS_ANYADE, ID_FICHEROS_QUITA};
    DString textos[3];
    for (int i = 0; i < 3; ++i) Texto_Comando(comandos[i], textos[i]);
    const int32_t elegido = f(h, pantalla, comandos, textos, 3);
    // The choice is sent back as a command, so menu and buttons share the same branch of
    // Procedimiento.
    if (elegido) plat::window_system()->send(h, plat::kWmCommand, static_cast<uintptr_t>(elegido), 0);
  }

  TElementoGPS* elemento_;
  TAplicacionElementos* aplicacion_;
  TListaFitxCont* lista_ = nullptr;
};

}  // namespace

TAbreFicheroAsociado Pon_Abre_Fichero_Asociado(TAbreFicheroAsociado funcion) {
  return abridor.exchange(funcion ? funcion : Sin_Abridor);
}

bool Abre_Fichero_Asociado(TAplicacionElementos* aplicacion, TElementoGPS* elemento, int indice) {
  return abridor.load()(aplicacion, elemento, indice);
}

TMenuFicheros Pon_Menu_Ficheros(TMenuFicheros funcion) { return menu.exchange(funcion); }

bool Dialogo_Baliza(TBaliza* baliza, bool nueva, TAplicacionElementos* aplicacion) {
  // Stored before the dialog opens, because its pages read the global while it runs.
  Datos_Dialogo_Baliza = {baliza, nueva, aplicacion};
  return Dialogo_Propiedades_Elemento(baliza, aplicacion);
}

bool Dialogo_Ficheros_Elemento(TElementoGPS* elemento, TAplicacionElementos* aplicacion) {
  TDialogoFicheros dialogo(elemento, aplicacion);
  // The lambda holds a reference to a local, which works because the call returns only when the
  // dialog has ended.
  const intptr_t fin = Ejecuta_Dialogo(169, [&dialogo](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
    return dialogo.Procedimiento(h, m, w, l);
  });
  // Tells how the dialog was closed, not whether files changed: additions and removals are not
  // undone by cancelling.
  return fin == plat::kIdOk;
}
