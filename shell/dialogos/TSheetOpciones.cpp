/*
 * Shows a list of dialog pages either as one tabbed sheet or as a chain of modal dialogs. Callers
 * add pages, fill them and then call Muestra, which makes each tab title through Titulo_Pestanya
 * just before the sheet opens.
 */
#include "shell/dialogos/TSheetOpciones.h"

#include <algorithm>

#include "base/texto/TCadenaW.h"
#include "platform/dialogs/property_sheet.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/TRecursosShell.h"

TPageOpciones& TSheetOpciones::Anyade_Pagina() { return Paginas.Inserta_Nuevo(); }

DString Titulo_Pestanya(const char* titulo) {
  std::string t = Sin_Ampersand(DString(titulo ? titulo : "")).Cadena();
  const size_t primera = !t.empty() && t[0] == '&' ? 1 : 0;
  // Subtracting 32 turns ASCII a to z into capitals, so "&opciones" becomes "Opciones"; other
  // characters, accented letters included, stay as they are.
  if (primera < t.size() && t[primera] >= 'a' && t[primera] <= 'z') t[primera] = static_cast<char>(t[primera] - 32);
  return DString(t.c_str());
}

intptr_t TSheetOpciones::Muestra() {
  TGuardaDialogoActual guarda;
  const int n = Paginas.Numero();
  if (Una_Tras_Otra) {
    int i = 0;
    while (i < n) {
      const TPageOpciones& p = Paginas[i];
      const intptr_t r = plat::dialog_box(p.Plantilla, Ventana_Dialogo_Actual, p.Procedimiento, 0);
      // Going back from the first page shows it again, since the index stops at 0.
      if (r == 1)
        ++i;
      else if (r == kPaginaAnterior)
        i = std::max(0, i - 1);
      else
        return r;
    }
    return 1;
  }
  plat::SheetHeader cabecera;
  cabecera.flags = plat::kPshPropSheetPage | (Maximizada ? plat::kPshMaximize : 0);
  cabecera.parent = Ventana_Dialogo_Actual;
  cabecera.caption = TCadenaW(Titulo.Cadena()).Cadena();
  for (int i = 0; i < n; ++i) {
    TPageOpciones& p = Paginas[i];
    const TCadenaW ancho(Titulo_Pestanya(p.Titulo.Cadena()).Cadena());
    const std::u16string titulo(ancho.Cadena());
    // Leaves the last of the 100 elements for the terminator: a title of 120 units is cut to 99.
    const size_t largo = std::min<size_t>(titulo.size(), std::size(p.Titulo_Ancho) - 1);
    std::copy_n(titulo.begin(), largo, p.Titulo_Ancho);
    p.Titulo_Ancho[largo] = 0;
    plat::SheetPage pagina;
    pagina.template_number = p.Plantilla;
    pagina.proc = p.Procedimiento;
    pagina.title = p.Titulo_Ancho;
    pagina.param = p.Parametro;
    cabecera.pages.push_back(std::move(pagina));
  }
  return plat::property_sheet(cabecera);
}
