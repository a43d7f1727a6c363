// The file chooser: its pieces on tables, then the dialog on a temporary
// folder through the script.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "ficheros_prueba.h"
#include "platform/carpeta_temporal.h"
#include "plugins/host/TVecDatosSubtipo.h"
#include "platform/dialogs/ui.h"
#include "shell/dialogos/TLibreriasShell.h"

namespace {

using plat::Hwnd;

// The unit changes at 10000 and 1024000 bytes, while the divisors are 1024 and 1048576 and the
// fraction is dropped. So 10000 / 1024 = 9.77 reads "9Kb", 1023999 reads "999Kb", and one byte
// more is 0.98 of the next unit and reads "0Mb". The last two rows need more than 32 signed bits.
TEST(ExploradorPiezas, SizeTexts) {
  const struct {
    int64_t bytes;
    const char* texto;
  } casos[] = {{0, "0 b"},           {9999, "9999 b"},         {10000, "9Kb"},
               {1023999, "999Kb"},   {1024000, "0Mb"},         {2000000, "1Mb"},
               {3221225472LL, "3072Mb"}, {5000000000LL, "4768Mb"}};
  for (const auto& c : casos) EXPECT_STREQ(Texto_Tamanyo(c.bytes).Cadena(), c.texto) << c.bytes;
}

TEST(ExploradorPiezas, CategoriesAndParentFolders) {
  // Extensions are matched without regard to case, and whatever is not in the categories 2 to 6,
  // the empty extension included, falls into 7. The list uses these numbers as its icon indexes.
  const struct {
    const char* extension;
    int categoria;
  } categorias[] = {{"trk", 2}, {"IGC", 2}, {"Plt", 2}, {"imp", 3}, {"MAP", 3}, {"mpv", 3}, {"mpvf", 3},
                    {"rmap", 3}, {"ecw", 3}, {"wpt", 4}, {"RTE", 5}, {"ldem", 6}, {"txt", 7}, {"", 7}};
  for (const auto& c : categorias) EXPECT_EQ(Categoria_Fichero(DString(c.extension)), c.categoria) << c.extension;
  // A trailing separator does not count as a level, and a result that goes up keeps one: "\a\b\"
  // and "\a\b" both give "\a\". Texts of one character or none come back as they are.
  const struct {
    const char* desde;
    const char* hasta;
  } arriba[] = {{"\\a\\b\\", "\\a\\"}, {"\\a\\b", "\\a\\"}, {"\\a\\", "\\"}, {"\\", "\\"},
                {"ab", "\\"},         {"a", "a"},          {"", ""}};
  for (const auto& c : arriba) EXPECT_STREQ(Directorio_Superior(DString(c.desde)).Cadena(), c.hasta) << c.desde;
}

// Fixture for the folder listing: five files of five bytes with mixed-case extensions, one without
// an extension, and two folders.
class ListaEntradas : public ::testing::Test {
 protected:
  ListaEntradas() {
    for (const char* f : {"b.igc", "a.trk", "c.IGC", "x.txt", "noext"}) carpeta.escribe(f, "12345");
    std::filesystem::create_directory(carpeta.en("sub"));
    // A folder with a track extension: it shows whether patterns and filters are wrongly applied
    // to folders.
    std::filesystem::create_directory(carpeta.en("zz.igc"));
  }
  // Runs the listing on the fixture's folder and flattens it to one line, with a slash after
  // folders, so that order, duplicates and kind are compared in one go.
  std::string Nombres(const char* patrones) {
    VectorP<TFileItems> e(10, 10, true);
    Lista_Entradas(DString(carpeta.sistema().c_str()), DString(patrones), e);
    std::string s;
    for (int i = 0; i < e.Numero(); ++i) {
      if (i) s += ' ';
      s += e[i].Nombre.Cadena();
      if (e[i].Es_Directorio) s += '/';
    }
    return s;
  }
  CarpetaTemporal carpeta;
};

// The patterns are worked through from left to right, each group in name order, and a file already
// taken is not taken again. With "*.igc;*.*" the first pattern takes b.igc and c.IGC, and the
// second adds a.trk, noext and x.txt. Folders close the list whatever the patterns are, even with
// none.
TEST_F(ListaEntradas, PatternsInOrderFilesOnceThenFolders) {
  const struct {
    const char* patrones;
    const char* nombres;
  } casos[] = {
      {"*.trk;*.igc", "a.trk b.igc c.IGC sub/ zz.igc/"},
      {"*.igc;*.trk", "b.igc c.IGC a.trk sub/ zz.igc/"},
      {"*.igc;*.*", "b.igc c.IGC a.trk noext x.txt sub/ zz.igc/"},
      {"*.*", "a.trk b.igc c.IGC noext x.txt sub/ zz.igc/"},
      {"*.igc;*.igc", "b.igc c.IGC sub/ zz.igc/"},
      {"*.wpt", "sub/ zz.igc/"},
      {"", "sub/ zz.igc/"},
  };
  for (const auto& c : casos) EXPECT_EQ(Nombres(c.patrones), c.nombres) << c.patrones;
}

TEST_F(ListaEntradas, EntriesCarryPathSizeDateAndKind) {
  // A sparse 3 GiB file shows its whole size.
  {
    // resize_file needs an existing file, so an empty one is made first; the block closes the
    // stream before the size is changed.
    std::ofstream f(carpeta.en("big.ldem"), std::ios::binary);
  }
  // 3 x 2^30 bytes is above 2147483647, so a size passed through a signed 32-bit value would not
  // survive.
  std::filesystem::resize_file(carpeta.en("big.ldem"), 3221225472ULL);
  VectorP<TFileItems> e(10, 10, true);
  const DString base(carpeta.sistema().c_str());
  Lista_Entradas(base, DString("*.ldem;*.trk"), e);
  // The entries are indexed below, so a wrong count has to stop the test. The pattern order puts
  // big.ldem at 0 and a.trk at 1, and the two folders follow at 2 and 3.
  ASSERT_EQ(e.Numero(), 4);
  EXPECT_EQ(e[0].Tamanyo, 3221225472LL);
  EXPECT_STREQ(e[0].Extension.Cadena(), "ldem");
  DString esperada;
  Une_Directorio(esperada, base, DString("big.ldem"));
  EXPECT_STREQ(e[0].Ruta.Cadena(), esperada.Cadena());
  EXPECT_EQ(e[1].Tamanyo, 5);
  EXPECT_TRUE(e[2].Es_Directorio);
  EXPECT_STREQ(e[2].Ruta.Cadena(), "");  // folders have no path of their own
  // A loose lower bound: the file has just been written, so it is enough that a real date was
  // filled in.
  EXPECT_GE(e[1].Fecha.anyo, 2020);
  // An unreadable file shows 0 bytes; an unreadable folder lists nothing.
  if (geteuid() != 0) {
    // Root reads files whatever their mode, which is why this part runs under an ordinary user
    // alone.
    chmod(carpeta.en("a.trk").c_str(), 0);
    // The vector still holds the four entries of the first listing. Index 0 is a.trk only if the
    // call replaces the old contents instead of adding to them.
    Lista_Entradas(base, DString("*.trk"), e);
    EXPECT_EQ(e[0].Tamanyo, 0);
    chmod(carpeta.en("a.trk").c_str(), 0644);
    chmod(carpeta.en("sub").c_str(), 0);
    DString sub;
    Une_Directorio(sub, base, DString("sub"));
    Lista_Entradas(sub, DString("*.*"), e);
    EXPECT_EQ(e.Numero(), 0);
    // The mode goes back because a folder with mode 0 cannot be opened by its owner either, which
    // a recursive removal needs.
    chmod(carpeta.en("sub").c_str(), 0755);
  }
}

// The callback gets the paths of the listing and hides an entry by putting a star in front of its
// path.
TEST_F(ListaEntradas, CallbackHidesEntriesMarkedWithAStar) {
  VectorP<TFileItems> e(10, 10, true);
  int llamadas = 0;
  // The lambda captures nothing; its counter arrives through the context pointer, which is the
  // last argument of the listing call.
  auto filtro = [](void* contexto, Vector<TStringNomFitx>& rutas) {
    ++*static_cast<int*>(contexto);
    for (int i = 0; i < rutas.Numero(); ++i)
      if (Extension_Es(rutas[i], "igc")) rutas[i] = DString("*") + rutas[i];
  };
  Lista_Entradas(DString(carpeta.sistema().c_str()), DString("*.*"), e, filtro, &llamadas);
  // One call covers the whole list; it is not made once per file.
  EXPECT_EQ(llamadas, 1);
  std::string s;
  for (int i = 0; i < e.Numero(); ++i) s += std::string(e[i].Nombre.Cadena()) + " ";
  EXPECT_EQ(s, "a.trk noext x.txt sub zz.igc ");  // the folder named .igc has no path: kept
}

// Rows with repeated keys: three share size 10 and two share day 2. The order among equals is left
// open, so the checks on size and date compare neighbours instead of a fixed sequence.
TEST(ExploradorPiezas, SortsAreAscendingAndEndWithEqualKeys) {
  VectorP<TFileItems> e(10, 10, true);
  const struct {
    const char* nombre;
    int64_t tamanyo;
    int dia;
  } filas[] = {{"b", 30, 3}, {"a", 10, 1}, {"B", 10, 2}, {"c", 20, 2}, {"d", 10, 5}};
  for (const auto& f : filas) {
    auto* x = new TFileItems;
    x->Nombre = f.nombre;
    x->Tamanyo = f.tamanyo;
    x->Fecha = TTemps(2020, 1, f.dia);
    e.Anyade(x);
  }
  auto orden = [&] {
    std::string s;
    for (int i = 0; i < e.Numero(); ++i) s += e[i].Nombre.Cadena();
    return s;
  };
  Ordena_Entradas(e, 0);
  EXPECT_EQ(orden(), "Babcd");  // byte-wise: capitals first
  // The second round sorts a list that is already in order and has equal keys, the case in which a
  // careless partition loop would not end.
  for (int vez = 0; vez < 2; ++vez) {
    Ordena_Entradas(e, 1);
    for (int i = 1; i < e.Numero(); ++i) EXPECT_LE(e[i - 1].Tamanyo, e[i].Tamanyo) << vez;
  }
  Ordena_Entradas(e, 2);
  // Written as "not less than the one before", so two entries of the same day pass in either
  // order.
  for (int i = 1; i < e.Numero(); ++i) EXPECT_FALSE(e[i].Fecha < e[i - 1].Fecha);
  // Sorting may move entries but not lose or repeat them.
  EXPECT_EQ(e.Numero(), 5);
}

// Fixture for the whole dialog: a folder tree on disk and a request that points into the fixture's
// own strings and buffer. A test queues the steps in the script first and then calls the chooser,
// which returns once those steps have closed the dialog.
class Explorador : public PruebaFicheros {
 protected:
  Explorador() {
    for (const char* f : {"b.igc", "a.trk", "x.txt"}) carpeta.escribe(f, "12345");
    carpeta.escribe("sub/inner.trk", "1");
    carpeta.escribe("otra/o.txt", "1");
    // The filter is a run of zero-separated pairs of label and patterns, so the length must be
    // given or the copy would stop at the first zero: 7 + 12 + 5 + 6 = 30. The zeros appended next
    // end the list.
    filtro.assign("Tracks\0*.trk;*.igc\0Text\0*.txt\0", 30);
    filtro.append(2, '\0');
    inicial = carpeta.sistema();
    // The request keeps bare pointers, so they are taken after the strings have their final
    // contents; a later change to a string could leave its pointer dangling.
    peticion.lpstrFilter = filtro.c_str();
    // Counted from 1, while the filter box counts from 0: 1 here means position 0 there.
    peticion.nFilterIndex = 1;
    peticion.lpstrFile = fichero;
    peticion.nMaxFile = sizeof fichero;
    peticion.lpstrInitialDir = inicial.c_str();
    peticion.lpstrTitle = "Pick";
  }
  CarpetaTemporal carpeta;
  std::string filtro, inicial;
  // The room has to cover the folder, a separator, the longest name tried and the closing zero.
  // With a name of 255 characters, 300 - 1 - 1 - 255 leaves 43 for the folder.
  char fichero[300] = {};
  TOpenFileName peticion;
};

TEST_F(Explorador, OpensListsAndAcceptsADoubleTappedFile) {
  // The steps copy what they see into locals, and most of it is compared after the dialog has
  // closed.
  std::string filas, etiqueta, titulo;
  std::u16string columnas[3];
  script.on_dialog(156)
      .run([&](Hwnd h) {
        filas = Filas(h);
        for (char16_t c : plat::item_text(h, ID_EXPLORADOR_CARPETA)) etiqueta += static_cast<char>(c);
        for (char16_t c : ws.text(h)) titulo += static_cast<char>(c);
        for (int i = 0; i < 3; ++i) columnas[i] = Lista(h).column_title(i);
        EXPECT_EQ(Lista(h).item_text(Fila(h, u"b.igc"), 1), u"5 b");
        // The icon index is the file's category, 2 for a track; folders use 0.
        EXPECT_EQ(Lista(h).item_image(Fila(h, u"b.igc")), 2);
        EXPECT_EQ(Lista(h).item_image(Fila(h, u"sub")), 0);
        EXPECT_EQ(Lista(h).item_text(Fila(h, u"sub"), 1), u"");
        // Two entries for the two pairs of the filter text.
        EXPECT_EQ(plat::list_control(h, ID_EXPLORADOR_FILTRO)->count(), 2);
        EXPECT_EQ(plat::list_control(h, ID_EXPLORADOR_FILTRO)->selection(), 0);
        Notifica(h, plat::kNmClick, Fila(h, u"a.trk"));
        EXPECT_EQ(plat::item_text(h, ID_EXPLORADOR_NOMBRE), u"a.trk");
        Notifica(h, plat::kNmClick, Fila(h, u"sub"));  // a folder empties the name in open mode
        EXPECT_EQ(plat::item_text(h, ID_EXPLORADOR_NOMBRE), u"");
      })
      .click(plat::kIdOk)  // a folder is selected: nothing happens
      .expect_open()
      .run([&](Hwnd h) { Notifica(h, plat::kNmDblClk, Fila(h, u"b.igc")); });
  ASSERT_TRUE(Explorador_Abrir(peticion, nullptr, nullptr, nullptr));
  EXPECT_EQ(filas, "a.trk b.igc otra sub");
  EXPECT_EQ(etiqueta, carpeta.ruta()) << "the folder in the platform's form";
  EXPECT_EQ(titulo, "Pick");
  EXPECT_EQ(columnas[0], u"Name");
  EXPECT_EQ(columnas[1], u"Size");
  EXPECT_EQ(columnas[2], u"Date");
  // The result has the program's backslashes, while the label checked above shows the platform's
  // form of the same folder.
  EXPECT_EQ(std::string(fichero), inicial + "\\b.igc");
  EXPECT_EQ(peticion.nFilterIndex, 1u);
  // The chooser makes itself the current dialog window while it runs and must put back the one it
  // found.
  EXPECT_EQ(Ventana_Dialogo_Actual, main_window);
}

// Walks into a folder, up again, and then changes the filter. The type list remembers a folder for
// TXT, so choosing the text filter also moves the chooser there.
TEST_F(Explorador, FoldersUpFilterChangeAndRememberedFolder) {
  TVecDatosSubtipo tipos;
  tipos.Anyade_Tipo(DString("TRK"), 0);
  // The returned index is what gives access to the type's record, where its folder is stored.
  const int k = tipos.Anyade_Tipo(DString("TXT"), 99);
  DString otra(carpeta.sistema("otra").c_str());
  tipos.Puntero(k)->Directorio = otra;
  std::string dentro, arriba, tras_filtro, carpeta_filtro;
  script.on_dialog(156)
      .run([&](Hwnd h) {
        Notifica(h, plat::kNmDblClk, Fila(h, u"sub"));
        dentro = Filas(h);
        std::string etiqueta;
        for (char16_t c : plat::item_text(h, ID_EXPLORADOR_CARPETA)) etiqueta += static_cast<char>(c);
        EXPECT_EQ(etiqueta, carpeta.ruta() + "/sub/");
      })
      .click(ID_EXPLORADOR_SUBE)
      .run([&](Hwnd h) { arriba = Filas(h); })
      .choose(ID_EXPLORADOR_FILTRO, 1)
      .run([&](Hwnd h) {
        tras_filtro = Filas(h);
        for (char16_t c : plat::item_text(h, ID_EXPLORADOR_CARPETA)) carpeta_filtro += static_cast<char>(c);
      })
      .click(plat::kIdCancel);
  EXPECT_FALSE(Explorador_Abrir(peticion, &tipos, nullptr, nullptr));
  EXPECT_EQ(dentro, "inner.trk");
  EXPECT_EQ(arriba, "a.trk b.igc otra sub");
  // o.txt proves both changes at once: the start folder would have shown x.txt, and the track
  // filter nothing.
  EXPECT_EQ(tras_filtro, "o.txt");
  EXPECT_EQ(carpeta_filtro, carpeta.en("otra"));
  // The chosen filter is handed back even though the dialog was cancelled; the file buffer stays
  // empty.
  EXPECT_EQ(peticion.nFilterIndex, 2u);
  EXPECT_STREQ(fichero, "");
}

TEST_F(Explorador, SaveModeTakesATypedNameAndColumnClicksSort) {
  std::string por_nombre;
  script.on_dialog(156)
      .run([&](Hwnd h) {
        EXPECT_EQ(Lista(h).selection(), -1);
        // A column click carries no row, hence -1; the last argument is the column, here the name.
        Notifica(h, plat::kLvnColumnClick, -1, 0);
        por_nombre = Filas(h);
      })
      .set_text(ID_EXPLORADOR_NOMBRE, "new.trk")
      .click(plat::kIdOk);
  ASSERT_TRUE(Explorador_Guardar(peticion, nullptr, nullptr, nullptr));
  EXPECT_EQ(por_nombre, "a.trk b.igc otra sub");
  EXPECT_EQ(std::string(fichero), inicial + "\\new.trk");

  // A long typed name is taken whole; one longer than the system's names is
  // refused in words.
  const std::string largo = std::string(251, 'n') + ".trk";
  // 251 letters and ".trk" make 255 characters, the longest name the system takes; the "x" added
  // further down makes 256.
  script.on_dialog(156).set_text(ID_EXPLORADOR_NOMBRE, largo.c_str()).click(plat::kIdOk);
  ASSERT_TRUE(Explorador_Guardar(peticion, nullptr, nullptr, nullptr));
  EXPECT_EQ(std::string(fichero), inicial + "\\" + largo);
  // Empties the record of message boxes, so that the count below belongs to the next call alone.
  plat::headless_ui().clear();
  script.on_dialog(156).set_text(ID_EXPLORADOR_NOMBRE, ("x" + largo).c_str()).click(plat::kIdOk).expect_open().click(plat::kIdCancel);
  EXPECT_FALSE(Explorador_Guardar(peticion, nullptr, nullptr, nullptr));
  EXPECT_EQ(plat::headless_ui().message_boxes().size(), 1u);
  plat::headless_ui().clear();

  // A typed name with a folder separator or a folder reference is refused.
  for (const char* nombre : {"..\\up.trk", "a/b.trk", "..", "\\root.trk"}) {
    // The steps expect the dialog to be open after OK, so the Cancel that follows is what ends it
    // with false.
    script.on_dialog(156).set_text(ID_EXPLORADOR_NOMBRE, nombre).click(plat::kIdOk).expect_open().click(plat::kIdCancel);
    EXPECT_FALSE(Explorador_Guardar(peticion, nullptr, nullptr, nullptr)) << nombre;
  }

  // In open mode OK with nothing chosen keeps the dialog open.
  script.on_dialog(156).click(plat::kIdOk).expect_open().click(plat::kIdCancel);
  EXPECT_FALSE(Explorador_Abrir(peticion, nullptr, nullptr, nullptr));
}

// In open mode a path typed into the name field opens that file, in the
// platform's form or the program's, full or from the folder shown; a typed
// folder is entered; a path to nothing keeps the dialog open.
TEST_F(Explorador, OpenModeTakesATypedPath) {
  const std::string dentro = inicial + "\\sub\\inner.trk";
  // The first three rows name the same file in different forms and must give one and the same
  // result. The last is a text file while the track filter is on.
  const struct {
    std::string tecleado, elegido;
  } casos[] = {{carpeta.en("sub/inner.trk"), dentro},
               {dentro, dentro},
               {"sub/inner.trk", dentro},
               {carpeta.en("x.txt"), inicial + "\\x.txt"}};  // whatever the filter shows
  for (const auto& c : casos) {
    // Several rows expect the same path, so a result left over from the row before would hide a
    // failure.
    fichero[0] = 0;
    script.on_dialog(156).set_text(ID_EXPLORADOR_NOMBRE, c.tecleado.c_str()).click(plat::kIdOk);
    ASSERT_TRUE(Explorador_Abrir(peticion, nullptr, nullptr, nullptr)) << c.tecleado;
    EXPECT_EQ(std::string(fichero), c.elegido) << c.tecleado;
  }
  std::string etiqueta, filas;
  script.on_dialog(156)
      .set_text(ID_EXPLORADOR_NOMBRE, carpeta.en("sub").c_str())
      .click(plat::kIdOk)
      .expect_open()
      .run([&](Hwnd h) {
        // Entering a typed folder must refresh both the label and the rows, so both are read
        // before the next path is typed.
        for (char16_t c : plat::item_text(h, ID_EXPLORADOR_CARPETA)) etiqueta += static_cast<char>(c);
        filas = Filas(h);
      })
      .set_text(ID_EXPLORADOR_NOMBRE, carpeta.en("none.trk").c_str())
      .click(plat::kIdOk)
      .expect_open()
      .click(plat::kIdCancel);
  EXPECT_FALSE(Explorador_Abrir(peticion, nullptr, nullptr, nullptr));
  EXPECT_EQ(etiqueta, carpeta.en("sub") + "/");
  EXPECT_EQ(filas, "inner.trk");
}

// A path the request's buffer cannot hold is never cut (a cut path names
// another file, in another folder): it is refused in words and the chooser
// stays open.
TEST_F(Explorador, PathLongerThanTheBufferIsRefusedNotCut) {
  // Room for seven characters and the closing zero, too little for the temporary folder's path
  // with "\a.trk" behind it.
  char corto[8] = {};
  peticion.lpstrFile = corto;
  peticion.nMaxFile = sizeof corto;
  plat::headless_ui().clear();
  script.on_dialog(156).run([&](Hwnd h) { Notifica(h, plat::kNmDblClk, Fila(h, u"a.trk")); }).click(plat::kIdCancel);
  EXPECT_FALSE(Explorador_Abrir(peticion, nullptr, nullptr, nullptr));
  // A refusal writes nothing at all, not even the part that would fit.
  EXPECT_STREQ(corto, "");
  const auto cajas = plat::headless_ui().message_boxes();
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_NE(cajas[0].text.find(u"a.trk: File name too long"), std::u16string::npos);
  plat::headless_ui().clear();
}

// Every row of a file shows ink in each of its three cells (name, size,
// date) on the screen, and a folder's row in its name cell only.
TEST_F(Explorador, ScreenshotShowsThreeColumns) {
  const std::string png = carpeta.en("chooser.png");
  std::map<std::u16string, std::vector<int>> tinta;
  script.on_dialog(156)
      .run([&](Hwnd h) {
        // The rows are painted by queued messages, so the queue has to run dry before the picture
        // is taken and pixels are counted.
        ws.pump_until_idle();
        presenter.present();
        EXPECT_TRUE(presenter.save_png(png));
        const Hwnd lista = plat::dialog_item(h, ID_EXPLORADOR_LISTA);
        for (const char16_t* nombre : {u"a.trk", u"b.igc", u"sub"})
          for (int columna = 0; columna < 3; ++columna) {
            // The cell's rectangle is relative to the list window, and the pixels are counted on
            // the screen, so both corners are converted.
            plat::Rect r = Lista(h).sub_item_rect(Fila(h, nombre), columna);
            const plat::Point a = ws.client_to_screen(lista, {r.left, r.top});
            const plat::Point b = ws.client_to_screen(lista, {r.right, r.bottom});
            tinta[nombre].push_back(dark_pixels(plat::Rect{a.x, a.y, b.x, b.y}));
          }
      })
      .click(plat::kIdCancel);
  Explorador_Abrir(peticion, nullptr, nullptr, nullptr);
  for (const char16_t* nombre : {u"a.trk", u"b.igc"}) {
    ASSERT_EQ(tinta[nombre].size(), 3u);
    for (int columna = 0; columna < 3; ++columna) EXPECT_GT(tinta[nombre][columna], 10) << columna;
  }
  ASSERT_EQ(tinta[u"sub"].size(), 3u);
  EXPECT_GT(tinta[u"sub"][0], 10);
  // Exactly zero: one dark pixel would mean that a size was drawn for a folder.
  EXPECT_EQ(tinta[u"sub"][1], 0);
  EXPECT_GT(std::filesystem::file_size(png), 500u);
  // When this variable names a folder, the picture is copied there to be looked at; otherwise it
  // stays in the temporary folder.
  if (const char* salida = std::getenv("LURMA_PNG_DIR"))
    std::filesystem::copy_file(png, std::string(salida) + "/file_chooser.png",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
