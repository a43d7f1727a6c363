// Menus built from command lists, and the command ids of items that carry a
// parameter text.
//
// Every menu the program builds from a command list (the menu bar's menus,
// the tap-and-hold menus of the map, the panel and the list forms) is made
// by Crea_Menu_Popup: captions from the command catalogue, checked and
// greyed states from the command states, separators, submenus, and the
// recent-files submenu for command 509. Each built menu is recorded with
// the command numbers of its items (Registro_Menus) so that the main window
// can refresh their states; the record goes when the menu is destroyed, so
// the registry holds only live menus however many popups come and go.
//
// TComParam maps a (command, parameter text) pair to an id of its own from
// 20000 up, and back; ids are never reused in a run.
#pragma once
#include <cstdint>
#include <mutex>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/utiles/TVectorComandas.h"
#include "platform/dialogs/menus.h"

class TValoresAplicacion;
class TDatos_LurmaGPS;

// One built menu: its handle and the command numbers of its items, in item
// order (separators, submenu heads and hidden items included).
class TPopupMen {
 public:
  explicit TPopupMen(plat::Hmenu menu) : Menu(menu) {}
  plat::Hmenu Menu;
  Vector<int32_t> Comandos{10, 10};
};

// The registry of live built menus (owning; interface thread).
class TRegistroMenus : public VectorP<TPopupMen> {
 public:
  TRegistroMenus() : VectorP<TPopupMen>(10, 10, true) {}
  // The record of a menu, null when it is not registered.
  TPopupMen* Busca(plat::Hmenu menu) const;
  // Drops the record of a menu (on its destruction).
  void Quita_Menu(plat::Hmenu menu);
};
extern TRegistroMenus Registro_Menus;

// One registered (command, parameter text) pair and its id.
class TComParam {
 public:
  static constexpr int32_t kPrimerId = 20000;

  int32_t Comando = 0;
  DString Parametro;
  int32_t Id = 0;

  // The id of the pair: the command itself for an empty or absent text,
  // else the pair's id, registered now when new.
  static int32_t Registra(int32_t comando, const char* parametro);
  // The command of an id with its parameter text copied out; an id no pair
  // has is returned as it is, leaving the text unchanged.
  static int32_t Busca(int32_t id, DString& parametro);
  // Pairs registered so far.
  static int Numero();
};

// The state of a command for menus: checked, visible (available) and
// enabled. The command catalogue installs its evaluator; until then every
// command is visible, enabled and not checked.
using TFuncionEstadoComandoMenu = void (*)(int32_t comando, int32_t& tipo, bool& marcado, bool& disponible,
                                           bool& habilitado, const TValoresAplicacion* aplicacion,
                                           TDatos_LurmaGPS* documento, int32_t extra);
TFuncionEstadoComandoMenu Pon_Funcion_Estado_Comando_Menu(TFuncionEstadoComandoMenu funcion);

// Builds the menu of the list. `oculta`: leave out commands that are not
// visible (context menus); without it they appear, greyed when disabled
// (the menu bar). The caller owns the handle (plat::destroy_menu).
plat::Hmenu Crea_Menu_Popup(const TVectorComandas& lista, const TValoresAplicacion* aplicacion,
                            TDatos_LurmaGPS* documento, bool oculta);

// The caption of a list item as menus and bars show it: its text with its
// language references resolved and its first letter capitalised.
DString Texto_Item_Menu(const TItemComanda& item);

// Grays the items of every registered menu whose command is not enabled and
// checks those whose command is checked (by command), as the main window's
// state refresh does.
void Actualiza_Estados_Menus(const TValoresAplicacion* aplicacion, TDatos_LurmaGPS* documento);

// The popup menu of the linked-files list (dialog 169): the commands with
// their captions at the screen point; the one chosen, 0 for none.
int32_t Menu_Comandos_Ficheros(plat::Hwnd dialogo, plat::Point pantalla, const int32_t* comandos,
                               const DString* textos, int n);
// Installs it as the list's menu (Pon_Menu_Ficheros).
void Instala_Menu_Ficheros();
