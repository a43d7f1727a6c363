// The shipped menus, tool bars, keys and touch-menu pages with the shipped
// English texts: every item's command is one whose behaviour the dispatch
// (main window, application object, controller) gives, and its label names
// that behaviour. A number that does nothing, or a label line that names
// another command's work, fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/visor/Catalogo_Comandos.h"
#include "base/entorno_config.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TVectorComandas.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

// What each command a shipped list may hold does, and the label that says so.
struct TComandoEnviado {
  int32_t comando;
  const char* hace;
  const char* etiqueta;
};
const TComandoEnviado kComandos[] = {
    {12, "the command chooser dialog", "Commands"},
    {101, "zoom in one step", "Zoom in"},
    {102, "zoom out one step", "Zoom out"},
    {106, "the whole document in the view", "Fit to screen"},
    {109, "toggles the overview window", "Mini map"},
    {128, "toggles full-screen mode", "Full screen"},
    {129, "toggles night colours", "Night vision"},
    {143, "the next tap on the map opens its popup menu", "Menu at the next tap"},
    {201, "starts or stops the moving map", "Activate GPS"},
    {202, "toggles the moving map's track recording", "Record track"},
    {218, "centre mode 1: the map follows the GPS", "Centre on the GPS"},
    {219, "centre mode 0: the map stays where it is", "Free map"},
    {221, "toggles track up (off: north up)", "Track up"},
    {223, "shows or hides the bottom panel", "Data panel"},
    {228, "follows a route chosen from the document", "Follow a route"},
    {229, "a new waypoint at the GPS position, saved at once", "Mark here"},
    {230, "the panel's field chooser", "Status fields"},
    {232, "the satellite status dialog", "GPS status"},
    {242, "toggles the friends channel", "Activate friends"},
    {301, "file dialog, opens a map", "Open map"},
    {335, "blends the top map over the others, or makes it opaque", "Blend top map"},
    {402, "file dialog, loads waypoints", "Open waypoints"},
    {501, "the options sheet", "Options"},
    {502, "asks whether to save each modified document", "Save changes"},
    {503, "closes everything, asking to save", "Close all"},
    {506, "closes the program", "Exit"},
    {554, "the open command's file chooser", "Open file"},
    {701, "file dialog, loads a track", "Open track"},
    {702, "the track list", "Track list"},
    {706, "starts the replay", "Play track"},
    {707, "pauses the replay", "Pause replay"},
    {708, "stops the replay", "Stop replay"},
    {709, "closes every track", "Close tracks"},
    {714, "replays backwards", "Rewind"},
    {715, "replays fast forwards", "Fast forward"},
    {1504, "the About box", "About"},
    {1505, "the help with an empty topic", "Help"},
};

class ListasEnviadas : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path raiz = std::filesystem::path(LURMA_TEST_DATA).parent_path().parent_path();
    const std::filesystem::path def = raiz / "shell" / "res" / "idioma.def";
    std::filesystem::copy_file(def, entorno.programa.en("idioma.def"));
    // Lines other tests of this program added beyond the file's count go, so
    // that the load reads the file as the program does.
    std::map<std::string, int> numero;
    std::ifstream f(def);
    std::string linea, seccion;
    while (std::getline(f, linea)) {
      if (linea.size() > 2 && linea[0] == '[') seccion = linea.substr(1, linea.find(']') - 1);
      if (linea.rfind("numero=", 0) == 0) numero[seccion] = std::stoi(linea.substr(7));
    }
    TIdiomaSeccion* const globales[] = {&Idioma_Windows, &Idioma_Printer, &Idioma_Macros, &Idioma_GPS,
                                        &Idioma_Zevar, &Idioma_Opciones, &Idioma_Menu, &Idioma_Vuelos,
                                        &Idioma_Rutas, &Idioma_Mapas, &Idioma_Balizas, &Idioma_Comm,
                                        &Idioma_Relieves, &Idioma_Race, &Idioma_OLC, &Idioma_TrackServer,
                                        &Idioma_Movingmap, &Idioma_Graficas, &Idioma_PocketLurmaComm,
                                        &Idioma_Capas, &Idioma_3D, &Idioma_Fotos, &Idioma_Video};
    for (TIdiomaSeccion* s : globales)
      while (s->Numero_Lineas() > numero[s->Nombre()]) s->Lineas.Borra_Elem(s->Numero_Lineas() - 1);
    DString error;
    ASSERT_TRUE(idioma.Inicializa(0, error)) << error.Cadena();
    for (const TComandoEnviado& c : kComandos) tabla[c.comando] = &c;
  }
  // Checks every command of a list and of its sub-lists.
  void Comprueba(const TVectorComandas& lista, const std::string& donde) {
    for (int i = 0; i < lista.Numero(); ++i) {
      const TItemComanda& item = lista[i];
      if (item.Sublista) {
        Comprueba(*item.Sublista, donde + " > " + item.Titulo.Cadena());
        continue;
      }
      if (item.Comando == 10) continue;  // a separator
      ++comprobados;
      const auto it = tabla.find(item.Comando);
      if (it == tabla.end()) {
        ADD_FAILURE() << donde << ": command " << item.Comando << " does nothing the dispatch knows";
        continue;
      }
      DString etiqueta;
      Texto_Comando_Catalogo(item.Comando, etiqueta);
      EXPECT_STREQ(etiqueta.Cadena(), it->second->etiqueta)
          << donde << ": command " << item.Comando << " " << it->second->hace;
    }
  }

  EntornoConfig entorno;
  TIdiomaDefGPS idioma;
  std::map<int32_t, const TComandoEnviado*> tabla;
  int comprobados = 0;
};

TEST_F(ListasEnviadas, EveryItemRunsTheCommandItsLabelNames) {
  for (const char* nombre : {"MenuPPC", "ButtonsPPC", "Buttons2PPC", "Buttons3PPC", "KeysPPC", "MenuPPC2"}) {
    TVectorComandas lista;
    DString error;
    const std::string ruta = std::string(LURMA_PROGRAM_FOLDER "/") + nombre + ".lgd";
    ASSERT_TRUE(lista.Lee(ruta.c_str(), error)) << ruta << ": " << error.Cadena();
    Comprueba(lista, nombre);
  }
  EXPECT_GT(comprobados, 60);
}

// The list forms whose titles are language lines as they stand (the map
// list, the map manager, the DEM list, the moving objects, the maps here,
// the two choosers) show no accelerator mark in their captions.
TEST_F(ListasEnviadas, ListTitlesShownAsTheyStandHaveNoAmpersand) {
  const struct {
    TIdiomaSeccion* seccion;
    int linea;
  } titulos[] = {{&Idioma_Menu, 97}, {&Idioma_Menu, 5}, {&Idioma_Menu, 63}, {&Idioma_Movingmap, 84},
                 {&Idioma_Menu, 98}, {&Idioma_Balizas, 8}, {&Idioma_Rutas, 20}};
  for (const auto& t : titulos) {
    const DString texto = t.seccion->Texto(t.linea);
    EXPECT_FALSE(texto.Es_Vacia()) << t.seccion->Nombre() << " " << t.linea;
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
    for (int i = 0; i < lista.Numero(); ++i) {
      if (!lista[i].Sublista) comandos.push_back(lista[i].Comando);
      else
        for (int j = 0; j < lista[i].Sublista->Numero(); ++j) comandos.push_back((*lista[i].Sublista)[j].Comando);
    }
    for (int32_t c : comandos)
      if (c != 10) {
        EXPECT_TRUE(Imagen_Dibujada(Icono_Comando(c, false))) << nombre << ": command " << c;
      }
  }
  EXPECT_TRUE(Imagen_Dibujada(Icono_Comando(201, true)));
  // The menu bar's own zoom and receiver buttons show the same pictures as
  // the tool bars' zoom in, zoom out and GPS.
  std::shared_ptr<const plat::ImageList> barra = Imagenes_Recurso(105), comandos = Imagenes_Recurso(139);
  ASSERT_TRUE(barra && comandos);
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

}  // namespace
