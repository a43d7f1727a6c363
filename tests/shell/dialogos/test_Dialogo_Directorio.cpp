// The folder chooser's lazy tree and the folders page of the options.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/ajustes/TDirectoriosMapas.h"
#include "base/utiles/TMonitorProc.h"
#include "ficheros_prueba.h"
#include "maps/raster/catalogo/TIndiceMapas.h"
#include "maps/raster/mapa/Proceso_Lento.h"
#include "platform/carpeta_temporal.h"
#include "shell/dialogos/Dialogo_Directorio.h"

namespace {

using plat::Hwnd;

// Runs the folder chooser (dialog 150) and the folders page of the options (dialog 151) by script
// and checks what they show, return and store. Each test queues its steps first, because the call
// that opens a dialog returns after it closes; values captured during the steps are compared
// afterwards. The fixtures build a small folder tree, point the configuration at known folders and
// replace the runner of slow jobs, so a rebuild of the map index leaves a trace. These hooks and
// the HOME variable are process-wide, so the fixture's destructor puts them back.
std::string A8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += static_cast<char>(c);
  return out;
}

// Names come without a leading backslash; Carpetas_Raiz is expected to add it, so "SD Card"
// becomes "\SD Card".
void Tarjetas(Vector<DString>& nombres) {
  for (const char* n : {"SD Card", "iPAQ File Store", "Storage"}) nombres.Inserta(DString(n));
}

// Texts of the slow jobs run so far. It outlives a test, so the fixture clears it.
std::vector<std::string> trabajos;
// Runs the job at once on the calling thread and passes its result on, so the job is finished when
// the page's call returns.
bool Ejecutor(TFuncionLenta funcion, void* contexto, DString& error, const DString& texto, const DString&, int32_t) {
  trabajos.push_back(texto.Cadena());
  TMonitorProc monitor;
  return funcion(contexto, error, monitor);
}

class Directorios : public PruebaFicheros {
 protected:
  Directorios() {
    // getenv gives null for an unset variable, which a std::string cannot be built from, so that
    // case is kept as an empty string.
    casa_antes = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", entorno.documentos.ruta().c_str(), 1);  // the same as the documents: listed once
    entorno.documentos.escribe("Maps/Sub/x.imp", "1");
    entorno.documentos.escribe("Notes/n.txt", "1");
    // The link leads back to the folder that holds it: a tree that followed links would find Maps,
    // Notes and loop again at each level.
    std::filesystem::create_directory_symlink(entorno.documentos.ruta(), entorno.documentos.en("loop"));
    docs = entorno.documentos.sistema();
    trabajos.clear();
    ejecutor_antes = Pon_Ejecutor_Proceso_Lento(Ejecutor);
  }
  // Indice_Mapas_Opciones is cleared because PaginaDirectorios points it at a member of its own,
  // which ends with the test.
  ~Directorios() override {
    setenv("HOME", casa_antes.c_str(), 1);
    Pon_Ejecutor_Proceso_Lento(ejecutor_antes);
    Pon_Funcion_Tarjetas(nullptr);
    Indice_Mapas_Opciones = nullptr;
  }

  static plat::TreeView& Arbol(Hwnd h) { return *plat::tree_view(h, ID_ARBOL_DIRECTORIOS); }
  // Each folder item carries a pointer to its path as item data; the root carries null, which is
  // shown here as "<root>".
  static std::string Ruta(Hwnd h, plat::TreeItem item) {
    const auto* r = reinterpret_cast<const DString*>(Arbol(h).data(item));
    return r ? r->Cadena() : "<root>";
  }
  // Looks at direct children by exact text and gives 0 when none matches. The tree fills lazily,
  // so the parent should be expanded first.
  static plat::TreeItem Hijo(Hwnd h, plat::TreeItem padre, const char16_t* texto) {
    for (plat::TreeItem c : Arbol(h).children(padre))
      if (Arbol(h).text(c) == texto) return c;
    return 0;
  }

  std::string casa_antes, docs;
  TEjecutorLento ejecutor_antes = nullptr;
};

TEST_F(Directorios, TopFoldersInOrderWithoutRepeats) {
  Pon_Funcion_Tarjetas(Tarjetas);
  Vector<DString> c(8, 8);
  Carpetas_Raiz(c);
  std::vector<std::string> v;
  for (int i = 0; i < c.Numero(); ++i) v.push_back(c[i].Cadena());
  // Program folder, documents, then cards in the order given. HOME leads to the documents too, yet
  // docs stands here once.
  EXPECT_EQ(v, (std::vector<std::string>{entorno.programa.sistema(), docs, "\\SD Card", "\\iPAQ File Store",
                                         "\\Storage"}));
}

TEST_F(Directorios, MissingStartSelectsTheRootAndOkWaits) {
  std::string seleccion;
  bool raiz_abierta = false;
  script.on_dialog(150)
      .run([&](Hwnd h) {
        seleccion = Ruta(h, Arbol(h).selection());
        raiz_abierta = Arbol(h).expanded(Arbol(h).selection());
        EXPECT_EQ(Arbol(h).drop_highlight(), Arbol(h).selection());
        EXPECT_EQ(A8(Arbol(h).text(Arbol(h).selection())), "root");
      })
      .click(plat::kIdOk)
      .expect_open()
      .click(plat::kIdCancel);
  // Neither part exists under docs, so the chooser falls back to the root. OK on the root leaves
  // the dialog open, and Cancel must then leave this string as it was.
  DString carpeta((docs + "\\nothing\\here").c_str());
  EXPECT_FALSE(Dialogo_Directorio(DString("&Folder"), carpeta));
  EXPECT_EQ(seleccion, "<root>");
  EXPECT_TRUE(raiz_abierta);
  EXPECT_EQ(std::string(carpeta.Cadena()), docs + "\\nothing\\here");
  EXPECT_EQ(A8(script.opened().at(0).caption), "Folder");
}

TEST_F(Directorios, StartInOtherCaseIsFoundAndLinksAreNotEntered) {
  std::string seleccion;
  std::vector<std::u16string> hijos;
  script.on_dialog(150)
      .run([&](Hwnd h) {
        seleccion = Ruta(h, Arbol(h).selection());
        // The start is docs\Maps\Sub, so two steps up from the selection reach the item of the
        // documents folder.
        const plat::TreeItem sub = Arbol(h).selection();
        const plat::TreeItem maps = Arbol(h).parent(sub);
        const plat::TreeItem raiz_docs = Arbol(h).parent(maps);
        for (plat::TreeItem c : Arbol(h).children(raiz_docs)) hijos.push_back(Arbol(h).text(c));
        EXPECT_EQ(Arbol(h).first_visible(), sub);
        EXPECT_EQ(Arbol(h).drop_highlight(), sub);
        // The user picks another folder: the highlight follows.
        const plat::TreeItem notes = Hijo(h, raiz_docs, u"Notes");
        Arbol(h).select(notes);
        EXPECT_EQ(Arbol(h).drop_highlight(), notes);
        // Goes back to Sub, since OK returns whatever is selected at that moment.
        Arbol(h).select(sub);
      })
      .click(plat::kIdOk);
  DString carpeta((docs + "\\maps\\SUB").c_str());
  ASSERT_TRUE(Dialogo_Directorio(DString("Folder"), carpeta));
  EXPECT_EQ(seleccion, docs + "\\Maps\\Sub");
  EXPECT_EQ(std::string(carpeta.Cadena()), docs + "\\Maps\\Sub");  // the folder's own spelling
  EXPECT_EQ(hijos, (std::vector<std::u16string>{u"Maps", u"Notes"}));  // "loop" is a link
}

class PaginaDirectorios : public Directorios {
 protected:
  PaginaDirectorios() {
    config.Directorios_Vuelos.Asigna("\\data");
    TDirectoriosMapas& d = config.Directorios_Mapas;
    // Emptied first so that the list holds exactly one folder, at index 0, which the tests then
    // choose by position.
    d.Vacia();
    d.Inserta(DString("\\Storage\\maps"));
    d.Guarda();
    Indice_Mapas_Opciones = &indice;
  }
  // Runs the page as a dialog of its own, as the options sheet hosts it.
  void Ejecuta() { Ejecuta_Dialogo(151, Proc_Pagina_Directorios); }
  // Tells the page it is being left, which is when it stores its edits. The send is synchronous,
  // so a header on the stack is enough.
  static void Deja(Hwnd h) {
    plat::NotifyHeader n;
    n.code = PSN_KILLACTIVE;
    plat::window_system()->send(h, plat::kWmNotify, 0, reinterpret_cast<intptr_t>(&n));
  }
  // The page has no buttons of its own: the sheet closes it.
  static void Cierra(Hwnd h) { plat::end_dialog(h, plat::kIdCancel); }
  // Reads the configuration and not the page's list, so it shows what was really stored.
  std::vector<std::string> Mapas() {
    std::vector<std::string> v;
    for (int i = 0; i < config.Directorios_Mapas.Numero(); ++i) v.push_back(config.Directorios_Mapas[i].Cadena());
    return v;
  }
  TIndiceMapas indice;
};

TEST_F(PaginaDirectorios, EditsThenLeavingRebuildsTheIndexOnce) {
  std::string vuelos;
  // Starts at a value the page cannot give with one row, so the -1 checked later must have been
  // read from the list.
  int seleccion = 5;
  // The list goes from Storage\maps to Storage\maps plus docs\Maps, and the last removal takes row
  // 0, leaving docs\Maps. Both earlier removals change nothing.
  script.on_dialog(151)
      .run([&](Hwnd h) {
        vuelos = A8(plat::item_text(h, ID_DIRECTORIOS_VUELOS));
        seleccion = plat::list_control(h, ID_DIRECTORIOS_LISTA)->selection();
        EXPECT_EQ(A8(plat::list_control(h, ID_DIRECTORIOS_LISTA)->text(0)), "/Storage/maps");
      })
      .click(ID_DIRECTORIOS_QUITA)  // nothing selected
      .choose(ID_DIRECTORIOS_LISTA, 0)
      .click(ID_DIRECTORIOS_QUITA)  // the only folder stays
      .click(ID_DIRECTORIOS_ANYADE)
      .click(ID_DIRECTORIOS_ANYADE)
      .choose(ID_DIRECTORIOS_LISTA, 0)
      .click(ID_DIRECTORIOS_QUITA)
      .set_text(ID_DIRECTORIOS_VUELOS, "/flights")
      .run(Deja)
      .run(Deja)
      .run(Cierra);
  // The first add picks the Maps folder, the second is cancelled.
  script.on_dialog(150)
      .run([&](Hwnd h) {
        const plat::TreeItem raiz = Arbol(h).children(plat::kTreeRoot).at(0);
        plat::TreeItem d = 0;
        for (plat::TreeItem c : Arbol(h).children(raiz))
          if (Ruta(h, c) == docs) d = c;
        EXPECT_EQ(A8(Arbol(h).text(d)), entorno.documentos.ruta());  // a top folder by its path
        // Expanding fills in the children, which Hijo needs to find Maps.
        Arbol(h).expand(d, true);
        Arbol(h).select(Hijo(h, d, u"Maps"));
      })
      .click(plat::kIdOk);
  script.on_dialog(150).click(plat::kIdCancel);
  Ejecuta();
  EXPECT_EQ(vuelos, "/data");  // shown as the user's system writes it, stored in the program's form
  EXPECT_EQ(seleccion, -1);
  EXPECT_EQ(Mapas(), std::vector<std::string>{docs + "\\Maps"});
  EXPECT_EQ(std::string(config.Directorios_Mapas.Directorios_Maps2.Valor().Cadena()), docs + "\\Maps");
  // The page is left twice but one job runs: the second time nothing has changed since the first.
  EXPECT_EQ(trabajos, std::vector<std::string>{"Reading maps"});
  EXPECT_STREQ(config.Directorios_Vuelos.Valor().Cadena(), "\\flights");
}

// The tracks folder is stored whole however long; one the system cannot
// take is refused in words and the stored one kept.
TEST_F(PaginaDirectorios, TracksFolderIsStoredWhole) {
  // Each turn adds 41 characters: eight give 328, so a ninth is needed and the path ends at 369.
  // Every part stays at 40, which file systems accept.
  std::string larga;
  while (larga.size() < 330) larga += "/" + std::string(40, 'v');
  std::string sistema = larga;
  for (char& c : sistema)
    if (c == '/') c = '\\';
  // One single part of 300 characters, over the usual limit of 255 for a file name.
  const std::string demasiado = "/" + std::string(300, 'x');
  // Boxes left from before would upset the count of one below.
  plat::headless_ui().clear();
  script.on_dialog(151)
      .set_text(ID_DIRECTORIOS_VUELOS, larga.c_str())
      .run(Deja)
      .set_text(ID_DIRECTORIOS_VUELOS, demasiado.c_str())
      .run(Deja)
      .run(Cierra);
  Ejecuta();
  EXPECT_EQ(std::string(config.Directorios_Vuelos.Valor().Cadena()), sistema);
  const auto cajas = plat::headless_ui().message_boxes();
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_NE(cajas[0].text.find(u": File name too long"), std::u16string::npos);
  plat::headless_ui().clear();
}

// Of the three cards, \Storage is left out because \Storage\maps is configured, and the file store
// is left out as well, so \SD Card is the one added. The second click finds nothing new.
TEST_F(PaginaDirectorios, CardsInsideAConfiguredFolderOrTheFileStoreAreNotAdded) {
  Pon_Funcion_Tarjetas(Tarjetas);
  script.on_dialog(151).click(ID_DIRECTORIOS_TARJETAS).click(ID_DIRECTORIOS_TARJETAS).run(Deja).run(Cierra);
  Ejecuta();
  EXPECT_EQ(Mapas(), (std::vector<std::string>{"\\Storage\\maps", "\\SD Card"}));
  EXPECT_EQ(trabajos.size(), 1u);
  // Without a map index the job runs and does nothing.
  Indice_Mapas_Opciones = nullptr;
  // Adding the first top folder changes the list, so leaving the page starts a second job even
  // with a null index.
  script.on_dialog(151).click(ID_DIRECTORIOS_ANYADE).run(Deja).run(Cierra);
  script.on_dialog(150).run([&](Hwnd h) { Arbol(h).select(Arbol(h).children(Arbol(h).children(plat::kTreeRoot).at(0)).at(0)); }).click(plat::kIdOk);
  Ejecuta();
  EXPECT_EQ(trabajos.size(), 2u);
}

}  // namespace
