// The controller's command table: the mode switches as one table of
// setting and command to setting, answer and hooks; the rotation steps, the
// map order, the trip meter, the mark-and-save waypoint, the commands on
// whole lists with their questions, the transfers with the moving map
// paused, the recent files and the external interface's requests.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/visor_movil.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "maps/raster/mapa/TMapa.h"
#include "tracks/TPuntVol.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The shell's save where an element is stored, scripted like the others.
bool Guarda_Guion(void*, TElementoGPS* e) {
  // Recorded before the answer is given, so a save scripted to fail shows up in the list too.
  G().guardados_en.push_back(e);
  return G().guarda_bien;
}

// Adds the recording save to the scripted shell and builds small files, tracks and routes directly
// in the document's lists. The builders give each element a path under the test's documents folder
// without writing anything to disk.
class VisorOrdenes : public EntornoVisor {
 protected:
  void SetUp() override {
    EntornoVisor::SetUp();
    // The scripted hooks are taken as a whole and only the save is exchanged, so the questions and
    // the save-as stay scripted.
    TGanchosShell g = Ganchos_Guion();
    g.Guarda_Elemento = Guarda_Guion;
    Pon_Ganchos_Shell(g);
  }
  // A waypoint file of the document with `balizas` waypoints, saved under
  // `nombre`, modified when asked.
  TBalizas* Balizas(const char* nombre, bool modificado, int balizas = 1) {
    auto* f = new TBalizas(&doc.Ficheros_Balizas);
    for (int i = 0; i < balizas; ++i) {
      auto* b = new TBaliza(f);
      // The waypoints lie 100 apart in easting: 500000, 500100 and so on.
      b->Posicion_Baliza = vista.Punto_UTM(500000 + 100 * i, 4980000);
      f->Anyade(b);
    }
    f->Ruta = DString(entorno.documentos.sistema(nombre).c_str());
    // The mark is cleared after the path and the points are in place, because filling the file may
    // set it. Only then does `modificado` decide, and the same order is kept for tracks and
    // routes.
    f->Borra_Modificado();
    if (modificado) f->Marca_Modificado();
    doc.Ficheros_Balizas.Ficheros.Anyade(f);
    return f;
  }
  TVolGPS* Track(const char* nombre, bool modificado) {
    auto* t = new TVolGPS(&doc.Vuelos);
    t->Ruta = DString(entorno.documentos.sistema(nombre).c_str());
    auto* p = new TPuntVol;
    p->Posicion = vista.Punto_UTM(500000, 4980000);
    // One point is enough for the track to have contents.
    t->Anyade_Punto(p);
    t->Borra_Modificado();
    if (modificado) t->Marca_Modificado();
    doc.Vuelos.Anyade(t);
    return t;
  }
  TRuta* Ruta(const char* nombre, bool modificado) {
    auto* r = new TRuta(&doc.Rutas);
    r->Ruta = DString(entorno.documentos.sistema(nombre).c_str());
    r->Anyade_Punto(vista.Punto_UTM(500000, 4980000), "a");
    r->Borra_Modificado();
    if (modificado) r->Marca_Modificado();
    doc.Rutas.Rutas.Anyade(r);
    return r;
  }
  // Besides finding or creating the object of channel 0, this selects it, for the commands that
  // act on the selected object.
  TDatosMovilMovingMap& Actual() {
    TDatosMovilMovingMap* m = doc.Flota.Movil(doc.Flota.Busca_o_Crea_Movil(0, DString()));
    doc.Flota.Selecciona_Movil(m);
    return *m;
  }
};

// The integer settings of the mode switches.
enum Ajuste { NINGUNO, CENTRADO, CAMBIO_MAPA };

// NINGUNO reads as 0 and Pon ignores it, so the rows without an integer setting carry 0 before and
// after and check only the answer and the counters.
int Lee(TConfig& c, Ajuste a) {
  if (a == CENTRADO) return c.TiempoReal_CenterMode_MovingMap.Valor();
  if (a == CAMBIO_MAPA) return c.TiempoReal_CambioMapa_MovingMap.Valor();
  return 0;
}
void Pon(TConfig& c, Ajuste a, int v) {
  if (a == CENTRADO) c.TiempoReal_CenterMode_MovingMap.Asigna(v);
  if (a == CAMBIO_MAPA) c.TiempoReal_CambioMapa_MovingMap.Asigna(v);
}

TEST_F(VisorOrdenes, SwitchesAndUnknownNumbersAsOneTable) {
  // One row is a starting value, a command and everything expected of it. 216 and 217 switch
  // between their own mode and 0: 216 turns 2 into 3 but 3 into 0. 218 and 219 set 1 and 0
  // whatever was there. 206 and 231 do the same as the first pair for the map change, with 1 and
  // 2. The row -216 makes sure that a sign is not dropped.
  struct Caso {
    int comando;
    Ajuste ajuste;
    int antes, despues;
    bool resultado;
    int refrescos, repintados;
  } casos[] = {
      {216, CENTRADO, 2, 3, true, 1, 0},    {216, CENTRADO, 3, 0, true, 1, 0},
      {217, CENTRADO, 3, 2, true, 1, 0},    {217, CENTRADO, 2, 0, true, 1, 0},
      {218, CENTRADO, 3, 1, true, 1, 0},    {218, CENTRADO, 1, 1, true, 1, 0},
      {219, CENTRADO, 2, 0, true, 1, 0},    {219, CENTRADO, 0, 0, true, 1, 0},
      {206, CAMBIO_MAPA, 2, 1, true, 1, 0}, {206, CAMBIO_MAPA, 0, 1, true, 1, 0},
      {206, CAMBIO_MAPA, 1, 0, true, 1, 0}, {231, CAMBIO_MAPA, 1, 2, true, 1, 0},
      {231, CAMBIO_MAPA, 2, 0, true, 1, 0},
      // Known and doing nothing; unknown: false and nothing.
      {127, CENTRADO, 2, 2, true, 0, 0},    {265, CENTRADO, 2, 2, true, 0, 0},
      {2501, CENTRADO, 2, 2, true, 0, 0},   {2507, CENTRADO, 2, 2, true, 0, 0},
      {2510, CENTRADO, 2, 2, true, 0, 0},   {2511, CENTRADO, 2, 2, true, 0, 0},
      {2508, CENTRADO, 2, 2, false, 0, 0},  {2509, CAMBIO_MAPA, 1, 1, false, 0, 0},
      {0, CENTRADO, 3, 3, false, 0, 0},     {99999, CENTRADO, 3, 3, false, 0, 0},
      {-216, CENTRADO, 3, 3, false, 0, 0},
      // Toggles with a repaint.
      {329, NINGUNO, 0, 0, true, 0, 1},     {652, NINGUNO, 0, 0, true, 0, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.comando << " from " << c.antes);
    Pon(config, c.ajuste, c.antes);
    // The counters run on through the whole table, so each row compares the difference and not the
    // total.
    const int refrescos = visor->refrescos, repintados = vista.repintados;
    EXPECT_EQ(visor->Ejecuta_Comando(c.comando), c.resultado);
    EXPECT_EQ(Lee(config, c.ajuste), c.despues);
    EXPECT_EQ(visor->refrescos - refrescos, c.refrescos);
    EXPECT_EQ(vista.repintados - repintados, c.repintados);
  }
}

TEST_F(VisorOrdenes, BooleanTogglesInvertTheirSetting) {
  struct Caso {
    int comando;
    // A pointer to member lets one loop reach each setting through the fixture's configuration.
    TboolConfig TConfig::*ajuste;
  } casos[] = {{107, &TConfig::Windows_Ver_Hints_Mapa},
               {117, &TConfig::Mapa_Pintar_mapas_halftone},
               {213, &TConfig::TiempoReal_Mostrar_Vectores_Vel_Accel},
               {220, &TConfig::TiempoReal_Mostrar_Radio_Giro},
               {222, &TConfig::TiempoReal_Usar_Linea_Proa},
               {226, &TConfig::TiempoReal_Elastic_Line},
               {260, &TConfig::GPRS_GPRS_Sending_Enabled},
               {329, &TConfig::Mapa_Pintar_RecuadrosMapas},
               {652, &TConfig::DEM_Pintar_Grid_Todo__DEM}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.comando);
    // The starting value is read, not assumed, so the test does not depend on the defaults. The
    // second execution puts the setting back.
    const bool antes = (config.*c.ajuste).Valor();
    EXPECT_TRUE(visor->Ejecuta_Comando(c.comando));
    EXPECT_EQ((config.*c.ajuste).Valor(), !antes);
    EXPECT_TRUE(visor->Ejecuta_Comando(c.comando));
    EXPECT_EQ((config.*c.ajuste).Valor(), antes);
  }
}

TEST_F(VisorOrdenes, RotationStepsAndNorthUp) {
  vista.rotacion = 1.0;
  EXPECT_TRUE(visor->Ejecuta_Comando(145));
  // A step is pi/12, or 15 degrees: 1.0 becomes about 1.2618. Two steps back then lead to about
  // 0.7382, one step below the start. The small tolerance allows for rounding in the sums.
  EXPECT_NEAR(vista.rotacion, 1.0 + kPi / 12, 1e-12);
  EXPECT_TRUE(visor->Ejecuta_Comando(146));
  EXPECT_TRUE(visor->Ejecuta_Comando(146));
  EXPECT_NEAR(vista.rotacion, 1.0 - kPi / 12, 1e-12);
  // Track up switched off: north up, a hair away from 0.
  config.TiempoReal_TrackUp_MovingMap.Asigna(true);
  EXPECT_TRUE(visor->Ejecuta_Comando(221));
  EXPECT_FALSE(config.TiempoReal_TrackUp_MovingMap.Valor());
  EXPECT_DOUBLE_EQ(vista.rotacion, 0.01);
  // Switched on again, the rotation waits for the next position.
  vista.rotacion = 0.5;
  EXPECT_TRUE(visor->Ejecuta_Comando(221));
  EXPECT_TRUE(config.TiempoReal_TrackUp_MovingMap.Valor());
  EXPECT_DOUBLE_EQ(vista.rotacion, 0.5);
}

TEST_F(VisorOrdenes, MapOrderTurnsOnlyWithTwoMapsAndTheViewIsFittedAlways) {
  TMapa* a = Mapa("a.imp");
  // Cleared first, so that a true value afterwards must come from the command, even though a
  // single map leaves the order as it was.
  visor->Rehacer_Miniatura = false;
  EXPECT_TRUE(visor->Ejecuta_Comando(333));
  EXPECT_EQ(doc.Cjto_Mapas.Lista_Dibujo.Puntero(0), a);
  EXPECT_TRUE(visor->Rehacer_Miniatura);
  TMapa* b = Mapa("b.imp");
  // Which map is drawn first after loading is read from the list, not assumed. The turn must then
  // move that one from index 0 to index 1.
  TMapa* primero = doc.Cjto_Mapas.Lista_Dibujo.Puntero(0);
  ASSERT_EQ(doc.Cjto_Mapas.Lista_Dibujo.Numero(), 2);
  EXPECT_TRUE(visor->Ejecuta_Comando(333));
  EXPECT_EQ(doc.Cjto_Mapas.Lista_Dibujo.Puntero(1), primero);
  EXPECT_NE(primero, primero == a ? b : a);
}

TEST_F(VisorOrdenes, TripMetersResetTheirTotals) {
  TDatosMovilMovingMap& m = Actual();
  m.Pon_Odometro(1, 1234.0f, false);
  // The trip meter and its stored total are given the same value, because command 238 has to clear
  // both. The three meters hold different distances, so clearing the wrong one would be noticed.
  config.TiempoReal_Total_Odometer.Asigna(1234.0);
  m.Pon_Odometro(2, 55.0f, false);
  m.Pon_Odometro(0, 7.0f, false);
  EXPECT_TRUE(visor->Ejecuta_Comando(238));
  EXPECT_DOUBLE_EQ(config.TiempoReal_Total_Odometer.Valor(), 0.0);
  EXPECT_FLOAT_EQ(m.Valor_Odometro(1), 0.0f);
  // Each reset leaves the other meters alone: 238 clears meter 1, 239 meter 2 and 2515 meter 0.
  EXPECT_FLOAT_EQ(m.Valor_Odometro(2), 55.0f);
  EXPECT_TRUE(visor->Ejecuta_Comando(239));
  EXPECT_FLOAT_EQ(m.Valor_Odometro(2), 0.0f);
  EXPECT_DOUBLE_EQ(config.TiempoReal_Total_Odometro_B.Valor(), 0.0);
  EXPECT_FLOAT_EQ(m.Valor_Odometro(0), 7.0f);
  EXPECT_TRUE(visor->Ejecuta_Comando(2515));
  EXPECT_FLOAT_EQ(m.Valor_Odometro(0), 0.0f);
}

TEST_F(VisorOrdenes, AMarkedWaypointKeepsItsSaveFlagOnlyWhenSaved) {
  EXPECT_TRUE(visor->Ejecuta_Comando(205));  // no activity: nothing
  EXPECT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), 0);
  TDatosMovilMovingMap& m = Actual();
  // The waypoint is marked at the object's position, so it needs a fix as well as the running
  // activity started on the next line.
  m.Anyade(true, Fix_UTM(500000, 4980000, 0));
  doc.Flota.Inicia_Tiempo_Real(0, &notificador);
  // The order matters: the second round begins with a file that has just kept its flag, so it also
  // shows that a failed save takes the flag away.
  for (bool guarda : {true, false}) {
    SCOPED_TRACE(guarda);
    G().guarda_bien = guarda;
    TBalizas* f = doc.Retorna_Balizas_Activas();
    // Taken anew in each round, since the waypoint of the round before stays in the file even when
    // its save failed.
    const int antes = f->Numero();
    EXPECT_TRUE(visor->Ejecuta_Comando(205));
    EXPECT_EQ(f->Numero(), antes + 1);
    EXPECT_EQ((f->Flags & FLAG_ELEM_GUARDA_SIN_PREGUNTAR) != 0, guarda);
  }
}

TEST_F(VisorOrdenes, ClosingAWholeListStopsAtTheFirstCancel) {
  struct Caso {
    int comando;
  } casos[] = {{709}, {806}, {414}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.comando);
    // The command decides which list gets the element: 709 tracks, 806 routes, 414 waypoint files.
    // The casts give the branches of the conditional the common type they need.
    TElementoGPS* primero = c.comando == 709   ? static_cast<TElementoGPS*>(Track("a.trk", true))
                            : c.comando == 806 ? static_cast<TElementoGPS*>(Ruta("a.rte", true))
                                               : static_cast<TElementoGPS*>(Balizas("a.wpt", true));
    // The one scripted answer is a cancel. The question must be asked once, nothing may be closed,
    // and the thumbnail is not marked for redrawing.
    G().preguntas = {false};
    G().preguntados.clear();
    visor->cerrados.clear();
    visor->Rehacer_Miniatura = false;
    EXPECT_TRUE(visor->Ejecuta_Comando(c.comando));
    EXPECT_EQ(G().preguntados, std::vector<TElementoGPS*>{primero});
    EXPECT_TRUE(visor->cerrados.empty());
    EXPECT_FALSE(visor->Rehacer_Miniatura);
  }
  EXPECT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), 1);
}

TEST_F(VisorOrdenes, ClosingEveryTrackAndRouteGoesFromTheLast) {
  TVolGPS* a = Track("a.trk", false);
  TVolGPS* b = Track("b.trk", true);
  EXPECT_TRUE(visor->Ejecuta_Comando(709));
  // Only the modified track is asked about. No answer is scripted, and the default lets the
  // closing go on.
  EXPECT_EQ(G().preguntados, std::vector<TElementoGPS*>{b});
  // The last track is closed first, which keeps the indices of those before it valid while the
  // list shrinks. The comparison uses the pointers only and does not read the closed elements.
  EXPECT_EQ(visor->cerrados, (std::vector<TElementoGPS*>{b, a}));
  visor->cerrados.clear();
  TRuta* r = Ruta("a.rte", false);
  TRuta* s = Ruta("b.rte", false);
  EXPECT_TRUE(visor->Ejecuta_Comando(806));
  EXPECT_EQ(visor->cerrados, (std::vector<TElementoGPS*>{s, r}));
}

TEST_F(VisorOrdenes, EveryWaypointFileClosesAndAnEmptyActiveOneStays) {
  Balizas("a.wpt", true);
  Balizas("b.wpt", false);
  EXPECT_TRUE(visor->Ejecuta_Comando(414));
  // Both files are gone, yet the list does not stay empty: one file without waypoints remains as
  // the active one.
  ASSERT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), 1);
  EXPECT_EQ(doc.Ficheros_Balizas.Ficheros.Puntero(0)->Numero(), 0);
  EXPECT_GT(visor->refrescos, 0);
}

TEST_F(VisorOrdenes, ClosingTheWaypointFileClosesOneOnlyWithSeveralAllowed) {
  config.Balizas_Multiples_WaypointFiles.Asigna(true);
  TBalizas* a = Balizas("a.wpt", false);
  TBalizas* b = Balizas("b.wpt", true);
  // Hiding the second file leaves the first as the active one, which is the one command 403
  // closes.
  b->Flags &= ~FLAG_ELEM_VISIBLE;
  EXPECT_TRUE(visor->Ejecuta_Comando(403));  // the active one, unmodified: no question
  EXPECT_EQ(visor->cerrados, std::vector<TElementoGPS*>{a});
  EXPECT_TRUE(G().preguntados.empty());
  visor->cerrados.clear();
  // The element command names its file; modified and cancelled: it stays.
  G().preguntas = {false};
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(403, b));
  EXPECT_EQ(G().preguntados, std::vector<TElementoGPS*>{b});
  EXPECT_TRUE(visor->cerrados.empty());
  G().preguntas = {true};
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(403, b));
  EXPECT_EQ(visor->cerrados, std::vector<TElementoGPS*>{b});
  // One file only allowed: every file goes.
  config.Balizas_Multiples_WaypointFiles.Asigna(false);
  // The element command closed just the file it was given; from here on the same number without an
  // element clears the whole list and leaves one empty file.
  visor->cerrados.clear();
  EXPECT_TRUE(visor->Ejecuta_Comando(403));
  EXPECT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), 1);
  EXPECT_EQ(doc.Ficheros_Balizas.Ficheros.Puntero(0)->Numero(), 0);
}

TEST_F(VisorOrdenes, OneWaypointFileIsSavedWhereItIs) {
  TBalizas* a = Balizas("a.wpt", true);
  EXPECT_TRUE(visor->Ejecuta_Comando(406));
  // The file reaches the hook that saves in place, not the save-as, and it stays open.
  EXPECT_EQ(G().guardados_en, std::vector<TElementoGPS*>{a});
  EXPECT_TRUE(visor->cerrados.empty());
}

// The foreign mark goes only when the file is written under another name
// (the file's own save drops it): a cancelled save-as keeps it.
TEST_F(VisorOrdenes, SaveAsKeepsTheForeignMarkUntilWrittenAndANewFileIsModified) {
  TBalizas* a = Balizas("a.wpt", false);
  a->Origen_Ozi = 1;
  EXPECT_TRUE(visor->Ejecuta_Comando(407));
  EXPECT_EQ(G().guardados_como, std::vector<TElementoGPS*>{a});
  // The scripted save-as only records the request and writes nothing, so the mark must survive it.
  EXPECT_EQ(a->Origen_Ozi, 1);
  config.Balizas_Multiples_WaypointFiles.Asigna(true);
  EXPECT_TRUE(visor->Ejecuta_Comando(413));
  ASSERT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), 2);
  // The new file is added behind the existing one, at index 1, and counts as modified although it
  // has just been created.
  EXPECT_TRUE(doc.Ficheros_Balizas.Ficheros.Puntero(1)->Flags & FLAG_ELEM_MODIFICADO);
}

TEST_F(VisorOrdenes, TransfersAskAndPauseARunningMovingMap) {
  struct Caso {
    int comando;
    int respuesta;  // the first question's answer
    std::vector<std::string> textos;
  };
  // The texts are read from the language table, so the expectations follow its wording.
  auto comm = [](int n) { return std::string(Idioma_Comm.Texto(n).Cadena()); };
  // For 1006 and 1014, answering No leads on to a second question, while Cancel ends after the
  // first. The expected texts therefore hold two entries or one.
  const Caso casos[] = {
      {1005, plat::kIdOk, {Idioma_Balizas.Texto(1).Cadena()}},
      {1006, plat::kIdNo, {comm(14), comm(15)}},
      {1006, plat::kIdCancel, {comm(14)}},
      {1014, plat::kIdNo, {comm(45), comm(46)}},
      {1014, plat::kIdCancel, {comm(45)}},
  };
  Ruta("a.rte", false);
  Ruta("b.rte", false);
  Track("a.trk", false);
  Track("b.trk", false);
  doc.Retorna_Balizas_Activas();
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.comando << " " << c.respuesta);
    // Started again for each case, because the one before leaves the fleet without activity.
    doc.Flota.Inicia_Tiempo_Real(0, &notificador);
    ASSERT_TRUE(doc.Flota.Hay_Actividad());
    G().textos.clear();
    // Only the first question has a scripted answer; a second one falls back on the script's
    // default.
    G().mensajes = {c.respuesta};
    visor->reanudados = 0;
    EXPECT_TRUE(visor->Ejecuta_Comando(c.comando));
    EXPECT_EQ(G().textos, c.textos);
    EXPECT_EQ(visor->reanudados, 1);
    // The test's controller counts the request to resume without starting anything, so the fleet
    // is still idle here.
    EXPECT_FALSE(doc.Flota.Hay_Actividad());
    // Not running: not started either.
    G().mensajes = {c.respuesta};
    // The transfer runs once more with nothing to pause. The counter staying at 1 shows that a
    // moving map that was not running is not started afterwards.
    EXPECT_TRUE(visor->Ejecuta_Comando(c.comando));
    EXPECT_EQ(visor->reanudados, 1);
  }
}

TEST_F(VisorOrdenes, RecentFilesOneToTenOpen) {
  // Added from the last to the first, since a new entry goes to the top: r1.wpt ends up at index 0
  // and r10.wpt at index 9. The files are really written because the command opens them.
  for (int n = 10; n >= 1; --n) {
    const std::string nombre = "r" + std::to_string(n) + ".wpt";
    std::ofstream(entorno.documentos.en(nombre)) << "LurmaGPS Waypoint File\n";
    config.Ficheros_Recientes.Anyade(DString(entorno.documentos.sistema(nombre).c_str()));
  }
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    // Copied before the command, which reorders the list. Moving entry n - 1 to the top shifts
    // only the entries above it, so index n still holds the next unopened file: after opening r2
    // the list is r2, r1, r3, and index 2 gives r3.
    const DString esperado = config.Ficheros_Recientes.Entrada(n - 1);
    // Commands 510 to 519 stand for entries 0 to 9; the numbers on either side, 509 and 520, must
    // be refused.
    EXPECT_TRUE(visor->Ejecuta_Comando(509 + n));
    // The entry opened moves to the top of the list.
    EXPECT_STREQ(config.Ficheros_Recientes.Entrada(0).Cadena(), esperado.Cadena());
  }
  EXPECT_FALSE(visor->Ejecuta_Comando(520));
  EXPECT_FALSE(visor->Ejecuta_Comando(509));
}

TEST_F(VisorOrdenes, InterfaceRequestsAlwaysAnswerTrue) {
  TBalizas* f = doc.Retorna_Balizas_Activas();
  // These requests answer true but add no waypoint, even with a text that request 12 turns into
  // one. The answer alone thus does not tell whether anything was done.
  for (int codigo : {17, 19, 20}) {
    SCOPED_TRACE(codigo);
    EXPECT_TRUE(visor->Atiende_Peticion_Api(codigo, DString("w1,,5.0,45.0,0")));
    EXPECT_EQ(f->Numero(), 0);
  }
  EXPECT_TRUE(visor->Atiende_Peticion_Api(12, DString("w1,,5.0,45.0,0")));
  EXPECT_EQ(f->Numero(), 1);
}

}  // namespace
