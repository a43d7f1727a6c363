// The shipped menus, tool bars, keys and touch-menu pages with the shipped
// English texts: every item's command is one whose behaviour the dispatch
// (main window, application object, controller) gives, and its label names
// that behaviour. A number that does nothing, or a label line that names
// another command's work, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/visor/Catalogo_Comandos.h"
#include "app/visor/TValoresAplicacion.h"
#include "base/entorno_config.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/TBalizas.h"
#include "elements/TFitxCont.h"
#include "entorno_comandos.h"
#include "graphics/idc_memoria.h"
#include "maps/raster/catalogo/TIndiceMapas.h"
#include "shell/dialogos/Menus_Popup.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/paneles/TFrameCamposMovingMap.h"
#include "shell/paneles/TFrameCenterThermals.h"
#include "shell/paneles/TFrameGraficasInferior.h"
#include "shell/pocket/TForm_Listas.h"
#include "terrain/TRelieve.h"
#include "tracks/TRuta.h"

namespace {

// What each command a shipped list or a popup may hold does, and the label
// that says so; no label for a number that runs nothing, which no list may
// hold and no popup may show.
struct TComandoEnviado {
  // The constructor of TComprobadorEtiquetas indexes the rows by this number, so it must be
  // unique: with two rows of one number the later would silently replace the earlier.
  int32_t comando;
  // Goes into the failure message only and is never compared, so its wording is free.
  const char* hace;
  // Compared letter for letter, so a change of case or spacing in the language file breaks the
  // match. Different commands may share one label, as 454 and 855 share "Send to the GPS".
  const char* etiqueta;
  const char* titulo = nullptr;  // a caption of its own that an item may show instead
};
// The order of the rows has no effect, since lookups go through a map. A command newly put in a
// shipped list needs a row with a label here, because a missing number is judged like a row
// without one.
const TComandoEnviado kComandos[] = {
    {12, "the command chooser dialog", "Commands"},
    {101, "zoom in one step", "Zoom in"},
    {102, "zoom out one step", "Zoom out"},
    {106, "the whole document in the view", "Fit to screen"},
    {109, "toggles the overview window", "Mini map"},
    {119, "zooms the map to 200%", "Zoom 200%"},
    {120, "zooms the map to 100%", "Zoom 100%"},
    {121, "zooms the map to 50%", "Zoom 50%"},
    {122, "zooms the map to 25%", "Zoom 25%"},
    {123, "zooms the view to the element", "Zoom to it"},
    {124, "zooms the map to 75%", "Zoom 75%"},
    {128, "toggles full-screen mode", "Full screen"},
    {129, "toggles night colours", "Night vision"},
    {143, "the next tap on the map opens its popup menu", "Menu at the next tap"},
    {150, "opens the files linked to the element", "Open linked file"},
    {151, "the element's properties dialog", "Properties"},
    {201, "starts or stops the moving map", "Activate GPS"},
    {202, "toggles the moving map's track recording", "Record track"},
    {218, "centre mode 1: the map follows the GPS", "Centre on the GPS"},
    {219, "centre mode 0: the map stays where it is", "Free map"},
    {221, "toggles track up (off: north up)", "Track up"},
    {223, "shows or hides the bottom panel", "Data panel"},
    {228, "follows a route chosen from the document", "Follow a route"},
    {229, "a new waypoint at the GPS position, saved at once", "Mark here"},
    {230, "the panel's field chooser", "Status fields", "Edit data fields"},
    {232, "the satellite status dialog", "GPS status"},
    {234, "the alarm dialog of the tapped data field", "Field alarm"},
    {235, "stops the current object's navigation", "Stop navigation"},
    {236, "recalculates the DEM cut around the current object", "Recalculate DEM cut"},
    {238, "resets the trip meter", "Reset the odometer"},
    {239, "resets total A", "Reset the odometer (Total 1)"},
    {240, "removes the tapped field from the data panel", "Remove this field"},
    {241, "enlarges or shrinks the thermal-centring frame", "Enlarge or shrink"},
    {242, "toggles the friends channel", "Activate friends"},
    {245, "resets the current object's maximum altitude", "Reset the maximum altitude"},
    {246, "resets the current object's maximum speed", "Reset the maximum speed"},
    {247, "the list of the fleet's objects", "Friends on the map"},
    {280, "makes the moving object the fleet's current one", "Select this object"},
    {282, "nothing here zooms to the fleet", nullptr},
    {285, "the message typed would go nowhere", nullptr},
    {286, "the current object navigates to the moving object", "Navigate to it"},
    {301, "file dialog, opens a map", "Open map"},
    {302, "closes every map", "Close all maps"},
    {303, "the map list", "Map list"},
    {305, "nothing here shows map information", nullptr},
    {329, "toggles the map frames", "Draw map frames"},
    {335, "blends the top map over the others, or makes it opaque", "Blend top map"},
    {338, "no command of that number", nullptr},
    {340, "the map set's properties dialog", "Map set properties"},
    {351, "opens the best indexed map for the tapped point", "Open the best map here"},
    {352, "the maps of the map index at the tapped point", "Maps here"},
    {353, "closes the map", "Close the map"},
    {354, "the map's properties dialog", "Map properties"},
    {355, "brings the map to the top and the view to it", "Show on top"},
    {357, "the map to the end of the order, drawn over the others", "Map to the front"},
    {358, "the map to the start of the order, drawn under the others", "Map to the back"},
    {361, "opens the map of the map index entry", "Open map"},
    {365, "moves the map against the view", "Map offset"},
    {367, "does nothing", nullptr},
    {368, "reopens the map's data", "Reload the map"},
    {402, "file dialog, loads waypoints", "Open waypoints"},
    {403, "closes the waypoint file", "Close waypoints"},
    {404, "nothing here edits a waypoint file", nullptr},
    {405, "the waypoint list", "Waypoint list"},
    {406, "saves the waypoints", "Save waypoints"},
    {407, "saves the waypoints under a new name", "Save waypoints as"},
    {408, "a new waypoint at the view centre", "New waypoint at the centre"},
    {412, "the waypoints' altitudes from the elevation models", "Altitudes from the DEMs"},
    {413, "a new waypoint file", "New waypoint file"},
    {414, "closes every waypoint file", "Close all waypoint files"},
    {418, "nothing here makes a database", nullptr},
    {450, "a new waypoint at the tapped point", "New waypoint here"},
    {451, "the waypoint dialog", "Properties"},
    {452, "removes the waypoint", "Remove waypoint"},
    {453, "the moving map navigates to the waypoint", "Go to waypoint"},
    {454, "sends the waypoint or the file to the GPS receiver", "Send to the GPS"},
    {455, "nothing here shows a 3D view", nullptr},
    {456, "adds the waypoint to the edited route", "Add this waypoint to the route"},
    {501, "the options sheet", "Options"},
    {502, "asks whether to save each modified document", "Save changes"},
    {503, "closes everything, asking to save", "Close all"},
    {506, "closes the program", "Exit"},
    {554, "the open command's file chooser", "Open file"},
    {583, "nothing here opens the link", nullptr},
    {601, "file dialog, opens an elevation model", "Open DEM"},
    {602, "the DEM list", "DEM list"},
    {605, "nothing here sets DEM colours", nullptr},
    {650, "closes the elevation model", "Close the DEM"},
    {652, "toggles the DEM grid", "Draw the DEM grid"},
    {653, "the elevation model's properties dialog", "DEM properties"},
    {701, "file dialog, loads a track", "Open track"},
    {702, "the track list", "Track list"},
    {706, "starts the replay", "Play track"},
    {707, "pauses the replay", "Pause replay"},
    {708, "stops the replay", "Stop replay"},
    {709, "closes every track", "Close tracks"},
    {714, "replays backwards", "Rewind"},
    {715, "replays fast forwards", "Fast forward"},
    {750, "closes the track, asking first when modified", "Close the track"},
    {751, "the track's properties dialog", "Track properties"},
    {753, "saves the track under a new name", "Save track as"},
    {754, "simplifies the track", "Simplify the track"},
    {755, "the track's graph", "Track graph"},
    {756, "sends the track to the GPS receiver", "Send track"},
    {758, "deletes the track's file, asking first", "Delete the file"},
    {759, "renames the track's file", "Rename"},
    {761, "replays the track from the tapped point", "Replay from here"},
    {762, "edits the track's points", "Edit the track"},
    {767, "the dialog of the segment at the stylus point", "Track segment"},
    {768, "splits the segment at the stylus point", "Split the track here"},
    {769, "deletes the segment at the stylus point", "Delete this segment"},
    {786, "closes every other track", "Close the other tracks"},
    {788, "saves the segment at the stylus point as a new track", "Save the segment as"},
    {801, "file dialog, opens a route", "Open route"},
    {802, "the route list", "Route list"},
    {803, "a new route through the route editor", "New route"},
    {804, "adds a chosen waypoint to the edited route", "Add a waypoint"},
    {805, "ends the editing of the stylus", "End editing"},
    {806, "closes every route", "Close all routes"},
    {850, "edits the route's points on the map", "Edit the route"},
    {851, "the route's properties dialog", "Route properties"},
    {852, "closes the route, asking first when modified", "Close the route"},
    {853, "the moving map follows the route or track", "Follow"},
    {854, "reverses the route", "Reverse the route"},
    {855, "sends the route to the GPS receiver", "Send to the GPS"},
    {856, "does nothing", nullptr},
    {857, "moves the selected route point up", "Move up"},
    {858, "moves the selected route point down", "Move down"},
    {860, "saves the route where it is stored", "Save the route"},
    {861, "a new track from the route", "Route to track"},
    {862, "nothing here sets take-off and goal", nullptr},
    {866, "saves the route under a new name", "Save the route as"},
    {868, "a new route from the waypoint or the tapped point", "New route here"},
    {870, "the route's points in the route editor", "Edit the route points"},
    {871, "nothing here calculates fuel", nullptr},
    {1504, "the About box", "About"},
    {1505, "the help with an empty topic", "Help"},
    {2101, "the graph's x axis shows distance", "Graph X axis: Distance"},
    {2102, "the graph's x axis shows time", "Graph X axis: Time"},
    {2000, "opens a linked file in the linked-file list only", nullptr},
    {2001, "removes a linked file in the linked-file list only", nullptr},
    {2206, "cuts the track to the time in the air", "Cut to the flight"},
    {2207, "reduces the number of points", "Reduce the points"},
    {2209, "cleans the track of its wrong points", "Clean wrong points"},
    {2214, "a new track at the tapped point", "New track here"},
    {2215, "reverses the track", "Reverse the track"},
    {2509, "the field chooser of the panel's second page", "Status fields 2", "Edit page fields"},
    {2515, "resets total B", "Reset the odometer (Total 2)"},
    {2516, "checks item 1 of the current object's check list", "Checked item"},
    {2517, "checks item 2 of the current object's check list", "Checked item"},
    {2518, "checks item 3 of the current object's check list", "Checked item"},
};

// Loads the shipped English language file as the program does: lines other
// tests of this program added beyond the file's count go first.
void Carga_Idioma_Enviado(EntornoConfig& entorno, TIdiomaDefGPS& idioma) {
  // Goes up two levels from the data folder: /r/tests/data would give /r, and the language file is
  // then looked for in /r/shell/res. A trailing slash in the macro would use up one of the two
  // steps and end in /r/tests.
  const std::filesystem::path raiz = std::filesystem::path(LURMA_TEST_DATA).parent_path().parent_path();
  const std::filesystem::path def = raiz / "shell" / "res" / "idioma.def";
  // Overwriting is asked for because copy_file otherwise reports an error when the target already
  // exists.
  std::filesystem::copy_file(def, entorno.programa.en("idioma.def"),
                             std::filesystem::copy_options::overwrite_existing);
  // Holds for each section name the number of lines that the file itself declares for it.
  std::map<std::string, int> numero;
  std::ifstream f(def);
  std::string linea, seccion;
  // A numero= line is booked under the last header read, so the header must come first. For
  // "[Menu]" the closing bracket is at 5, and substr(1, 4) gives "Menu". The size test skips a
  // bare "[]", and if a section declares its count twice the last one holds.
  while (std::getline(f, linea)) {
    if (linea.size() > 2 && linea[0] == '[') seccion = linea.substr(1, linea.find(']') - 1);
    if (linea.rfind("numero=", 0) == 0) numero[seccion] = std::stoi(linea.substr(7));
  }
  for (const auto& [nombre, lineas] : numero)
    if (TIdiomaSeccion* s = Seccion_Global(nombre))
      while (s->Numero_Lineas() > lineas) s->Lineas.Borra_Elem(s->Numero_Lineas() - 1);
  DString error;
  // A failed assertion leaves this function only, so the catalogue is not installed, and the
  // calling SetUp still runs on to its end. GoogleTest then skips the test body, because the
  // failure was fatal during SetUp.
  ASSERT_TRUE(idioma.Inicializa(0, error)) << error.Cadena();
  Instala_Catalogo_Comandos();
}

// Checks every item of a command list, and of its sub-lists, against the
// table: the caption shown is the label of what the command does (an item
// with a caption of its own may follow the label with a name).
class TComprobadorEtiquetas {
 public:
  // The map keeps pointers into the static table, which outlives every checker, so no row is
  // copied.
  TComprobadorEtiquetas() {
    for (const TComandoEnviado& c : kComandos) tabla[c.comando] = &c;
  }
  // Walks the list depth first. Each item ends up as a separator to skip, a command without a
  // label that must not be shown, a hidden command to pass over, or a shown command whose caption
  // is compared. The text in donde grows with the depth, as in "MenuPPC > File", so that a failure
  // names the place of the item.
  void Comprueba(const TVectorComandas& lista, const std::string& donde) {
    for (int i = 0; i < lista.Numero(); ++i) {
      const TItemComanda& item = lista[i];
      // An item with a sub-list only opens it, so its own command number is not looked up; its
      // title serves as the next part of the path.
      if (item.Sublista) {
        Comprueba(*item.Sublista, donde + " > " + item.Titulo.Cadena());
        continue;
      }
      if (item.Comando == 10) continue;  // a separator
      // Cadena may return null, and building a std::string from null is undefined, so null becomes
      // an empty caption. That caption then fails the comparison with the label instead of
      // crashing the test.
      const std::string mostrado = Texto_Item_Menu(item).Cadena() ? Texto_Item_Menu(item).Cadena() : "";
      const auto it = tabla.find(item.Comando);
      // Without a visibility function the item counts as shown, which is the stricter reading: the
      // shipped lists may then hold no command without a label.
      const bool muestra = !visible || visible(item.Comando);
      // A number without a row and a row with a null label are handled alike. A popup may still
      // hold such a command, for example 455, as long as the visibility function reports it as
      // hidden.
      if (it == tabla.end() || !it->second->etiqueta) {
        EXPECT_FALSE(muestra) << donde << ": command " << item.Comando << " (shown \"" << mostrado
                              << "\") does nothing the dispatch knows";
        continue;
      }
      // A hidden command that has a label is neither compared nor counted, so its caption goes
      // unchecked in this state of the program.
      if (!muestra) continue;
      // Counts comparisons, not distinct commands: a command that appears in three lists adds
      // three. The tests use the sum to prove that the lists were not empty.
      ++comprobados;
      const std::string etiqueta = it->second->etiqueta;
      // True when the item carries its own title. Without one, only an exact match with the label
      // passes.
      const bool propio = !item.Titulo.Es_Vacia();
      const char* titulo = it->second->titulo;
      // An own title may equal the label, equal the alternative caption, or continue the label
      // after a space or a colon. For the label "Follow", the title "Follow: A" passes and
      // "Following A" fails, because the next character is an i. Reading the character at
      // etiqueta.size() stays in range, since the prefix test has already matched that many
      // characters and std::string allows reading its terminator.
      const bool bien = mostrado == etiqueta || (propio && titulo && mostrado == titulo) ||
                        (propio && mostrado.rfind(etiqueta, 0) == 0 &&
                         (mostrado[etiqueta.size()] == ' ' || mostrado[etiqueta.size()] == ':'));
      // A non-fatal check, so one run reports every wrong caption instead of stopping at the
      // first.
      EXPECT_TRUE(bien) << donde << ": command " << item.Comando << " " << it->second->hace << " shows \""
                        << mostrado << "\", not \"" << etiqueta << "\"";
    }
  }
  // Filled once by the constructor and only read afterwards.
  std::map<int32_t, const TComandoEnviado*> tabla;
  // Whether a menu built now shows the command; unset: every command shows.
  std::function<bool(int32_t)> visible;
  // Adds up over all calls on the same checker, sub-lists included, and is never reset.
  int comprobados = 0;
};

// GoogleTest builds a new fixture for each test, so the count starts at zero each time. The
// checker's visibility function stays unset here, so every item of the shipped files is judged as
// shown.
class ListasEnviadas : public ::testing::Test {
 protected:
  void SetUp() override { Carga_Idioma_Enviado(entorno, idioma); }
  void Comprueba(const TVectorComandas& lista, const std::string& donde) { comprobador.Comprueba(lista, donde); }

  EntornoConfig entorno;
  TIdiomaDefGPS idioma;
  TComprobadorEtiquetas comprobador;
};

TEST_F(ListasEnviadas, EveryItemRunsTheCommandItsLabelNames) {
  for (const char* nombre : {"MenuPPC", "ButtonsPPC", "Buttons2PPC", "Buttons3PPC", "KeysPPC", "MenuPPC2"}) {
    TVectorComandas lista;
    DString error;
    const std::string ruta = std::string(LURMA_PROGRAM_FOLDER "/") + nombre + ".lgd";
    // Fatal, because an unreadable list has no items to judge; the lists after it are then not
    // examined in this run.
    ASSERT_TRUE(lista.Lee(ruta.c_str(), error)) << ruta << ": " << error.Cadena();
    Comprueba(lista, nombre);
  }
  // Guards against a hollow pass: lists that load without error but empty would raise no complaint
  // in the loop. The limit applies to the six lists together, with separators and sub-list
  // headings left out of the count.
  EXPECT_GT(comprobador.comprobados, 60);
}

// The document's lists (tracks, waypoints, routes, DEMs) are in the menu
// bar's file menu and on a page of the touch menu; their labels say what
// they open (the test above).
TEST_F(ListasEnviadas, TheListsAreInTheMenuBarAndTheTouchMenu) {
  for (const char* nombre : {"MenuPPC", "MenuPPC2"}) {
    TVectorComandas lista;
    DString error;
    const std::string ruta = std::string(LURMA_PROGRAM_FOLDER "/") + nombre + ".lgd";
    ASSERT_TRUE(lista.Lee(ruta.c_str(), error)) << ruta << ": " << error.Cadena();
    std::vector<int32_t> comandos;
    // Declared as std::function so that the lambda can call itself by name through its reference
    // capture. It gathers the commands of every depth into one flat vector; the numbers of
    // sub-list headings go in too.
    const std::function<void(const TVectorComandas&)> recoge = [&](const TVectorComandas& l) {
      for (int i = 0; i < l.Numero(); ++i) {
        if (l[i].Sublista) recoge(*l[i].Sublista);
        comandos.push_back(l[i].Comando);
      }
    };
    recoge(lista);
    // The track, waypoint, route and DEM lists, in that order. The search covers the flattened
    // vector, so it proves that a command is somewhere in the file, not in which menu or page.
    for (int32_t c : {702, 405, 802, 602})
      EXPECT_NE(std::find(comandos.begin(), comandos.end(), c), comandos.end()) << nombre << ": " << c;
  }
}

// The list forms whose titles are language lines as they stand (the map
// list, the map manager, the DEM list, the moving objects, the maps here,
// the two choosers) show no accelerator mark in their captions.
TEST_F(ListasEnviadas, ListTitlesShownAsTheyStandHaveNoAmpersand) {
  // Each entry is a global language section and a line number in it. The texts are read in the
  // loop below, after SetUp has loaded the shipped file, so inserting a line in a section shifts
  // what these numbers point to.
  const struct {
    TIdiomaSeccion* seccion;
    int linea;
  } titulos[] = {{&Idioma_Menu, 97}, {&Idioma_Menu, 5}, {&Idioma_Menu, 63}, {&Idioma_Movingmap, 84},
                 {&Idioma_Menu, 98}, {&Idioma_Balizas, 8}, {&Idioma_Rutas, 20}};
  for (const auto& t : titulos) {
    const DString texto = t.seccion->Texto(t.linea);
    // Needed next to the ampersand check, because a missing or empty line holds no ampersand and
    // would pass that check unnoticed.
    EXPECT_FALSE(texto.Es_Vacia()) << t.seccion->Nombre() << " " << t.linea;
    // The search gives -1 when the text does not occur, so any position from 0 up is a failure.
    EXPECT_EQ(texto.Busca_Texto("&"), -1) << t.seccion->Nombre() << " " << t.linea << ": " << texto.Cadena();
  }
}

// The buttons of the tool bars and the touch menu show pictures of what
// they do, not plain shapes (the checked GPS button too).
TEST_F(ListasEnviadas, EveryButtonShowsAPictureOfItsCommand) {
  for (const char* nombre : {"ButtonsPPC", "Buttons2PPC", "Buttons3PPC", "MenuPPC2"}) {
    TVectorComandas lista;
    DString error;
    const std::string ruta = std::string(LURMA_PROGRAM_FOLDER "/") + nombre + ".lgd";
    ASSERT_TRUE(lista.Lee(ruta.c_str(), error)) << ruta << ": " << error.Cadena();
    std::vector<int32_t> comandos;
    // Flattens one level only: a plain item gives its own command, and an item with a sub-list
    // gives the commands of that sub-list instead. An item nested deeper would give just its own
    // number.
    for (int i = 0; i < lista.Numero(); ++i) {
      if (!lista[i].Sublista) comandos.push_back(lista[i].Comando);
      else
        for (int j = 0; j < lista[i].Sublista->Numero(); ++j) comandos.push_back((*lista[i].Sublista)[j].Comando);
    }
    // Number 10 is the separator, which needs no picture.
    for (int32_t c : comandos)
      if (c != 10) {
        // The second argument asks for the picture of the unchecked state; the checked one is
        // asked for only for command 201, after the loop.
        EXPECT_TRUE(Imagen_Dibujada(Icono_Comando(c, false))) << nombre << ": command " << c;
      }
  }
  EXPECT_TRUE(Imagen_Dibujada(Icono_Comando(201, true)));
  // The menu bar's own zoom and receiver buttons show the same pictures as
  // the tool bars' zoom in, zoom out and GPS.
  std::shared_ptr<const plat::ImageList> barra = Imagenes_Recurso(105), comandos = Imagenes_Recurso(139);
  // Both image lists must exist before the lambda below reads through their pointers, so a missing
  // resource ends the test here.
  ASSERT_TRUE(barra && comandos);
  // Compares 16 by 16 pixels and gives up at the first difference. The two positions are not of
  // the same kind: en_barra is a direct index into the menu bar's images, while the command is
  // first turned into an index by Icono_Comando.
  auto igual = [&](int en_barra, int32_t comando) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (barra->pixel(en_barra, x, y) != comandos->pixel(Icono_Comando(comando, false), x, y)) return false;
    return true;
  };
  EXPECT_TRUE(igual(0, 101));
  EXPECT_TRUE(igual(1, 102));
  EXPECT_TRUE(igual(2, 201));
}

// Every popup the program builds: the element popups (each element's own
// commands with every pair of flags), the map view's popup over each kind
// of element the stylus can select, and the list forms' popups.
class PopupsEnviados : public EntornoComandos {
 protected:
  // The base set-up runs first, since the rest works on the document and the view it provides. The
  // view is centred on 500000, 4980000, which is also where the test places its waypoint.
  void SetUp() override {
    EntornoComandos::SetUp();
    Carga_Idioma_Enviado(entorno, idioma);
    auto* mapa = new TMapa(&doc.Cjto_Mapas);
    Calibra_UTM(*mapa, "\\maps\\valle.map", 499000, 4981000, 2000, 10);
    ASSERT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(mapa));
    Centra(500000, 4980000, 0.5);
    // Asks the program's own state function, with the values at the moment of the call, so a
    // change of mode or selection between two checks is taken into account. Only the availability
    // counts: an item that is shown but disabled still has its caption compared.
    comprobador.visible = [this](int32_t comando) {
      int32_t tipo = 0;
      bool marcado = false, disponible = true, habilitado = true;
      Estado_Comando(comando, tipo, marcado, disponible, habilitado, &visor->Valores, &doc);
      return disponible;
    };
  }
  // The list's items, and the menu built from it: no submenu shows empty.
  void Comprueba(const TVectorComandas& lista, const std::string& donde) {
    // The items are checked first and the menu is built afterwards from the same list, values and
    // document, so both steps judge the same state.
    comprobador.Comprueba(lista, donde);
    const plat::Hmenu menu = Crea_Menu_Popup(lista, &visor->Valores, &doc, true);
    Sin_Submenus_Vacios(menu, donde);
    plat::destroy_menu(menu);
  }
  // Goes down through every submenu. The outermost menu itself may be empty without a complaint,
  // as only items that open a submenu are tested. A failed assertion returns from here alone, so
  // the caller still destroys the menu.
  void Sin_Submenus_Vacios(plat::Hmenu menu, const std::string& donde) {
    for (int i = 0; i < plat::menu_item_count(menu); ++i) {
      plat::MenuItem item;
      ASSERT_TRUE(plat::menu_item(menu, i, item));
      // Only an item with the popup flag has a submenu to look into; plain commands and separators
      // are passed over.
      if (!(item.flags & plat::kMfPopup)) continue;
      EXPECT_GT(plat::menu_item_count(item.submenu), 0) << donde << ": an empty submenu";
      Sin_Submenus_Vacios(item.submenu, donde);
    }
  }
  // The element's own popup commands with each pair of flags.
  void Comprueba_Elemento(TElementoGPS& e, const std::string& nombre) {
    // Runs the four pairs (0,0), (0,1), (1,0) and (1,1), each with a new list so that items do not
    // pile up. The pair goes into the name, as in "track (1,0)", to tell which one failed.
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        TVectorComandas lista;
        e.Comandos_Menu(lista, a, b, -1);
        Comprueba(lista, nombre + " (" + std::to_string(a) + "," + std::to_string(b) + ")");
      }
  }
  // The map view's popup with the element under the stylus.
  void Comprueba_Mapa(TElementoGPS* e, const std::string& nombre) {
    // The edited and the selected element are set to the same object, or both to null for an empty
    // spot. They keep that value after the call, so a later case that needs something else must
    // set them itself.
    visor->Elemento_Editado = visor->Elemento_Seleccionado = e;
    TVectorComandas lista;
    visor->Menu_Contextual(lista, nullptr, 0);
    Comprueba(lista, "map view over " + nombre);
  }

  TIdiomaDefGPS idioma;
  TComprobadorEtiquetas comprobador;
};

TEST_F(PopupsEnviados, EveryPopupItemRunsTheCommandItsLabelNames) {
  // The file is put in the document and the waypoint in the file, so the popups meet them as parts
  // of a loaded document. The waypoint gets both a link and a linked picture, and its popup is
  // therefore built for a waypoint that has each of them.
  auto* fichero = new TBalizas(&doc.Ficheros_Balizas);
  doc.Ficheros_Balizas.Ficheros.Anyade(fichero);
  auto* baliza = new TBaliza(fichero);
  baliza->Posicion_Baliza = Punto_UTM(500000, 4980000);
  baliza->Enlace = "https://example.org/";
  // The list must exist before a file can be added to it, and the linked file built further down
  // takes its raw pointer as well.
  baliza->Ficheros = std::make_unique<TListaFitxCont>(baliza);
  baliza->Ficheros->Anyade("foto.jpg", DString(), FITX_IMAGEN);
  fichero->Anyade(baliza);
  TVolGPS* track = Track(5, 1);
  auto* ruta = new TRuta(&doc.Rutas);
  ruta->Anyade_Punto(Punto_UTM(500100, 4980100), "A");
  ruta->Anyade_Punto(Punto_UTM(500300, 4980100), "B");
  doc.Rutas.Anyade(ruta);
  // The map that SetUp added, taken back from the document as its first one.
  TMapa* mapa = doc.Cjto_Mapas.Mapas.Puntero(0);
  // This index entry, the elevation model, the moving object and the linked file are local objects
  // that are not put in the document's lists; they serve only as the elements whose popups are
  // asked for.
  TChartIndex entrada;
  entrada.Ruta = "\\maps\\otro.imp";
  TRelieve relieve(&doc.Relieves);
  TDatosMovilMovingMap amigo(&doc, &doc.Flota);
  amigo.Nombre = "friend";
  TFitxCont enlazado(baliza->Ficheros.get(), baliza);
  enlazado.Ruta = "foto.jpg";

  // Nine single elements and the five collections of the document, so the commands that act on a
  // whole set are checked as well.
  const std::pair<TElementoGPS*, const char*> elementos[] = {
      {baliza, "waypoint"},     {fichero, "waypoint file"},     {track, "track"},
      {ruta, "route"},          {mapa, "map"},                  {&entrada, "map index entry"},
      {&relieve, "DEM"},        {&amigo, "moving object"},      {&enlazado, "linked file"},
      {&doc.Ficheros_Balizas, "waypoint files"}, {&doc.Rutas, "routes"}, {&doc.Vuelos, "tracks"},
      {&doc.Cjto_Mapas, "map set"}, {&doc.Relieves, "DEMs"}};
  // Four pairs of flags for each of the 14 elements give 56 lists.
  for (const auto& [e, nombre] : elementos) Comprueba_Elemento(*e, nombre);
  // The same elements once more, now through the view, whose popup is built from the visor's state
  // and not by a direct call on the element.
  for (const auto& [e, nombre] : elementos) Comprueba_Mapa(e, nombre);
  Comprueba_Mapa(nullptr, "nothing");
  // A waypoint of another file while a route is edited.
  visor->Modo_Lapiz = LAPIZ_EDITA;
  // Unlike in Comprueba_Mapa, the two pointers differ here: the route is being edited while the
  // waypoint is the one selected.
  visor->Elemento_Editado = ruta;
  visor->Elemento_Seleccionado = baliza;
  TVectorComandas edicion;
  visor->Menu_Contextual(edicion, nullptr, 0);
  Comprueba(edicion, "map view editing a route");
  visor->Modo_Lapiz = LAPIZ_NORMAL;
  // The zoom area at the top right.
  const TRectIG r = visor->Vista.Retorna_Rect();
  // Measured from the view's own rectangle, so the point follows the window size: with a right
  // edge at 640 and a top at 0 it is (580, 8). The stylus mode was put back to normal just before,
  // so this popup is not built in editing mode.
  visor->Punto_Lapiz = TPuntoIG(r.right - 60, r.top + 8);
  TVectorComandas zoom;
  visor->Menu_Contextual(zoom, nullptr, 0);
  Comprueba(zoom, "map view zoom area");

  // The forms are only constructed here and their popup methods called directly, with no dialog
  // run. The waypoint list and the route editor also need the object they work on.
  TForm_Lista_Tracks tracks(visor.get());
  TForm_Lista_Balizas balizas(visor.get(), fichero);
  TForm_Lista_Rutas rutas(visor.get());
  TForm_Edit_Ruta editor(visor.get(), ruta);
  TForm_Lista_Mapas mapas(visor.get());
  TForm_Lista_DEMs dems(visor.get());
  TForm_Lista_Moviles moviles(visor.get());
  const std::pair<TForm_Lista*, const char*> formularios[] = {
      {&tracks, "track list"}, {&balizas, "waypoint list"}, {&rutas, "route list"}, {&editor, "route editor"},
      {&mapas, "map list"},    {&dems, "DEM list"},         {&moviles, "fleet list"}};
  // All forms are reached through their base class, so another list form only needs an entry in
  // the array above.
  for (const auto& [f, nombre] : formularios) {
    TVectorComandas lista;
    f->Menu_Contextual(lista);
    Comprueba(lista, nombre);
  }
  // The panel frames' popups: the data fields (each field that brings
  // commands of its own, both pages), the thermal centring and the graphs;
  // and the track graph's popup (its two axes).
  config.GPRS_GPRS_Sending_Config_Ok.Asigna(true);
  // Each text is a field list with a single field and its closing comma. Five fields on two pages
  // give ten popups.
  for (const char* campo : {"65,", "64,", "335,", "72,", "71,"})
    for (int modo = 0; modo < 2; ++modo) {
      // The same field goes into the settings of both pages before the frame is built, so either
      // value of modo finds it.
      config.TiempoReal_Campos_Status_MovingMap.Asigna(campo);
      config.TiempoReal_Campos_Status_MovingMap2__Air.Asigna(campo);
      TFrameCamposMovingMap campos(modo);
      campos.Pon_Propietario(&doc);
      VentanaMemoria ventana(200, 100);
      IDCdir idc;
      idc.Empuja_DC(ventana.dc());
      // The frame is painted into a memory window before its popup is asked for, and the tapped
      // point (5, 5) lies inside the 200 by 100 area just painted. The borrowed drawing context is
      // given back right after the painting.
      campos.Pinta(idc, TRectIG(0, 0, 200, 100), 1);
      idc.Recupera_DC();
      TVectorComandas lista;
      campos.Menu_Contextual(TPuntoIG(5, 5), lista);
      Comprueba(lista, std::string("data field ") + campo + " page " + std::to_string(modo));
    }
  TFrameCenterThermals termicas;
  TFrameGraficasInferior_Track graficas;
  // The element type is spelled out because the two addresses have different types, and a plain
  // braced list could not deduce the common base.
  for (TFramePoliv* f : std::initializer_list<TFramePoliv*>{&termicas, &graficas}) {
    TVectorComandas lista;
    f->Menu_Contextual(TPuntoIG(5, 5), lista);
    Comprueba(lista, "panel frame");
  }
  TVectorComandas ejes;
  // This list is put together by hand from the two axis commands, so it checks their captions and
  // availability, not how the graph window builds its own popup.
  for (int32_t c : {2101, 2102}) ejes.Anyade_Comando(c);
  Comprueba(ejes, "track graph");
  // Only commands reported as available are counted, so the limit also catches a visibility
  // function that hides nearly everything and would let the checks above pass without comparing
  // much.
  EXPECT_GT(comprobador.comprobados, 200);
}

}  // namespace
