// The linked-file dialog (open, add, remove, the popup menu) and the
// waypoint entry of the element dialogs.
#include <string>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/TBaliza.h"
#include "elements/TFitxCont.h"
#include "ficheros_prueba.h"
#include "platform/carpeta_temporal.h"
#include "plugins/host/Ganchos_PlugIns.h"
#include "shell/dialogos/Dialogo_Ficheros_Elemento.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

using plat::Hwnd;

// Runs the linked-file dialog (169) on a waypoint and checks its rows, its commands, its popup
// menu and the waypoint's own list afterwards. The fixture hooks in test functions for opening a
// file, showing the menu, naming commands and giving the remembered folder; they write what they
// receive to globals that the constructor resets. Steps are queued before the dialog opens and use
// real window messages, so a command that opens the chooser (156) runs it nested and returns once
// it has closed. The last test covers the waypoint entry, which opens the properties dialog (143).
std::string A8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += static_cast<char>(c);
  return out;
}

// One call to the opener: its arguments and the dialog that was current at that moment.
struct Apertura {
  TAplicacionElementos* aplicacion;
  TElementoGPS* elemento;
  int indice;
  plat::Hwnd actual;
};
std::vector<Apertura> aperturas;
// Ventana_Dialogo_Actual is copied during the call, as it may differ once the dialog has closed.
// True reports the file as opened.
bool Abre_Prueba(TAplicacionElementos* a, TElementoGPS* e, int i) {
  aperturas.push_back({a, e, i, Ventana_Dialogo_Actual});
  return true;
}

std::vector<std::string> menus;
// The command the test menu answers with; the constructor sets it back to 0 so that a choice does
// not reach the next test.
int32_t respuesta_menu = 0;
// Writes the whole menu as one string, such as "2000:c2000 2002:c2002 2001:c2001 ", so order, ids
// and texts are compared at once. A null text becomes empty, since a null pointer cannot be
// appended.
int32_t Menu_Prueba(plat::Hwnd, plat::Point, const int32_t* comandos, const DString* textos, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::to_string(comandos[i]) + ":" + (textos[i].Cadena() ? textos[i].Cadena() : "") + " ";
  menus.push_back(s);
  return respuesta_menu;
}

// Global because the hook is a plain function and cannot reach the fixture's members.
std::string carpeta_fotos;
DString Carpeta_Fotos(int) { return DString(carpeta_fotos.c_str()); }

// Assigns before appending, so earlier content is dropped: command 2002 gives "c2002".
int Texto_Prueba(int32_t comando, DString& texto) {
  texto = "c";
  texto += comando;
  return 1;
}

class DialogoFicheros : public PruebaFicheros {
 protected:
  DialogoFicheros() {
    aperturas.clear();
    menus.clear();
    respuesta_menu = 0;
    Pon_Abre_Fichero_Asociado(Abre_Prueba);
    Pon_Menu_Ficheros(Menu_Prueba);
    Pon_Funcion_Texto_Comando(Texto_Prueba);
    carpeta_fotos = carpeta.sistema();
    Pon_Carpetas_Recordadas(Carpeta_Fotos);
  }
  ~DialogoFicheros() override {
    // Null takes the test's function out again; for the opener this brings back one that refuses.
    Pon_Abre_Fichero_Asociado(nullptr);
    Pon_Menu_Ficheros(nullptr);
    Pon_Funcion_Texto_Comando(nullptr);
    Pon_Carpetas_Recordadas(nullptr);
  }
  // Writes each row as name/image number, for example "p1.jpg/7".
  static std::vector<std::string> Filas(Hwnd h) {
    std::vector<std::string> v;
    plat::ListView* l = plat::list_view(h, ID_FICHEROS_LISTA);
    for (int i = 0; i < l->count(); ++i) v.push_back(A8(l->item_text(i)) + "/" + std::to_string(l->item_image(i)));
    return v;
  }
  // Selects the row before notifying, as a real tap would, because the dialog's commands work on
  // the selected row.
  void Notifica_Lista(Hwnd h, uint32_t codigo, int fila) {
    plat::list_view(h, ID_FICHEROS_LISTA)->set_selection(fila);
    plat::NotifyListView n;
    n.header.from = plat::dialog_item(h, ID_FICHEROS_LISTA);
    n.header.id = ID_FICHEROS_LISTA;
    n.header.code = codigo;
    n.item = fila;
    ws.send(h, plat::kWmNotify, ID_FICHEROS_LISTA, reinterpret_cast<intptr_t>(&n));
  }
  void Orden(Hwnd h, int32_t id) { ws.send(h, plat::kWmCommand, static_cast<uintptr_t>(id), 0); }

  TEnlaceVentanas enlace{ws};
  CarpetaTemporal carpeta;
  TAplicacionElementos aplicacion;
};

TEST_F(DialogoFicheros, AddingToAWaypointWithoutFilesCreatesItsList) {
  carpeta.escribe("p1.jpg", "x");
  TBaliza baliza;
  // The waypoint starts with no list at all, not an empty one, so the first file added has to
  // create it.
  ASSERT_EQ(baliza.Lista_Fitx(), nullptr);
  std::vector<std::string> antes, despues;
  std::string titulo;
  script.on_dialog(169)
      .run([&](Hwnd h) {
        titulo = A8(ws.text(h));
        antes = Filas(h);
        // Returns after the nested chooser has closed, so the rows read next already show its
        // result.
        Orden(h, ID_FICHEROS_ANYADE);
        despues = Filas(h);
        Orden(h, ID_FICHEROS_ANYADE);  // the chooser cancelled: nothing added
      })
      .click(plat::kIdOk);
  // The two chooser scripts serve the two add commands in turn: the first picks p1.jpg, the second
  // cancels.
  script.on_dialog(156).run([&](Hwnd h) { Notifica(h, plat::kNmDblClk, Fila(h, u"p1.jpg")); });
  script.on_dialog(156).click(plat::kIdCancel);
  EXPECT_TRUE(Dialogo_Ficheros_Elemento(&baliza, &aplicacion));
  EXPECT_EQ(titulo, "Linked files");
  EXPECT_TRUE(antes.empty());
  EXPECT_EQ(despues, std::vector<std::string>{"p1.jpg/7"});
  ASSERT_NE(baliza.Lista_Fitx(), nullptr);
  ASSERT_EQ(baliza.Lista_Fitx()->Numero(), 1);
  // The stored path includes the temporary folder, which differs between runs, so the name alone
  // is compared.
  EXPECT_EQ(std::string(Nombre_Fichero(baliza.Lista_Fitx()->Puntero(0)->Ruta).Cadena()), "p1.jpg");
  ASSERT_GE(script.opened().size(), 2u);
  // Entry 0 is the linked-file dialog itself and entry 1 the chooser it opened.
  EXPECT_EQ(A8(script.opened()[1].caption), "Add a linked file");
}

TEST_F(DialogoFicheros, OpenRemoveMenuAndEndCodes) {
  TBaliza baliza;
  baliza.Crea_Lista_Fitx();
  for (const char* r : {"\\f\\a.jpg", "\\f\\b.wav", "\\f\\c.avi"}) baliza.Lista_Fitx()->Anyade(DString(r), DString(), 0);
  std::vector<std::string> filas, tras_quitar;
  Hwnd dialogo = 0;
  script.on_dialog(169)
      .run([&](Hwnd h) {
        dialogo = h;
        filas = Filas(h);
        Notifica_Lista(h, plat::kNmDblClk, 1);  // a double tap opens the file
        // The double tap left row 1 selected; moving to row 2 makes both commands below act on
        // c.avi.
        plat::list_view(h, ID_FICHEROS_LISTA)->set_selection(2);
        Orden(h, ID_FICHEROS_ABRE);
        Orden(h, ID_FICHEROS_QUITA);  // removes c.avi
        tras_quitar = Filas(h);
        respuesta_menu = ID_FICHEROS_QUITA;  // the menu's choice runs
        plat::list_view(h, ID_FICHEROS_LISTA)->set_selection(0);
        Notifica_Lista(h, plat::kGnContextMenu, 0);
        // With -1 no row is selected, so aperturas must stay at the two openings made before.
        plat::list_view(h, ID_FICHEROS_LISTA)->set_selection(-1);
        Orden(h, ID_FICHEROS_ABRE);  // nothing selected: nothing opens
      })
      .click(plat::kIdCancel);
  EXPECT_FALSE(Dialogo_Ficheros_Elemento(&baliza, &aplicacion));
  EXPECT_EQ(filas, (std::vector<std::string>{"a.jpg/7", "b.wav/7", "c.avi/7"}));
  EXPECT_EQ(tras_quitar, (std::vector<std::string>{"a.jpg/7", "b.wav/7"}));
  ASSERT_EQ(aperturas.size(), 2u);
  EXPECT_EQ(aperturas[0].indice, 1);
  EXPECT_EQ(aperturas[1].indice, 2);
  EXPECT_EQ(aperturas[0].elemento, &baliza);
  EXPECT_EQ(aperturas[0].aplicacion, &aplicacion);
  // While a file is being opened, the linked-file dialog is the current one.
  EXPECT_EQ(aperturas[0].actual, dialogo);
  EXPECT_EQ(menus, std::vector<std::string>{"2000:c2000 2002:c2002 2001:c2001 "});
  // Cancel gives false but does not undo removals: c.avi went by command and a.jpg through the
  // menu, which leaves b.wav.
  ASSERT_EQ(baliza.Lista_Fitx()->Numero(), 1);
  EXPECT_STREQ(Nombre_Fichero(baliza.Lista_Fitx()->Puntero(0)->Ruta).Cadena(), "b.wav");
}

// The shell's start-up gives the list its popup menu: a tap and hold on a
// file shows the three commands, and the one tapped runs on that file.
TEST_F(DialogoFicheros, TheShellsMenuShowsOnTheListAndItsChoiceRuns) {
  // The test's menu goes first, so that the one shown must come from Registra_Recursos_Shell.
  Pon_Menu_Ficheros(nullptr);
  Registra_Recursos_Shell();
  TBaliza baliza;
  baliza.Crea_Lista_Fitx();
  for (const char* r : {"\\f\\a.jpg", "\\f\\b.wav"}) baliza.Lista_Fitx()->Anyade(DString(r), DString(), 0);
  std::vector<std::string> tras_quitar;
  std::vector<plat::MenuItem> items;
  // The items are copied while the popup is open, and then Remove is chosen. The script queued
  // after it serves the second popup.
  script.on_popup().run([&](Hwnd) {
    const plat::Hmenu m = script.popups().back().menu;
    for (int i = 0; i < plat::menu_item_count(m); ++i) {
      plat::MenuItem it;
      if (plat::menu_item(m, i, it)) items.push_back(it);
    }
  }).choose(ID_FICHEROS_QUITA);
  script.on_popup().choose(ID_FICHEROS_ABRE);
  script.on_dialog(169)
      .run([&](Hwnd h) {
        Notifica_Lista(h, plat::kGnContextMenu, 0);  // removes a.jpg
        tras_quitar = Filas(h);
        Notifica_Lista(h, plat::kGnContextMenu, 0);  // opens b.wav
      })
      .click(plat::kIdOk);
  EXPECT_TRUE(Dialogo_Ficheros_Elemento(&baliza, &aplicacion));
  EXPECT_EQ(script.popups().size(), 2u);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, ID_FICHEROS_ABRE);
  EXPECT_EQ(A8(items[1].text), "c2002");
  EXPECT_EQ(items[2].id, ID_FICHEROS_QUITA);
  EXPECT_EQ(tras_quitar, std::vector<std::string>{"b.wav/7"});
  ASSERT_EQ(aperturas.size(), 1u);
  // Removing a.jpg moved b.wav up to row 0, hence index 0 and not 1.
  EXPECT_EQ(aperturas[0].indice, 0);
  EXPECT_TRUE(menus.empty());  // the test's stand-in menu was not used
}

TEST_F(DialogoFicheros, WithoutAnOpenerTheStandInRefuses) {
  Pon_Abre_Fichero_Asociado(nullptr);
  TBaliza baliza;
  EXPECT_FALSE(Abre_Fichero_Asociado(&aplicacion, &baliza, 0));
  // Pon_Abre_Fichero_Asociado returns the function it replaces, so this line both checks the old
  // one and installs the test's, which the next line then reaches.
  EXPECT_NE(Pon_Abre_Fichero_Asociado(Abre_Prueba), &Abre_Prueba);  // the stand-in was in place
  EXPECT_TRUE(Abre_Fichero_Asociado(&aplicacion, &baliza, 0));
}

TEST_F(DialogoFicheros, TheWaypointEntryKeepsItsDataAndOpensTheProperties) {
  TBaliza baliza;
  baliza.Nombre_Baliza = "Summit";
  std::string nombre;
  script.on_dialog(143).run([&](Hwnd h) {
    plat::ListView* v = plat::list_view(h, ID_PROPIEDADES_LISTA);
    // Rows are found by field id, kept as item data, since their position depends on the fields
    // shown; column 1 holds the value.
    for (int i = 0; i < v->count(); ++i)
      if (v->item_data(i) == 701) nombre = A8(v->item_text(i, 1));
    ws.send(h, plat::kWmCommand, plat::kIdOk, 0);
  });
  EXPECT_TRUE(Dialogo_Baliza(&baliza, true, &aplicacion));
  EXPECT_EQ(nombre, "Summit");
  // The entry leaves its arguments in this global, and they can still be read after the dialog has
  // closed.
  EXPECT_EQ(Datos_Dialogo_Baliza.baliza, &baliza);
  EXPECT_TRUE(Datos_Dialogo_Baliza.nueva);
  EXPECT_EQ(Datos_Dialogo_Baliza.aplicacion, &aplicacion);
}

}  // namespace
