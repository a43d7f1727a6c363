#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/Servicios_Documento.h"
#include "app/Utilidades_Mapa.h"
#include "documento_prueba.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/vector/TCapaPolilineas.h"
#include "maps/vector/TCapasPolilineas.h"
#include "entorno_app.h"
#include "platform/shell_services.h"
#include "platform/ui_queue.h"
#include "plugins/host/Ganchos_PlugIns.h"
#include "tracks/TVolGPS.h"

namespace {

// A map named by a path (so not the empty placeholder).
TMapa* Mapa_Con_Nombre(const char* ruta) {
  auto* m = new TMapa();
  m->Ruta = ruta;
  return m;
}

// A stand-in vector map of a given pixel size (metres).
struct VectorialResolucion : TInterfazVectorial {
  explicit VectorialResolucion(double m) : TInterfazVectorial(ELEMENTO_MAPA), metros(m) {}
  // Succeeds without reading anything; the scale tests need only the pixel size.
  int Abre(const DString&, DString&, TMonitorProc*, bool) override { return 1; }
  double Retorna_Tamanyo_Pixel() override { return metros; }
  double metros;
};

// The base of the document tests. doc is a member, so each test starts with a new one, and it is
// destroyed only after TearDown has already removed the hooks.
class DocumentoTest : public EntornoApp {
 protected:
  // The message boxes and the read counter are shared by the whole program, so they are reset
  // here; otherwise the exact counts the tests expect would include those of an earlier test.
  void SetUp() override {
    EntornoApp::SetUp();
    Pon_Creador_Relieves(Crea_Relieve_Prueba);
    plat::headless_ui().clear();
    RelievePrueba::lecturas = 0;
  }
  // These hooks are program-wide functions and would still answer in the next test. Null puts back
  // the state without a hook, also when the test never set one.
  void TearDown() override {
    Pon_Creador_Relieves(nullptr);
    Pon_Lector_Potencia(nullptr);
    Pon_Lector_Memoria(nullptr);
    Pon_Textos_Dispositivo(nullptr);
    EntornoApp::TearDown();
  }
  // A DEM file in the program folder, in the program's path form.
  DString Fichero_Relieve(const std::string& nombre, const std::string& contenido) {
    // The text is the altitude followed by two opposite corners, longitude before latitude: "812 0
    // 40 1 41" is 812 m from 0 to 1 east and 40 to 41 north.
    entorno.programa.escribe(nombre, contenido);
    return DString(entorno.programa.sistema(nombre).c_str());
  }
  // Makes a file with the given path and number of blank waypoints. The caller owns it until a
  // document accepts it.
  TBalizas* Fichero_Balizas(const char* ruta, int balizas) {
    TBalizas* f = new TBalizas();
    f->Ruta = ruta;
    for (int i = 0; i < balizas; ++i) f->Balizas.Anyade(new TBaliza());
    return f;
  }
  DocumentoPrueba doc;
};

TEST_F(DocumentoTest, TheActiveWaypointFileIsCreatedOnceThenTheFirstShownOne) {
  TBalizas* activo = doc.Retorna_Balizas_Activas();
  ASSERT_NE(activo, nullptr);
  EXPECT_EQ(activo->Padre, &doc.Ficheros_Balizas);
  EXPECT_EQ(doc.Retorna_Balizas_Activas(), activo);
  EXPECT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), 1);
  // None shown: the first; else the first shown.
  activo->Flags &= ~FLAG_ELEM_VISIBLE;
  // No flag is set on it, so a new file counts as shown: it wins over the hidden first file until
  // it is hidden too, and then the first one is the answer again.
  TBalizas* segundo = Fichero_Balizas("\\b.wpt", 1);
  doc.Ficheros_Balizas.Ficheros.Anyade(segundo);
  EXPECT_EQ(doc.Retorna_Balizas_Activas(), segundo);
  segundo->Flags &= ~FLAG_ELEM_VISIBLE;
  EXPECT_EQ(doc.Retorna_Balizas_Activas(), activo);
}

// ajustes counts the refits of the view and lecturas the file reads. The second opening finds the
// DEM by its path, so it returns the same pointer and both counters stay at 1.
TEST_F(DocumentoTest, ADemLoadedTwiceComesBackWithoutALoadOrARefit) {
  const DString ruta = Fichero_Relieve("a.dem", "812 0 40 1 41");
  TRelieve* r = doc.Abre_Relieve(ruta, nullptr, true, DString());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(doc.aplicacion.ajustes, 1);
  EXPECT_EQ(RelievePrueba::lecturas, 1);
  EXPECT_EQ(doc.Abre_Relieve(ruta, nullptr, true, DString()), r);
  EXPECT_EQ(doc.aplicacion.ajustes, 1);
  EXPECT_EQ(RelievePrueba::lecturas, 1);
  EXPECT_EQ(doc.Busca_Relieve(r), r);
  // The second argument is the answer where no DEM covers the point: longitude 0.5 lies inside 0
  // to 1 and gives 812, longitude 2 lies outside and gives back -5.
  EXPECT_EQ(doc.Retorna_Altura(TPuntoCoord(0.5, 40.5), -5), 812);
  EXPECT_EQ(doc.Retorna_Altura(TPuntoCoord(2, 40.5), -5), -5);
  EXPECT_EQ(doc.Relieve_En_Punto(TPuntoCoord(0.5, 40.5)), r);
}

// RelievePrueba::hilo holds the thread that did the read. A worker does it by default; /nothread,
// even after another option, or a nonzero Lectores_Activos keeps it on the calling thread.
TEST_F(DocumentoTest, DemLoadsOnTheCallingThreadWithNoThreadOrAnActiveFleet) {
  struct Caso {
    const char* opciones;
    bool flota_activa, en_este_hilo;
  } casos[] = {{"", false, false}, {"/nothread", false, true}, {"/x /nothread", false, true}, {"", true, true}};
  int n = 0;
  for (const Caso& c : casos) {
    // A new document for each row, so that the active fleet of one row cannot decide the thread of
    // another.
    DocumentoPrueba d;
    d.Flota.Lectores_Activos = c.flota_activa ? 1 : 0;
    const DString ruta = Fichero_Relieve("r" + std::to_string(n++) + ".dem", "1 0 0 1 1");
    ASSERT_NE(d.Abre_Relieve(ruta, nullptr, true, DString(c.opciones)), nullptr);
    EXPECT_EQ(RelievePrueba::hilo == std::this_thread::get_id(), c.en_este_hilo) << c.opciones;
  }
}

// A failed load must leave no trace: null is returned, no DEM stays in the list and the view is
// not refitted. Only the message box tells the user.
TEST_F(DocumentoTest, AFailedDemLoadLeavesTheListAndShowsTheError) {
  EXPECT_EQ(doc.Abre_Relieve(DString("\\no\\such.dem"), nullptr, true, DString()), nullptr);
  EXPECT_EQ(doc.Relieves.Num_Relieves(), 0);
  EXPECT_EQ(doc.aplicacion.ajustes, 0);
  ASSERT_EQ(plat::headless_ui().message_boxes().size(), 1u);
  EXPECT_EQ(plat::headless_ui().message_boxes()[0].text, u"cannot read the test DEM");
  // The plain loader shows nothing.
  EXPECT_EQ(doc.Abre_Relieve(DString("\\no\\such.dem"), nullptr, false, DString()), nullptr);
  // Still the box of the first failure, since the boxes were not cleared in between.
  EXPECT_EQ(plat::headless_ui().message_boxes().size(), 1u);
  // Without the test creator the document's own DEM class refuses the file kind.
  Pon_Creador_Relieves(nullptr);
  EXPECT_EQ(doc.Abre_Relieve(Fichero_Relieve("b.dem", "1 0 0 1 1"), nullptr, true, DString()), nullptr);
}

TEST_F(DocumentoTest, AddingWaypointFilesWithAndWithoutMultipleFiles) {
  doc.Retorna_Balizas_Activas();  // the empty file goes when another comes
  // Without the multiple files setting each new file replaces those held, so after the empty one,
  // a.wpt and b.wpt only the last is left.
  EXPECT_TRUE(doc.Anyade_Balizas(Fichero_Balizas("\\a.wpt", 1)));
  EXPECT_TRUE(doc.Anyade_Balizas(Fichero_Balizas("\\b.wpt", 2)));
  ASSERT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), 1);
  EXPECT_STREQ(doc.Ficheros_Balizas.Ficheros[0].Ruta.Cadena(), "\\b.wpt");
  EXPECT_EQ(doc.Ficheros_Balizas.Ficheros[0].Padre, &doc.Ficheros_Balizas);

  // With the setting on, files are added beside the others: b.wpt stays and c.wpt makes two.
  entorno.pon_registro("Balizas", "Multiples_WaypointFiles", "1");
  EXPECT_TRUE(doc.Anyade_Balizas(Fichero_Balizas("\\c.wpt", 1)));
  // Differs from the b.wpt already held only in its capitals. Paths are compared without regard to
  // case, so it is a duplicate and is refused.
  TBalizas* repetido = Fichero_Balizas("\\B.WPT", 1);
  EXPECT_FALSE(doc.Anyade_Balizas(repetido));  // the caller keeps it
  delete repetido;
  EXPECT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), 2);
}

// Replacing the files deletes them: a modified one is asked about first;
// Cancel keeps every file and refuses the new one.
TEST_F(DocumentoTest, ReplacingAModifiedWaypointFileAsksFirst) {
  // A saved file whose waypoints were all deleted is a change too.
  struct Caso {
    // The waypoints in the file already held, and the button that answers the question.
    int balizas, respuesta;
    bool anyadido;
    int preguntas;
  } casos[] = {{1, plat::kIdCancel, false, 1}, {1, plat::kIdNo, true, 1}, {0, plat::kIdCancel, false, 1}};
  for (const Caso& c : casos) {
    // A new document for each row, as an accepted file would otherwise be the one replaced in the
    // next.
    DocumentoPrueba d;
    TBalizas* leido = Fichero_Balizas("\\a.wpt", c.balizas);
    leido->Flags &= ~FLAG_ELEM_NUEVO;  // as read from its file
    d.Ficheros_Balizas.Ficheros.Anyade(leido);
    d.Ficheros_Balizas.Ficheros[0].Marca_Modificado();
    // Answers each question with the row's button and keeps the texts, whose number tells how
    // often the user was asked.
    InterfazRespuesta ui(c.respuesta);
    TBalizas* nuevo = Fichero_Balizas("\\n.wpt", 1);
    EXPECT_EQ(d.Anyade_Balizas(nuevo), c.anyadido);
    EXPECT_EQ(static_cast<int>(ui.textos.size()), c.preguntas);
    ASSERT_EQ(d.Ficheros_Balizas.Ficheros.Numero(), 1);
    EXPECT_STREQ(d.Ficheros_Balizas.Ficheros[0].Ruta.Cadena(), c.anyadido ? "\\n.wpt" : "\\a.wpt");
    // A refused file was not taken over, so it is deleted here; an accepted one belongs to the
    // document and deleting it would free it twice.
    if (!c.anyadido) delete nuevo;
  }
}

// An element is taken only if its class fits as well as its type: the two false ones carry the
// type of a track and of a waypoint file but are of another class, and are refused.
TEST_F(DocumentoTest, SetMembersByTypeAndClass) {
  TBaliza* baliza = new TBaliza();  // type 2: refused
  ElementoPrueba* falso_track = new ElementoPrueba(ELEMENTO_TRACK);
  ElementoPrueba* falso_fichero = new ElementoPrueba(ELEMENTO_BALIZAS);
  TVolGPS* track = new TVolGPS();
  TBalizas* sin_nombre = new TBalizas();
  struct Caso {
    TElementoGPS* e;
    bool tomado;
  } casos[] = {{baliza, false}, {falso_track, false}, {falso_fichero, false}, {track, true}, {sin_nombre, true},
               {nullptr, false}};
  // The null row must be refused like the others and not be dereferenced.
  for (const Caso& c : casos) EXPECT_EQ(doc.Anyade_Elemento_Conjunto(c.e), c.tomado);
  EXPECT_EQ(track->Padre, &doc.Vuelos);
  EXPECT_EQ(doc.Busca_Vuelo(track), track);
  ASSERT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), 1);
  EXPECT_EQ(&doc.Ficheros_Balizas.Ficheros[0], sin_nombre);
  EXPECT_EQ(doc.Busca_Balizas(sin_nombre), sin_nombre);
  // The three refused elements still belong to the test. The track and the unnamed file are not
  // deleted, as the document's lists own them now.
  delete baliza;
  delete falso_track;
  delete falso_fichero;
}

TEST_F(DocumentoTest, AnEmptyDocumentTable) {
  struct Caso {
    // Names the row in the failure message, since the function pointer beside it would say
    // nothing.
    const char* que;
    // A plain function pointer, so the rows' lambdas capture nothing and work only on the document
    // passed to them.
    void (*prepara)(DocumentoPrueba&);
    bool vacio;
  } casos[] = {
      {"nothing", [](DocumentoPrueba&) {}, true},
      {"empty active file", [](DocumentoPrueba& d) { d.Retorna_Balizas_Activas(); }, true},
      {"named file", [](DocumentoPrueba& d) { d.Retorna_Balizas_Activas()->Ruta = "\\a.wpt"; }, false},
      {"waypoint", [](DocumentoPrueba& d) { d.Retorna_Balizas_Activas()->Balizas.Anyade(new TBaliza()); }, false},
      {"track", [](DocumentoPrueba& d) { d.Vuelos.Anyade(new TVolGPS()); }, false},
      {"route", [](DocumentoPrueba& d) { d.Rutas.Anyade(new ElementoPrueba(ELEMENTO_RUTA)); }, false},
      {"empty map", [](DocumentoPrueba& d) { d.Cjto_Mapas.Anyade_Mapa(new TMapa()); }, true},
      {"map", [](DocumentoPrueba& d) { d.Cjto_Mapas.Anyade_Mapa(Mapa_Con_Nombre("\\m.imp")); }, false},
      {"two maps",
       [](DocumentoPrueba& d) {
         // A named map makes the document count as not empty even with an unnamed one after it,
         // which alone would not.
         d.Cjto_Mapas.Anyade_Mapa(Mapa_Con_Nombre("\\m.imp"));
         d.Cjto_Mapas.Anyade_Mapa(new TMapa());
       },
       false},
      {"dem", [](DocumentoPrueba& d) { d.Relieves.Anyade_Relieve(new RelievePrueba(nullptr)); }, false},
      {"fleet", [](DocumentoPrueba& d) { d.Flota.Lectores_Activos = 1; }, false},
  };
  for (const Caso& c : casos) {
    // Built anew for each row, so that what one row adds cannot make the next document look full.
    DocumentoPrueba d;
    c.prepara(d);
    EXPECT_EQ(d.Documento_Vacio(), c.vacio) << c.que;
  }
}

// State 0 is never asked about, state 1 only with the flag, and state 2 with or without it. Yes
// with the flag brings state 2 down to 1; without the flag it stays at 2. No returns false and
// leaves the state as it was.
TEST_F(DocumentoTest, TheSignatureQuestion) {
  struct Caso {
    int estado;
    bool flag;
    int respuesta;
    bool resultado;
    int preguntas, estado_final;
  } casos[] = {
      {0, true, plat::kIdYes, true, 0, 0},  {1, false, plat::kIdYes, true, 0, 1},
      {1, true, plat::kIdYes, true, 1, 1},  {2, false, plat::kIdYes, true, 1, 2},
      {2, true, plat::kIdYes, true, 1, 1},  {1, true, plat::kIdNo, false, 1, 1},
      {2, false, plat::kIdNo, false, 1, 2},
  };
  for (const Caso& c : casos) {
    ElementoPrueba e(ELEMENTO_TRACK);
    e.Ruta = "\\vuelos\\f.igc";
    e.firma = c.estado;
    InterfazRespuesta ui(c.respuesta);
    EXPECT_EQ(doc.Pregunta_Firma(&e, c.flag), c.resultado) << c.estado << c.flag << c.respuesta;
    ASSERT_EQ(static_cast<int>(ui.textos.size()), c.preguntas);
    EXPECT_EQ(e.firma, c.estado_final);
    if (c.preguntas) {
      // The message shows the file name without its folder. Vuelos:124 is the key of a language
      // text, which stands in for the text when none is loaded.
      EXPECT_EQ(ui.textos[0], u"f.igc: Vuelos:124");
      EXPECT_EQ(ui.estilos[0], plat::kMbYesNo);
    }
    if (!c.resultado) {
      // A final state equal to the first could hide a change undone later, so the calls that
      // change it are counted too.
      EXPECT_EQ(e.cambios_firma, 0);
    }
  }
}

// Returns the sum of context and style, so that one number shows both reached the hook: 100 and a
// style of 4 give 104.
int Gancho(uint32_t contexto, const char*, const char*, uint32_t estilo, uint32_t) {
  return static_cast<int>(contexto + estilo);
}

// Bit 30 of the style makes a message silent: it answers 1 and shows no box. Without that bit the
// box appears, or the hook is called in its place.
TEST_F(DocumentoTest, SilentMessagesShowNothingAndAHookStandsForTheBox) {
  EXPECT_EQ(doc.Muestra_Mensaje("t", "c", (1u << 30) | plat::kMbYesNo), 1);
  EXPECT_TRUE(plat::headless_ui().message_boxes().empty());
  EXPECT_EQ(doc.Muestra_Mensaje("t", "c", plat::kMbYesNo), plat::kIdYes);
  EXPECT_EQ(plat::headless_ui().message_boxes().size(), 1u);
  doc.Gancho_Mensaje = Gancho;
  doc.Contexto_Mensaje = 100;
  EXPECT_EQ(doc.Muestra_Mensaje("t", "c", plat::kMbYesNo), 104);
  // Silence comes before the hook, which would have returned 100 plus the style instead of 1.
  EXPECT_EQ(doc.Muestra_Mensaje("t", "c", (1u << 30)), 1);
  EXPECT_EQ(plat::headless_ui().message_boxes().size(), 1u);
}

// Covers the rectangle's sources one at a time: nothing at all, a track, a DEM and a single
// waypoint. An empty document must give an invalid rectangle, not one at 0, 0.
TEST_F(DocumentoTest, TheOverallRectangle) {
  // With the three settings off, the first pass over the elements takes none of them, so a valid
  // result has to come from the second.
  for (const char* clave : {"Centrar_Tracks", "Centrar_Waypoints", "Centrar_Mapas"})
    entorno.pon_registro("Vistas", clave, "0");
  TRectCoord r;
  doc.Retorna_Rectangulo(r, true);
  EXPECT_FALSE(r.valido);

  // One track with the settings off: the second pass finds it.
  ElementoPrueba* track = new ElementoPrueba(ELEMENTO_TRACK);
  // Lets the element report a and b as the corners of its extent.
  track->con_extension = true;
  track->a = TPuntoCoord(1, 40);
  track->b = TPuntoCoord(1.5, 40.5);
  doc.Vuelos.Anyade(track);
  doc.Retorna_Rectangulo(r, true);
  ASSERT_TRUE(r.valido);
  EXPECT_TRUE(r.Contiene(TPuntoCoord(1.25, 40.25)));
  // Latitude 40.6 is a tenth of a degree above the track's upper corner, so any margin added must
  // stay below that.
  EXPECT_FALSE(r.Contiene(TPuntoCoord(1.25, 40.6)));

  // Only DEMs: their extent.
  DocumentoPrueba d;
  d.Abre_Relieve(Fichero_Relieve("e.dem", "5 2 41 3 42"), nullptr, false, DString());
  TRectCoord rd;
  d.Retorna_Rectangulo(rd, true);
  ASSERT_TRUE(rd.valido);
  EXPECT_TRUE(rd.Contiene(TPuntoCoord(2.5, 41.5)));
  EXPECT_FALSE(rd.Contiene(TPuntoCoord(3.5, 41.5)));

  // One waypoint: 5000 m on each side (in latitude; the longitude span is
  // the same degrees, narrower at 40 degrees north).
  DocumentoPrueba w;
  TBaliza* b = new TBaliza();
  b->Posicion_Baliza = TPuntoCoord(0.5, 40.0);
  w.Retorna_Balizas_Activas()->Balizas.Anyade(b);
  TRectCoord rw;
  w.Retorna_Rectangulo(rw, false);
  ASSERT_TRUE(rw.valido);
  // Twice 5000 m. The width is about 10000 * cos(40°), or 7660 m, hence the lower limit of 7000 in
  // the next check.
  EXPECT_NEAR(rw.Retorna_Alto_Metros(), 10000, 200);
  EXPECT_GT(rw.Retorna_Ancho_Metros(), 7000);
  // 5000 m of latitude are about 0.045 degrees, so 40.04 falls inside and 40.05 outside.
  EXPECT_TRUE(rw.Contiene(TPuntoCoord(0.5, 40.04)));
  EXPECT_FALSE(rw.Contiene(TPuntoCoord(0.5, 40.05)));
}

// What the reader below reports. They are globals because the hook is a plain function and cannot
// reach the test's locals.
plat::PowerStatus potencia;
bool potencia_conocida = true;
// The result tells whether the status is known. It is filled in even when it is not, so the test
// can see that an unknown status is ignored.
bool Potencia(plat::PowerStatus& s, bool) {
  s = potencia;
  return potencia_conocida;
}

// For field 98 mains power puts AC before the text and makes the value negative: 80 percent gives
// -80, while on battery 55 stays 55. An unknown status gives -- and 0 although the row also holds
// 1 and 80.
TEST_F(DocumentoTest, DocumentFieldValues) {
  Pon_Lector_Potencia(Potencia);
  struct Caso {
    bool conocida;
    uint8_t red, porcentaje;
    const char* texto;
    double valor;
  } casos[] = {{true, 1, 80, "AC 80%", -80}, {true, 0, 55, "55%", 55}, {false, 1, 80, "--", 0}};
  for (const Caso& c : casos) {
    potencia_conocida = c.conocida;
    potencia.ac_line_status = c.red;
    potencia.battery_life_percent = c.porcentaje;
    // The battery state is program-wide; a fresh one keeps the reading of the previous row out of
    // this one.
    Estado_Bateria_Global = TEstadoBateria();
    TValCampo v;
    EXPECT_TRUE(doc.Retorna_Val_Campo_Global(98, v));
    EXPECT_STREQ(v.texto.Cadena(), c.texto);
    EXPECT_EQ(v.valor, c.valor);
  }
  // 1023 bytes over 5120 Kb, one short of the next: the field must drop the remainder and not
  // round up to 5121.
  Pon_Lector_Memoria([]() -> uint64_t { return 5 * 1024 * 1024 + 1023; });
  TValCampo v;
  doc.Retorna_Val_Campo_Global(80, v);
  EXPECT_STREQ(v.texto.Cadena(), "5120 Kb");
  // The device texts answer empty until the device catalogue installs them.
  doc.Retorna_Val_Campo_Global(603, v);
  EXPECT_STREQ(v.texto.Cadena(), "");
  // The function receives a number that picks the text; field 604 passes a nonzero one and so gets
  // the second.
  Pon_Textos_Dispositivo([](int cual) { return DString(cual ? "second" : "first"); });
  doc.Retorna_Val_Campo_Global(604, v);
  EXPECT_STREQ(v.texto.Cadena(), "second");
  // The view scale: 2.0 over 1 metre a pixel without maps.
  doc.Retorna_Val_Campo_Global(1502, v);
  EXPECT_EQ(v.valor, 2.0);
  EXPECT_STREQ(v.texto.Cadena(), "200%");
}

// A document without an application ignores the view calls and answers 0 for both scales, so
// callers need not check for one first.
TEST_F(DocumentoTest, TheViewOperationsNeedTheApplication) {
  TDatos_LurmaGPS_Pocket suelto;
  suelto.Ajusta_Vista(0, 0);
  suelto.Repinta();
  suelto.Repinta_2();
  EXPECT_EQ(suelto.Retorna_Escala(), 0);
  EXPECT_EQ(suelto.Retorna_Inversa_Escala(), 0);
  doc.Repinta_2();
  EXPECT_EQ(doc.aplicacion.repintados, 1);
  struct Caso {
    double zoom, resolucion, inversa;
  } casos[] = {{2.0, 1.0, 0.5}, {1.0, 0.25, 4.0}, {0.000001, 1.0, 0.000001}, {0.0, 1.0, 0.0}};
  // The inverse is 1 / (zoom * resolution): 1 / (2.0 * 1.0) is 0.5 and 1 / (1.0 * 0.25) is 4. The
  // last two rows show that a scale at or near zero comes back as it is, with no division.
  for (const Caso& c : casos) {
    doc.aplicacion.zoom = c.zoom;
    // Takes out the map of the previous row, whose resolution would otherwise still count.
    doc.Cjto_Mapas.Vacia();
    // 1 metre a pixel is also the value without maps, so those rows need none.
    if (c.resolucion != 1.0) {
      TMapa* m = Mapa_Con_Nombre("\\v.mpvf");
      m->Vectorial = new VectorialResolucion(c.resolucion);
      ASSERT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(m));
    }
    EXPECT_DOUBLE_EQ(doc.Retorna_Inversa_Escala(), c.inversa) << c.zoom;
  }
  doc.aplicacion.vacia = true;
  EXPECT_EQ(doc.Retorna_Escala(), 0);
  EXPECT_EQ(doc.Retorna_Inversa_Escala(), 0);
}

// Pon_Ventanas creates the notifier, which is null until then. Its messages go to the first window
// given, 42, and not to 7.
TEST_F(DocumentoTest, TheNotifierPostsToTheMainWindow) {
  plat::UiQueue cola;
  EXPECT_EQ(doc.Notificador, nullptr);
  doc.Pon_Ventanas(42, 7, cola);
  ASSERT_NE(doc.Notificador, nullptr);
  EXPECT_TRUE(doc.Notificador->Envia_Si_No_Hay(5202, 4, 0));
  // The same message is still waiting in the queue, so it is not posted again and the call says
  // so.
  EXPECT_FALSE(doc.Notificador->Envia_Si_No_Hay(5202, 4, 0));
  plat::UiMessage m;
  ASSERT_TRUE(cola.take(m));
  EXPECT_EQ(m.target, 42u);
}

// Type 57 is kept, while 58 lies past the end of the table: its folder is dropped without harm and
// reading it gives an empty text.
TEST_F(DocumentoTest, RememberedFoldersReachTheFileDialogs) {
  Pon_Directorio_Tipo(3, DString("\\maps"));
  Pon_Directorio_Tipo(57, DString("\\last"));
  Pon_Directorio_Tipo(58, DString("\\outside"));
  EXPECT_STREQ(Carpeta_Recordada(3).Cadena(), "\\maps");
  EXPECT_STREQ(Carpeta_Recordada(57).Cadena(), "\\last");
  EXPECT_STREQ(Carpeta_Recordada(58).Cadena(), "");
  // The table is program-wide, so the two folders that were kept are emptied for later tests.
  Pon_Directorio_Tipo(3, DString());
  Pon_Directorio_Tipo(57, DString());
}

// The track file is never written: a path not yet in the list gives a new track with the line
// width from the settings. The second call finds that track by its path and adds nothing.
TEST_F(DocumentoTest, TheMovingMapTrackIsFoundOrCreated) {
  entorno.pon_registro("TiempoReal", "Espesor__Track_Movingmap", "5");
  const DString ruta(entorno.programa.sistema("mm.trk").c_str());
  TVolGPS* t = doc.Busca_o_Crea_Track(ruta);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Ancho_Linea, 5);
  EXPECT_EQ(t->Ancho_Linea_Metros, 2.0);
  EXPECT_EQ(doc.Busca_o_Crea_Track(ruta), t);
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 1);
}

// Two reader threads of the fleet find or create tracks while the
// interface thread walks the track list: each file is held once.
class DocumentoRace : public DocumentoTest {};

TEST_F(DocumentoRace, TracksAppendedByAReaderWhileTheListIsWalked) {
  // Counts the readers that have finished. The walk below goes on until both have, so it runs
  // alongside their appends.
  std::atomic<int> fin{0};
  auto lee = [&] {
    // 200 turns over 50 names in each of two threads make 400 calls, many for the same file at
    // nearly the same time. Finding and creating must be one step, or a file could be added twice
    // and the list end above 50.
    for (int i = 0; i < 200; ++i) doc.Busca_o_Crea_Track(DString(("\\t" + std::to_string(i % 50) + ".trk").c_str()));
    ++fin;
  };
  std::thread lector(lee), segundo(lee);
  int vueltas = 0;
  while (fin.load() < 2) {
    // These three calls go through the track list in different ways while it may be growing.
    doc.Documento_Vacio();
    doc.Contiene_Elemento(&doc.Vuelos);
    TRectCoord r;
    doc.Retorna_Rectangulo(r, false);
    ++vueltas;
  }
  lector.join();
  segundo.join();
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 50);
  EXPECT_GT(vueltas, 0);
}

TEST_F(DocumentoTest, RenamingRefusesToOverwriteAnotherFile) {
  entorno.programa.escribe("otro.wpt", "keep");
  entorno.programa.escribe("a.wpt", "old");
  // Stands for the real save: it records the path the element has at that moment and reports
  // success without writing a file.
  struct Guarda : TServiciosDocumento {
    bool Guarda_Elemento(TElementoGPS* e) override {
      guardados.emplace_back(e->Ruta.Cadena());
      return true;
    }
    std::vector<std::string> guardados;
  } servicios;
  Pon_Servicios_Documento(&servicios);
  ElementoPrueba e(ELEMENTO_BALIZAS);
  e.Ruta = entorno.programa.sistema("a.wpt").c_str();
  // otro.wpt exists, so the renaming is refused before anything is touched: the element keeps its
  // path, nothing is saved and the other file keeps its content.
  EXPECT_FALSE(doc.Renombra_Fichero(&e, DString("otro.wpt")));
  EXPECT_STREQ(e.Ruta.Cadena(), entorno.programa.sistema("a.wpt").c_str());
  EXPECT_TRUE(servicios.guardados.empty());
  EXPECT_EQ(entorno.programa.lee("otro.wpt"), "keep");
  // A new name: saved there, the old file deleted.
  EXPECT_TRUE(doc.Renombra_Fichero(&e, DString("b.wpt")));
  EXPECT_STREQ(e.Ruta.Cadena(), entorno.programa.sistema("b.wpt").c_str());
  ASSERT_EQ(servicios.guardados.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(entorno.programa.en("a.wpt")));
  // servicios is a local of this test, so the document must stop using it before it goes out of
  // scope.
  Pon_Servicios_Documento(nullptr);
}

// The menu texts lose their & and get a capital first letter, so "&tracks" becomes Tracks. The
// fleet name is taken unchanged, and a name whose text is missing shows its key, Menu:5.
TEST_F(DocumentoTest, ListNamesFromTheLanguageTexts) {
  Idioma_Menu.Pon_Texto(42, "&tracks");
  Idioma_Menu.Pon_Texto(17, "Way&points");
  Idioma_Movingmap.Pon_Texto(53, "&Fleet");
  doc.Pon_Nombres_Listas();
  EXPECT_STREQ(doc.Nombres_Listas[0].Cadena(), "Menu:5");
  EXPECT_STREQ(doc.Nombres_Listas[1].Cadena(), "Tracks");
  EXPECT_STREQ(doc.Nombres_Listas[2].Cadena(), "Waypoints");
  EXPECT_STREQ(doc.Nombres_Listas[5].Cadena(), "&Fleet");
}

}  // namespace

namespace {

// Records each closing question and answers from a list (then Yes).
struct Preguntas : TServiciosDocumento {
  bool Pregunta_Guardar_Elemento(TElementoGPS* e, int flag) override {
    preguntados.push_back(e);
    flags.push_back(flag);
    // The question was already recorded, so its place is the size less one. With the answers true,
    // false the second question is cancelled; one past the end of the list gets Yes.
    const size_t n = preguntados.size() - 1;
    return n >= respuestas.size() || respuestas[n];
  }
  std::vector<bool> respuestas;
  std::vector<TElementoGPS*> preguntados;
  std::vector<int> flags;
};

// The order is waypoint files, tracks, routes and maps, and only modified elements are asked
// about. The first false ends the walk and is the result, so later elements are never reached.
TEST_F(DocumentoTest, SaveQuestionsInListOrderStoppingAtACancel) {
  TBalizas* f = Fichero_Balizas("\\a.wpt", 1);
  doc.Anyade_Balizas(f);
  f->Marca_Modificado();
  ElementoPrueba* t1 = new ElementoPrueba(ELEMENTO_TRACK);
  ElementoPrueba* t2 = new ElementoPrueba(ELEMENTO_TRACK);  // not modified: not asked
  ElementoPrueba* t3 = new ElementoPrueba(ELEMENTO_TRACK);
  ElementoPrueba* r = new ElementoPrueba(ELEMENTO_RUTA);
  TMapa* m = Mapa_Con_Nombre("\\m.imp");
  for (ElementoPrueba* e : {t1, t2, t3}) doc.Vuelos.Anyade(e);
  doc.Rutas.Anyade(r);
  doc.Cjto_Mapas.Anyade_Mapa(m);
  // Marked after they were added, so the flags the questions depend on are set last. t2 is left
  // out on purpose.
  for (TElementoGPS* e : std::initializer_list<TElementoGPS*>{t1, t3, r, m}) e->Marca_Modificado();
  struct Caso {
    std::vector<bool> respuestas;
    bool resultado;
    std::vector<TElementoGPS*> preguntados;
  } casos[] = {
      {{}, true, {f, t1, t3, r, m}},
      {{true, false}, false, {f, t1}},
      {{true, true, true, false}, false, {f, t1, t3, r}},
      {{false}, false, {f}},
  };
  for (const Caso& c : casos) {
    Preguntas p;
    p.respuestas = c.respuestas;
    Pon_Servicios_Documento(&p);
    EXPECT_EQ(doc.Pregunta_Guardar_Documento(7), c.resultado);
    EXPECT_EQ(p.preguntados, c.preguntados);
    // The caller's flag has to reach each question unchanged.
    for (int flag : p.flags) EXPECT_EQ(flag, 7);
  }
  Pon_Servicios_Documento(nullptr);
}

// Waypoints over a DEM take its altitude, here 10 becomes 640; the one at longitude 5 is outside
// and keeps its 10. The file is marked modified only when an altitude really changes.
TEST_F(DocumentoTest, WaypointAltitudesFromTheDems) {
  doc.Abre_Relieve(Fichero_Relieve("h.dem", "640 0 40 1 41"), nullptr, false, DString());
  TBalizas lista;
  TBaliza* dentro = new TBaliza();
  dentro->Posicion_Baliza = TPuntoCoord(0.5, 40.5, 10);
  TBaliza* fuera = new TBaliza();
  fuera->Posicion_Baliza = TPuntoCoord(5, 40.5, 10);
  lista.Balizas.Anyade(dentro);
  lista.Balizas.Anyade(fuera);
  // Cleared first, so that a modified mark seen afterwards can only come from the call.
  lista.Borra_Modificado();
  EXPECT_TRUE(doc.Pon_Altitudes_Relieve(lista));
  EXPECT_EQ(dentro->Posicion_Baliza.altitud, 640);
  EXPECT_EQ(fuera->Posicion_Baliza.altitud, 10);
  EXPECT_TRUE(lista.Modificado());
  lista.Borra_Modificado();
  EXPECT_TRUE(doc.Pon_Altitudes_Relieve(lista));  // nothing changes now
  EXPECT_FALSE(lista.Modificado());
}

// Membership goes by identity and reaches below the lists: waypoints inside a file, the map index,
// fleet members, a DEM's grid with its image, and the program-wide layers. Elements of the same
// kinds that were never added must not be found.
TEST_F(DocumentoTest, WhatTheDocumentHolds) {
  TVolGPS* track = new TVolGPS();
  doc.Vuelos.Anyade(track);
  TBalizas* f = Fichero_Balizas("\\a.wpt", 1);
  doc.Anyade_Balizas(f);
  TBaliza* b = &f->Balizas[0];
  ElementoPrueba* ruta = new ElementoPrueba(ELEMENTO_RUTA);
  doc.Rutas.Anyade(ruta);
  TMapa* mapa = Mapa_Con_Nombre("\\m.imp");
  doc.Cjto_Mapas.Anyade_Mapa(mapa);
  auto* indexado = new TChartIndex();
  indexado->Ruta = "\\i.imp";
  doc.Indice_Mapas->Inserta_Mapa(indexado);
  auto* movil = new TDatosMovilMovingMap(&doc, &doc.Flota);
  TVolGPS* track_movil = new TVolGPS();
  doc.Vuelos.Anyade(track_movil);
  movil->Pon_Track_Grabacion(track_movil);
  doc.Flota.Moviles.Anyade(movil);
  TRelieve* dem = new RelievePrueba(nullptr);
  // The grid is shown through a map of its own.
  TMapa imagen_dem, otra_imagen;
  dem->Dem = new Tdem(dem, &imagen_dem);
  doc.Relieves.Anyade_Relieve(dem);
  // A layer of the program-wide layer set.
  auto* capa = new TCapaPolilineas(&Capas_Polilineas_Global);
  Capas_Polilineas_Global.Capas.Anyade(capa);
  TCapaPolilineas capa_ajena;
  ElementoPrueba ajeno(ELEMENTO_TRACK);
  TBaliza baliza_ajena;
  struct Caso {
    TElementoGPS* e;
    bool contiene;
  } casos[] = {{track, true}, {f, true},         {b, true},      {ruta, true},   {mapa, true},
               {indexado, true}, {movil, true},  {dem, true},    {&doc.Vuelos, true}, {&doc.Cjto_Mapas, true},
               {&doc.Relieves, true}, {&ajeno, false}, {&baliza_ajena, false}, {nullptr, false},
               {dem->Dem, true}, {&imagen_dem, true}, {&otra_imagen, false}, {capa, true}, {&capa_ajena, false}};
  for (const Caso& c : casos) EXPECT_EQ(doc.Contiene_Elemento(c.e), c.contiene) << static_cast<void*>(c.e);
  // The layer set outlives this test, so the layer is taken out before it is deleted; otherwise
  // the set would keep a pointer to freed memory.
  Capas_Polilineas_Global.Capas.Quita(capa);
  delete capa;
  // Given a fleet member, the search answers the track it records to; the next line goes the other
  // way, from the track to its member.
  EXPECT_EQ(doc.Busca_Vuelo(movil), track_movil);
  EXPECT_EQ(doc.Busca_Movil(track_movil), movil);
  EXPECT_EQ(doc.Busca_Baliza(b), b);
  EXPECT_EQ(doc.Busca_Baliza(&baliza_ajena), nullptr);
  EXPECT_EQ(doc.Busca_Ruta(ruta), ruta);
  EXPECT_EQ(doc.Busca_Mapa(mapa), mapa);
  // It has the type of a track but is in no list, so the type alone finds nothing.
  EXPECT_EQ(doc.Busca_Vuelo(&ajeno), nullptr);
}

TElementoGPS* Crea_Ruta_Prueba(TVecRutas* lista) {
  struct RutaPrueba : ElementoPrueba {
    explicit RutaPrueba(TElementoGPS* p) : ElementoPrueba(ELEMENTO_RUTA, p) {}
    // Succeeds if the file exists, whatever it holds. On failure it returns 0 with a message and
    // leaves the path unset.
    int Lee(const DString& ruta, DString& error, TMonitorProc*) override {
      if (!std::filesystem::exists(RelievePrueba::Ruta_Nativa_Prueba(ruta))) {
        error = "no route";
        return 0;
      }
      Ruta = ruta;
      return 1;
    }
  };
  return new RutaPrueba(lista);
}

// As with DEMs, a known path returns the route already held, with no new refit. The comparison
// ignores case, so the path in capitals finds it too.
TEST_F(DocumentoTest, ARouteOpenedTwiceComesBackWithoutARefit) {
  EXPECT_EQ(doc.Abre_Ruta(DString("\\x.rte")), nullptr);  // no route class yet
  Pon_Creador_Rutas(Crea_Ruta_Prueba);
  entorno.programa.escribe("a.rte", "");
  const DString ruta(entorno.programa.sistema("a.rte").c_str());
  TElementoGPS* r = doc.Abre_Ruta(ruta);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Padre, &doc.Rutas);
  EXPECT_EQ(doc.aplicacion.ajustes, 1);
  DString otra_forma = ruta;
  otra_forma.Mayusculas();
  EXPECT_EQ(doc.Abre_Ruta(otra_forma), r);
  EXPECT_EQ(doc.aplicacion.ajustes, 1);
  // The read fails, so null comes back and the list still holds just the first route.
  EXPECT_EQ(doc.Abre_Ruta(DString("\\no\\such.rte")), nullptr);
  EXPECT_EQ(doc.Rutas.Rutas.Numero(), 1);
  Pon_Creador_Rutas(nullptr);
}

// Counts the datum changes it receives.
struct ElementoDatum : ElementoPrueba {
  explicit ElementoDatum(uint8_t tipo) : ElementoPrueba(tipo) {}
  // Packs both datums in one number and adds it up: one call from 3 to 7 gives 307, swapped
  // arguments would give 703 and a second call 614.
  void Cambia_Datum(int desde, int hasta) override { cambios += desde * 100 + hasta; }
  int cambios = 0;
};
// The same count for maps. Being a TChartIndex it fits both the map set and the map index, so one
// class serves for the two lists.
struct MapaDatum : TChartIndex {
  explicit MapaDatum(const char* ruta) { Ruta = ruta; }
  void Cambia_Datum(int desde, int hasta) override { cambios += desde * 100 + hasta; }
  int cambios = 0;
};

TEST_F(DocumentoTest, ADatumChangeReachesEveryList) {
  ElementoDatum* e[] = {new ElementoDatum(ELEMENTO_TRACK), new ElementoDatum(ELEMENTO_RUTA)};
  MapaDatum* m[] = {new MapaDatum("\\a.imp"), new MapaDatum("\\b.imp")};
  doc.Vuelos.Anyade(e[0]);
  doc.Rutas.Anyade(e[1]);
  doc.Cjto_Mapas.Anyade_Mapa(m[0]);
  doc.Indice_Mapas->Inserta_Mapa(m[1]);
  // One call must reach tracks, routes, open maps and indexed maps, each exactly once; a second
  // conversion would move the coordinates again.
  doc.Cambia_Datum_Documento(3, 7);
  for (ElementoDatum* d : e) EXPECT_EQ(d->cambios, 307);
  for (MapaDatum* d : m) EXPECT_EQ(d->cambios, 307);
}

}  // namespace

namespace {

// Fields 23 and 41 give the DEM altitude at the reference point. Where no DEM covers it, or it has
// no position, the text is empty and the value is left untouched.
TEST_F(DocumentoTest, ReferencePointFieldsFromTheDems) {
  doc.Abre_Relieve(Fichero_Relieve("p.dem", "1234 0 40 1 41"), nullptr, false, DString());
  struct Caso {
    TPuntoCoord punto;
    bool con_valor;
  } casos[] = {{TPuntoCoord(0.5, 40.5), true}, {TPuntoCoord(3, 40.5), false}, {TPuntoCoord(), false}};
  for (const Caso& c : casos) {
    doc.Punto_Referencia = c.punto;
    for (int campo : {23, 41}) {
      TValCampo v;
      // A mark no DEM here returns, so a value the call did not write can be told from a real
      // altitude.
      v.valor = -1;
      EXPECT_TRUE(doc.Retorna_Val_Campo_Global(campo, v));
      EXPECT_EQ(v.valor, c.con_valor ? 1234 : -1) << campo;
      EXPECT_EQ(v.texto.Es_Vacia(), !c.con_valor);
    }
    // Field 19 needs only a position and no DEM: the point at longitude 3 has a text here although
    // its altitude fields were empty.
    TValCampo p;
    doc.Retorna_Val_Campo_Global(19, p);
    EXPECT_EQ(p.texto.Es_Vacia(), !c.punto.Tiene_Posicion());
  }
}

}  // namespace
