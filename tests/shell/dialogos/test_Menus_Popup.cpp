// Menus built from command lists: captions, states, separators, submenus,
// the recent-files submenu, the registry of live menus and the command ids
// of items with a parameter text.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "platform/dialogs/command_bar.h"
#include "platform/dialogs/ui_script.h"
#include "platform/ventanas_prueba.h"
#include "shell/dialogos/Menus_Popup.h"
#include "shell/dialogos/TLibreriasShell.h"

namespace {

// The defaults describe an ordinary item, so a test sets up just the commands that differ.
struct EstadoPrueba {
  bool marcado = false, visible = true, habilitado = true;
};
// The state callback is a plain function without a context argument, so it shares this table with
// the tests. The table outlives a test, and the fixture's constructor empties it.
std::map<int32_t, EstadoPrueba>& Estados() {
  static std::map<int32_t, EstadoPrueba> e;
  return e;
}
void Estado_Prueba(int32_t c, int32_t& tipo, bool& marcado, bool& visible, bool& habilitado,
                   const TValoresAplicacion*, TDatos_LurmaGPS*, int32_t) {
  tipo = 1;
  // Looked up with find, because the index operator would add an entry for every command the menu
  // asks about.
  const auto it = Estados().find(c);
  const EstadoPrueba e = it == Estados().end() ? EstadoPrueba{} : it->second;
  marcado = e.marcado;
  visible = e.visible;
  habilitado = e.habilitado;
}
// The text is given in lower case on purpose: the "Label 1" in the expected menus shows that
// building a menu raises the first letter.
int Etiqueta_Prueba(int32_t c, DString& texto) {
  texto = ("label " + std::to_string(c)).c_str();
  return 1;
}

std::string A8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// The menu as text: items separated by " | ", "-" for a separator, "[x]"
// checked, "(g)" greyed, "#id" of plain items, submenus in braces.
std::string Describe(plat::Hmenu menu) {
  std::string out;
  for (int i = 0; i < plat::menu_item_count(menu); ++i) {
    plat::MenuItem item;
    plat::menu_item(menu, i, item);
    if (i) out += " | ";
    // A separator has neither caption nor id, so the rest of the description is skipped.
    if (item.flags & plat::kMfSeparator) {
      out += "-";
      continue;
    }
    out += A8(item.text);
    if (item.flags & plat::kMfChecked) out += "[x]";
    if (item.flags & plat::kMfGrayed) out += "(g)";
    // A submenu is described by its contents and not by an id, and the call recurses to any depth.
    if (item.flags & plat::kMfPopup)
      out += " {" + Describe(item.submenu) + "}";
    else
      out += " #" + std::to_string(item.id);
  }
  return out;
}

// A list from a compact form: numbers are commands, "-" a separator.
std::unique_ptr<TVectorComandas> Lista(std::initializer_list<int32_t> comandos) {
  auto l = std::make_unique<TVectorComandas>();
  for (int32_t c : comandos) l->Anyade_Comando(c);
  return l;
}

// Fixture that replaces the program's two menu callbacks, for state and for caption, with the ones
// above, and fills the language lines that the tests name.
class MenusPopup : public PantallaPrueba {
 protected:
  MenusPopup() {
    Estados().clear();
    Pon_Funcion_Estado_Comando_Menu(&Estado_Prueba);
    Pon_Funcion_Texto_Comando(&Etiqueta_Prueba);
    DString error;
    IdiomaDefGPS_Global.Inicializa(0, error, -1);
    while (Idioma_Menu.Numero_Lineas() < 130) new TIdiomaLinea("", &Idioma_Menu);
    Idioma_Menu.Pon_Texto(3, "&tracks");
    Idioma_Menu.Pon_Texto(123, "Recent files");
    owner = make(0, 0, 240, 320);
  }
  ~MenusPopup() override {
    // Covers every menu made through Crea. Some tests destroy such a menu themselves, so its
    // handle is passed here a second time.
    for (plat::Hmenu m : hechos) plat::destroy_menu(m);
    // The callbacks are global and would otherwise stay in force for whatever runs next in the
    // same process.
    Pon_Funcion_Estado_Comando_Menu(nullptr);
    Pon_Funcion_Texto_Comando(nullptr);
  }
  // With `oculta` the invisible commands are left out; without it they are put in greyed. The
  // handle is noted so that the destructor can destroy the menu.
  plat::Hmenu Crea(const TVectorComandas& l, bool oculta) {
    const plat::Hmenu m = Crea_Menu_Popup(l, nullptr, nullptr, oculta);
    hechos.push_back(m);
    return m;
  }

  // Declared before the configuration, so the environment is built first and taken down last.
  EntornoConfig entorno;
  TConfig config;
  plat::Hwnd owner = 0;
  std::vector<plat::Hmenu> hechos;
};

TEST_F(MenusPopup, SeparatorsOnlyBetweenShownItems) {
  constexpr int32_t S = kComandoSeparador;
  // Command 3 is the invisible one in the rows below.
  Estados()[3].visible = false;
  const struct {
    std::initializer_list<int32_t> lista;
    bool oculta;
    const char* menu;
  } casos[] = {
      {{S, 1, S, S, 2, S}, false, "Label 1 #1 | - | Label 2 #2"},
      {{S, S}, false, ""},
      {{1, S, 3, S, 2}, true, "Label 1 #1 | - | Label 2 #2"},
      {{1, S, 3}, true, "Label 1 #1"},
      {{3, S, 1}, true, "Label 1 #1"},
      {{1, S, 3, S, 2}, false, "Label 1 #1 | - | Label 3 #3 | - | Label 2 #2"},
  };
  // A separator is drawn only when a shown item stands on both sides of it. In {1, S, 3, S, 2}
  // with hiding on, 3 drops out and its two separators become one; with hiding off, 3 is there and
  // both stay.
  for (const auto& c : casos) {
    const plat::Hmenu m = Crea(*Lista(c.lista), c.oculta);
    EXPECT_EQ(Describe(m), c.menu);
  }
}

TEST_F(MenusPopup, StatesCaptionsAndSubmenus) {
  Estados()[1].marcado = true;
  Estados()[2].habilitado = false;
  Estados()[4] = {true, false, false};  // checked, invisible, disabled
  TVectorComandas l;
  l.Anyade_Comando(1);
  l.Anyade_Comando(2, false, "&own caption");
  l.Anyade_Comando(5, false, "{H3}");
  // An empty submenu becomes a plain item with id -1 instead of one that opens nothing. Neither
  // sub-list is deleted in this test.
  TVectorComandas* vacia = new TVectorComandas();
  l.Anyade_Submenu("empty", vacia);
  l.Anyade_Comando(4);
  TVectorComandas* sub = new TVectorComandas();
  sub->Anyade_Comando(6);
  sub->Anyade_Comando(4);
  l.Anyade_Submenu("{H3} more", sub);
  // Shown: invisible 4 appears (greyed, checked) in the menu bar's form.
  EXPECT_EQ(Describe(Crea(l, false)),
            "Label 1[x] #1 | &Own caption(g) #2 | &Tracks #5 | Empty #-1 | Label 4[x](g) #4 | "
            "&Tracks more {Label 6 #6 | Label 4[x](g) #4}");
  // Hidden: 4 is left out, also in the submenu, but recorded.
  const plat::Hmenu m = Crea(l, true);
  EXPECT_EQ(Describe(m), "Label 1[x] #1 | &Own caption(g) #2 | &Tracks #5 | Empty #-1 | "
                         "&Tracks more {Label 6 #6}");
  const TPopupMen* registro = Registro_Menus.Busca(m);
  ASSERT_NE(registro, nullptr);
  std::vector<int32_t> comandos;
  for (int i = 0; i < registro->Comandos.Numero(); ++i) comandos.push_back(registro->Comandos[i]);
  // The record follows the list, not the screen: 4 keeps its place although it is hidden, and the
  // empty and the filled submenu both stand as -1.
  EXPECT_EQ(comandos, (std::vector<int32_t>{1, 2, 5, -1, 4, -1}));
  // The submenu has a record of its own.
  plat::MenuItem mas;
  // Position 4 counts the shown items: two labels, the tracks entry, the empty one, and then this
  // submenu, since the hidden 4 takes no place.
  plat::menu_item(m, 4, mas);
  ASSERT_NE(Registro_Menus.Busca(mas.submenu), nullptr);
  EXPECT_EQ(Registro_Menus.Busca(mas.submenu)->Comandos.Numero(), 2);
}

TEST_F(MenusPopup, ParameterTextsGetIdsOfTheirOwn) {
  // The table of pairs lives as long as the process, so ids and counts are measured from its size
  // at the start. The three texts used here must not have been registered by another test.
  const int antes = TComParam::Numero();
  // On a fresh start the first pair gets 20000: ids run from there, one per pair.
  const int32_t primero = TComParam::kPrimerId + antes;
  TVectorComandas a, b;
  a.Anyade_Comando(300, false, nullptr, "north.wpt");
  a.Anyade_Comando(300, false, nullptr, "south.wpt");
  a.Anyade_Comando(301);
  b.Anyade_Comando(300, false, nullptr, "north.wpt");
  b.Anyade_Comando(300, false, nullptr, "North.wpt");
  // A pair is a command with its text: north gets the first id and south the next. The second list
  // finds north again under the same id, while "North.wpt" differs in case and gets a third.
  EXPECT_EQ(Describe(Crea(a, true)), "Label 300 #" + std::to_string(primero) + " | Label 300 #" +
                                         std::to_string(primero + 1) + " | Label 301 #301");
  EXPECT_EQ(Describe(Crea(b, true)),
            "Label 300 #" + std::to_string(primero) + " | Label 300 #" + std::to_string(primero + 2));
  EXPECT_EQ(TComParam::Numero(), antes + 3);
  // Without a text, empty or null, the command is its own id and the table does not grow.
  EXPECT_EQ(TComParam::Registra(301, ""), 301);
  EXPECT_EQ(TComParam::Registra(301, nullptr), 301);
  EXPECT_EQ(TComParam::Numero(), antes + 3);

  const struct {
    int32_t id;
    int32_t comando;
    const char* texto;
  } busquedas[] = {{primero, 300, "north.wpt"},
                   {primero + 1, 300, "south.wpt"},
                   {primero + 2, 300, "North.wpt"},
                   {301, 301, "untouched"},
                   {primero + 3, primero + 3, "untouched"}};
  for (const auto& c : busquedas) {
    // The starting text shows whether the lookup wrote anything: for an id outside the table it
    // returns the id itself and leaves the text alone.
    DString texto("untouched");
    EXPECT_EQ(TComParam::Busca(c.id, texto), c.comando) << c.id;
    EXPECT_STREQ(texto.Cadena(), c.texto) << c.id;
  }
}

TEST_F(MenusPopup, ChosenItemGivesItsCommandAndParameter) {
  TVectorComandas l;
  l.Anyade_Comando(1);
  TVectorComandas* sub = new TVectorComandas();
  sub->Anyade_Comando(300, false, nullptr, "east.trk");
  l.Anyade_Submenu("open", sub);
  const plat::Hmenu m = Crea(l, true);
  // Building the menu has already registered this pair, so the same call simply gives back the id
  // that the item carries.
  const int32_t id = TComParam::Registra(300, "east.trk");
  ui::Script script(true);
  script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  script.on_popup().choose(id);
  // The flag makes the chosen id the return value. The step has to be queued beforehand, because
  // the call waits until the menu is closed.
  const intptr_t elegido = plat::track_popup_menu(m, plat::kTpmReturnCmd, 20, 20, owner);
  ASSERT_EQ(elegido, id);
  DString parametro;
  EXPECT_EQ(TComParam::Busca(static_cast<int32_t>(elegido), parametro), 300);
  EXPECT_STREQ(parametro.Cadena(), "east.trk");
}

TEST_F(MenusPopup, RecentFilesSubmenu) {
  const auto l = Lista({1, Command_Archivo_Recientes});
  // With no files yet, the submenu holds a placeholder under the first id of the range.
  EXPECT_EQ(Describe(Crea(*l, true)), "Label 1 #1 | Recent files {-- #510}");
  config.Ficheros_Recientes.Anyade_Fichero("\\data\\a.trk");
  config.Ficheros_Recientes.Anyade_Fichero("\\data\\b.wpt");
  const plat::Hmenu m = Crea(*l, true);
  // The newest file comes first, and ids go by position: when c.igc is added, b.wpt moves from 510
  // to 511.
  EXPECT_EQ(Describe(m), "Label 1 #1 | Recent files {&1 b.wpt #510 | &2 a.trk #511}");
  // The list keeps the submenu up to date while it lives...
  config.Ficheros_Recientes.Anyade_Fichero("\\data\\c.igc");
  EXPECT_EQ(Describe(m), "Label 1 #1 | Recent files {&1 c.igc #510 | &2 b.wpt #511 | &3 a.trk #512}");
  // ... and lets it go with the menu.
  plat::destroy_menu(m);
  EXPECT_EQ(config.Ficheros_Recientes.Menu(), nullptr);
  // Adding a file after the menu is gone must work on the list alone, without reaching for the
  // destroyed submenu.
  config.Ficheros_Recientes.Anyade_Fichero("\\data\\d.igc");
  EXPECT_STREQ(config.Ficheros_Recientes.Entrada(0).Cadena(), "\\data\\d.igc");
}

TEST_F(MenusPopup, RegistryHoldsOnlyLiveMenus) {
  // Both counts are taken as differences, since earlier work in the process may have left menus
  // alive.
  const int antes = Registro_Menus.Numero();
  const size_t vivos = plat::live_menu_count();
  const auto l = Lista({1, 2});
  TVectorComandas* sub = new TVectorComandas();
  sub->Anyade_Comando(3);
  l->Anyade_Submenu("sub", sub);
  const plat::Hmenu quedan[] = {Crea(*l, true), Crea(*l, true)};
  // A thousand menus made and destroyed at once: a record left behind by any of them would show in
  // the counts below.
  for (int i = 0; i < 1000; ++i) plat::destroy_menu(Crea_Menu_Popup(*l, nullptr, nullptr, true));
  EXPECT_EQ(Registro_Menus.Numero(), antes + 4);  // two menus and their submenus
  EXPECT_EQ(plat::live_menu_count(), vivos + 4);
  for (plat::Hmenu m : quedan) EXPECT_NE(Registro_Menus.Busca(m), nullptr);
  // The state refresh reaches the live menus only.
  Estados()[3] = {true, true, false};
  Estados()[1].habilitado = false;
  Actualiza_Estados_Menus(nullptr, nullptr);
  for (plat::Hmenu m : quedan) EXPECT_EQ(Describe(m), "Label 1(g) #1 | Label 2 #2 | Sub {Label 3[x](g) #3}");
  // With the table empty every command is back to the defaults, so the refresh must also take
  // marks and greying away again.
  Estados().clear();
  Actualiza_Estados_Menus(nullptr, nullptr);
  EXPECT_EQ(Describe(quedan[0]), "Label 1 #1 | Label 2 #2 | Sub {Label 3 #3}");
  for (plat::Hmenu m : quedan) plat::destroy_menu(m);
  // Two calls remove four records: a submenu's record goes with its parent.
  EXPECT_EQ(Registro_Menus.Numero(), antes);
}

TEST_F(MenusPopup, MenuBarButtonOpensABuiltMenu) {
  // A menu of the menu bar as the main window builds it: a drop-down text
  // button over the menu of a list's sub-list.
  Librerias_Shell.Carga();  // start-up binds before the main window is made
  TInfoBarraMenu datos{36, owner, 0, 117, nullptr, 105, 5};
  ASSERT_TRUE(Crea_Barra_Menu(&datos));
  TVectorComandas l;
  l.Anyade_Comando(7);
  l.Anyade_Comando(300, false, nullptr, "west.wpt");
  const plat::Hmenu m = Crea(l, false);
  plat::ToolbarButton boton;
  boton.command = 0;
  // With the whole-drop-down style a press on any part of the button opens the menu kept in its
  // data field.
  boton.style = plat::kTbStyleDropDown | plat::kTbStyleAutoSize | plat::kTbStyleWholeDropDown;
  boton.data = m;
  boton.text.assign(u"File", 4);
  ASSERT_TRUE(plat::insert_bar_button(datos.hwndMB, 0, boton));
  std::vector<uintptr_t> comandos;
  // The bar sends the chosen command to its owner window, where it is noted together with its id.
  handlers[plat::kWmCommand] = [&](plat::Hwnd, uintptr_t w, intptr_t) -> intptr_t {
    comandos.push_back(w);
    return 0;
  };
  // The state refresh greys the item before the menu opens.
  Estados()[7].habilitado = false;
  Actualiza_Estados_Menus(nullptr, nullptr);
  ui::Script script(true);
  std::vector<std::string> fallos;
  // The first scripted choice is meant to be refused, so failures are collected and counted here
  // instead of failing the test.
  script.set_failure_handler([&](const std::string& f) { fallos.push_back(f); });
  const int32_t id = TComParam::Registra(300, "west.wpt");
  script.on_popup().choose(7);   // greyed: refused, the menu is dismissed
  script.on_popup().choose(id);
  plat::Rect r;
  ASSERT_TRUE(plat::bar_button_rect(datos.hwndMB, 0, r));
  // A point just inside the button's corner, converted to the screen because the mouse input is
  // given in screen coordinates.
  const plat::Point p = ws.client_to_screen(datos.hwndMB, plat::Point{r.left + 2, r.top + 4});
  // One press for each of the two queued menu steps.
  for (int vez = 0; vez < 2; ++vez) {
    ws.inject_mouse(plat::WindowSystem::MouseAction::down, p.x, p.y);
    ws.inject_mouse(plat::WindowSystem::MouseAction::up, p.x, p.y);
    ws.pump_until_idle();
  }
  EXPECT_EQ(fallos.size(), 2u);  // the refused step and the menu it left open
  // The greyed item sent nothing, so the one command received is the item with a parameter, and
  // its id leads back to 300 and the text.
  ASSERT_EQ(comandos.size(), 1u);
  DString parametro;
  EXPECT_EQ(TComParam::Busca(static_cast<int32_t>(comandos[0]), parametro), 300);
  EXPECT_STREQ(parametro.Cadena(), "west.wpt");
}

}  // namespace
