// Opening files through the controller: programs, library functions, maps
// (top without reload, threads, the second try, the automatic choice),
// sets, GPX files and the exchange fixtures, with scripted load hooks.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/documento/Arranque_Documento.h"
#include "app/documento/Ganchos_Shell.h"
#include "app/documento/Servicios_Shell.h"
#include "app/documento/TCjtoFicheros.h"
#include "app/documento_prueba.h"
#include "app/entorno_app.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "elements/TBalizas.h"
#include "graphics/TDibIG.h"
#include "graphics/vista_memoria.h"
#include "maps/raster/catalogo/mapas_prueba.h"
#include "maps/raster/mapa/TMapa.h"
#include "platform/carpeta_temporal.h"
#include "tracks/TPuntVol.h"
#include "tracks/TVolGPS.h"

namespace {

// The trailing slash lets tests append a file name directly. The two literals are joined at
// compile time, so the macro has to expand to a string literal.
const char* kFixtures = LURMA_SHARED_FIXTURES "/gpsbabel/";

// The document, recording its messages and answering them in turn.
class DocumentoAbre : public DocumentoPrueba {
 public:
  // Keeps the text and returns 1 at once, so a path that reports a problem never blocks on a
  // dialog. Tests then check the wording or the number of messages.
  int Muestra_Mensaje(const char* texto, const char*, uint32_t estilo, uint32_t) override {
    mensajes.push_back(texto);
    estilos.push_back(estilo);
    return 1;
  }
  std::vector<std::string> mensajes;
  std::vector<uint32_t> estilos;
};

// The controller under test, with closing and repainting replaced. `Cierra` closes nothing: it
// notes the request and gives the answer the test chose, so elements from earlier steps stay in
// the document. It writes into the same list as the load hooks, which puts closings and loads in
// one sequence whose order can be compared.
class VisorAbre : public TVisor_LurmaGPS_Comun {
 public:
  VisorAbre(IDC_LurmaGPS* vista, std::vector<std::string>* pasos) : TVisor_LurmaGPS_Comun(vista), pasos_(pasos) {}
  // The step is noted before the answer is given, so a cancelled closing shows up in the list too.
  // The `+set` form tells a call with `escribe` true from one without.
  bool Cierra(bool escribe) override {
    pasos_->push_back(escribe ? "close+set" : "close");
    return !cancela_cierre;
  }
  bool Cierra_Elemento(TElementoGPS*) override { return true; }
  void Refresca_Ventana() override {}
  void Pinta_Vista(IDC*) override {}
  bool cancela_cierre = false;

 private:
  // Not owned: it points at the fixture's list, which has to outlive the controller.
  std::vector<std::string>* pasos_;
};

// Where each test map lies: easting and northing of its top-left corner,
// side and metres a pixel.
struct Lugar {
  double x0, y0, lado, metros;
};

// The scripted load hooks: maps named in `mapas` calibrate (a failure count
// makes the first loads fail), everything else is read by the element itself.
struct Guion {
  // Keyed by bare file name, since `Carga` strips the folder before looking up. The match is
  // exact, including upper and lower case.
  std::map<std::string, Lugar> mapas;
  // Loads still to fail. Only maps found in `mapas` use it up, and it goes on falling below zero
  // on successful loads: from 1, the first load fails and leaves 0, the second succeeds and leaves
  // -1. Set it again before each scripted failure rather than adding to it.
  int fallos = 0;
  // Full paths as the hooks received them, failed loads included. `hilos` gets its entry in the
  // same call, so equal indexes describe the same load.
  std::vector<std::string> cargas;
  std::vector<bool> hilos;
  std::vector<std::string>* pasos = nullptr;
};
// The hooks capture nothing, so they reach the script of the running test through this global.
// `Carga` uses it unchecked: it must be set before any load and stay set while the controller
// lives.
Guion* guion = nullptr;

// Stands in for both load hooks. The attempt is recorded before its result is decided, so the
// lists count tries, not successes.
bool Carga(TElementoGPS* e, const DString& ruta, DString& error, bool hilo) {
  guion->cargas.push_back(ruta.Cadena());
  guion->hilos.push_back(hilo);
  if (guion->pasos) guion->pasos->push_back(std::string("load ") + Nombre_Fichero(ruta).Cadena());
  if (auto* m = dynamic_cast<TMapa*>(e)) {
    auto it = guion->mapas.find(Nombre_Fichero(ruta).Cadena());
    // The order of the two conditions matters: an unknown map fails without using up one of the
    // scripted failures.
    if (it == guion->mapas.end() || guion->fallos-- > 0) {
      error = "cannot open ";
      error += ruta;
      return false;
    }
    const Lugar& l = it->second;
    // The calibration comes from the script and not from the file, so a scripted map can open
    // without existing on disk.
    Calibra_UTM(*m, ruta.Cadena(), l.x0, l.y0, l.lado, l.metros);
    return true;
  }
  // Tracks and other elements are really read, so tests that open them need a valid file. Any
  // result but zero counts as success.
  return e->Lee(ruta, error, nullptr) != 0;
}

// Both load hooks end in `Carga`, so a test sees a load whichever one the controller picks.
TGanchosShell Ganchos_Guion() {
  TGanchosShell g;
  g.Carga_Con_Progreso = [](void*, TElementoGPS* e, const DString& ruta, DString& error, int64_t, bool hilo,
                            uint32_t) { return Carga(e, ruta, error, hilo); };
  // This hook has no way to hand back an error text, so the one `Carga` produces is dropped here.
  g.Carga_Elemento = [](void*, TElementoGPS* e, const DString& ruta, int64_t, bool hilo, uint32_t) {
    DString error;
    return Carga(e, ruta, error, hilo);
  };
  // Nobody is there to answer, so the question about saving gets a fixed true.
  g.Pregunta_Guardar_Elemento = [](void*, TElementoGPS*, bool) { return true; };
  return g;
}

// Gives each test a fresh document, an in-memory view, a temporary folder and an empty map index,
// with the scripted hooks in place of the shell's. Tests fill `script` first, then open files
// through `visor`.
class AbreFichero : public EntornoApp {
 protected:
  void SetUp() override {
    EntornoApp::SetUp();
    Instala_Piezas_Documento();
    // The script is in place before the hooks that depend on it are installed.
    guion = &script;
    script.pasos = &pasos;
    // The call returns the hooks that were installed before; they are kept so that `TearDown` can
    // put them back.
    antes_ = Pon_Ganchos_Shell(Ganchos_Guion());
    visor = std::make_unique<VisorAbre>(&vista, &pasos);
    visor->Datos = &doc;
    doc.Indice_Mapas = std::make_unique<TIndiceMapas>();
  }
  void TearDown() override {
    // The controller goes first, while the hooks and the script it might still call are valid.
    // Only then are the old hooks restored and the global cleared.
    visor.reset();
    Pon_Ganchos_Shell(antes_);
    guion = nullptr;
    Quita_Piezas_Documento();
    EntornoApp::TearDown();
  }
  // Only builds the path in the system's form; it creates no file.
  DString En(const std::string& nombre) { return DString(dir.sistema(nombre).c_str()); }
  int Cargas_De(const std::string& nombre) {
    int n = 0;
    // Compares names without their folder; each match adds 1 to the count.
    for (const std::string& c : script.cargas) n += Nombre_Fichero(c.c_str()).Compara(nombre.c_str()) == 0;
    return n;
  }

  CarpetaTemporal dir;
  VistaMemoria vista{240, 320, kZonaPrueba};
  DocumentoAbre doc;
  std::vector<std::string> pasos;
  Guion script;
  // Declared after the view, the document and the step list because it holds pointers to all
  // three, and members are destroyed in reverse order.
  std::unique_ptr<VisorAbre> visor;

 private:
  TGanchosShell antes_;
};

// ---- programs and libraries

// Waits up to 5 s for a file that another process writes.
std::string Espera_Fichero(const std::string& ruta) {
  // 500 tries with 10 ms between them make up the 5 s.
  for (int i = 0; i < 500; ++i) {
    std::ifstream f(ruta, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // An empty file or one without a final newline is taken as still being written, and is read
    // again from the start.
    if (!s.empty() && s.back() == '\n') return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A text no program writes here, so a failed comparison shows that the wait ran out.
  return "<timeout>";
}

TEST_F(AbreFichero, ProgramGetsTheArgumentTextUnchangedWithoutAShell) {
  // The program writes its argument count and each argument, one a line,
  // into the file named after itself.
  const std::string programa = dir.en("tool.exe");
  // Copied into the test's folder because the program writes its output beside itself.
  std::filesystem::copy_file(LURMA_PROGRAMA_ARGUMENTOS, programa);
  struct Caso {
    std::string abre, esperado;
  } casos[] = {
      {"\"" + dir.sistema("tool.exe") + "\" -x", "2\n -x\n"},
      {"\"" + dir.sistema("tool.exe") + "\"a b; echo $HOME | x", "2\na b; echo $HOME | x\n"},
      {"\"" + dir.sistema("tool.exe") + "\"", "2\n\n"},
      {dir.sistema("tool.exe"), "1\n"},
  };
  // The count includes the program's own name. All that follows the closing quote is a single
  // argument, blanks and shell characters included: `-x` after a space arrives as ` -x`, count 2.
  // A quoted path with nothing after it still passes one empty argument, while an unquoted path
  // passes none, count 1.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.abre);
    // Without this, the wait would return at once with the previous case's output.
    std::filesystem::remove(programa + ".out");
    EXPECT_EQ(visor->Abre_Fichero(c.abre.c_str(), true), nullptr);
    EXPECT_EQ(Espera_Fichero(programa + ".out"), c.esperado);
  }
  EXPECT_TRUE(doc.mensajes.empty());
}

TEST_F(AbreFichero, LibraryFunctionsAreCalledWithTheirText) {
  const std::string libreria = dir.en("lib.dll");
  std::filesystem::copy_file(LURMA_LIBRERIA_PRUEBA, libreria);
  const std::string salida = dir.en("called.txt");
  // Tells the test library where to write the text it was called with. It is removed at the end so
  // that later tests do not inherit it.
  setenv("LURMA_DLL_SALIDA", salida.c_str(), 1);
  const std::string q = "\"" + dir.sistema("lib.dll") + "\"";
  struct Caso {
    std::string abre, llamada, mensaje;
  } casos[] = {
      {q + "fn abc", "abc", ""},
      {q + "fn", "", ""},
      {q + "fn two words", "two words", ""},
      {q + " fn", "<none>", "Cannot Load DLL function:  fn"},
      {q + "missing x", "<none>", "Cannot Load DLL function: missing"},
  };
  // The function name runs from the closing quote to the next blank, and the rest is its text. In
  // ` fn` the blank comes first and stays part of the reported name, hence the two spaces after
  // the colon in the expected message.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.abre);
    std::filesystem::remove(salida);
    doc.mensajes.clear();
    EXPECT_EQ(visor->Abre_Fichero(c.abre.c_str(), true), nullptr);
    std::ifstream f(salida);
    // Separates a function that was not called from one called with an empty text, which leaves an
    // empty line.
    std::string llamada = "<none>";
    if (f) std::getline(f, llamada);
    EXPECT_EQ(llamada, c.llamada);
    EXPECT_EQ(doc.mensajes.empty() ? "" : doc.mensajes[0], c.mensaje);
  }
  // A library everybody may write is refused before it is loaded.
  chmod(libreria.c_str(), 0666);
  doc.mensajes.clear();
  std::filesystem::remove(salida);
  visor->Abre_Fichero((q + "fn abc").c_str(), true);
  ASSERT_EQ(doc.mensajes.size(), 1u);
  EXPECT_EQ(doc.mensajes[0], "Cannot Load DLL: " + dir.sistema("lib.dll"));
  EXPECT_EQ(doc.estilos[0], plat::kMbIconStop);
  // No output file means the function did not run, even though the same call worked in the first
  // case.
  EXPECT_FALSE(std::filesystem::exists(salida));
  unsetenv("LURMA_DLL_SALIDA");
}

// ---- maps

TEST_F(AbreFichero, AnOpenMapComesToTheTopWithoutAReload) {
  script.mapas = {{"a.imp", {500000, 4500000, 1000, 10}}, {"b.imp", {500000, 4500000, 1000, 5}}};
  TElementoGPS* a = visor->Abre_Fichero(En("a.imp"), true);
  TElementoGPS* b = visor->Abre_Fichero(En("b.imp"), true);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(doc.Cjto_Mapas.Ultimo_Mapa(), b);
  EXPECT_EQ(visor->Abre_Fichero(En("a.imp"), true), a);
  EXPECT_EQ(doc.Cjto_Mapas.Ultimo_Mapa(), a);
  EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), 2);
  // Three openings but one load of this map: the last one found it in the document.
  EXPECT_EQ(Cargas_De("a.imp"), 1);
}

TEST_F(AbreFichero, MapsLoadOnThisThreadWithTheFleetActiveOrNoThread) {
  script.mapas = {{"a.imp", {500000, 4500000, 1000, 10}}, {"b.imp", {500000, 4500000, 1000, 5}},
                  {"c.imp", {500000, 4500000, 1000, 2}}};
  visor->Abre_Fichero(En("a.imp"), true);
  visor->Abre_Fichero(En("b.imp"), true, 0, false, "x /nothread");
  // Set by hand to look like a running reader, and put back to 0 once the map is open.
  doc.Flota.Lectores_Activos = 1;
  visor->Abre_Fichero(En("c.imp"), true);
  doc.Flota.Lectores_Activos = 0;
  // One entry a load: `a.imp` on a worker thread, `b.imp` held back by `/nothread` in its
  // parameter text, `c.imp` by the active reader.
  EXPECT_EQ(script.hilos, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(doc.Cjto_Mapas.Ultimo_Mapa()->Ruta.Compara(En("c.imp")), 0);
}

TEST_F(AbreFichero, AFailedMapIsTriedOnceMoreOnlyWhenIndexed) {
  script.mapas = {{"idx.imp", {500000, 4500000, 1000, 10}}, {"free.imp", {500000, 4500000, 1000, 10}}};
  // The index entry is the only difference that matters between the two maps: both are scripted to
  // load, and each gets one failure.
  doc.Indice_Mapas->Inserta_Mapa(Mapa_UTM<TChartIndex>(En("idx.imp").Cadena(), 500000, 4500000, 1000, 10));
  script.fallos = 1;
  EXPECT_NE(visor->Abre_Mapa(En("idx.imp"), 2, true, 0, DString()), nullptr);
  EXPECT_EQ(Cargas_De("idx.imp"), 2);
  EXPECT_EQ(script.hilos.back(), true);
  EXPECT_TRUE(doc.mensajes.empty());

  // Needed again: the two tries of the indexed map took the counter from 1 to -1.
  script.fallos = 1;
  EXPECT_EQ(visor->Abre_Mapa(En("free.imp"), 2, true, 0, DString()), nullptr);
  EXPECT_EQ(Cargas_De("free.imp"), 1);
  ASSERT_EQ(doc.mensajes.size(), 1u);
  EXPECT_EQ(doc.mensajes[0], std::string("cannot open ") + En("free.imp").Cadena());
  // Silent: no message.
  script.fallos = 1;
  EXPECT_EQ(visor->Abre_Mapa(En("free.imp"), 2, false, 0, DString()), nullptr);
  EXPECT_EQ(doc.mensajes.size(), 1u);
  // Only the indexed map, which succeeded on its second try, is in the document.
  EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), 1);
}

TEST_F(AbreFichero, AutomaticChoiceOnAnEmptySetIgnoresTheRoadKind) {
  script.mapas = {{"road.imp", {500000, 4500000, 1000, 10}}};
  auto* entrada = Mapa_UTM<TChartIndex>(En("road.imp").Cadena(), 500000, 4500000, 1000, 10);
  entrada->Tipo_Bits = 0x100;  // serves no road kind of the search
  doc.Indice_Mapas->Inserta_Mapa(entrada);
  DString ruta;
  EXPECT_TRUE(visor->Elige_Mapa_Automatico(Punto_UTM(500500, 4499500), 2, 1, &ruta, 1));
  EXPECT_STREQ(ruta.Cadena(), En("road.imp").Cadena());
  EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), 1);
  // It is shown already: nothing more opens.
  EXPECT_FALSE(visor->Elige_Mapa_Automatico(Punto_UTM(500500, 4499500), 2, 1, &ruta, 1));
  // Outside every map: false.
  EXPECT_FALSE(visor->Elige_Mapa_Automatico(Punto_UTM(600000, 4000000), 2, 1, nullptr, 1));
  // An indexed map that no longer opens leaves the index.
  auto* roto = Mapa_UTM<TChartIndex>(En("gone.imp").Cadena(), 700000, 4500000, 1000, 1);
  // Indexed but absent from the script, so its load fails.
  doc.Indice_Mapas->Inserta_Mapa(roto);
  EXPECT_FALSE(visor->Elige_Mapa_Automatico(Punto_UTM(700500, 4499500), 2, 1, nullptr, 1));
  EXPECT_EQ(doc.Indice_Mapas->Busca_Mapa(En("gone.imp")), nullptr);
}

// The shell's own load dialog (progress, worker thread) behind the hooks:
// a calibration file and its picture written here open as the top map.
TEST_F(AbreFichero, AMapOpensThroughTheShellsLoadDialog) {
  TDibIG dib;
  dib.Crea(40, 30, 24);
  {
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(En("m.bmp"), FJVQ_ESCRITURA | FJVQ_BINARIO));
    dib.Guarda_BMP(f, true);
    f.Cierra();
  }
  // The calibration points give 10 m a pixel both ways: 400 m over 40 columns and 300 m over 30
  // rows.
  dir.escribe("m.imp",
              "LurmaGPS MAP File\r\n<Header>\r\nProjection=0,UTM,31,N,\r\nCoordinates=0\r\nDatum=WGS 84\r\n"
              "</Header>\r\n<Map>\r\nBitmap=m.bmp\r\nBitmapWidth=40\r\nBitmapHeight=30\r\n</Map>\r\n"
              "<Calibration>\r\nP0=0,0,31N,500000,4500000\r\nP1=40,30,31N,500400,4499700\r\n"
              "P2=40,0,31N,500400,4500000\r\n</Calibration>\r\n");
  // From here loads go through the shell's real services, so the map file and its picture have to
  // exist on disk.
  Instala_Servicios_Shell();
  EXPECT_TRUE(visor->Pide_Y_Abre_Fichero(En("m.imp")));
  Quita_Servicios_Shell();
  ASSERT_EQ(doc.Cjto_Mapas.Num_Mapas(), 1);
  TMapa* m = doc.Cjto_Mapas.Ultimo_Mapa();
  EXPECT_STREQ(m->Ruta.Cadena(), En("m.imp").Cadena());
  EXPECT_EQ(m->Ancho, 40);
  // The function gives pixels a metre; its inverse is the 10 m a pixel written in the calibration.
  EXPECT_NEAR(1.0 / m->Pixeles_Por_Metro_Datos(), 10.0, 0.01);
  EXPECT_TRUE(script.cargas.empty());  // the scripted hooks were not used
  EXPECT_TRUE(doc.mensajes.empty());
}

// The open dialog lists an indexed map once: its picture is hidden while the
// calibration file that names it stands beside it.
TEST_F(AbreFichero, TheOpenDialogHidesThePictureOfAnIndexedMap) {
  auto* m = Mapa_UTM<TChartIndex>(En("cal.imp").Cadena(), 500000, 4500000, 1000, 10);
  m->Nombre_Imagen = En("pic.bmp");
  doc.Indice_Mapas->Inserta_Mapa(m);
  // Only the file's presence counts here; its content is no valid calibration.
  dir.escribe("cal.imp", "x");
  EXPECT_TRUE(Marca_Mapas_Repetidos(En("cal.imp"), &doc));
  // False means hidden. The index holds `pic.bmp`, so the match ignores upper and lower case.
  EXPECT_FALSE(Marca_Mapas_Repetidos(En("PIC.bmp"), &doc));
  EXPECT_TRUE(Marca_Mapas_Repetidos(En("other.bmp"), &doc));
  CarpetaTemporal otra;
  EXPECT_TRUE(Marca_Mapas_Repetidos(DString(otra.sistema("pic.bmp").c_str()), &doc));  // no calibration there
  // Without a document there is no index to consult, so the file stays listed.
  EXPECT_TRUE(Marca_Mapas_Repetidos(En("pic.bmp"), nullptr));
}

// ---- sets

TEST_F(AbreFichero, ASetClosesEverythingFirstAndACancelOpensNothing) {
  script.mapas = {{"a.imp", {500000, 4500000, 1000, 10}}};
  TCjtoFicheros c;
  c.Mapas.Anyade(new TFitxPerfil(En("a.imp")));
  dir.escribe("a.imp", "x");
  DString error;
  ASSERT_TRUE(Guarda_Perfil(c, En("set.cjt"), error));

  visor->cancela_cierre = true;
  pasos.clear();
  EXPECT_EQ(visor->Abre_Fichero(En("set.cjt"), true), nullptr);
  // The closing was asked for and refused, and no load follows it.
  EXPECT_EQ(pasos, (std::vector<std::string>{"close"}));
  EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), 0);

  visor->cancela_cierre = false;
  pasos.clear();
  EXPECT_TRUE(visor->Abre_Conjunto(En("set.cjt"), true));
  // The shared list proves the order: closing comes before the set's first load.
  EXPECT_EQ(pasos, (std::vector<std::string>{"close", "load a.imp"}));
  EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), 1);
}

// Saves a track of three points under the name, in the format its extension names.
void Guarda_Track(const DString& ruta) {
  TVolGPS t;
  for (int i = 0; i < 3; ++i) {
    auto* p = new TPuntVol;
    p->Posicion = Punto_UTM(500100 + 10 * i, 4499900);
    t.Anyade_Punto(p);
  }
  DString error;
  // A fatal assertion needs a function that returns void. When it fails it leaves only this
  // helper, and the calling test goes on.
  ASSERT_EQ(t.Guarda_Como(ruta, error, nullptr), 1) << error.Cadena();
}

TEST_F(AbreFichero, ASetWithAMissingMapOpensItsOtherFiles) {
  // Only `a.imp` is scripted; the two other maps of the set fail, one before it and one after, so
  // the test also shows that a failure does not end the list.
  script.mapas = {{"a.imp", {500000, 4500000, 1000, 10}}};
  // A track file of the program's own format, written by the track itself.
  Guarda_Track(En("t.trk"));
  std::string set = "VOID\r\n1\r\n" + dir.sistema("t.trk") + "\r\n0\r\n8\r\n";
  set += "500000\r\n4490000\r\n31T\r\n510000\r\n4500000\r\n31T\r\n0\r\n";
  set += "3\r\n" + dir.sistema("bad.imp") + "\r\n" + dir.sistema("a.imp") + "\r\n" + dir.sistema("bad2.imp") + "\r\n";
  set += "VOID\r\nVOID\r\n0\r\nVOID\r\n0\r\nVOID\r\n";
  dir.escribe("mixed.cjt", set);
  // The result is false as soon as one file fails, although the rest was opened.
  EXPECT_FALSE(visor->Abre_Conjunto(En("mixed.cjt"), true));
  EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), 1);
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 1);
  EXPECT_EQ(doc.mensajes.size(), 2u);  // each failed map reported
  // The view shows the set's rectangle.
  TRectCoord visible;
  ASSERT_TRUE(visor->Rectangulo_Visible(visible, 1.0));
  // The middle of the rectangle written in the set: 500000 to 510000 east, 4490000 to 4500000
  // north.
  EXPECT_TRUE(visible.Contiene(Punto_UTM(505000, 4495000)));

  // A damaged set opens nothing and reports its text.
  doc.mensajes.clear();
  // The count announces five tracks but a single path follows.
  dir.escribe("bad.cjt", "VOID\r\n5\r\n" + dir.sistema("t.trk") + "\r\n");
  EXPECT_FALSE(visor->Abre_Conjunto(En("bad.cjt"), true));
  // The track is the one left by the previous set, since the replaced `Cierra` removes nothing.
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 1);
  ASSERT_EQ(doc.mensajes.size(), 1u);
  EXPECT_EQ(doc.mensajes[0], "Error opening file " + dir.en("bad.cjt"));  // in the platform's form
}

// ---- GPX and the exchange fixtures

std::string Gpx(int tracks) {
  std::string s = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  for (int t = 0; t < tracks; ++t) {
    s += "<trk><name>T" + std::to_string(t) + "</name><trkseg>";
    // The track number is the first decimal of the latitude and the point number the second: track
    // 1 has points at 40.10, 40.11 and 40.12.
    for (int i = 0; i < 3; ++i)
      s += "<trkpt lat=\"40." + std::to_string(t) + std::to_string(i) + "\" lon=\"3.0" + std::to_string(i) + "\"/>";
    s += "</trkseg></trk>\n";
  }
  return s + "</gpx>\n";
}

TEST_F(AbreFichero, GpxOfOneTrackTakesItsPathAndOfTwoFlagsBothNew) {
  dir.escribe("one.gpx", Gpx(1));
  dir.escribe("two.gpx", Gpx(2));
  visor->Abre_Fichero(En("one.gpx"), true);
  ASSERT_EQ(doc.Vuelos.Tracks.Numero(), 1);
  EXPECT_STREQ(doc.Vuelos.Tracks[0].Ruta.Cadena(), En("one.gpx").Cadena());
  // A file with one track is that track's own file, so it keeps the path and is not flagged as
  // new.
  EXPECT_EQ(doc.Vuelos.Tracks[0].Flags & FLAG_ELEM_NUEVO, 0u);
  EXPECT_TRUE(pasos.empty());  // no closing for a GPX file
  visor->Abre_Fichero(En("two.gpx"), true);
  ASSERT_EQ(doc.Vuelos.Tracks.Numero(), 3);
  // Index 0 is still the track of `one.gpx`; 1 and 2 come from `two.gpx`.
  for (int i = 1; i < 3; ++i) EXPECT_NE(doc.Vuelos.Tracks[i].Flags & FLAG_ELEM_NUEVO, 0u);
  // A file that does not read is reported.
  dir.escribe("broken.gpx", "<gpx><trk>");
  doc.mensajes.clear();
  visor->Abre_Fichero(En("broken.gpx"), true);
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 3);
  EXPECT_EQ(doc.mensajes.size(), 1u);
}

TEST_F(AbreFichero, ExchangeFixturesOpenByExtension) {
  if (!std::filesystem::exists(std::string(kFixtures) + "basecamp.gpx")) GTEST_SKIP() << "no shared fixtures";
  struct Caso {
    const char* fichero;
    int tracks, ficheros_balizas, rutas;
  } casos[] = {
      {"20070813_short.plt", 1, 0, 0},
      {"92GV66G1.igc", 1, 0, 0},
      {"ozi.wpt", 0, 1, 0},
      {"ozi.rte", 0, 0, 0},  // OziExplorer routes are recognised and refused
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    // The document keeps what earlier cases opened, so each case is judged by the difference.
    const int tracks = doc.Vuelos.Tracks.Numero(), rutas = doc.Rutas.Rutas.Numero();
    visor->Abre_Fichero((std::string(kFixtures) + c.fichero).c_str(), true);
    EXPECT_EQ(doc.Vuelos.Tracks.Numero() - tracks, c.tracks);
    EXPECT_EQ(doc.Rutas.Rutas.Numero() - rutas, c.rutas);
  }
  EXPECT_GT(doc.Retorna_Balizas_Activas()->Balizas.Numero(), 0);

  // Every element of basecamp.gpx joins the document.
  TParamLecturaXML opciones;
  VectorP<TElementoGPS> leidos(10, 10, true);
  DString error;
  const DString gpx = (std::string(kFixtures) + "basecamp.gpx").c_str();
  // Read once apart from the controller, only to learn how many elements the file holds.
  const int n = Lee_GPX_KML(opciones, gpx, leidos, error);
  ASSERT_GT(n, 0) << error.Cadena();
  const int antes = doc.Vuelos.Tracks.Numero() + doc.Rutas.Rutas.Numero() + doc.Ficheros_Balizas.Ficheros.Numero();
  visor->Abre_Fichero(gpx, true);
  const int despues = doc.Vuelos.Tracks.Numero() + doc.Rutas.Rutas.Numero() + doc.Ficheros_Balizas.Ficheros.Numero();
  // Summed over tracks, routes and waypoint files, so an element of any of these kinds counts
  // once.
  EXPECT_EQ(despues - antes, leidos.Numero());
}

// A GPX at a path close to the system's limit opens, its path kept whole.
TEST_F(AbreFichero, GpxAtALongPathOpensWithItsWholePath) {
  // Folder names of 250 characters stay under the usual limit of 255 for one name, so the length
  // has to come from nesting.
  std::string larga = "d";
  while (dir.ruta().size() + larga.size() < 3900) larga += "/" + std::string(250, 'c');
  dir.escribe(larga + "/one.gpx", Gpx(1));
  const DString ruta = En(larga + "/one.gpx");
  ASSERT_GT(ruta.Longitud(), 3900);
  visor->Abre_Fichero(ruta, true);
  EXPECT_TRUE(doc.mensajes.empty());
  ASSERT_EQ(doc.Vuelos.Tracks.Numero(), 1);
  EXPECT_STREQ(doc.Vuelos.Tracks[0].Ruta.Cadena(), ruta.Cadena());
}

// A path the system cannot take is refused in words, not tried cut.
TEST_F(AbreFichero, PathsTooLongForTheSystemAreRefusedInWords) {
  // One name of 4104 characters, beyond what Linux takes for a name or for a whole path.
  const DString larga = En((std::string(4100, 'x') + ".gpx").c_str());
  visor->Abre_Fichero(larga, true);
  ASSERT_EQ(doc.mensajes.size(), 1u);
  EXPECT_EQ(doc.mensajes[0], std::string("Cannot open ") + larga.Cadena() + ": File name too long");
  // Here the name alone is too long: 256 characters plus the extension make 260, over the limit of
  // 255.
  const DString nombre_largo = En((std::string(256, 'n') + ".gpx").c_str());
  visor->Abre_Fichero(nombre_largo, true, 0, true);  // silent
  EXPECT_EQ(doc.mensajes.size(), 1u);
  visor->Abre_Fichero(nombre_largo, true);
  ASSERT_EQ(doc.mensajes.size(), 2u);
  EXPECT_NE(doc.mensajes[1].find(": File name too long"), std::string::npos);
}

// The program's own track text opens as a track under either of its two
// extensions, and reads back the points it was saved with.
TEST_F(AbreFichero, TrackTextOpensAsATrackAsTrkOrPle) {
  // The capitals in the second name check that the extension is recognised in either case.
  for (const char* nombre : {"t.trk", "t.PLE"}) {
    Guarda_Track(En(nombre));
    const int antes = doc.Vuelos.Tracks.Numero();
    auto* track = dynamic_cast<TVolGPS*>(visor->Abre_Fichero(En(nombre), true));
    ASSERT_NE(track, nullptr) << nombre;
    EXPECT_EQ(doc.Vuelos.Tracks.Numero(), antes + 1) << nombre;
    EXPECT_EQ(track->Puntos.Numero(), 3) << nombre;
    EXPECT_TRUE(doc.mensajes.empty()) << nombre << ": " << (doc.mensajes.empty() ? "" : doc.mensajes[0]);
  }
}

TEST_F(AbreFichero, UnknownExtensionsAreReported) {
  // The file does not exist; the extension alone decides the message.
  visor->Abre_Fichero(En("x.qqq"), true);
  ASSERT_EQ(doc.mensajes.size(), 1u);
  EXPECT_EQ(doc.mensajes[0], std::string("Unknown file format: ") + En("x.qqq").Cadena());
  visor->Abre_Fichero(En("y.qqq"), true, 0, true);  // silent
  EXPECT_EQ(doc.mensajes.size(), 1u);
}

}  // namespace
