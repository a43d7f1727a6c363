// The list forms on the headless screen: double taps, the route editor's
// commands and its waypoint chooser on the stack, a new route from the route
// list, the maps manager's arrows and load button, the column headers and
// the status line, and the choosers' results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/Catalogo_Campos.h"
#include "elements/TBalizas.h"
#include "entorno_comandos.h"
#include "platform/dialogs/views.h"
#include "shell/pocket/TForm_Listas.h"
#include "terrain/TRelieve.h"
#include "tracks/TRuta.h"

namespace {

using plat::Hwnd;

// Keeps only the low byte of each UTF-16 unit, so a comparison holds only for text whose
// characters fit in one byte; a wider one would turn into some other character.
std::string A8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += static_cast<char>(c);
  return out;
}

// The scripted answers work by order: each `script.on_dialog(112)` entry serves one opening of a
// list form, in the order queued. A form's `run` step executes inside the call that shows it, so
// entries must be queued before that call, and locals captured by reference are still alive when
// the step runs.
class FormulariosLista : public EntornoComandos {
 protected:
  // A title as the forms make it from a language text.
  static std::string Titulo(TIdiomaSeccion& seccion, int n, bool sin_ampersand) {
    DString t = seccion.Texto(n);
    if (sin_ampersand) t.Quita_Ampersand();
    // A DString can give a null `Cadena()`, and building a std::string from null is undefined, so
    // null becomes an empty string.
    return t.Cadena() ? t.Cadena() : "";
  }
  // Dereferences without a check: `h` must be a form that has the ID_LISTA_FILAS list.
  static plat::ListView& Vista(Hwnd h) { return *plat::list_view(h, ID_LISTA_FILAS); }
  // What the list view sends for a double tap on a row.
  void Doble_Toque(Hwnd h, int fila) {
    Vista(h).set_selection(fila);
    plat::NotifyListView n;
    n.header.from = plat::dialog_item(h, ID_LISTA_FILAS);
    n.header.id = ID_LISTA_FILAS;
    n.header.code = plat::kNmDblClk;
    n.item = fila;
    // The notification is a local passed by address, so it must be sent and handled before this
    // returns; posting it would leave a dangling pointer.
    ws->send(h, plat::kWmNotify, ID_LISTA_FILAS, reinterpret_cast<intptr_t>(&n));
  }
  // A command or a button of the form, with row `fila` selected first
  // (-1: none).
  void Orden(Hwnd h, int32_t id, int fila) {
    Vista(h).set_selection(fila);
    ws->send(h, plat::kWmCommand, static_cast<uintptr_t>(id), 0);
  }
  static std::vector<std::string> Filas(Hwnd h) {
    std::vector<std::string> v;
    for (int i = 0; i < Vista(h).count(); ++i) v.push_back(A8(Vista(h).item_text(i)));
    return v;
  }
  static std::string Estado(Hwnd h) { return A8(plat::item_text(h, ID_LISTA_ESTADO)); }
  // The map is a 2 km square with its north-west corner at 499000, 4981000, so its middle is
  // 500000, 4980000, exactly where the view is then centred. A failed ASSERT here leaves only this
  // helper; the calling test goes on.
  void Con_Mapa(const char* ruta = "\\maps\\valle.map") {
    auto* mapa = new TMapa(&doc.Cjto_Mapas);
    Calibra_UTM(*mapa, ruta, 499000, 4981000, 2000, 10);
    ASSERT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(mapa));
    Centra(500000, 4980000, 0.5);
  }
  // The list is both the waypoint's parent and its container. The position is the same for each
  // one, so tests tell them apart by name or pointer.
  TBaliza* Baliza(TBalizasBase& lista, const char* nombre) {
    auto* b = new TBaliza(&lista);
    b->Nombre_Baliza = nombre;
    b->Posicion_Baliza = Punto_UTM(500000, 4980000);
    lista.Anyade(b);
    return b;
  }
  // The element dialog's next opening ends with Cancel.
  void Cancela_Propiedades() {
    script.on_dialog(143).run([this](Hwnd h) { ws->send(h, plat::kWmCommand, plat::kIdCancel, 0); });
  }
  // Counts over the whole script history, not since the last call; a caller that wants the
  // openings of one step subtracts the count taken before it.
  size_t Abiertos(int numero) const {
    size_t n = 0;
    for (const plat::DialogOpen& d : script.opened()) n += d.number == numero;
    return n;
  }
};

TEST_F(FormulariosLista, ADoubleTapRunsThePopupsMarkedCommandAndNothingWithoutOne) {
  Con_Mapa();
  Track(3, 1);
  Baliza(*doc.Retorna_Balizas_Activas(), "w1");
  auto* ruta = new TRuta(&doc.Rutas);
  doc.Rutas.Anyade(ruta);
  auto* relieve = new TRelieve;
  relieve->Ruta = "\\dem\\a.ldem";
  ASSERT_TRUE(doc.Relieves.Anyade_Relieve(relieve));
  doc.Flota.Busca_o_Crea_Movil(0, DString());
  struct Caso {
    const char* lista;
    void (*muestra)(TVisor_LurmaGPSPocket*);
    size_t propiedades;  // the marked command opens the element dialog
  };
  // The element dialog is expected for the first three lists; in the other three a double tap must
  // open none. The setup above puts an element in each list, so that row 0 exists to be tapped.
  const Caso casos[] = {{"tracks", Muestra_Lista_Tracks, 1},   {"waypoints", Muestra_Lista_Balizas, 1},
                        {"routes", Muestra_Lista_Rutas, 1},    {"maps", Muestra_Lista_Mapas, 0},
                        {"DEMs", Muestra_Lista_DEMs, 0},       {"moving", Muestra_Lista_Moviles, 0}};
  for (const Caso& c : casos) {
    const size_t antes = Abiertos(143);
    int filas = 0;
    script.on_dialog(112).run([&](Hwnd h) {
      filas = Vista(h).count();
      Doble_Toque(h, 0);
    }).click(plat::kIdCancel);
    // Queued only where dialog 143 is expected, and before `muestra`, because the double tap opens
    // it while the list form is still running.
    if (c.propiedades) Cancela_Propiedades();
    c.muestra(visor.get());
    // Guards the zero cases: with an empty list, a double tap that opens nothing would prove
    // nothing.
    EXPECT_GE(filas, 1) << c.lista;
    EXPECT_EQ(Abiertos(143) - antes, c.propiedades) << c.lista;
  }
  // Each form must take itself off the stack when it closes, also after a nested dialog.
  EXPECT_EQ(Pila_Listas.Numero(), 0);
}

// A tap-and-hold on a row that is not selected gives that row's popup:
// its "Remove waypoint" removes the held waypoint.
TEST_F(FormulariosLista, AHeldRowGivesThatRowsPopup) {
  Con_Mapa();
  TBalizas* activas = doc.Retorna_Balizas_Activas();
  Baliza(*activas, "a");
  Baliza(*activas, "b");
  script.on_popup().choose(452);
  script.on_dialog(112).run([&](Hwnd h) {
    plat::NotifyListView n;
    n.header.from = plat::dialog_item(h, ID_LISTA_FILAS);
    n.header.id = ID_LISTA_FILAS;
    n.header.code = plat::kGnContextMenu;
    // Row 1 is named only in the notification and is not selected first. If the popup acted on row
    // 0 instead, "b" would be left and not "a".
    n.item = 1;
    n.point = plat::Point{20, 40};
    ws->send(h, plat::kWmNotify, ID_LISTA_FILAS, reinterpret_cast<intptr_t>(&n));
    // Handles whatever the hold has posted while the form is still open; the scripted Cancel comes
    // next.
    ws->pump_until_idle();
  }).click(plat::kIdCancel);
  Muestra_Lista_Balizas(visor.get());
  ASSERT_EQ(activas->Balizas.Numero(), 1);
  EXPECT_STREQ(activas->Balizas.Puntero(0)->Nombre_Baliza.Cadena(), "a");
}

TEST_F(FormulariosLista, TheRouteEditorMovesAndAddsPointsWithItsChooserOnTheStack) {
  TBalizas* activas = doc.Retorna_Balizas_Activas();
  Baliza(*activas, "x");
  Baliza(*activas, "y");
  auto* ruta = new TRuta(&doc.Rutas);
  doc.Rutas.Anyade(ruta);
  for (const char* n : {"a", "b", "c"}) ruta->Anyade_Punto(Punto_UTM(500000, 4980000), n);
  std::vector<std::string> tras_857, tras_858, tras_anyadir, tras_insertar;
  // The start values differ from the expected ones (-2 is no row and not "none" either), so a step
  // that never ran cannot pass for a right answer.
  int sel_857 = 0, sel_858 = 0, pila_dentro = 0, pila_fuera = 0, sel_insertar = -2;
  std::string estado, titulo_elector;
  // This entry is the editor. The next two are the choosers, opened by the two 804 commands while
  // this step is still running: the first picks row 1, "y", the second row 0, "x".
  script.on_dialog(112).run([&](Hwnd h) {
    pila_fuera = Pila_Listas.Numero();
    estado = Estado(h);
    Orden(h, 857, 0);  // the first point cannot go up
    tras_857 = Filas(h);
    sel_857 = Vista(h).selection();
    Orden(h, 858, 2);  // nor the last one down
    tras_858 = Filas(h);
    sel_858 = Vista(h).selection();
    Orden(h, 804, -1);  // no row: the copy goes to the end
    tras_anyadir = Filas(h);
    Orden(h, 804, 1);  // row 1: the copy takes its place
    tras_insertar = Filas(h);
    sel_insertar = Vista(h).selection();
    // Moves "a" below "x": a, x, b, c, y becomes x, a, b, c, y, which the checks on points 1 and 4
    // rely on.
    Orden(h, 858, 0);
  }).click(plat::kIdOk);
  script.on_dialog(112).run([&](Hwnd h) {
    pila_dentro = Pila_Listas.Numero();
    titulo_elector = A8(ws->text(h));
    Orden(h, plat::kIdOk, 1);
  });
  script.on_dialog(112).run([&](Hwnd h) { Orden(h, plat::kIdOk, 0); });
  EXPECT_TRUE(Dialogo_Edit_Ruta(visor.get(), ruta));
  EXPECT_EQ(pila_fuera, 1);
  // Depth 2 shows that the chooser was put on top of the editor, not in its place.
  EXPECT_EQ(pila_dentro, 2);
  EXPECT_EQ(Pila_Listas.Numero(), 0);
  EXPECT_EQ(titulo_elector, Titulo(Idioma_Balizas, 8, false));
  const std::vector<std::string> abc = {"a", "b", "c"};
  EXPECT_EQ(tras_857, abc);
  EXPECT_EQ(tras_858, abc);
  // A refused move leaves no row selected, although the row was selected before the command.
  EXPECT_EQ(sel_857, -1);
  EXPECT_EQ(sel_858, -1);
  EXPECT_EQ(tras_anyadir, (std::vector<std::string>{"a", "b", "c", "y"}));
  EXPECT_EQ(tras_insertar, (std::vector<std::string>{"a", "x", "b", "c", "y"}));
  EXPECT_EQ(sel_insertar, 1);
  // Route fields 1202 and 1203 by name, not a count.
  DString n1202, n1203;
  Nombre_Campo(1202, n1202);
  Nombre_Campo(1203, n1203);
  // `rfind(text, 0) == 0` is a starts-with check: the status line opens with field 1202, and 1203
  // follows after two spaces.
  EXPECT_EQ(estado.rfind(std::string(n1202.Cadena()) + ": ", 0), 0u) << estado;
  EXPECT_NE(estado.find(std::string("  ") + n1203.Cadena() + ": "), std::string::npos) << estado;
  // The last 858 moved "a" down; the chosen waypoints stay in their file.
  EXPECT_STREQ(ruta->Baliza(1)->Nombre_Baliza.Cadena(), "a");
  EXPECT_EQ(activas->Numero(), 2);
  // Point 4 is the "y" added first. It must be a separate object with the route as parent, not the
  // waypoint of the active list under a second owner.
  EXPECT_NE(ruta->Baliza(4), activas->Baliza(1));
  EXPECT_EQ(ruta->Baliza(4)->Padre, ruta);
}

TEST_F(FormulariosLista, ANewRouteJoinsTheListOnlyWhenItsEditorEndsWithOk) {
  auto* vieja = new TRuta(&doc.Rutas);
  doc.Rutas.Anyade(vieja);
  int filas_cancelada = 0, filas_ok = 0, seleccion = -2;
  std::string estado;
  script.on_dialog(112).run([&](Hwnd h) {
    // Each 803 opens the route editor on top of the list; the entries queued below cancel the
    // first one and accept the second.
    Orden(h, 803, -1);
    filas_cancelada = Vista(h).count();
    Orden(h, 803, 0);
    filas_ok = Vista(h).count();
    seleccion = Vista(h).selection();
    estado = Estado(h);
  }).click(plat::kIdCancel);
  script.on_dialog(112).click(plat::kIdCancel);
  script.on_dialog(112).click(plat::kIdOk);
  Muestra_Lista_Rutas(visor.get());
  EXPECT_EQ(filas_cancelada, 1);
  EXPECT_EQ(filas_ok, 2);
  // The new route goes to the end and is selected there, although row 0 was selected when 803 was
  // given; the route editor's 804, by contrast, inserts at the selected row.
  EXPECT_EQ(seleccion, 1);
  EXPECT_EQ(estado, "2");
  ASSERT_EQ(doc.Rutas.Rutas.Numero(), 2);
  EXPECT_EQ(doc.Rutas.Rutas.Puntero(0), vieja);
}

TEST_F(FormulariosLista, TheMapsManagerKeepsItsArrowsWithinTheLoadedMapsAndStaysOpen) {
  Con_Mapa("\\maps\\a.map");
  Con_Mapa("\\maps\\b.map");
  doc.Indice_Mapas = std::make_unique<TIndiceMapas>();
  // This map is only in the index and not loaded. Its 1 km square has the view's centre in its
  // middle.
  auto* indexado = Mapa_UTM<TChartIndex>("\\idx\\c.imp", 499500, 4980500, 1000, 10);
  doc.Indice_Mapas->Inserta_Mapa(indexado);
  std::vector<std::string> inicio, bajado, tope, sin_cruzar;
  std::vector<int> iconos;
  int sel_bajado = -2, sel_ok = -2, sel_extra = -2, mapas_ok = 0, mapas_extra = 0;
  bool arriba_visible = false, extra_visible = false;
  std::string extra;
  script.on_dialog(112)
      .run([&](Hwnd h) {
        inicio = Filas(h);
        for (int i = 0; i < Vista(h).count(); ++i) iconos.push_back(Vista(h).item_image(i));
        arriba_visible = ws->is_visible(plat::dialog_item(h, ID_LISTA_ARRIBA));
        extra_visible = ws->is_visible(plat::dialog_item(h, ID_LISTA_EXTRA));
        extra = A8(plat::item_text(h, ID_LISTA_EXTRA));
        Orden(h, ID_LISTA_ABAJO, 0);
        bajado = Filas(h);
        sel_bajado = Vista(h).selection();
        Orden(h, ID_LISTA_ABAJO, 1);  // the last loaded row stays
        tope = Filas(h);
        Orden(h, ID_LISTA_ARRIBA, 2);  // an index row does not move
        sin_cruzar = Filas(h);
        Orden(h, plat::kIdOk, 0);  // unloads, the dialog stays
        sel_ok = Vista(h).selection();
        mapas_ok = doc.Cjto_Mapas.Num_Mapas();
        // The OK above unloaded one of the two maps, so row 0 is now the remaining loaded one;
        // this takes the count from 1 to 0.
        Orden(h, ID_LISTA_EXTRA, 0);
        sel_extra = Vista(h).selection();
        mapas_extra = doc.Cjto_Mapas.Num_Mapas();
      })
      .expect_open()
      .click(plat::kIdCancel);
  Muestra_Maps_Manager(visor.get());
  ASSERT_EQ(inicio.size(), 3u);
  EXPECT_EQ(inicio[2], "c.imp");
  // Image 1 marks a loaded map and 0 one that is only in the index; the index rows come after the
  // loaded ones.
  EXPECT_EQ(iconos, (std::vector<int>{1, 1, 0}));
  EXPECT_TRUE(arriba_visible);
  EXPECT_TRUE(extra_visible);
  EXPECT_EQ(extra, "LOAD / UNLOAD");
  // Compared with the rows read at the start, so the check does not depend on which of the two
  // maps is listed first.
  EXPECT_EQ(bajado, (std::vector<std::string>{inicio[1], inicio[0], inicio[2]}));
  EXPECT_EQ(sel_bajado, 1);
  EXPECT_EQ(tope, bajado);
  EXPECT_EQ(sin_cruzar, bajado);
  EXPECT_EQ(sel_ok, -1);
  EXPECT_EQ(sel_extra, -1);
  EXPECT_EQ(mapas_ok, 1);
  EXPECT_EQ(mapas_extra, 0);
}

TEST_F(FormulariosLista, HeadersShowTheUserUnitOnlyForFieldsWithOneAndTheStatusCountsRows) {
  TBalizas* activas = doc.Retorna_Balizas_Activas();
  Baliza(*activas, "w1");
  Baliza(*activas, "w2");
  std::vector<std::string> cabeceras;
  std::string estado, titulo;
  // They start as true so that the check for hidden buttons fails if the form never opens.
  bool ok_visible = true, flechas = true, extra = true;
  script.on_dialog(112).run([&](Hwnd h) {
    for (int i = 0; i < Vista(h).column_count(); ++i) cabeceras.push_back(A8(Vista(h).column_title(i)));
    estado = Estado(h);
    titulo = A8(ws->text(h));
    ok_visible = ws->is_visible(plat::dialog_item(h, plat::kIdOk));
    flechas = ws->is_visible(plat::dialog_item(h, ID_LISTA_ABAJO));
    extra = ws->is_visible(plat::dialog_item(h, ID_LISTA_EXTRA));
  }).click(plat::kIdCancel);
  Muestra_Lista_Balizas(visor.get());
  EXPECT_EQ(estado, "2");
  EXPECT_EQ(titulo.rfind(Titulo(Idioma_Menu, 17, true) + ": ", 0), 0u) << titulo;
  EXPECT_FALSE(ok_visible || flechas || extra);
  const int32_t campos[] = {701, 702, 707};
  ASSERT_EQ(cabeceras.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    DString corto;
    Nombre_Corto_Campo(campos[i], corto);
    const DString unidad = TUnidades::Nombre_Unidad_Usuario(Unidad_Campo(campos[i]));
    // A field with unit 0, or whose user unit has no name, shows its short name alone; otherwise
    // the unit follows in brackets, so a name X with unit m gives "X [m]".
    if (Unidad_Campo(campos[i]) == 0 || unidad.Es_Vacia())
      EXPECT_EQ(cabeceras[i], corto.Cadena()) << campos[i];
    else
      EXPECT_EQ(cabeceras[i], std::string(corto.Cadena()) + " [" + unidad.Cadena() + "]") << campos[i];
  }
}

TEST_F(FormulariosLista, ChoosersAnswerWhatWasPickedAndNothingWhenCancelled) {
  TBalizas* activas = doc.Retorna_Balizas_Activas();
  TBaliza* b = Baliza(*activas, "w1");
  auto* ruta = new TRuta(&doc.Rutas);
  doc.Rutas.Anyade(ruta);
  for (const char* n : {"a", "b", "c"}) ruta->Anyade_Punto(Punto_UTM(500000, 4980000), n);
  doc.Indice_Mapas = std::make_unique<TIndiceMapas>();
  doc.Indice_Mapas->Inserta_Mapa(Mapa_UTM<TChartIndex>("\\idx\\c.imp", 499500, 4980500, 1000, 10));
  // Six entries for the six chooser calls below, in the same order; adding or moving a call means
  // changing the entries too.
  script.on_dialog(112).run([&](Hwnd h) { Doble_Toque(h, 0); });  // a double tap is OK
  // OK without a selected row must not close the chooser, so it takes the Cancel to end it, and
  // the answer is null.
  script.on_dialog(112).run([&](Hwnd h) { Orden(h, plat::kIdOk, -1); }).expect_open().click(plat::kIdCancel);
  script.on_dialog(112).run([&](Hwnd h) { Orden(h, plat::kIdOk, 2); });
  script.on_dialog(112).run([&](Hwnd h) { Orden(h, plat::kIdOk, 0); });
  script.on_dialog(112).run([&](Hwnd h) { Orden(h, plat::kIdOk, 0); });
  script.on_dialog(112).click(plat::kIdCancel);
  EXPECT_EQ(Elige_Baliza(visor.get()), b);
  EXPECT_EQ(Elige_Baliza(visor.get()), nullptr);
  // The answer is the index of the point in the route, here the row picked.
  EXPECT_EQ(Elige_Inicio_Ruta(visor.get(), ruta), 2);
  EXPECT_EQ(Elige_Ruta(visor.get()), ruta);
  DString elegido;
  EXPECT_TRUE(Elige_Mapa_Disponible(visor.get(), Punto_UTM(500000, 4980000), elegido));
  // The answer is the full path, while the maps manager shows just the file name for such a map.
  EXPECT_STREQ(elegido.Cadena(), "\\idx\\c.imp");
  EXPECT_FALSE(Elige_Mapa_Disponible(visor.get(), Punto_UTM(500000, 4980000), elegido));
}

TEST_F(FormulariosLista, TheWaypointListsNewWaypointAtTheCentreIsSelected) {
  Con_Mapa();
  TBalizas* activas = doc.Retorna_Balizas_Activas();
  Baliza(*activas, "w1");
  int seleccion = -2, filas = 0;
  script.on_dialog(112).run([&](Hwnd h) {
    Orden(h, 408, -1);
    seleccion = Vista(h).selection();
    filas = Vista(h).count();
  }).click(plat::kIdCancel);
  // Command 408 opens this dialog from inside the list's step, so its OK has to be queued before
  // the list is shown; the row count and selection are read after it has closed.
  script.on_dialog(143).run([this](Hwnd h) { ws->send(h, plat::kWmCommand, plat::kIdOk, 0); });
  Muestra_Lista_Balizas(visor.get());
  EXPECT_EQ(filas, 2);
  EXPECT_EQ(seleccion, 1);
  EXPECT_EQ(activas->Numero(), 2);
}

TEST_F(FormulariosLista, TheCommandHooksOpenTheForms) {
  Instala_Formularios_Lista(*visor);
  Track(2, 1);
  std::vector<std::string> titulos;
  // The order matters: the expected titles below are matched with these commands by position.
  for (int comando : {702, 802, 303, 342, 602, 247, 405}) {
    script.on_dialog(112).run([&](Hwnd h) { titulos.push_back(A8(ws->text(h))); }).click(plat::kIdCancel);
    Ejecuta(comando);
  }
  DString gestor = Idioma_Menu.Texto(5);
  gestor.Primera_Mayuscula();
  // Whole titles are compared, so the waypoint list's must end right after the colon and space,
  // with no name behind them.
  EXPECT_EQ(titulos, (std::vector<std::string>{Titulo(Idioma_Menu, 7, true), Titulo(Idioma_Menu, 19, true),
                                              Titulo(Idioma_Menu, 97, false), gestor.Cadena(),
                                              Titulo(Idioma_Menu, 63, false), Titulo(Idioma_Movingmap, 84, false),
                                              Titulo(Idioma_Menu, 17, true) + ": "}));
}

}  // namespace
