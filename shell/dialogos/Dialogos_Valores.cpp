/*
 * Lets the user pick one of a list of texts in a modal dialog, and gives other dialogs two combo
 * helpers: reading the chosen text and filling the combo with the symbol names of a folder. The
 * list dialog carries the chosen index out through its end code. The helpers work on an open
 * dialog's handle and do without a missing control.
 */
#include "shell/dialogos/Dialogos_Valores.h"

#include <cstring>
#include <memory>

#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/TBibliotecaSimbolos.h"
#include "graphics/TElementoGrafica.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Control.h"

int Dialogo_Lista(const char* titulo, const char* etiqueta, const Vector<DString>& textos, int inicial) {
  const intptr_t fin = Ejecuta_Dialogo(187, [&](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == plat::kWmInitDialog) {
      Dialogo_Boton_Done(h, SHDB_SHOW);
      plat::set_item_text(h, plat::kIdOk, Texto_UTF16(Sin_Ampersand(Idioma_Windows.Texto(0))));
      plat::set_item_text(h, plat::kIdCancel, Texto_UTF16(Sin_Ampersand(Idioma_Windows.Texto(1))));
      plat::window_system()->set_text(h, Texto_UTF16(titulo));
      plat::set_item_text(h, ID_LISTA_ETIQUETA, Texto_UTF16(etiqueta));
      if (plat::ListControl* combo = plat::list_control(h, ID_LISTA_COMBO)) {
        combo->reset();
        for (int i = 0; i < textos.Numero(); ++i) combo->add_string(Texto_UTF16(textos[i]));
        // A negative `inicial` selects nothing, and OK then leaves the dialog open until an entry
        // is chosen.
        if (inicial >= 0) combo->set_selection(inicial);
      }
      plat::window_system()->set_focus(plat::dialog_item(h, ID_LISTA_COMBO));
      return 0;
    }
    if (m != plat::kWmCommand) return 0;
    const int32_t id = static_cast<int32_t>(w & 0xFFFF);
    if (id == plat::kIdOk) {
      plat::ListControl* combo = plat::list_control(h, ID_LISTA_COMBO);
      const int i = combo ? combo->selection() : -1;
      // Codes 1 and 2 stand for OK and Cancel; the index is sent shifted past them.
      if (i >= 0) plat::end_dialog(h, i + 3);
      return 1;
    }
    if (id == plat::kIdCancel) {
      plat::end_dialog(h, plat::kIdCancel);
      return 1;
    }
    return 0;
  });
  // Entry 0 ends the dialog with 3 and comes back as 0, entry 4 with 7; Cancel's 2 falls below 3
  // and gives -1.
  return fin >= 3 ? static_cast<int>(fin - 3) : -1;
}

void Texto_Combo(plat::Hwnd dialogo, int32_t combo, DString& texto) {
  // Cleared first, so a missing combo or one without a selection yields an empty text.
  texto = "";
  plat::ListControl* lista = plat::list_control(dialogo, combo);
  if (!lista || lista->selection() < 0) return;
  std::u16string t = lista->text(lista->selection());
  if (t.size() > 100) t.resize(100);
  texto = DString(t.c_str());
}

void Llena_Combo_Simbolos(plat::Hwnd dialogo, int32_t combo, const DString& carpeta, const DString& actual,
                          bool con_ninguno) {
  plat::ListControl* lista = plat::list_control(dialogo, combo);
  if (!lista) return;
  lista->reset();
  if (con_ninguno) lista->add_string(Texto_UTF16(Idioma_Balizas.Texto(26)));
  std::string buscado = actual.Cadena() ? actual.Cadena() : "";
  // Cuts at the first dot: "a.b.bmp" becomes "a". Without a dot, find gives npos and the whole
  // name stays.
  buscado = buscado.substr(0, buscado.find('.'));
  VectorP<TValCampo> valores(50, 50, true);
  Biblioteca_Simbolos().Valores_Conjunto(carpeta, valores, false);
  for (int i = 0; i < valores.Numero(); ++i) {
    const char* ruta = valores[i].texto.Cadena() ? valores[i].texto.Cadena() : "";
    const char* barra = std::strrchr(ruta, '\\');
    const char* nombre = barra ? barra + 1 : ruta;
    const int n = lista->add_string(Texto_UTF16(nombre));
    // The index from add_string is used because the optional first entry shifts the positions
    // against `i`. The comparison is exact, case included; with equal names the last one ends up
    // selected.
    if (buscado == nombre) lista->set_selection(n);
  }
}
