/*
 * Fills a command bar from an editable command list and keeps its buttons in step with the command
 * states. Crea makes the bar and stores its window, which Llena needs before it can insert
 * anything. Llena discards the old buttons and builds new ones, asking the owner window for each
 * command's state. Actualiza_Estados later changes only the checked and enabled states, finding
 * the buttons by command id, so it must get the list the bar was filled from.
 */
#include "shell/pocket/TBarraHerramientas.h"

#include "app/visor/Catalogo_Comandos.h"
#include "base/utiles/Comandos.h"
#include "platform/dialogs/command_bar.h"
#include "platform/dialogs/dialogs.h"
#include "platform/system/codepage.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/pocket/TVentanaPrincipal.h"

bool TBarraHerramientas::Crea(plat::Hwnd principal, const TVectorComandas& lista) {
  TInfoBarraMenu info;
  info.hwndParent = principal;
  info.nToolBarId = kRecursoBarra;
  if (!Crea_Barra_Menu(&info)) return false;
  Ventana = info.hwndMB;
  plat::add_bar_images(Ventana, Imagenes_Recurso(kBitmapComandos));
  Llena(lista);
  return true;
}

void TBarraHerramientas::Llena(const TVectorComandas& lista) {
  if (!Ventana) return;
  // Deletes from the last button down, because removing one shifts those after it: three buttons
  // go as 2, 1, 0.
  for (int i = plat::bar_button_count(Ventana) - 1; i >= 0; --i) plat::delete_bar_button(Ventana, i);
  Tool_Tips.clear();
  Numero_Botones = 0;
  for (int i = 0; i < lista.Numero(); ++i) {
    const TItemComanda* item = lista.Puntero(i);
    if (!item) continue;
    // Positions follow the list index, so a null item still uses up its number: with item 0 null,
    // item 1 goes in at position 2.
    const int posicion = i + 1;
    const int32_t comando = item->Comando;
    if (comando == kComandoSeparador) {
      plat::ToolbarButton b;
      b.image = 5;
      b.command = 0;
      b.state = plat::kTbStateEnabled;
      b.style = plat::kTbStyleSep;
      plat::insert_bar_button(Ventana, posicion, b);
    } else if (comando == Command_Vistas_Combo) {
      const plat::Hwnd combo = plat::insert_bar_combo_box(Ventana, kAnchoCombo, kIdCombo, posicion);
      if (plat::ListControl* c = combo ? plat::list_control(Ventana, kIdCombo) : nullptr) c->add_string(u"elem1");
      ++Numero_Botones;
    } else if (comando >= 1) {
      DString etiqueta;
      Texto_Comando_Catalogo(comando, etiqueta);
      Tool_Tips.push_back(plat::to_utf16(etiqueta.Cadena(), Pagina_Codigos_Actual));
      int32_t tipo = 0;
      bool marcado = false, disponible = true, habilitado = true;
      // Without an owner the defaults stand, and the button starts unchecked and enabled.
      if (Propietario) Propietario->Estado_Comando_Boton(comando, tipo, marcado, disponible, habilitado);
      plat::ToolbarButton b;
      b.image = Icono_Comando(comando, marcado) + Base_Imagenes;
      b.command = comando;
      // A checked button starts with the checked state alone; the next
      // refresh of the states sets both.
      b.state = marcado ? plat::kTbStateChecked : (habilitado ? plat::kTbStateEnabled : 0);
      b.style = plat::kTbStyleAutoSize;
      plat::insert_bar_button(Ventana, posicion, b);
      ++Numero_Botones;
    }
  }
  plat::set_bar_tool_tips(Ventana, Tool_Tips);
}

void TBarraHerramientas::Actualiza_Estados(plat::Hwnd barra, const TVectorComandas& lista) {
  if (!barra || !Propietario) return;
  for (int i = 0; i < lista.Numero(); ++i) {
    const TItemComanda* item = lista.Puntero(i);
    if (!item) continue;
    int32_t tipo = 0;
    bool marcado = false, disponible = true, habilitado = true;
    Propietario->Estado_Comando_Boton(item->Comando, tipo, marcado, disponible, habilitado);
    plat::check_bar_button(barra, item->Comando, marcado);
    plat::enable_bar_button(barra, item->Comando, habilitado);
  }
}
