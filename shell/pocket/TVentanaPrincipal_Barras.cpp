// The main window's bars: the menu bar (tool-bar resource 117 and the
// menus of "MenuPPC"), the three tool bars, the hardware keys of "KeysPPC"
// and the refresh of every button's and menu item's state.
#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "app/visor/Catalogo_Comandos.h"
#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "platform/dialogs/command_bar.h"
#include "platform/dialogs/ui.h"
#include "platform/system/codepage.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/Menus_Popup.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/pocket/TVentanaMapaTotal.h"
#include "shell/pocket/TVentanaPrincipal.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

namespace {

// Keys the device's application buttons send.
constexpr int32_t kPrimeraTeclaAplicacion = 193, kUltimaTeclaAplicacion = 198;
// The menu bar's own buttons whose states follow the settings and channels.
constexpr int32_t kBotonBarrasExtra = 40109, kBotonMovingMap = 40077, kBotonPuerto1 = 40126;

// The program's texts are held in the current code page, while the tool bars and message boxes
// here take UTF-16.
std::u16string Ancho(const DString& texto) { return plat::to_utf16(texto.Cadena(), Pagina_Codigos_Actual); }

// Position i here belongs to Barras[i]: creation, filling and state refresh all pair the two by
// index, so the order must not change.
TVectorComandas* const kListasBarras[3] = {&Comandas_ButtonsPPC, &Comandas_Buttons2PPC, &Comandas_Buttons3PPC};

// The line break goes before a new error and not after it, so the text never ends in an empty
// line; an empty error adds nothing.
void Anyade_Error(DString& errores, const DString& error) {
  if (error.Longitud() == 0) return;
  if (errores.Longitud() > 0) errores += "\r\n";
  errores += error;
}

// Drops the items whose command the catalogue does not know (sub-lists
// too), with one error line each.
void Quita_Desconocidos(TVectorComandas& lista, const DString& fichero, DString& errores) {
  // Runs from the last item down, so that Borra_Elem(i) does not shift items still to be visited.
  for (int i = lista.Numero() - 1; i >= 0; --i) {
    TItemComanda* item = lista.Puntero(i);
    if (!item) continue;
    // The sub-list is cleaned before the item's own command is tested, so its errors are told even
    // when the item itself is then dropped.
    if (item->Sublista) Quita_Desconocidos(*item->Sublista, fichero, errores);
    const int32_t c = item->Comando;
    // Commands below 1, separators and the zoom combo stay in the list without the catalogue being
    // asked.
    if (c < 1 || c == kComandoSeparador || c == Command_Vistas_Combo) continue;
    DString etiqueta;
    if (Texto_Comando_Catalogo(c, etiqueta)) continue;
    DString error = fichero;
    error += ": unknown command ";
    error += static_cast<int64_t>(c);
    Anyade_Error(errores, error);
    lista.Borra_Elem(i);
  }
}

// Loads a list (the user's file, else the shipped default); a list that
// cannot be read keeps what it held. Errors are appended.
void Carga_Lista(TVectorComandas& lista, DString& errores) {
  DString error;
  // A failed load returns before the check for unknown commands, because the list still holds its
  // earlier items.
  if (!lista.Carga(error)) {
    Anyade_Error(errores, error);
    return;
  }
  Quita_Desconocidos(lista, Nombre_Fichero(lista.Fichero), errores);
}

}  // namespace

void TVentanaPrincipal::Estado_Comando_Boton(int32_t comando, int32_t& tipo, bool& marcado, bool& disponible,
                                             bool& habilitado) {
  // Aplicacion may still be null when the bars are made; the state is then asked for with null
  // settings.
  Estado_Comando(comando, tipo, marcado, disponible, habilitado, Aplicacion ? &Aplicacion->Valores : nullptr,
                 Documento);
  // A command that is not available is never reported as enabled, whatever Estado_Comando
  // answered.
  if (!disponible) habilitado = false;
}

// The order matters: Reconstruye_Menus inserts its buttons into the menu bar, so that must exist
// first, and it also loads the three lists from which Barras[i].Crea then makes the tool bars. A
// second call keeps the menu bar and only rebuilds its contents.
bool TVentanaPrincipal::Crea_Barra_Comandos(plat::Hwnd ventana) {
  if (!Barra_Menu) {
    TInfoBarraMenu info;
    info.hwndParent = ventana;
    info.nToolBarId = kRecursoMenu;
    info.nBmpId = kBitmapMenu;
    info.cBmpImages = kImagenesMenu;
    if (!Crea_Barra_Menu(&info)) return false;
    Barra_Menu = info.hwndMB;
  }
  Reconstruye_Menus();
  for (int i = 0; i < 3; ++i) Barras[i].Crea(ventana, *kListasBarras[i]);
  return true;
}

// Loads all five lists and rebuilds the menu buttons, but does not fill the three tool bars;
// Crea_Barra_Comandos and Recarga_Menus do that. Errors are gathered over all the lists, so the
// user gets one message box and not one per list.
void TVentanaPrincipal::Reconstruye_Menus() {
  DString errores;
  Carga_Lista(Comandas_KeysPPC, errores);
  // The old buttons must go before the new ones are inserted, or each reload would add a second
  // set of menus.
  Borra_Menus();
  Carga_Lista(Comandas_MenuPPC, errores);
  Tool_Tips_Menu.clear();
  for (int i = 0; i < Comandas_MenuPPC.Numero(); ++i) {
    const TItemComanda* item = Comandas_MenuPPC.Puntero(i);
    // Only items with a sub-list become menu buttons. The button's command is the item's index in
    // Comandas_MenuPPC, not the item's own command.
    if (!item || !item->Sublista) continue;
    const plat::Hmenu menu =
        Crea_Menu_Popup(*item->Sublista, Aplicacion ? &Aplicacion->Valores : nullptr, Documento, false);
    plat::ToolbarButton b;
    b.image = plat::kTbImageNone;
    b.command = i;
    b.state = plat::kTbStateEnabled;
    b.style = plat::kTbStyleDropDown | plat::kTbStyleAutoSize | plat::kTbStyleWholeDropDown;
    b.data = static_cast<uintptr_t>(menu);
    b.text = Ancho(Sin_Ampersand(Texto_Item_Menu(*item)));
    plat::insert_bar_button(Barra_Menu, i, b);
    Tool_Tips_Menu.push_back(u"!!!mn");
  }
  // The fixed texts follow the entries of the menu buttons: with three menus the list has nine
  // entries, and these are the last six.
  for (const DString& t : {Idioma_Menu.Texto(29), Idioma_Menu.Texto(28), Idioma_Menu.Texto(140),
                           Idioma_Menu.Texto(38), Idioma_Movingmap.Texto(76), Idioma_Menu.Texto(141)})
    Tool_Tips_Menu.push_back(Ancho(t));
  plat::set_bar_tool_tips(Barra_Menu, Tool_Tips_Menu);
  for (TVectorComandas* lista : kListasBarras) Carga_Lista(*lista, errores);
  if (errores.Longitud() > 0)
    plat::ui().message_box(plat::window_pointer(Ventana), Ancho(errores), Ancho(Idioma_GPS.Texto(1)),
                           plat::kMbIconStop);
}

// The missing image is what tells a menu button from the bar's own buttons, so a menu button must
// never be given one. The loop runs downwards because each deletion moves the later buttons.
void TVentanaPrincipal::Borra_Menus() {
  for (int i = plat::bar_button_count(Barra_Menu) - 1; i >= 0; --i) {
    plat::ToolbarButton b;
    if (!plat::bar_button(Barra_Menu, i, b) || b.image != plat::kTbImageNone) continue;
    // The button goes before its menu, so the bar never holds a handle to a destroyed menu; b
    // keeps the handle meanwhile.
    plat::delete_bar_button(Barra_Menu, i);
    // The button's menu was ours: it goes with it (and out of the registry).
    if (b.data) plat::destroy_menu(static_cast<plat::Hmenu>(b.data));
  }
}

void TVentanaPrincipal::Asocia_Teclas(plat::Hwnd ventana) {
  DString errores;
  Carga_Lista(Comandas_KeysPPC, errores);
  for (int i = 0; i < Comandas_KeysPPC.Numero(); ++i) {
    const TItemComanda* item = Comandas_KeysPPC.Puntero(i);
    // For these items Parametro is the key code. Both limits count: 193 and 198 are bound, 192 and
    // 199 are not.
    if (item && item->Parametro >= kPrimeraTeclaAplicacion && item->Parametro <= kUltimaTeclaAplicacion)
      Asocia_Tecla_Aplicacion(static_cast<uint8_t>(item->Parametro), ventana);
  }
}

// Errors are discarded here because Reconstruye_Menus loads the same lists again and reports them;
// showing them here too would tell the user twice.
void TVentanaPrincipal::Recarga_Menus() {
  DString descartados;
  for (TVectorComandas* lista : kListasBarras) Carga_Lista(*lista, descartados);
  Carga_Lista(Comandas_KeysPPC, descartados);
  for (int i = 0; i < 3; ++i) Barras[i].Llena(*kListasBarras[i]);
  Reconstruye_Menus();
  Asocia_Teclas(Ventana);
}

void TVentanaPrincipal::Actualiza_Barras() {
  TConfig* c = Config_Global;
  if (Barra_Menu) {
    // Without settings or a document these buttons simply show as unchecked.
    plat::check_bar_button(Barra_Menu, kBotonBarrasExtra, c && c->Windows_Extra_Toolbar.Valor());
    TControlFlota* flota = Documento ? &Documento->Flota : nullptr;
    plat::check_bar_button(Barra_Menu, kBotonMovingMap, flota && flota->Canal_Activo(0));
    plat::check_bar_button(Barra_Menu, kBotonPuerto1, flota && flota->Canal_Activo(1));
    // The last argument means hidden, hence the negation: the button appears only when port 1
    // exists in the settings.
    plat::hide_bar_button(Barra_Menu, kBotonPuerto1, !(c && c->Puertos.Existe_Puerto(1)));
  }
  Actualiza_Estados_Menus(Aplicacion ? &Aplicacion->Valores : nullptr, Documento);
  for (int i = 0; i < 3; ++i) Barras[i].Actualiza_Estados(Barras[i].Ventana, *kListasBarras[i]);
  // The overview window follows the setting at each refresh, and is closed whenever the main view
  // is empty.
  if (Aplicacion && !Aplicacion->Vista_Vacia() && c && c->Vistas_Ver_Mapa_Miniatura.Valor())
    Ventana_Mapa_Total.Abre(Aplicacion);
  else
    Ventana_Mapa_Total.Cierra();
  // The third bar is wanted while a simulation or the moving map runs, that is, in any state but
  // SIM_INCLINANDO and SIM_PARADA.
  const bool tercera = Aplicacion && Aplicacion->Estado_Simulacion() != SIM_INCLINANDO &&
                       Aplicacion->Estado_Simulacion() != SIM_PARADA;
  // The windows are laid out again only when the answer changes, since this refresh may run often.
  // The flag is stored first, so whatever Recoloca leads to already finds the new value.
  if (tercera != Tercera_Barra) {
    Tercera_Barra = tercera;
    Recoloca();
  }
  Panel.Actualiza();
  Panel.Pinta(false);
}
