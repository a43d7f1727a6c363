// The command catalogue: labels from a language fixture, tool-bar images and
// the command states over a set of situations.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/documento_prueba.h"
#include "app/entorno_app.h"
#include "app/visor/Catalogo_Comandos.h"
#include "app/visor/TValoresAplicacion.h"
#include "base/ajustes/TConfig.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/TBaliza.h"
#include "gps/TListaProtocolos.h"
#include "gps/TProtocolo.h"
#include "maps/raster/mapa/TMapa.h"

namespace {

// Puts the fixture's lines into the global sections (lines are made as needed).
void Carga_Textos_Comandos() {
  std::ifstream f(std::string(LURMA_TEST_DATA) + "/language/comandos.txt");
  // A fatal assertion returns from this helper alone, which is why it has to stay void. Since
  // SetUp calls it, gtest records the failure and skips the test body, so a missing fixture does
  // not also produce a long list of label mismatches.
  ASSERT_TRUE(f) << "missing language fixture";
  for (std::string linea; std::getline(f, linea);) {
    if (linea.empty() || linea[0] == '#') continue;
    std::istringstream in(linea);
    std::string nombre, texto;
    int n = 0;
    in >> nombre >> n;
    // std::ws drops the blanks between the number and the label, and getline then takes the rest
    // of the line, so a label may hold spaces of its own. A line that ends after the number leaves
    // texto empty.
    std::getline(in >> std::ws, texto);
    TIdiomaSeccion* s = Seccion_Global(nombre);
    ASSERT_NE(s, nullptr) << nombre;
    while (s->Numero_Lineas() <= n) new TIdiomaLinea("", s);
    s->Pon_Texto(n, texto.c_str());
  }
}

// The string starts with a text that no case expects, so a command whose text is never written
// shows up as a mismatch instead of passing as an empty label. Returning std::string makes the
// comparison with the literals go by content and not by pointer.
std::string Etiqueta(int32_t comando) {
  DString t("previous text");
  Texto_Comando_Catalogo(comando, t);
  return t.Cadena();
}

class CatalogoComandos : public EntornoApp {
 protected:
  void SetUp() override {
    EntornoApp::SetUp();
    Carga_Textos_Comandos();
  }
  void TearDown() override {
    // The label function is global and one test installs the catalogue in it. Clearing it after
    // every test keeps that test's first check true, where the command list still answers "!!!!",
    // whatever order the tests run in.
    Pon_Funcion_Texto_Comando(nullptr);
    EntornoApp::TearDown();
  }
};

TEST_F(CatalogoComandos, LabelsOfEverySectionFixedAndComposed) {
  const struct {
    int32_t comando;
    // Labels are compared byte by byte in CP1252. The literal of 249 is split after \xF1 because a
    // hex escape swallows every hex digit that follows, and the a and d of the next letters are
    // hex digits. The \xF3 in the other labels is followed by an n or a blank, so it needs no
    // split.
    const char* etiqueta;
  } casos[] = {
      // One command of every section; the first "&" goes.
      {1001, "Download tracks"}, {202, "Record track"}, {752, "Open flight"}, {322, "Vector layers"},
      {364, "Vector layers"}, {550, "DEM in 3D"}, {803, "Route properties"}, {123, "Coordinates"},
      {2301, "Link a photo"}, {404, "Edit waypoints"}, {360, "Send map"}, {780, "Competition"},
      {1906, "Cut"}, {148, "Race"}, {272, "Race"}, {1012, "Set the clock"}, {2504, "Avoid tolls"},
      {455, "3D view"}, {504, "Print"}, {2357, "Record a video"}, {10, "Separator"},
      // Only the first "&" goes; a doubled one keeps them all.
      {101, "Zoom in &now"}, {117, "Halftone && &dithered"},
      // Fixed labels, CP1252 bytes included.
      {119, "Zoom 200%"}, {115, "Horizontal - Vertical Views"}, {215, "Crear Marca SELECCIONABLE en la posici\xF3n del GPS"},
      {249, "!!!!A\xF1" "adir Contacto"}, {401, "Marcas, ActDesact_NivelZoom!!!!"}, {730,
      "Enviar posicion ERR. por canal serie durante la animaci\xF3n"}, {2514, "Repeat"}, {1903, "Set Normal"},
      // Composed labels.
      {239, "Reset odometer (Total 1)"}, {2515, "Reset odometer (Total 2)"}, {2509, "Odometer 2"},
      {335, "Blend top map"}, {342, "Maps"}, {2101, "Graph axis: Time"}, {2102, "Graph axis: Distance"}, {2001, "Quitar"},
      {2002, "Agregar.."},
      // No table knows these.
      {5000, "!!!!"}, {0, "!!!!"}, {-1, "!!!!"}, {1101, "!!!!"}};
  for (const auto& c : casos) EXPECT_EQ(Etiqueta(c.comando), c.etiqueta) << c.comando;
  DString t;
  // The return value tells a known command from an unknown one: 5000 writes "!!!!" and returns 0,
  // while a section label (1001) and a composed label (2001) both return 1.
  EXPECT_EQ(Texto_Comando_Catalogo(5000, t), 0);
  EXPECT_EQ(Texto_Comando_Catalogo(1001, t), 1);
  EXPECT_EQ(Texto_Comando_Catalogo(2001, t), 1);
}

// Every fixed label is known and never a missing-language text.
TEST_F(CatalogoComandos, EveryFixedLabelIsKnown) {
  const int32_t fijos[] = {115, 119, 120, 121, 122, 124, 130, 132, 133, 134, 135, 138, 144, 145, 146, 177,
                           178, 179, 214, 215, 227, 233, 236, 237, 243, 249, 252, 254, 255, 256, 257, 265,
                           266, 267, 268, 285, 287, 375, 401, 409, 411, 418, 456, 507, 551, 563, 564, 585,
                           586, 587, 588, 589, 609, 611, 661, 710, 721, 730, 731, 757, 770, 783, 856, 867,
                           871, 1007, 1008, 1009, 1201, 1204, 1205, 1206, 1507, 1903, 1905, 2512, 2514};
  // Guards the table itself: an entry lost or added while editing fails here, where the loop below
  // would simply check a different set.
  EXPECT_EQ(std::size(fijos), 77u);
  for (int32_t c : fijos) {
    DString t;
    EXPECT_EQ(Texto_Comando_Catalogo(c, t), 1) << c;
    // The placeholder "!!!!" is four characters long and would pass this check, so it is the
    // return value above that rules out an unknown command. The length catches empty or cut
    // labels.
    EXPECT_GT(t.Longitud(), 3) << c;
    EXPECT_EQ(t.Busca_Texto("_???_"), -1) << c;
  }
}

// The same call is made before and after the installation, so the test shows that the label comes
// from the installed function. An item built from just a number takes its text the same way, and a
// caption of its own in Titulo takes precedence over it.
TEST_F(CatalogoComandos, InstalledAsTheCommandListsLabels) {
  DString t;
  Texto_Comando(1001, t);
  EXPECT_STREQ(t.Cadena(), "!!!!");
  Instala_Catalogo_Comandos();
  Texto_Comando(1001, t);
  EXPECT_STREQ(t.Cadena(), "Download tracks");
  TItemComanda item(202);
  EXPECT_STREQ(item.Retorna_Texto().Cadena(), "Record track");
  item.Titulo = "Own caption";
  EXPECT_STREQ(item.Retorna_Texto().Cadena(), "Own caption");
}

// A plain TEST without the fixture: the image functions are called with no application environment
// and no language texts loaded.
TEST(IconosComandos, ImagesAndTheCheckedPairs) {
  const struct {
    int32_t comando, normal, marcado;
  } pares[] = {{201, 14, 29}, {242, 186, 187}, {252, 182, 181}, {1311, 9, 32},
               {1312, 10, 31}, {1313, 11, 33}, {1314, 10, 31}};
  for (const auto& p : pares) {
    EXPECT_EQ(Icono_Comando(p.comando, false), p.normal) << p.comando;
    EXPECT_EQ(Icono_Comando(p.comando, true), p.marcado) << p.comando;
  }
  // Numbers without an image. 10 has a label, "Separator", but no picture; 1125, 1300, 1359, 1600
  // and 1651 lie just outside the three ranges checked below, so a range that is one too wide
  // fails here.
  for (int32_t c : {5000, 10, 0, -1, 1125, 1300, 1359, 1600, 1651})
    EXPECT_EQ(Icono_Comando(c, false), -1) << c;
  EXPECT_EQ(Numero_Comandos_Con_Icono(), 324);
  // The windows' commands of the three ranges have images; every index lies
  // in the strip, and only the seven pairs change when checked.
  for (int32_t c = 1101; c <= 1124; ++c) EXPECT_GE(Icono_Comando(c, false), 0) << c;
  for (int32_t c = 1301; c <= 1358; ++c) EXPECT_GE(Icono_Comando(c, false), 0) << c;
  for (int32_t c = 1601; c <= 1650; ++c) EXPECT_GE(Icono_Comando(c, false), 0) << c;
  // The sweep covers -10 to 4999 and counts the commands with an image and those whose image
  // changes when checked. Its totals must agree with the 324 that Numero_Comandos_Con_Icono gives
  // and with the seven rows of pares.
  int con_imagen = 0, cambian = 0;
  for (int32_t c = -10; c < 5000; ++c) {
    const int32_t a = Icono_Comando(c, false), b = Icono_Comando(c, true);
    // A command without a normal image must not have a checked one either, so -1 is expected for
    // both and the strip limits are not tested for it.
    if (a < 0) {
      EXPECT_EQ(b, -1) << c;
      continue;
    }
    ++con_imagen;
    // The comparison adds 1 when the two images differ and 0 when they are the same.
    cambian += a != b;
    EXPECT_LT(a, Numero_Imagenes_Barra()) << c;
    EXPECT_LT(b, Numero_Imagenes_Barra()) << c;
  }
  EXPECT_EQ(con_imagen, 324);
  EXPECT_EQ(cambian, 7);
}

// ---------------------------------------------------------------- states

struct Estado {
  // Rows are written in this field order: {202, 1, true, true, false} means command 202, type 1,
  // checked, available and not enabled. The last two are independent, since {510, 1, false, false,
  // true} expects a command that is enabled and yet not available.
  int32_t comando;
  int32_t tipo;
  bool marcado, disponible, habilitado;
};

void Comprueba(const std::vector<Estado>& casos, const TValoresAplicacion* app, TDatos_LurmaGPS* doc,
               const char* situacion) {
  for (const Estado& e : casos) {
    // Each start value is the reverse of the default answer (type 0, unchecked, available,
    // enabled), and -5 is a type that no row expects. An evaluator that leaves an output unwritten
    // therefore fails instead of passing by luck.
    int32_t tipo = -5;
    bool m = true, d = false, h = false;
    Estado_Comando(e.comando, tipo, m, d, h, app, doc);
    // EXPECT rather than ASSERT, so one wrong row does not hide the rest of the table; the
    // situation and the command number in the message identify the row.
    EXPECT_EQ(tipo, e.tipo) << situacion << ": " << e.comando;
    EXPECT_EQ(m, e.marcado) << situacion << ": " << e.comando << " checked";
    EXPECT_EQ(d, e.disponible) << situacion << ": " << e.comando << " available";
    EXPECT_EQ(h, e.habilitado) << situacion << ": " << e.comando << " enabled";
  }
}

// A map with a path (a map without one is an empty placeholder).
TMapa* Mapa_Prueba() {
  // The counter gives every map a path of its own, map1.imp, map2.imp and so on. It lives as long
  // as the program and is not reset between tests, so no test may count on a certain number. The
  // caller receives a raw pointer and hands it to the document's map set.
  static int n = 0;
  auto* m = new TMapa();
  m->Ruta = ("\\maps\\map" + std::to_string(++n) + ".imp").c_str();
  return m;
}

// The capability questions the device commands ask of the protocol of port
// profile 0, one bit each.
enum : uint32_t {
  // Each value must keep a bit of its own: the protocol below tests them by mask, and the device
  // test compares a whole value with kCapEnviarTrack, which works because it passes one bit at a
  // time.
  kCapIdentificar = 1u << 0,
  kCapPosicion = 1u << 1,
  kCapPedirPosicion = 1u << 2,
  kCapDescargarTracks = 1u << 3,
  kCapEnviarTrack = 1u << 4,
  kCapEnviarBalizas = 1u << 5,
  kCapDescargarBalizas = 1u << 6,
  kCapEnviarRutas = 1u << 7,
  kCapDescargarRutas = 1u << 8,
  kCapBorrarTracks = 1u << 9,
  kCapBorrarBalizas = 1u << 10,
  kCapBorrarRutas = 1u << 11,
  kCapComando1011 = 1u << 12,
  kCapPonerNombre = 1u << 13,
  kCapComando1020 = 1u << 14,
};

// A protocol that answers yes to the questions of `capacidades` only.
class ProtocoloCapacidades : public TProtocolo {
 public:
  // The name "Prueba" must match the Nombre_Protocolo that the fixture writes into its port
  // profiles, as the profile refers to its protocol by name.
  explicit ProtocoloCapacidades(uint32_t capacidades) : TProtocolo("Prueba", "PRU"), c_(capacidades) {}
  // This answer and the next one are fixed and do not depend on the capability bits.
  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  bool Descarga_Balizas_Con_Tracks() override { return false; }
  bool Puede_Identificar() override { return Tiene(kCapIdentificar); }
  bool Puede_Posicion_Actual() override { return Tiene(kCapPosicion); }
  bool Puede_Pedir_Posicion() override { return Tiene(kCapPedirPosicion); }
  bool Puede_Descargar_Tracks() override { return Tiene(kCapDescargarTracks); }
  bool Puede_Enviar_Track() override { return Tiene(kCapEnviarTrack); }
  bool Puede_Enviar_Balizas() override { return Tiene(kCapEnviarBalizas); }
  bool Puede_Descargar_Balizas() override { return Tiene(kCapDescargarBalizas); }
  bool Puede_Enviar_Rutas() override { return Tiene(kCapEnviarRutas); }
  bool Puede_Descargar_Rutas() override { return Tiene(kCapDescargarRutas); }
  bool Puede_Borrar_Tracks() override { return Tiene(kCapBorrarTracks); }
  bool Puede_Borrar_Balizas() override { return Tiene(kCapBorrarBalizas); }
  bool Puede_Borrar_Rutas() override { return Tiene(kCapBorrarRutas); }
  bool Puede_Comando_1011(int32_t) override { return Tiene(kCapComando1011); }
  bool Puede_Poner_Nombre() override { return Tiene(kCapPonerNombre); }
  bool Puede_Comando_1020() override { return Tiene(kCapComando1020); }

 private:
  bool Tiene(uint32_t c) const { return (c_ & c) != 0; }
  uint32_t c_;
};

class EstadoComandos : public EntornoApp {
 protected:
  void TearDown() override {
    // The fleet test sets this count by hand without starting a reader, so it is put back to zero
    // by hand too. The protocol list and the navigation reader below are global and would
    // otherwise carry over into the next test.
    doc.Flota.Lectores_Activos = 0;
    Lista_Protocolos.Vacia();
    Pon_Lector_Navegacion_Movil(nullptr);
    EntornoApp::TearDown();
  }
  // Port profile 0 (and 1 when asked) on a catalogue of one entry.
  void Protocolo(uint32_t capacidades, bool perfil_1 = false) {
    // Emptying the list first lets a test call this repeatedly: each call leaves one protocol with
    // just the new capabilities.
    Lista_Protocolos.Vacia();
    Lista_Protocolos.Anyade_Entrada(new ProtocoloCapacidades(capacidades), nullptr);
    TConfigPuerto perfil;
    perfil.Nombre_Protocolo = "Prueba";
    config.Puertos.Pon_Puerto_Unico(perfil);
    // The second profile is a copy of the first, so both name the same protocol and the number of
    // profiles is the one thing that changes.
    if (perfil_1) config.Puertos.Inserta_Puerto(new TConfigPuerto(perfil));
  }
  DocumentoPrueba doc;
  TValoresAplicacionFijos app;
};

// The starting point for the other state tests, with no view, map or reader. Unknown numbers
// (5000, -1, 2520) get the default answer: type 0, unchecked, available and enabled. Commands that
// need a view or data are mostly still available but disabled, as 101 is.
TEST_F(EstadoComandos, NoViewAndEmptyDocument) {
  Comprueba({{5000, 0, false, true, true},  {-1, 0, false, true, true},   {2520, 0, false, true, true},
             {101, 0, false, true, false},  {106, 2, false, true, false}, {104, 1, true, true, false},
             {105, 1, false, true, false},  {119, 1, false, true, false}, {223, 1, true, true, true},
             {302, 0, false, true, false},  {307, 1, false, true, false}, {316, 1, false, false, false},
             {152, 1, false, false, true},  {502, 0, false, true, false}, {224, 0, false, false, false},
             {225, 1, false, false, false}, {235, 0, false, true, false}, {1906, 1, false, true, false},
             {806, 1, false, true, false},  {706, 1, false, true, false}, {253, 1, false, true, true},
             {551, 0, false, false, false}, {359, 1, false, true, false}, {202, 1, true, true, false},
             {217, 1, true, true, true},    {216, 1, false, true, true},  {221, 1, true, true, true},
             {206, 1, true, true, true},    {231, 1, false, true, true},  {2501, 1, false, true, true},
             {2502, 1, true, true, true},   {2503, 1, true, true, true},  {2504, 1, true, true, true},
             {2505, 1, true, true, true},   {2506, 1, false, true, true}, {2507, 1, false, true, true},
             {2510, 1, false, true, true},  {2511, 1, true, true, true},  {2101, 1, false, true, true},
             {2102, 1, false, true, true},  {710, 1, true, true, false},  {510, 1, false, false, true},
             {403, 1, false, true, false},  {413, 1, false, false, true}, {128, 1, false, true, true},
             {318, 1, false, true, false},  {322, 0, false, true, false}, {1904, 1, false, true, false}},
            &app, &doc, "no view");
  // Without an application or a document the same defaults hold.
  Comprueba({{101, 0, false, true, false}, {106, 2, false, true, false}, {502, 0, false, true, false},
             {5000, 0, false, true, true}},
            nullptr, nullptr, "nothing");
}

// The numbers the evaluator knows keep every default.
TEST_F(EstadoComandos, KnownNumbersKeepTheDefaults) {
  std::vector<Estado> casos;
  // Being known shows in the type alone: these expect 1 where an unknown number gets 0, and the
  // other three answers are the defaults.
  for (int32_t c : {247, 366, 369, 603, 604, 763, 1007, 1008, 1009, 1801, 1802, 1803, 1804, 1805,
                    1808, 1809, 1908, 1510, 2301, 2302, 2303, 2304, 2351, 2357})
    casos.push_back({c, 1, false, true, true});
  // Several of these sit right beside known numbers, such as 1800 and 1810 around the 1801 to 1809
  // group or 2300 before 2301, so a range that reaches one too far is noticed.
  for (int32_t c : {1, 100, 1000, 1019, 1250, 1800, 1810, 2300, 2519, 3001, 100000})
    casos.push_back({c, 0, false, true, true});
  Comprueba(casos, &app, &doc, "known");
}

// The numbers that element popups list but that nothing runs are never
// available, so the popups leave them out.
TEST_F(EstadoComandos, CommandsThatRunNothingAreNeverAvailable) {
  // A view and a map are present, so a lack of either cannot be the reason why these commands are
  // unavailable.
  app.Vista = true;
  ASSERT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(Mapa_Prueba()));
  std::vector<Estado> casos;
  for (int32_t c : {282, 285, 305, 338, 367, 418, 455, 583, 856, 871, 2000, 2001})
    casos.push_back({c, 0, false, false, true});
  for (int32_t c : {605, 862}) casos.push_back({c, 1, false, false, true});
  casos.push_back({404, 1, false, false, false});  // and disabled: no active waypoint file
  Comprueba(casos, &app, &doc, "running nothing");
}

TEST_F(EstadoComandos, MapsLoaded) {
  app.Vista = true;
  ASSERT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(Mapa_Prueba()));
  Comprueba({{101, 0, false, true, true}, {106, 2, false, true, true}, {302, 0, false, true, true},
             {307, 1, false, true, true}, {355, 1, false, true, false}, {333, 1, false, true, false},
             {356, 1, false, true, false}, {359, 1, false, true, true}, {502, 0, false, true, true},
             {318, 1, false, true, false}, {1806, 1, false, true, true}, {1807, 1, false, true, false},
             {1904, 1, false, true, true}},
            &app, &doc, "one map");
  // A second map; the selection carrying flag bit 16 (a hyper-map layer).
  auto* vectorial = Mapa_Prueba();
  vectorial->Nombre_Vectorial = "roads.mpvf";
  vectorial->Marca_Fuente_Vectorial = 1;
  ASSERT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(vectorial));
  ASSERT_EQ(doc.Cjto_Mapas.Num_Mapas(), 2);
  ElementoPrueba capa(ELEMENTO_MAPA);
  // The flag is added with |= to keep the ones the element already has. app.Seleccion then points
  // at this local object, so nothing may read the selection once the test body has ended.
  capa.Flags |= 16;
  app.Seleccion = &capa;
  app.Capas = 1;
  // The second map, the selection and app.Capas change together. Compared with one map, 355, 333
  // and 356 become enabled, while 359 and 1806 become disabled.
  Comprueba({{355, 1, false, true, true}, {333, 1, false, true, true}, {357, 1, false, true, true},
             {356, 1, false, true, true}, {359, 1, false, true, false}, {658, 1, false, true, false},
             {318, 1, true, true, true}, {362, 1, true, true, true}, {322, 0, false, true, true},
             {1806, 1, false, true, false}, {1906, 1, false, true, true}},
            &app, &doc, "two maps");
  // The document's map mode.
  doc.Modo_Mapa = 15;
  Comprueba({{1806, 1, true, true, false}, {1807, 1, false, true, true}}, &app, &doc, "map mode 15");
  doc.Modo_Mapa = 16;
  Comprueba({{322, 0, false, false, true}, {364, 0, false, false, true}}, &app, &doc, "map mode 16");
  doc.Modo_Mapa = 1;
  Comprueba({{1904, 1, true, true, true}}, &app, &doc, "map mode 1");
}

TEST_F(EstadoComandos, HyperMapLayersCountAsVisibleMaps) {
  app.Vista = true;
  TMapa* hiper = Mapa_Prueba();
  hiper->Capas = new TCapasHipermapa;
  // The document holds a single map whose two layers are maps built with it as their parent. 356
  // is then enabled as with two loaded maps, while 355 stays disabled as with one.
  hiper->Capas->Mapas.Anyade(new TMapa(hiper));
  hiper->Capas->Mapas.Anyade(new TMapa(hiper));
  ASSERT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(hiper));
  Comprueba({{356, 1, false, true, true}, {363, 1, false, true, true}, {355, 1, false, true, false}}, &app, &doc,
            "hyper map");
}

TEST_F(EstadoComandos, FleetActive) {
  app.Vista = true;
  // One active reader is enough here: no map is loaded, and 101 is enabled all the same.
  doc.Flota.Lectores_Activos = 1;
  Comprueba({{101, 0, false, true, true}, {202, 1, true, true, true}, {211, 1, false, true, true},
             {212, 1, true, true, true}, {263, 0, false, true, true}, {706, 1, false, false, false},
             {716, 0, false, false, false}, {761, 1, false, true, false}, {2512, 1, false, false, true}},
            &app, &doc, "fleet");
  app.Recentrar = true;
  Comprueba({{2512, 1, false, true, true}}, &app, &doc, "recentre");
  // The check of 202 follows the recording setting, while its enabled state comes from the active
  // fleet and does not change.
  config.TiempoReal_GravarTrack_MovingMap.Asigna(false);
  Comprueba({{202, 1, false, true, true}}, &app, &doc, "not recording");
}

TEST_F(EstadoComandos, SimulationAndTheFollowedRoute) {
  doc.Flota.Inicia_Simulacion();
  // Asserted because the lines below go through this pointer to set the followed element.
  ASSERT_NE(doc.Flota.Retorna_Movil_Actual(), nullptr);
  Comprueba({{706, 1, false, true, false}, {761, 1, false, true, true}, {224, 0, false, false, false},
             {225, 1, false, false, false}, {235, 0, false, true, false}},
            &app, &doc, "simulation");
  ElementoPrueba ruta(ELEMENTO_RUTA), track(ELEMENTO_TRACK);
  doc.Flota.Retorna_Movil_Actual()->Elemento_Seguido = &ruta;
  Comprueba({{224, 0, false, true, true}, {225, 1, false, true, false}, {235, 0, false, true, true},
             {277, 0, false, true, true}, {2514, 0, false, true, true}},
            &app, &doc, "route");
  doc.Flota.Retorna_Movil_Actual()->Elemento_Seguido = &track;
  // Following a track instead of a route disables 224 but leaves 235 enabled.
  Comprueba({{224, 0, false, true, false}, {225, 1, false, true, false}, {235, 0, false, true, true}}, &app, &doc,
            "track");
  // The navigation work's values: progress, last leg, switches, check list.
  static TEstadoNavegacionMovil valores;
  // valores is static, so the lambda reads it without a capture. It copies the whole struct on
  // each call, so a value changed later in the test reaches the next evaluation without installing
  // the reader again.
  Pon_Lector_Navegacion_Movil([](TDatosMovilMovingMap&, TEstadoNavegacionMovil& e) { e = valores; });
  valores.Sigue_Ruta = true;
  valores.Progreso = -1.0;
  valores.Antes_Ultimo_Tramo = true;
  valores.Interruptor_267 = true;
  // One entry of the list is on, so 2517 is checked while 2516 and 2518 on either side of it stay
  // unchecked.
  valores.Lista[1] = true;
  Comprueba({{224, 0, false, true, false}, {225, 1, false, true, true}, {265, 1, false, true, false},
             {267, 1, true, true, false}, {2516, 1, false, true, true}, {2517, 1, true, true, true},
             {2518, 1, false, true, true}},
            &app, &doc, "navigation");
  // The followed element is still the track. With the reader installed, the progress decides 224:
  // at -1.0 it was disabled and at 3.5 it is enabled.
  valores.Progreso = 3.5;
  Comprueba({{224, 0, false, true, true}}, &app, &doc, "progress");
  doc.Flota.Para_Simulacion();
}

TEST_F(EstadoComandos, SimpleFileModeHidesTheFileCommands) {
  config.Balizas_Multiples_WaypointFiles.Asigna(true);
  Comprueba({{413, 1, false, true, true}, {414, 1, false, true, false}, {402, 1, false, true, true}},
            &app, &doc, "multiple files");
  // Multiple waypoint files stay switched on, so 413 turning unavailable shows that the simple
  // mode takes precedence over that setting.
  config.AutoOpen_Simple_File_Mode.Asigna(true);
  std::vector<Estado> casos;
  for (int32_t c : {402, 701, 720, 750, 752, 753, 759, 786, 413}) casos.push_back({c, 1, false, false, true});
  for (int32_t c : {403, 404, 406, 407, 410, 412, 414, 709}) casos.push_back({c, 1, false, false, false});
  casos.push_back({502, 0, false, false, false});
  casos.push_back({503, 0, false, false, false});
  // A control row: 405 belongs to the same number range and stays available and enabled in this
  // mode.
  casos.push_back({405, 0, false, true, true});
  Comprueba(casos, &app, &doc, "simple file mode");
}

TEST_F(EstadoComandos, DeviceCommandsFollowTheProtocolOfProfile0) {
  const struct {
    int32_t comando;
    int32_t tipo;
    uint32_t capacidad;
  } comandos[] = {{1001, 0, kCapDescargarTracks},  {1002, 0, kCapDescargarBalizas}, {1003, 0, kCapDescargarRutas},
                  {1005, 0, kCapEnviarBalizas},    {1006, 0, kCapEnviarRutas},      {1010, 0, kCapIdentificar},
                  {1011, 0, kCapComando1011},      {1012, 0, kCapPedirPosicion},    {1014, 0, kCapEnviarTrack},
                  {1015, 0, kCapBorrarTracks},     {1016, 0, kCapBorrarBalizas},    {1017, 0, kCapBorrarRutas},
                  {1018, 1, kCapPonerNombre},      {1020, 1, kCapComando1020}};
  // No protocol: every one stays available; 201 is enabled, 756 is not.
  std::vector<Estado> sin;
  for (const auto& c : comandos) sin.push_back({c.comando, c.tipo, false, true, true});
  sin.push_back({201, 1, false, true, true});
  sin.push_back({237, 1, false, true, true});
  sin.push_back({756, 1, false, true, false});
  sin.push_back({242, 1, false, true, false});
  Comprueba(sin, &app, &doc, "no protocol");
  for (const auto& una : comandos) {
    Protocolo(una.capacidad);
    std::vector<Estado> casos;
    // With a protocol present, a device command is available exactly when its own bit is set. Each
    // of the 14 passes checks all 14 commands, so a command that asks the wrong question fails in
    // two passes.
    for (const auto& c : comandos) casos.push_back({c.comando, c.tipo, false, c.comando == una.comando, true});
    casos.push_back({201, 1, false, true, false});
    // 756 is always available here; what follows the send-track answer is whether it is enabled.
    casos.push_back({756, 1, false, true, una.capacidad == kCapEnviarTrack});
    Comprueba(casos, &app, &doc, ("protocol answering " + std::to_string(una.comando)).c_str());
  }
  Protocolo(kCapPosicion);
  Comprueba({{201, 1, false, true, true}, {237, 1, false, true, true}, {242, 1, false, true, false}}, &app, &doc,
            "position, one profile");
  // 242 needs a second port profile besides the position capability, which alone left it disabled
  // above.
  Protocolo(kCapPosicion, true);
  Comprueba({{242, 1, false, true, true}}, &app, &doc, "position, two profiles");
}

TEST_F(EstadoComandos, RecentFilesAndLoadedData) {
  // The numbers from 510 up stand for the entries of the list in order: with two files 510 and 511
  // are available, and 512 and 519 are not.
  config.Ficheros_Recientes.Anyade("\\maps\\a.imp");
  config.Ficheros_Recientes.Anyade("\\maps\\b.imp");
  Comprueba({{510, 1, false, true, true}, {511, 1, false, true, true}, {512, 1, false, false, true},
             {519, 1, false, false, true}},
            &app, &doc, "two recent files");
  TBalizas* f = doc.Retorna_Balizas_Activas();
  f->Balizas.Anyade(new TBaliza(f));
  Comprueba({{403, 1, false, true, true}, {414, 1, false, false, true}, {502, 0, false, true, true}}, &app, &doc,
            "a waypoint");
}

TEST_F(EstadoComandos, ApplicationValuesAndSettings) {
  const struct {
    int32_t comando, modo;
  } modos[] = {{104, 0}, {105, 1}, {110, 3}, {138, 4}, {142, 5}, {144, 6}};
  // Mode 2 has no command in the table, so in that pass none of the six may be checked. In every
  // other pass exactly one is.
  for (int32_t modo = 0; modo <= 6; ++modo) {
    app.Modo_Mapa = modo;
    for (const auto& m : modos) Comprueba({{m.comando, 1, m.modo == modo, true, false}}, &app, &doc, "view mode");
  }
  const struct {
    int32_t comando, modo;
  } operaciones[] = {{706, 1}, {707, 2}, {708, 3}, {714, 4}, {715, 5}};
  for (int32_t modo = 1; modo <= 5; ++modo) {
    app.Modo = modo;
    for (const auto& o : operaciones)
      Comprueba({{o.comando, 1, o.modo == modo, true, false}}, &app, &doc, "operation mode");
  }
  app.Interruptor_128 = app.Interruptor_343 = true;
  app.Ruta = true;
  Comprueba({{128, 1, true, true, true}, {143, 1, false, true, true}, {343, 1, true, true, true},
             {805, 1, false, true, true}},
            &app, &doc, "switches");
  // 269: an angle above 0.0001, or about 0 with its switch on.
  const struct {
    // 0.0002 is above the limit and checks the command with the switch off. 0.00005 and -0.00005
    // count as zero, so the switch decides. -0.5 is neither above the limit nor near zero, so it
    // stays unchecked even with the switch on.
    double angulo;
    bool interruptor, marcado;
  } angulos[] = {{0.5, false, true}, {0.0002, false, true}, {0.00005, true, true}, {-0.00005, true, true},
                 {0.0, false, false}, {-0.5, true, false}, {0.00005, false, false}};
  for (const auto& a : angulos) {
    app.Angulo = a.angulo;
    app.Interruptor_269 = a.interruptor;
    Comprueba({{269, 1, a.marcado, true, true}}, &app, &doc, "view angle");
  }
  // Checks read from the settings.
  config.Windows_Vision_Nocturna.Asigna(true);
  config.Graficas_ParamX_Graficas.Asigna(1);
  config.TiempoReal_CenterMode_MovingMap.Asigna(3);
  config.TiempoReal_XX_OffRoadOnRoadMode.Asigna(2);
  // Two separate bits of one integer setting, 64 + 8 = 72.
  config.Rutas_Params_Shortest_Route.Asigna(64 | 8);
  config.TiempoReal_Vehicle_Type.Asigna(1);
  config.Mapa_Pintar_RecuadrosMapas.Asigna(false);
  config.Registra_NMEA = true;
  config.Ignora_Escalas = true;
  // Most of these settings turn a check away from what the empty document gave: 216, 2506, 2507
  // and 2510 become checked, and 217, 2503 and 2511 become unchecked. A check that ignores its
  // setting therefore fails.
  Comprueba({{129, 1, true, true, true},   {2101, 1, true, true, true},  {2102, 1, false, true, true},
             {216, 1, true, true, true},   {217, 1, false, true, true},  {276, 1, true, true, true},
             {2503, 1, false, true, true}, {2506, 1, true, true, true},  {2507, 1, true, true, true},
             {2510, 1, true, true, true},  {2511, 1, false, true, true}, {329, 1, false, true, true},
             {339, 1, false, false, true}, {233, 1, true, true, true},   {401, 1, true, true, true}},
            &app, &doc, "settings");
}

}  // namespace
