// Loading and saving elements with the user: the question channel, the load
// and save jobs, save-as and the closing question.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/TBalizas.h"
#include "elements/TElementoGPS.h"
#include "ficheros_prueba.h"
#include "geodesy/TListaDatums.h"
#include "maps/raster/mapa/Proceso_Lento.h"
#include "platform/carpeta_temporal.h"
#include "platform/files/paths.h"
#include "shell/dialogos/Dialogo_Mensaje.h"
#include "shell/dialogos/Dialogos_Elementos.h"
#include "tracks/TVolGPS.h"

namespace {

using plat::Hwnd;

// An element that records its loads and saves.
class ElementoPrueba : public TElementoGPS {
 public:
  // The tests drive this element through its switches: lee_bien, guarda_bien and lanza fix the
  // outcome, guardable and vacio what it reports of itself. Lee and Guarda_Como touch no file on
  // disk, so a system reason such as "No such file or directory" in a message comes from the path
  // given, not from here.
  explicit ElementoPrueba(uint8_t tipo = ELEMENTO_TRACK) : TElementoGPS(tipo) {}
  int Lee(const DString& ruta, DString& error, TMonitorProc*) override {
    leidos.push_back(ruta.Cadena());
    // The path is noted before the throw, so a load that throws still counts in leidos. The error
    // text stays as the caller passed it, which leaves the wording to whoever catches the
    // exception.
    if (lanza) throw std::runtime_error("boom");
    if (!lee_bien) error = "cannot read";
    return lee_bien ? 1 : 0;
  }
  // Ruta changes before the outcome is known, so after a failed save the element holds the new
  // path until the caller puts the old one back.
  int Guarda_Como(const DString& ruta, DString& error, TMonitorProc*) override {
    guardados.push_back(ruta.Cadena());
    Ruta = ruta;  // as real elements do
    // The count is compared before it goes down: with fallos_primeros at 2 the calls see 2, 1 and
    // 0, so two saves fail and the third works. With guarda_bien false the count is left alone and
    // the save fails whatever it says.
    const bool bien = guarda_bien && fallos_primeros-- <= 0;
    if (!bien) error = "disk full";
    return bien ? 1 : 0;
  }
  int Formato_Guardable() override { return guardable ? 1 : 0; }
  int Esta_Vacio() override { return vacio ? 1 : 0; }

  std::vector<std::string> leidos, guardados;
  bool lee_bien = true, guarda_bien = true, guardable = true, vacio = false, lanza = false;
  int fallos_primeros = 0;  // saves that fail before they work
};

struct Preguntado {
  std::string texto, titulo;
  uint32_t estilo;
};
// Responde and Ejecutor are plain functions handed over by pointer, so what they record lives out
// here and is shared by the tests; the fixture's constructor empties it before each one.
std::vector<Preguntado> preguntas;
int respuesta = plat::kIdYes;
std::vector<int> respuestas;  // answered in turn before `respuesta`
// Answers come from the front of respuestas, one per question, and from respuesta once the queue
// is empty. A question a test did not foresee therefore gets an answer too, and shows up in the
// size of preguntas or in its effects.
int Responde(void*, const char* texto, const char* titulo, uint32_t estilo) {
  preguntas.push_back({texto, titulo, estilo});
  if (respuestas.empty()) return respuesta;
  const int r = respuestas.front();
  respuestas.erase(respuestas.begin());
  return r;
}

struct Trabajo {
  std::string texto, titulo;
  int32_t flags;
};
std::vector<Trabajo> trabajos;
// Runs the job at once on the calling thread, so its result is there when the call returns. The
// job is noted first, which keeps it in trabajos even if it fails, and an exception passes
// straight through, as nothing here catches it.
bool Ejecutor(TFuncionLenta funcion, void* contexto, DString& error, const DString& texto, const DString& titulo,
              int32_t flags) {
  trabajos.push_back({texto.Cadena(), titulo.Cadena(), flags});
  TMonitorProc monitor;
  return funcion(contexto, error, monitor);
}

// The setting up is done in the constructor, not in SetUp, so FicherosReales can write its own
// SetUp without having to call this one.
class DialogosElementos : public PruebaFicheros {
 protected:
  DialogosElementos() {
    preguntas.clear();
    trabajos.clear();
    respuesta = plat::kIdYes;
    respuestas.clear();
    canal.Pon_Funcion(Responde, nullptr);
    // The executor is global to the program. The previous one is kept here and put back by the
    // destructor, or later tests would go on running their jobs through Ejecutor.
    anterior = Pon_Ejecutor_Proceso_Lento(Ejecutor);
  }
  ~DialogosElementos() override { Pon_Ejecutor_Proceso_Lento(anterior); }

  TCanalPreguntas canal;
  CarpetaTemporal carpeta;
  TEjecutorLento anterior = nullptr;
};

// For most types the table leaves the path empty and the type alone decides. Types 6 and 8 are
// told apart by extension: 6 gives 15 for a.3DR and 16 for a.dem, 8 gives 25 for m.mpv and 2 for
// m.imp. Types 12, 40 and 255 have no kind and give -1.
TEST(DialogosElementosTabla, FileKindOfElementTypes) {
  const struct {
    int tipo;
    const char* ruta;
    int kind;
  } casos[] = {{0, "", 0},      {1, "", 5},       {2, "", 50},      {4, "", 50},      {7, "", 50},
               {9, "", 50},     {39, "", 50},     {3, "", 4},       {5, "", 20},      {6, "a.3DR", 15},
               {6, "a.dem", 16}, {8, "m.mpv", 25}, {8, "m.imp", 2},  {10, "", 21},     {11, "", 7},
               {13, "", 34},    {15, "", 37},     {20, "", 25},     {23, "", 16},     {31, "", 54},
               {36, "", 51},    {12, "", -1},     {40, "", -1},     {255, "", -1}};
  for (const auto& c : casos) EXPECT_EQ(Tipo_Dialogo_Elemento(c.tipo, DString(c.ruta)), c.kind) << c.tipo;
}

// A real track that cannot be opened: the reader's text, then the
// system's reason in words.
TEST_F(DialogosElementos, AFileThatCannotBeOpenedIsRefusedWithTheReason) {
  TVolGPS t;
  const DString ruta(carpeta.sistema("missing.trk").c_str());
  EXPECT_FALSE(Carga_Elemento(canal, &t, ruta, -1, false, nullptr));
  ASSERT_EQ(preguntas.size(), 1u);
  // Both checks look for a part of the text, the file name and the reason after a colon, so the
  // reader's own wording between them may change.
  EXPECT_NE(preguntas[0].texto.find("missing.trk"), std::string::npos) << preguntas[0].texto;
  EXPECT_NE(preguntas[0].texto.find(": No such file or directory"), std::string::npos) << preguntas[0].texto;
}

TEST_F(DialogosElementos, LoadRefusesWebAddressesWithATextAndAsksAboutMemory) {
  ElementoPrueba e;
  // The refusal comes after the job has started: one job is recorded, yet Lee was not called. The
  // job's title text shortens the address to what follows the last slash, while the error gives it
  // whole.
  EXPECT_FALSE(Carga_Elemento(canal, &e, DString("http://x"), -1, true, nullptr));
  EXPECT_TRUE(e.leidos.empty());
  ASSERT_EQ(preguntas.size(), 1u);
  EXPECT_EQ(preguntas[0].texto, "Error opening file http://x");
  EXPECT_EQ(preguntas[0].estilo, plat::kMbIconStop);
  ASSERT_EQ(trabajos.size(), 1u);
  EXPECT_EQ(trabajos[0].texto, "Opening x");
  EXPECT_EQ(trabajos[0].flags, kProcesoConHilo);

  // The prefix counts with its case only.
  EXPECT_TRUE(Carga_Elemento(canal, &e, DString("HTTP://x"), -1, true, nullptr));
  EXPECT_EQ(e.leidos, std::vector<std::string>{"HTTP://x"});

  // A known size at or above the budget asks first; No ends.
  config.Mapa_Maximum_MegaRAM_for_Maps.Asigna(1);
  preguntas.clear();
  respuesta = plat::kIdNo;
  EXPECT_FALSE(Carga_Elemento(canal, &e, DString("\\d\\big.trk"), 2 << 20, true, nullptr));
  ASSERT_EQ(preguntas.size(), 1u);
  EXPECT_EQ(preguntas[0].texto, "The operation of loading big.trk can be very slou due to memory lack. Continue?");
  EXPECT_EQ(preguntas[0].estilo, plat::kMbYesNo | plat::kMbIconQuestion);
  EXPECT_EQ(e.leidos.size(), 1u);
  respuesta = plat::kIdYes;
  EXPECT_TRUE(Carga_Elemento(canal, &e, DString("\\d\\big.trk"), 2 << 20, true, nullptr));
  // Below the budget, or of unknown size: no question.
  preguntas.clear();
  EXPECT_TRUE(Carga_Elemento(canal, &e, DString("\\d\\small.trk"), 1000, true, nullptr));
  EXPECT_TRUE(Carga_Elemento(canal, &e, DString("\\d\\any.trk"), -1, true, nullptr));
  EXPECT_TRUE(preguntas.empty());
}

TEST_F(DialogosElementos, LoadFailuresShowTheErrorAndWithoutThreadNoJob) {
  ElementoPrueba e;
  e.lee_bien = false;
  EXPECT_FALSE(Carga_Elemento(canal, &e, DString("a.trk"), -1, false, nullptr));
  EXPECT_TRUE(trabajos.empty());  // on this thread, no progress dialog
  ASSERT_EQ(preguntas.size(), 1u);
  EXPECT_EQ(preguntas[0].texto, "cannot read: No such file or directory");  // a.trk is not there
  // Lee now throws before it can set "cannot read", so the text expected below is made by the
  // caller from the file name and the system's reason; "boom" does not appear in it. Ejecutor lets
  // exceptions through, so they have to be caught on the loading side.
  e.lanza = true;
  DString error;
  // This call hands the text back in error, where Carga_Elemento above put it to the user through
  // the channel.
  EXPECT_FALSE(Carga_Con_Progreso(canal, &e, DString("b.trk"), error, -1, true, nullptr));
  EXPECT_STREQ(error.Cadena(), "Undefined Exception reading b.trk: No such file or directory");
}

// The rows are a normal save, an export (guardable false) and a failed save. The test element
// takes the new path in all three, so the old path found after the last two shows that
// Guarda_Elemento_Como restored it.
TEST_F(DialogosElementos, SaveAsKeepsTheOldPathForExportsAndFailures) {
  const struct {
    bool guardable, bien;
    bool ruta_nueva;  // the element ends with the chosen path
  } casos[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const auto& c : casos) {
    ElementoPrueba e;
    e.Ruta = "\\old\\t.trk";
    e.Flags |= FLAG_ELEM_MODIFICADO | FLAG_ELEM_GUARDA_SIN_PREGUNTAR;
    e.guardable = c.guardable;
    e.guarda_bien = c.bien;
    script.on_dialog(156).set_text(ID_EXPLORADOR_NOMBRE, "n.gpx").click(plat::kIdOk);
    // The chooser starts in the element's folder, which does not exist here;
    // the typed name lands in that folder.
    EXPECT_EQ(Guarda_Elemento_Como(canal, &e, -1), c.bien);
    ASSERT_EQ(e.guardados.size(), 1u);
    EXPECT_EQ(e.guardados[0], "\\old\\n.gpx");
    EXPECT_STREQ(e.Ruta.Cadena(), c.ruta_nueva ? "\\old\\n.gpx" : "\\old\\t.trk");
    // An export that works also clears the modified mark, although the path stays the old one.
    EXPECT_EQ(e.Modificado() != 0, !c.bien);
    // A failed save drops the save-without-asking flag, so the next close puts the question to the
    // user instead of quietly trying again.
    EXPECT_EQ((e.Flags & FLAG_ELEM_GUARDA_SIN_PREGUNTAR) != 0, c.bien);
  }
  // preguntas is not cleared between rows, so this one entry stands for all three: the two saves
  // that worked asked nothing.
  ASSERT_EQ(preguntas.size(), 1u);  // the failure's text
  EXPECT_EQ(preguntas[0].texto, "disk full");
  EXPECT_EQ(trabajos.back().texto, "Saving n.gpx");
}

TEST_F(DialogosElementos, ClosingQuestion) {
  // Where no question is due the prepared answer is chosen to give a mistake away: the second row
  // has Cancel waiting, so a question there would turn the result to false. No returns true
  // without saving, as the close may go on. Without con_cancelar the box has OK and Cancel, and OK
  // saves.
  const struct {
    uint32_t flags;
    bool con_cancelar;
    int respuesta;
    bool resultado, preguntado, guardado;
  } casos[] = {
      {0, true, plat::kIdYes, true, false, false},                                       // not modified
      {FLAG_ELEM_MODIFICADO | FLAG_ELEM_GUARDA_SIN_PREGUNTAR, true, plat::kIdCancel, true, false, true},
      {FLAG_ELEM_MODIFICADO, true, plat::kIdYes, true, true, true},
      {FLAG_ELEM_MODIFICADO, true, plat::kIdNo, true, true, false},
      {FLAG_ELEM_MODIFICADO, true, plat::kIdCancel, false, true, false},
      {FLAG_ELEM_MODIFICADO, false, plat::kIdOk, true, true, true},
  };
  for (const auto& c : casos) {
    ElementoPrueba e;
    e.Ruta = "\\d\\t.trk";
    e.Flags = c.flags;
    preguntas.clear();
    respuesta = c.respuesta;
    EXPECT_EQ(Pregunta_Guardar_Elemento(canal, &e, c.con_cancelar), c.resultado) << c.flags;
    EXPECT_EQ(preguntas.size(), c.preguntado ? 1u : 0u) << c.flags;
    EXPECT_EQ(e.guardados.size(), c.guardado ? 1u : 0u) << c.flags;
    if (c.preguntado) {
      EXPECT_EQ(preguntas[0].texto, "t.trk has been modified. Save it?");
      EXPECT_EQ(preguntas[0].estilo, plat::kMbIconQuestion | (c.con_cancelar ? plat::kMbYesNoCancel : plat::kMbOkCancel));
    }
  }
  // With flag 1 as well the question shows (a new element asks for a name).
  ElementoPrueba nuevo;
  nuevo.Flags = FLAG_ELEM_MODIFICADO | FLAG_ELEM_GUARDA_SIN_PREGUNTAR | FLAG_ELEM_NUEVO;
  preguntas.clear();
  // No ends the matter without the chooser, so the script needs no entry for dialog 156.
  respuesta = plat::kIdNo;
  EXPECT_TRUE(Pregunta_Guardar_Elemento(canal, &nuevo, true));
  EXPECT_EQ(preguntas.size(), 1u);

  // An empty element counts as saved.
  ElementoPrueba vacio;
  vacio.vacio = true;
  EXPECT_TRUE(Guarda_Elemento(canal, &vacio));
  EXPECT_TRUE(vacio.guardados.empty());
}

// Yes at the closing question, and the save fails: the user is told which
// file and why and asked again, until the element is saved elsewhere, its
// changes given up or the close cancelled; nothing goes unanswered.
TEST_F(DialogosElementos, AFailedSaveAsksAgainWhatToDoWithTheElement) {
  // Take the third row: Yes to closing, the save to t.trk fails, Yes to saving elsewhere, n.gpx
  // fails too, Cancel. That makes two saves and an element still modified. In the second row the
  // state is kGuardarHecho with the element still modified, because No gives the changes up and
  // lets the close go on.
  const struct {
    std::vector<int> respuestas;  // after the first Yes
    int estado;
    bool modificado;
    size_t guardados;
  } casos[] = {
      {{plat::kIdCancel}, kGuardarCancelado, true, 1},
      {{plat::kIdNo}, kGuardarHecho, true, 1},
      // Save elsewhere: the chooser's name; it fails again, then Cancel.
      {{plat::kIdYes, plat::kIdCancel}, kGuardarCancelado, true, 2},
      {{plat::kIdYes}, kGuardarHecho, false, 2},
      // A box closed without an answer (the program ending) saves nothing.
      {{-1}, kGuardarCancelado, true, 0},
  };
  for (const auto& c : casos) {
    ElementoPrueba e;
    e.Ruta = "\\d\\t.trk";
    e.Flags = FLAG_ELEM_MODIFICADO;
    // Rows with two answers need both saves to fail, the others just the first. In the fourth row
    // the second save, under the chosen name, then works.
    e.fallos_primeros = c.respuestas.size() > 1 ? 2 : 1;
    preguntas.clear();
    respuestas = {plat::kIdYes};
    respuestas.insert(respuestas.end(), c.respuestas.begin(), c.respuestas.end());
    // Here the closing question itself goes unanswered, so the leading Yes is dropped as well.
    // Were the question repeated, the empty queue would fall back to respuesta, which is Yes, and
    // a save would show in guardados.
    if (c.respuestas[0] == -1) respuestas = {-1};
    // The chooser opens when the answer to the failure is Yes. One entry is enough for both such
    // rows, since the third row cancels after its second failure.
    if (c.respuestas[0] == plat::kIdYes)
      script.on_dialog(156).set_text(ID_EXPLORADOR_NOMBRE, "n.gpx").click(plat::kIdOk);
    EXPECT_EQ(Pregunta_Guardar_Elemento_Estado(canal, &e, true), c.estado) << c.respuestas[0];
    EXPECT_EQ(e.Modificado() != 0, c.modificado) << c.respuestas[0];
    EXPECT_EQ(e.guardados.size(), c.guardados) << c.respuestas[0];
    // No save was tried, so there is no failure question to look at.
    if (c.respuestas[0] == -1) continue;
    ASSERT_GE(preguntas.size(), 2u);
    EXPECT_NE(preguntas[1].texto.find("t.trk could not be saved:\ndisk full"), std::string::npos)
        << preguntas[1].texto;
    EXPECT_EQ(preguntas[1].estilo, plat::kMbYesNoCancel | plat::kMbIconExclamation);
  }
}

// Save-as onto a file that is there asks first; No goes back to the chooser.
TEST_F(DialogosElementos, SaveAsAsksBeforeReplacingAFile) {
  const std::string destino = carpeta.en("n.gpx");
  // The stream is a temporary, closed at the end of this statement, so the file is complete on
  // disk before the chooser looks for it.
  std::ofstream(destino) << "x";
  // The chooser starts in the element's folder, where the name is typed.
  const DString propia(plat::system_path(carpeta.en("t.trk")).c_str());
  for (const int r : {plat::kIdNo, plat::kIdYes}) {
    ElementoPrueba e;
    e.Ruta = propia;
    e.Flags = FLAG_ELEM_MODIFICADO;
    preguntas.clear();
    respuestas = {r};
    script.on_dialog(156).set_text(ID_EXPLORADOR_NOMBRE, "n.gpx").click(plat::kIdOk);
    // After No the chooser opens a second time and needs an entry of its own. Cancelling it ends
    // the save with false, and without another question, as the count below shows.
    if (r == plat::kIdNo) script.on_dialog(156).click(plat::kIdCancel);
    EXPECT_EQ(Guarda_Elemento_Como(canal, &e, -1), r == plat::kIdYes);
    ASSERT_EQ(preguntas.size(), 1u);
    EXPECT_NE(preguntas[0].texto.find("n.gpx already exists. Replace it?"), std::string::npos) << preguntas[0].texto;
    EXPECT_EQ(e.guardados.size(), r == plat::kIdYes ? 1u : 0u);
  }
}

TEST_F(DialogosElementos, QuestionWithoutFunctionUsesTheMessageDialogNeverNested) {
  TCanalPreguntas sin_funcion;
  // The value -1 is none of the expected answers, so the check for 1 below also proves that the
  // inner question was really put.
  int anidada = -1;
  script.on_dialog(167)
      .run([&](Hwnd) { anidada = Pregunta(sin_funcion, "again?", "T", plat::kMbYesNo); })
      .click(ID_BOTON_MENSAJE_2);
  // The second button of a Yes/No box answers No. The inner question, asked while this box is
  // open, returns 1 at once and opens nothing, hence the single dialog in opened().
  EXPECT_EQ(Pregunta(sin_funcion, "Go?", "T", plat::kMbYesNo), plat::kIdNo);
  EXPECT_EQ(anidada, 1);
  EXPECT_EQ(script.opened().size(), 1u);
}

TEST_F(DialogosElementos, OpenDialogLoadsTheChosenFileAndAVanishedOneFails) {
  carpeta.escribe("a.trk", "x");
  carpeta.escribe("b.trk", "x");
  ElementoPrueba e;
  // The open title of tracks, and the loader's own error for a file that
  // vanished between listing and opening.
  script.on_dialog(156).run([&](Hwnd h) { Notifica(h, plat::kNmDblClk, Fila(h, u"a.trk")); });
  config.Directorios_Vuelos.Asigna(carpeta.sistema().c_str());
  config.Ficheros_Recientes.Files_Last_Track.Asigna("");
  ASSERT_TRUE(Abre_Elemento(canal, &e));
  EXPECT_EQ(e.leidos, std::vector<std::string>{carpeta.sistema("a.trk")});
  EXPECT_EQ(std::string(script.opened().at(0).caption.begin(), script.opened().at(0).caption.end()), "Open track");
  e.lee_bien = false;
  script.on_dialog(156).run([&](Hwnd h) {
    // The order matters: the dialog has already listed b.trk, so its row can still be
    // double-clicked after the file is gone. Removing it earlier would leave no row to choose.
    std::filesystem::remove(carpeta.en("b.trk"));
    Notifica(h, plat::kNmDblClk, Fila(h, u"b.trk"));
  });
  EXPECT_FALSE(Abre_Elemento(canal, &e));
  ASSERT_FALSE(preguntas.empty());
  EXPECT_EQ(preguntas.back().texto, "cannot read: No such file or directory");
}

}  // namespace

namespace {

// Real files: the open dialogs of tracks and waypoints on a copy of the
// shared fixture folder.
class FicherosReales : public DialogosElementos {
 protected:
  void SetUp() override {
    const std::filesystem::path fuente = kRaizFuentesFicheros.parent_path() / "shared" / "fixtures" / "gpsbabel";
    // A skip in SetUp keeps the test body from running, so a source tree without the fixtures
    // gives a skipped test and not a failed one.
    if (!std::filesystem::is_directory(fuente)) GTEST_SKIP() << "no fixture folder " << fuente;
    for (const auto& e : std::filesystem::directory_iterator(fuente))
      if (e.is_regular_file()) std::filesystem::copy_file(e.path(), carpeta.en(e.path().filename().string()));
  }
  // Every filter of the dialog: its description and the names it lists.
  std::vector<std::pair<std::string, std::string>> Filtros(int tipo_elemento) {
    std::vector<std::pair<std::string, std::string>> v;
    auto& entrada = script.on_dialog(156).run([&](Hwnd h) {
      plat::ListControl* combo = plat::list_control(h, ID_EXPLORADOR_FILTRO);
      for (int i = 0; i < combo->count(); ++i) {
        // The filter has to be chosen before Filas reads the rows, or the names of the previous
        // filter would be noted under this description.
        combo->choose(i);
        const std::u16string texto = combo->text(i);
        v.emplace_back(std::string(texto.begin(), texto.end()), Filas(h));
      }
    });
    entrada.click(plat::kIdCancel);
    ElementoPrueba e(static_cast<uint8_t>(tipo_elemento));
    // Both folder settings point to the copy, so the helper serves tracks and waypoints alike.
    config.Directorios_Vuelos.Asigna(carpeta.sistema().c_str());
    config.Directorios_Balizas.Asigna(carpeta.sistema().c_str());
    EXPECT_FALSE(Abre_Elemento(canal, &e));
    return v;
  }
  // The spaces around both strings make the match a whole name: "ozi.wpt" is not found in a row
  // "myozi.wpt". A filter with *.* is passed over, since it lists files of any kind and would
  // prove nothing about the file's own filter.
  static bool Lista(const std::vector<std::pair<std::string, std::string>>& filtros, const std::string& nombre) {
    for (const auto& [descripcion, filas] : filtros)
      if ((" " + filas + " ").find(" " + nombre + " ") != std::string::npos &&
          descripcion.find("*.*") == std::string::npos)
        return true;
    return false;
  }
};

TEST_F(FicherosReales, EachFileUnderItsKindsFilterAndTheLoadsWork) {
  const auto tracks = Filtros(ELEMENTO_TRACK);
  for (const char* f : {"92GV66G1.igc", "igc2.igc", "20070813_short.plt"}) EXPECT_TRUE(Lista(tracks, f)) << f;
  const auto balizas = Filtros(ELEMENTO_BALIZAS);
  for (const char* f : {"ozi.wpt"}) EXPECT_TRUE(Lista(balizas, f)) << f;

  TVolGPS track;
  script.on_dialog(156).run([&](Hwnd h) { Notifica(h, plat::kNmDblClk, Fila(h, u"92GV66G1.igc")); });
  ASSERT_TRUE(Abre_Elemento(canal, &track));
  EXPECT_GT(track.Numero_Puntos(), 100);
  TBalizas balizas_leidas;
  // Waypoint files name their datum.
  Lista_Datums.Vacia();
  DString error;
  ASSERT_TRUE(Lista_Datums.Lee_Fichero((kRaizFuentesFicheros / "geodesy" / "data" / "datumsb.dat").c_str(), error));
  script.on_dialog(156).run([&](Hwnd h) { Notifica(h, plat::kNmDblClk, Fila(h, u"ozi.wpt")); });
  // The last question carries the loader's reason. The test for empty is needed because back() on
  // an empty vector is undefined.
  ASSERT_TRUE(Abre_Elemento(canal, &balizas_leidas)) << (preguntas.empty() ? "" : preguntas.back().texto);
  EXPECT_GT(balizas_leidas.Numero(), 0);
}

}  // namespace
