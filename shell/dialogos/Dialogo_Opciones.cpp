/*
 * Builds the options sheet page by page and shows it. Each page is a template number, a dialog
 * procedure and a tab title, read from the language tables as the sheet is built. The map index
 * goes into its global before the sheet exists, so the page procedures can rely on it.
 */
#include "shell/dialogos/Dialogo_Opciones.h"

#include "base/idioma/TIdiomaDefGPS.h"
#include "shell/dialogos/Dialogo_Directorio.h"
#include "shell/dialogos/Pagina_Comunicaciones.h"
#include "shell/dialogos/Paginas_Opciones.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/TSheetOpciones.h"

namespace {

// Anyade_Pagina returns a reference to the sheet's own new page, so the assignments fill it in
// place.
void Anyade(TSheetOpciones& hoja, int32_t plantilla, plat::DialogProc procedimiento, const DString& titulo) {
  TPageOpciones& p = hoja.Anyade_Pagina();
  p.Plantilla = plantilla;
  p.Procedimiento = std::move(procedimiento);
  p.Titulo = titulo;
  p.Parametro = 0;
}

}  // namespace

void Dialogo_Opciones(TIndiceMapas* indice, int modo) {
  Indice_Mapas_Opciones = indice;
  TSheetOpciones hoja;
  if (modo == 0) {
    // These calls keep the order of kPaginasOpciones, which lists the same eleven templates.
    Anyade(hoja, 148, Proc_Pagina_Mapas, Idioma_Opciones.Texto(17));
    Anyade(hoja, 153, Proc_Pagina_Vistas, Idioma_Opciones.Texto(90));
    Anyade(hoja, 123, Proc_Pagina_Comunicaciones, Idioma_Menu.Texto(39));
    Anyade(hoja, 122, Proc_Pagina_Coordenadas, Idioma_Opciones.Texto(1));
    Anyade(hoja, 142, Proc_Pagina_Moving_Map, Idioma_Movingmap.Texto(53));
    Anyade(hoja, PLANTILLA_CARPETAS, Proc_Pagina_Directorios, Idioma_Opciones.Texto(13));
    Anyade(hoja, 121, Proc_Pagina_Idioma, Idioma_Opciones.Texto(14));
    Anyade(hoja, 168, Proc_Pagina_Tracks, Idioma_Menu.Texto(42));
    Anyade(hoja, 154, Proc_Pagina_Balizas, Idioma_Menu.Texto(17));
    Anyade(hoja, 182, Proc_Pagina_Relieves, Idioma_Menu.Texto(61));
    // The one tab title that is fixed text and does not come from a language table.
    Anyade(hoja, 164, Proc_Pagina_Envio, DString("GPRS"));
  } else if (modo == 1) {
    Anyade(hoja, 123, Proc_Pagina_Comunicaciones, Idioma_Menu.Texto(39));
  }
  hoja.Titulo = Idioma_Opciones.Texto(0);
  hoja.Maximizada = true;
  hoja.Muestra();
  Preferencia_Teclado(Ventana_Dialogo_Actual, 1);
}
