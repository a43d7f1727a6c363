/*
 * Builds popup menus from command lists, and keeps a registry of the commands each menu holds so
 * that checked and greyed states can be refreshed later. Crea_Menu_Popup registers the menu it
 * builds, asks a replaceable state function how each command should look, and gives commands with
 * a parameter an id of their own through TComParam. When a menu is destroyed, a listener drops its
 * registry entry and unbinds the recent-file list if it was shown there. A separate function shows
 * a plain, unregistered menu and returns the command chosen.
 */
#include "shell/dialogos/Menus_Popup.h"

#include <atomic>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/idioma/TIdiomaDef.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "platform/system/codepage.h"
#include "shell/dialogos/Dialogo_Ficheros_Elemento.h"

TRegistroMenus Registro_Menus;

namespace {

// While this is null, commands are unmarked, visible and enabled.
std::atomic<TFuncionEstadoComandoMenu> Funcion_Estado{nullptr};

// The pairs and the next id. Ids are handed out on the interface thread, but
// the table is guarded so any thread may look one up.
std::mutex Bloqueo_Parametros;
Vector<TComParam> Parametros(100, 100);
// Only grows, and pairs are never removed, so an id stays valid for as long as the program runs.
int32_t Siguiente_Id = TComParam::kPrimerId;

// The menu the recent-file list is bound to, unbound when it is destroyed
// (the list would otherwise write into a dead menu on the next file opened).
plat::Hmenu Menu_Recientes = 0;

void Menu_Destruido(plat::Hmenu menu) {
  Registro_Menus.Quita_Menu(menu);
  // The recent-file submenu has no registry entry, so it is recognised by its handle.
  if (menu == Menu_Recientes) {
    Menu_Recientes = 0;
    if (Config_Global) Config_Global->Ficheros_Recientes.Pon_Menu(nullptr, 0, 0);
  }
}

void Escucha_Destrucciones() {
  // The static makes the registration happen once, on the first menu built.
  static const int escucha = plat::add_menu_destroy_listener(&Menu_Destruido);
  (void)escucha;
}

void Estado(int32_t comando, bool& marcado, bool& visible, bool& habilitado, const TValoresAplicacion* aplicacion,
            TDatos_LurmaGPS* documento) {
  int32_t tipo = 0;
  // The defaults go in first, for a state function that is absent or leaves a value alone.
  marcado = false;
  visible = true;
  habilitado = true;
  // Loaded once, so the test and the call use the same function even if another thread replaces it
  // in between.
  if (TFuncionEstadoComandoMenu f = Funcion_Estado.load())
    f(comando, tipo, marcado, visible, habilitado, aplicacion, documento, 0);
}

std::u16string Ancho(const DString& texto) { return plat::to_utf16(texto.Cadena(), Pagina_Codigos_Actual); }

}  // namespace

TPopupMen* TRegistroMenus::Busca(plat::Hmenu menu) const {
  for (int i = 0; i < Numero(); ++i)
    if (Existe(i) && (*this)[i].Menu == menu) return Puntero(i);
  return nullptr;
}

void TRegistroMenus::Quita_Menu(plat::Hmenu menu) {
  // Backwards, so that a removal does not shift entries still to be checked.
  for (int i = Numero() - 1; i >= 0; --i)
    if (Existe(i) && (*this)[i].Menu == menu) Borra_Elem(i);
}

int32_t TComParam::Registra(int32_t comando, const char* parametro) {
  // Without a parameter the command is its own id, which Busca returns unchanged.
  if (!parametro || !*parametro) return comando;
  std::lock_guard<std::mutex> bloqueo(Bloqueo_Parametros);
  // The same pair gets the same id again, so rebuilding a menu does not lengthen the table.
  for (int i = 0; i < Parametros.Numero(); ++i) {
    const TComParam& p = Parametros[i];
    if (p.Comando == comando && std::strcmp(p.Parametro.Cadena(), parametro) == 0) return p.Id;
  }
  TComParam nuevo;
  nuevo.Comando = comando;
  nuevo.Parametro = parametro;
  nuevo.Id = Siguiente_Id++;
  Parametros.Inserta(nuevo);
  return nuevo.Id;
}

int32_t TComParam::Busca(int32_t id, DString& parametro) {
  std::lock_guard<std::mutex> bloqueo(Bloqueo_Parametros);
  for (int i = 0; i < Parametros.Numero(); ++i)
    if (Parametros[i].Id == id) {
      parametro = Parametros[i].Parametro;
      return Parametros[i].Comando;
    }
  // Not in the table: a plain command, and `parametro` keeps what it held.
  return id;
}

int TComParam::Numero() {
  std::lock_guard<std::mutex> bloqueo(Bloqueo_Parametros);
  return Parametros.Numero();
}

TFuncionEstadoComandoMenu Pon_Funcion_Estado_Comando_Menu(TFuncionEstadoComandoMenu funcion) {
  // The previous function is returned, so a caller can put it back.
  return Funcion_Estado.exchange(funcion);
}

DString Texto_Item_Menu(const TItemComanda& item) {
  DString texto = item.Retorna_Texto();
  // Each pass expands one reference; a text that keeps producing references
  // (one referring to itself) stops after a few.
  if (IdiomaDef_Global)
    for (int i = 0; i < 16 && IdiomaDef_Global->Sustituye_Referencia(texto); ++i) {
    }
  // Done after the expansion, because the first letter may come from a reference.
  texto.Primera_Mayuscula();
  return texto;
}

plat::Hmenu Crea_Menu_Popup(const TVectorComandas& lista, const TValoresAplicacion* aplicacion,
                            TDatos_LurmaGPS* documento, bool oculta) {
  // Before any menu exists, so that none can be destroyed unnoticed.
  Escucha_Destrucciones();
  const plat::Hmenu menu = plat::create_popup_menu();
  // The registry takes the pointer, so this entry can go on being filled while submenus add
  // theirs.
  TPopupMen* registro = new TPopupMen(menu);
  Registro_Menus.Anyade(registro);
  // A separator is drawn only between two items that are shown: a list's
  // leading, trailing or doubled separators, and those left next to hidden
  // commands, never show.
  bool separador_pendiente = false;
  bool hay_items = false;
  for (int i = 0; i < lista.Numero(); ++i) {
    if (!lista.Existe(i)) continue;
    const TItemComanda& item = lista[i];
    const int32_t c = item.Comando;
    registro->Comandos.Inserta(c);
    if (c == kComandoSeparador) {
      // Only noted here; `anyade` draws it when a later item is shown. At the head of the list
      // `hay_items` is still false and the separator is dropped.
      separador_pendiente = hay_items;
      continue;
    }
    const auto anyade = [&](uint32_t flags, uintptr_t id, const DString& texto) {
      if (separador_pendiente) plat::append_menu(menu, plat::kMfSeparator, 0);
      separador_pendiente = false;
      hay_items = true;
      plat::append_menu(menu, flags, id, Ancho(texto));
    };
    if (c == Command_Archivo_Recientes) {
      const plat::Hmenu recientes = plat::create_popup_menu();
      anyade(plat::kMfPopup, recientes, Idioma_Menu.Texto(123));
      if (Config_Global) {
        Config_Global->Ficheros_Recientes.Pon_Menu(plat::menu_interface(recientes), 0, Command_Archivo_Reciente_1);
        // Remembered so that Menu_Destruido can unbind the list; a menu built later with this
        // command takes the place over.
        Menu_Recientes = recientes;
      }
      continue;
    }
    const DString texto = Texto_Item_Menu(item);
    const int32_t id = TComParam::Registra(c, item.Texto_Parametro.Cadena());
    bool marcado = false, visible = true, habilitado = true;
    Estado(c, marcado, visible, habilitado, aplicacion, documento);
    // Without `oculta`, commands reported as not visible are still listed.
    if (!visible && oculta) continue;
    const uint32_t flags = (habilitado ? 0 : plat::kMfGrayed) | (marcado ? plat::kMfChecked : 0);
    if (item.Sublista && item.Sublista->Numero() > 0) {
      // A submenu whose every command is left out is left out too.
      const plat::Hmenu sub = Crea_Menu_Popup(*item.Sublista, aplicacion, documento, oculta);
      // An attached submenu goes with its parent; one left out has no parent and has to be
      // destroyed here.
      if (plat::menu_item_count(sub) > 0)
        anyade(flags | plat::kMfPopup, sub, texto);
      else
        plat::destroy_menu(sub);
    } else
      anyade(flags, static_cast<uint32_t>(id), texto);
  }
  return menu;
}

void Actualiza_Estados_Menus(const TValoresAplicacion* aplicacion, TDatos_LurmaGPS* documento) {
  for (int i = 0; i < Registro_Menus.Numero(); ++i) {
    if (!Registro_Menus.Existe(i)) continue;
    const TPopupMen& registro = Registro_Menus[i];
    for (int k = 0; k < registro.Comandos.Numero(); ++k) {
      const int32_t c = registro.Comandos[k];
      if (c == kComandoSeparador || c < 1) continue;
      bool marcado = false, visible = true, habilitado = true;
      // `visible` is not used here: an item appears or disappears only when its menu is built
      // again.
      Estado(c, marcado, visible, habilitado, aplicacion, documento);
      const uint32_t id = static_cast<uint32_t>(c);
      plat::enable_menu_item(registro.Menu, id, habilitado ? plat::kMfEnabled : plat::kMfGrayed);
      plat::check_menu_item(registro.Menu, id, marcado ? plat::kMfChecked : plat::kMfUnchecked);
    }
  }
}

int32_t Menu_Comandos_Ficheros(plat::Hwnd dialogo, plat::Point pantalla, const int32_t* comandos,
                               const DString* textos, int n) {
  const plat::Hmenu menu = plat::create_popup_menu();
  if (!menu) return 0;
  for (int i = 0; i < n; ++i)
    plat::append_menu(menu, plat::kMfString, static_cast<uintptr_t>(comandos[i]), Ancho(textos[i]));
  // With kTpmReturnCmd the chosen id comes back as the result, 0 when the menu is dismissed, so
  // the menu can be destroyed right after.
  const intptr_t elegido =
      plat::track_popup_menu(menu, plat::kTpmReturnCmd | plat::kTpmNoNotify, pantalla.x, pantalla.y, dialogo);
  plat::destroy_menu(menu);
  return static_cast<int32_t>(elegido);
}

void Instala_Menu_Ficheros() { Pon_Menu_Ficheros(Menu_Comandos_Ficheros); }
