// The fleet: the own object at the stored position, channels started and
// stopped through the reader stand-in, selection, the external interface's
// fleet requests, the fleet's own field values, the extent, references to
// removed elements, objects replaced when their track went, a stress run of
// two feeders against the interface, and a real receiver capture recorded
// through the fleet.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/lector_prueba.h"
#include "app/movil_prueba.h"
#include "base/ajustes/TConfigPuerto.h"
#include "base/red/TErrorPr.h"
#include "elements/TBaliza.h"
#include "geodesy/TRectCoord.h"
#include "geodesy/Textos_Coordenadas.h"
#include "gps/TMensajeNMEA.h"

namespace {

// Polls until the condition holds (at most 10 s).
bool Espera(const std::function<bool()>& condicion) {
  // Each round sleeps at least 1 ms, so a condition that never holds costs 10 s or somewhat more,
  // while a true one ends the wait at once.
  for (int i = 0; i < 10000; ++i) {
    if (condicion()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Looks once more after the last sleep, so a condition that came true during it is not reported
  // as a timeout.
  return condicion();
}

// The name decides which object of a friends' channel gets the fix: the tests feed channel 1 with
// a new name to add an object and repeat a name to reach the same one.
TDatosGPSActual Fix_De(const char* nombre, double norte, double segundos) {
  TDatosGPSActual f = Fix_En(norte, 0, segundos);
  f.Nombre = nombre;
  return f;
}

// Makes the fleet create LectorGuion readers, so that starting a channel plays the script a test
// has put in Guiones. Tests that need no thread call Nuevo_Punto_Canal themselves and run wholly
// on the test's thread.
class FlotaTest : public EntornoMovil {
 protected:
  void SetUp() override {
    EntornoMovil::SetUp();
    // Scripts, initial fixes and the finished count are static and outlive a test, so they are
    // cleared before a reader can be created.
    LectorGuion::Reinicia();
    Pon_Creador_Lector(LectorGuion::Crea);
  }
  void TearDown() override {
    // Comes first: a running reader writes to the fleet and the notifier through raw pointers, so
    // it has to end before either goes away.
    doc.Flota.Para_Tiempo_Real(-1);
    Pon_Creador_Lector(nullptr);
    EntornoMovil::TearDown();
  }
  // Keeps only the text and drops the return value; a test that cares about the latter calls
  // Retorna_Val_Campo_Global itself.
  DString Campo(int id) {
    TValCampo v;
    doc.Flota.Retorna_Val_Campo_Global(id, v, 0, 0);
    return v.texto;
  }
  NotificadorPrueba notificador;
};

TEST_F(FlotaTest, ANewFleetShowsTheOwnObjectAtTheStoredPosition) {
  DString texto;
  Escribe_Texto(TPuntoCoord(5.25, 45.5), texto, ",", 1);
  config.TiempoReal_LastGPSPosition.Asigna(texto);
  // A second document, built after the setting is stored: its fleet has to take the position up
  // with no fix fed to it.
  DocumentoPrueba d;
  ASSERT_EQ(d.Flota.Numero_Moviles(), 1);
  TDatosMovilMovingMap* propio = d.Flota.Movil_Propio();
  ASSERT_EQ(propio, d.Flota.Movil(0));
  const TPuntoCoord p = propio->Posicion_Actual();
  // 1e-7 degrees of latitude is about 1 cm on the ground, which leaves room for the round trip
  // through text.
  EXPECT_NEAR(p.x, 5.25, 1e-7);
  EXPECT_NEAR(p.y, 45.5, 1e-7);
  DString nombre;
  propio->Nombre_Fichero(nombre);
  EXPECT_STREQ(nombre.Cadena(), "GPS");  // alone in its fleet
  EXPECT_FALSE(d.Flota.Activo());
  // Emptied, it holds the own object again; emptied at quit, nothing.
  d.Flota.Vacia();
  EXPECT_EQ(d.Flota.Numero_Moviles(), 1);
  d.Flota.Vacia_Flota();
  EXPECT_EQ(d.Flota.Numero_Moviles(), 0);
  TValCampo v;
  // With no object left to ask, the request has to return 0.
  EXPECT_EQ(d.Flota.Retorna_Val_Campo_Global(21, v, 0, 0), 0);
}

TEST_F(FlotaTest, StoppingTheFriendsChannelKeepsTheOwnObjectActive) {
  LectorGuion::Guiones[0] = {Fix_De("", 0, 0), Fix_De("", 10, 1)};
  LectorGuion::Guiones[1] = {Fix_De("amigo1", 100, 0), Fix_De("amigo2", 200, 0)};
  doc.Flota.Inicia_Tiempo_Real(0, &notificador);
  doc.Flota.Inicia_Tiempo_Real(1, &notificador);
  // A reader raises Terminados after its last fix, so at 2 no more points arrive. Both threads
  // still run until stopped, which is why their channels count as active below.
  ASSERT_TRUE(Espera([] { return LectorGuion::Terminados == 2; }));
  // The own object plus one object for each name on channel 1; the nameless fixes of channel 0 go
  // to the own object and add none.
  ASSERT_EQ(doc.Flota.Numero_Moviles(), 3);
  EXPECT_TRUE(doc.Flota.Canal_Activo(0) && doc.Flota.Canal_Activo(1) && !doc.Flota.Canal_Activo(2));
  EXPECT_GT(notificador.datos.load(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(doc.Flota.Movil(i)->Hay_Posicion()) << i;

  doc.Flota.Para_Canal(1);
  EXPECT_FALSE(doc.Flota.Canal_Activo(1));
  EXPECT_TRUE(doc.Flota.Movil_Propio()->Hay_Posicion());
  // The friends stay in the fleet when their channel stops, but lose their position; only the own
  // object, fed by channel 0, keeps it.
  for (int i = 0; i < 3; ++i)
    if (TDatosMovilMovingMap* m = doc.Flota.Movil(i); !m->Es_Propio()) {
      EXPECT_FALSE(m->Hay_Posicion()) << i;
    }
  EXPECT_EQ(doc.Flota.Indice_Movil_Actual(), 0);
  EXPECT_TRUE(doc.Flota.Hay_Actividad());

  doc.Flota.Para_Canal(-1);
  EXPECT_FALSE(doc.Flota.Hay_Actividad());
  EXPECT_EQ(doc.Flota.Lectores_Activos.load(), 0);
}

TEST_F(FlotaTest, SelectionIsTheOnlyObjectElseTheNewest) {
  doc.Flota.Inicia_Canal(-1);  // an invalid selection
  EXPECT_EQ(doc.Flota.Indice_Movil_Actual(), 0);
  reloj.advance_ms(30000);
  doc.Flota.Nuevo_Punto_Canal(1, Fix_De("a", 0, 0));
  // b carries the latest time, 20 s, but is neither the first nor the last to arrive, so a choice
  // by index or by arrival would give another object.
  doc.Flota.Nuevo_Punto_Canal(1, Fix_De("b", 0, 20));
  doc.Flota.Nuevo_Punto_Canal(1, Fix_De("c", 0, 10));
  EXPECT_EQ(doc.Flota.Indice_Movil_Actual(), 0);  // still valid
  doc.Flota.Inicia_Canal(-1);
  TDatosMovilMovingMap* m = doc.Flota.Retorna_Movil_Actual();
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->Nombre.Cadena(), "b");
  EXPECT_STREQ(Campo(602).Cadena(), "b");
  // Object 1 is a, the oldest of the three by time: an explicit selection wins over the newest.
  doc.Flota.Selecciona_Movil(doc.Flota.Movil(1));
  EXPECT_EQ(doc.Flota.Indice_Movil_Actual(), 1);
}

TEST_F(FlotaTest, ExternalInterfaceRequests) {
  doc.Flota.Nuevo_Punto_Canal(1, Fix_De("a", 0, 0));
  TDatosGPSActual b = Fix_De("b", 1000, 0);
  b.Texto_Extra1 = "label";
  doc.Flota.Nuevo_Punto_Canal(1, b);
  const TDatosGPSActual f = Fix_En(1000, 0, 0);
  char tercero[128];
  // Built from a fix at b's place, so the expected text follows Fix_En's origin. The order is x,
  // y, the 100.0, the name and Texto_Extra1.
  std::snprintf(tercero, sizeof tercero, "%.8f,%.8f,100.0,b,label", f.Posicion.x, f.Posicion.y);
  // The objects are the own one, a and b, so "2" answers 3 and "3,2" describes b. An index that is
  // too high, negative or not a number is refused; reading "x" as 0 would wrongly give the own
  // object. An unknown command is echoed in its error, even when empty.
  struct Caso {
    const char* peticion;
    std::string respuesta;
  } casos[] = {{"2", "3"},
               {"3,5", "Error:No existe el movil"},
               {"3,-1", "Error:No existe el movil"},
               {"3,x", "Error:No existe el movil"},
               {"3,2", tercero},
               {"7,1", "Error: command unknown:7,1"},
               {"", "Error: command unknown:"}};
  for (const Caso& c : casos) {
    DString r;
    doc.Flota.Comando_API(DString(c.peticion), r);
    EXPECT_EQ(std::string(r.Cadena()), c.respuesta) << c.peticion;
  }
}

TEST_F(FlotaTest, PacketTimeAndConnectionState) {
  EXPECT_STREQ(Campo(601).Cadena(), "--:--:--");
  EXPECT_STREQ(Campo(330).Cadena(), "0");
  doc.Flota.Nuevo_Punto_Canal(0, Fix_En(0, 0, 0));
  reloj.advance_ms(5000);
  EXPECT_STRNE(Campo(601).Cadena(), "--:--:--");
  doc.Flota.Para_Canal(-1);  // no activity left
  // With link state 1 the validity decides between 5 and 4; states 0 and 2 are tried with a valid
  // position only and give 3 and 2.
  struct Caso {
    int32_t enlace;
    uint8_t valida;
    const char* estado;
  } casos[] = {{0, 1, "3"}, {2, 1, "2"}, {1, 1, "5"}, {1, 0, "4"}};
  for (const Caso& c : casos) {
    // Set before the start, because LectorGuion copies Dato_Inicial in its constructor. The script
    // is empty, so no fix replaces these values while the field is read.
    LectorGuion::Dato_Inicial[0].Estado_Enlace = c.enlace;
    LectorGuion::Dato_Inicial[0].Posicion_Valida = c.valida;
    LectorGuion::Dato_Inicial[0].Satelites = 7;
    doc.Flota.Inicia_Tiempo_Real(0, &notificador);
    EXPECT_STREQ(Campo(330).Cadena(), c.estado) << c.enlace << " " << int(c.valida);
    doc.Flota.Para_Canal(0);
  }
  doc.Flota.Inicia_Simulacion();
  EXPECT_STREQ(Campo(330).Cadena(), "6");
  doc.Flota.Para_Simulacion();
  EXPECT_STREQ(Campo(330).Cadena(), "0");
  TDatosGPSActual f;
  f.Satelites = 9;
  f.Estado_Enlace = 1;
  // Hands over a current fix without any reader. The 9 satellites show only while the link state
  // is 1; with 0 the field reads 0, though the fix still carries 9.
  doc.Flota.Pon_Dato_Actual(f);
  EXPECT_STREQ(Campo(90).Cadena(), "9");
  f.Estado_Enlace = 0;
  doc.Flota.Pon_Dato_Actual(f);
  EXPECT_STREQ(Campo(90).Cadena(), "0");
}

TEST_F(FlotaTest, ASmallExtentGrowsBy500Metres) {
  TRectCoord vacio;
  // The own object has no position yet, so the rectangle must stay invalid.
  doc.Flota.Anyade_a_Rectangulo(vacio);
  EXPECT_FALSE(vacio.valido);
  doc.Flota.Nuevo_Punto_Canal(0, Fix_En(0, 0, 0));
  doc.Flota.Nuevo_Punto_Canal(1, Fix_De("a", 20, 0));
  TRectCoord r;
  EXPECT_EQ(doc.Flota.Anyade_a_Rectangulo(r), 1);
  ASSERT_TRUE(r.valido);
  // 500 m on every side (as degrees of latitude, so narrower east-west at 45 N).
  EXPECT_GT(r.Retorna_Alto_Metros(), 1000);
  // The objects lie 20 m apart, so the height is 20 + 2 x 500 = 1020 m.
  EXPECT_LT(r.Retorna_Alto_Metros(), 1100);
  // Both objects share one meridian, so the width is margin alone: 1000 m x cos 45 is about 707 m.
  EXPECT_GT(r.Retorna_Ancho_Metros(), 700);
  doc.Flota.Nuevo_Punto_Canal(1, Fix_De("b", 2000, 0));
  TRectCoord grande;
  doc.Flota.Anyade_a_Rectangulo(grande);
  // From the own object at 0 to b at 2000 m: an extent this large gets no margin.
  EXPECT_NEAR(grande.Retorna_Alto_Metros(), 2000, 5);
}

TEST_F(FlotaTest, RemovedElementsLeaveNoReferences) {
  doc.Flota.Nuevo_Punto_Canal(0, Fix_En(0, 0, 0));
  TDatosMovilMovingMap& m = *doc.Flota.Movil_Propio();
  ASSERT_NE(m.Track(), nullptr);
  TBaliza destino, otra;
  TVolGPS seguido;
  // The cases run in order on the same object, and each sets the references it needs. m.Track() is
  // read while the table is built, so the last case still has the track's address after the
  // earlier ones. Removing the followed element also clears the target, although that target is
  // another beacon.
  struct Caso {
    const char* que;
    std::function<void()> prepara;
    TElementoGPS* quitado;
    std::function<bool()> queda;
  } casos[] = {
      {"target", [&] { m.Baliza_Destino = &destino; }, &destino, [&] { return m.Baliza_Destino == nullptr; }},
      {"followed", [&] { m.Elemento_Seguido = &seguido; m.Baliza_Destino = &otra; }, &seguido,
       [&] { return m.Elemento_Seguido == nullptr && m.Baliza_Destino == nullptr; }},
      {"unrelated", [&] { m.Baliza_Destino = &destino; }, &otra, [&] { return m.Baliza_Destino == &destino; }},
      {"recorded track", [] {}, m.Track(), [&] { return m.Track() == nullptr; }},
  };
  for (const Caso& c : casos) {
    c.prepara();
    doc.Flota.Quita_Referencias(c.quitado);
    EXPECT_TRUE(c.queda()) << c.que;
  }
  // The object has no track now, yet asking for a null track must not match it.
  EXPECT_EQ(doc.Flota.Indice_Movil_Con_Track(nullptr), -1);
}

TEST_F(FlotaTest, ANamedObjectWithoutATrackIsMadeAnew) {
  doc.Flota.Nuevo_Punto_Canal(1, Fix_De("a", 0, 0));
  TDatosMovilMovingMap* viejo = doc.Flota.Movil(1);
  TVolGPS* track = viejo->Track();
  ASSERT_NE(track, nullptr);
  doc.Flota.Nuevo_Punto_Canal(1, Fix_De("a", 10, 1));
  EXPECT_EQ(doc.Flota.Movil(1), viejo);  // kept while it records
  // Takes the track from the object but leaves it in the document, which is the state that makes
  // the next fix replace the object.
  doc.Flota.Quita_Referencias(track);
  doc.Flota.Nuevo_Punto_Canal(1, Fix_De("a", 20, 2));
  ASSERT_EQ(doc.Flota.Numero_Moviles(), 2);
  TDatosMovilMovingMap* nuevo = doc.Flota.Movil(1);
  // The old object is not freed before Geocodifica_Pendientes, so the new one cannot have got its
  // address and comparing the pointers is meaningful.
  EXPECT_NE(nuevo, viejo);
  EXPECT_EQ(nuevo->Track(), track);  // the same file, found again in the document
  EXPECT_EQ(doc.Flota.Indice_Movil_Con_Track(track), 1);
  doc.Flota.Geocodifica_Pendientes();  // frees the old object
  EXPECT_FALSE(nuevo->Toma_Geocodificacion());
}

TEST_F(FlotaTest, TheDocumentAsksTheFleet) {
  TValCampo v;
  EXPECT_TRUE(doc.Retorna_Val_Campo_Global(601, v));
  EXPECT_STREQ(v.texto.Cadena(), "--:--:--");
  doc.Flota.Nuevo_Punto_Canal(1, Fix_De("a", 0, 0));
  TDatosMovilMovingMap* m = doc.Flota.Movil(1);
  m->Baliza_Enlazada = new TBaliza();
  m->Baliza_Casa = new TBaliza();
  TBaliza ajena;
  struct Caso {
    TElementoGPS* e;
    bool contiene;
  } casos[] = {{m, true}, {m->Track(), true}, {m->Baliza_Enlazada, true}, {m->Baliza_Casa, true}, {&ajena, false}};
  // The search has to reach through an object to its track and its linked and home beacons; ajena
  // hangs from no object and shows that the answer can be false.
  for (const Caso& c : casos) EXPECT_EQ(doc.Contiene_Elemento(c.e), c.contiene) << static_cast<void*>(c.e);
  EXPECT_EQ(doc.Busca_Movil(m->Track()), m);
  EXPECT_FALSE(doc.Documento_Vacio());
}

TEST_F(FlotaTest, StatusIndicatorByChannelAndSender) {
  // Static because the painter's lambdas capture nothing and could not reach locals otherwise;
  // they are cleared since static contents survive a repeated run.
  static std::vector<int> estilos;
  static std::vector<std::string> textos;
  estilos.clear();
  textos.clear();
  TPintorEstado pintor;
  pintor.Pinta_Estado_GPS = [](IDC_LurmaGPS*, const TRectIG&, const TDatosGPSActual&, int estilo) {
    estilos.push_back(estilo);
  };
  pintor.Pinta_Texto_Estado = [](IDC_LurmaGPS*, const TRectIG&, const DString& t) { textos.emplace_back(t.Cadena()); };
  Pon_Pintor_Estado(pintor);
  const TRectIG rect(0, 0, 90, 30);
  doc.Flota.Pinta_Estado(nullptr, rect);  // no activity: nothing
  EXPECT_TRUE(estilos.empty());
  doc.Flota.Inicia_Tiempo_Real(0, &notificador);
  doc.Flota.Inicia_Tiempo_Real(2, &notificador);
  config.GPRS_GPRS_Sending_Enabled.Asigna(true);
  ASSERT_NE(Enviador_Seguimiento(true), nullptr);
  doc.Flota.Pinta_Estado(nullptr, rect);
  // With channels 0 and 2 running and the sender created, exactly two states are painted, style 0
  // before style 1, and one text.
  EXPECT_EQ(estilos, (std::vector<int>{0, 1}));
  EXPECT_EQ(textos.size(), 1u);
  // Puts an empty painter back, so these lambdas are not called in later tests.
  Pon_Pintor_Estado(TPintorEstado());
}

TEST_F(FlotaTest, ObjectsWithANewPointAreRepainted) {
  EXPECT_EQ(doc.Flota.Indice_Movil_A_Repintar(), -1);
  doc.Flota.Nuevo_Punto_Canal(0, Fix_En(0, 0, 0));
  doc.Flota.Nuevo_Punto_Canal(1, Fix_De("a", 10, 0));
  doc.Flota.Selecciona_Movil(doc.Flota.Movil(1));
  EXPECT_EQ(doc.Flota.Indice_Movil_A_Repintar(), 1);  // the selected one first
  // Painting uses up the new points of both objects, even without a canvas.
  doc.Flota.Pinta(nullptr);
  EXPECT_EQ(doc.Flota.Indice_Movil_A_Repintar(), -1);
  doc.Flota.Nuevo_Punto_Canal(0, Fix_En(0, 1, 1));
  EXPECT_EQ(doc.Flota.Indice_Movil_A_Repintar(), 0);
  doc.Flota.Pintado_Suspendido = true;
  doc.Flota.Pinta(nullptr);
  // A suspended paint must leave the point pending, or the object would not be redrawn once
  // painting resumes.
  EXPECT_EQ(doc.Flota.Indice_Movil_A_Repintar(), 0);
}

TEST_F(FlotaTest, CommandStates) {
  EXPECT_FALSE(doc.Flota.Estado_Comando_Flota(48));
  doc.Flota.Nuevo_Punto_Canal(0, Fix_En(0, 0, 0));
  EXPECT_TRUE(doc.Flota.Estado_Comando_Flota(48));
  EXPECT_TRUE(doc.Flota.Estado_Comando_Flota(700));
  // State 300 follows the target: false without one, true once it is set, false again when the
  // beacon's references are removed.
  EXPECT_FALSE(doc.Flota.Estado_Comando_Flota(300));
  TBaliza destino;
  doc.Flota.Pon_Baliza_Destino(&destino);
  EXPECT_TRUE(doc.Flota.Estado_Comando_Flota(300));
  doc.Flota.Quita_Referencias(&destino);
  EXPECT_FALSE(doc.Flota.Estado_Comando_Flota(300));
}

// The gpsd capture's sentences read by the fix-record readers into one fix
// (as the terminal does) and handed to the fleet after each position
// sentence: the own object's recorded track holds the capture's positions
// at its times 08, 10, 12, 14, 16, 18, 33 and 35 s (every 2 s plus the moving
// end, after the 15 s gap too).
TEST_F(FlotaTest, ARealStreamIsRecordedThinnedByTime) {
  const std::string ruta = std::string(LURMA_SHARED_FIXTURES) + "/gpsd/garmin48.log.chk";
  if (!std::filesystem::exists(ruta)) GTEST_SKIP() << "no capture " << ruta;
  // Starts the clock at the capture's first recorded second, 22:53:08.
  reloj.set_now_utc(plat::CivilTime{2001, 6, 6, 22, 53, 8, 0});
  std::ifstream f(ruta);
  TConfigPuerto perfil;
  perfil.Opcion = -1;
  perfil.Interruptor = true;
  // One fix for the whole stream: GGA and GLL sentences carry no date, so the one read from RMC
  // has to stay in it.
  TDatosGPSActual fix;
  double lat = 0, lon = 0;
  int posiciones = 0;
  for (std::string linea; std::getline(f, linea);) {
    // Takes the position from gpsd's first report as the expected value, independent of the
    // sentence readers under test. The 6 skips the key, its quotes and the colon. Every recorded
    // point is compared with this one position.
    if (lat == 0 && linea.find("\"class\":\"TPV\"") != std::string::npos) {
      lat = std::stod(linea.substr(linea.find("\"lat\":") + 6));
      lon = std::stod(linea.substr(linea.find("\"lon\":") + 6));
    }
    if (linea.empty() || linea[0] != '$') continue;
    TMensajeNMEA m;
    TErrorPr error;
    if (!m.Separa(linea.c_str(), error)) continue;
    const std::string tipo = m.Tipo.Cadena();
    bool leida = false;
    if (tipo == "GGA") leida = m.Lee_GGA(fix, perfil);
    if (tipo == "RMC") leida = m.Lee_RMC(fix, perfil);
    if (tipo == "GLL") leida = m.Lee_GLL(fix, perfil);
    if (!leida) continue;
    ++posiciones;
    // The clock follows each fix before the fleet gets it; the cast drops fractions of a second.
    reloj.set_now_utc(plat::CivilTime{fix.Tiempo.anyo, fix.Tiempo.mes, fix.Tiempo.dia, fix.Tiempo.hora,
                                      fix.Tiempo.minuto, static_cast<int>(fix.Tiempo.segundos), 0});
    doc.Flota.Nuevo_Punto_Canal(0, fix);
  }
  ASSERT_GE(posiciones, 20);
  TDatosMovilMovingMap* propio = doc.Flota.Movil_Propio();
  ASSERT_NE(propio->Track(), nullptr);
  TVolGPS& t = *propio->Track();
  std::vector<double> segundos;
  for (int i = 0; i < t.Puntos.Numero(); ++i) {
    const TPuntVol& p = t.Puntos[i];
    // Seconds since 22:53:00, so 22:53:33 gives 33 and a point after 22:54 would give 60 or more.
    segundos.push_back((p.Hora.hora - 22) * 3600 + (p.Hora.minuto - 53) * 60 + p.Hora.segundos);
    EXPECT_NEAR(p.Posicion.y, lat, 1e-9) << i;
    EXPECT_NEAR(p.Posicion.x, lon, 1e-9) << i;
    EXPECT_EQ(p.Hora.anyo, 2001);
  }
  EXPECT_EQ(segundos, (std::vector<double>{8, 10, 12, 14, 16, 18, 33, 35}));
}

class FlotaRace : public FlotaTest {};

// Two feeders send fixes of 50 named devices through Nuevo_Punto_Canal for
// 5 s while the interface draws, selects, reads values and drops the
// tracks of half the devices (so their objects are replaced on their next
// fix and freed on the interface thread).
TEST_F(FlotaRace, FeedersAgainstTheInterface) {
  TServiciosMovil servicios;
  // Replaces the drawing with reads of the data the feeders write, so the run needs no canvas.
  servicios.Pinta = [](TDatosMovilMovingMap& m, IDC_LurmaGPS*, bool, bool) {
    TPuntVol p;
    m.Ultimo_Punto(p);
    m.Lee_Valores();
    m.Rumbo_Icono();
    m.Hay_Punto_Nuevo();
  };
  Pon_Servicios_Movil(servicios);
  std::atomic<bool> fin{false};
  std::atomic<int> enviados{0};
  auto alimenta = [&](int primero) {
    for (int s = 0; !fin; ++s) {
      // One feeder has devices 0 to 24 and the other 25 to 49: they share the channel and the
      // fleet, but no device.
      for (int d = primero; d < primero + 25; ++d) {
        char nombre[16];
        std::snprintf(nombre, sizeof nombre, "dev%02d", d);
        // Devices stand 100 m apart and move 1 m a round: dev07 in round 3 is at 703 m, stamped 3
        // s.
        TDatosGPSActual f = Fix_De(nombre, 100.0 * d + s, s);
        doc.Flota.Pon_Dato_Actual(f);
        doc.Flota.Nuevo_Punto_Canal(1, f);
        ++enviados;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  std::thread a(alimenta, 0), b(alimenta, 25);
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int vueltas = 0, replazados = 0;
  while (std::chrono::steady_clock::now() < hasta) {
    doc.Flota.Pinta(nullptr);
    const int n = doc.Flota.Numero_Moviles();
    // The own object is there from the start, so n is at least 1 and the remainder is defined.
    doc.Flota.Selecciona_Movil(doc.Flota.Movil(vueltas % n));
    Campo(602);
    Campo(601);
    Campo(330);
    Campo(90);
    TRectCoord r;
    doc.Flota.Anyade_a_Rectangulo(r);
    doc.Flota.Indice_Movil_A_Repintar();
    // Character 4 of "dev07" is its last digit; even ones lose their track, which is 25 of the 50
    // devices. The own object is skipped first, as its name need not have five characters.
    for (int i = 0; i < n; ++i)
      if (TDatosMovilMovingMap* m = doc.Flota.Movil(i); m && !m->Es_Propio() && (m->Nombre.Cadena()[4] - '0') % 2 == 0)
        if (TVolGPS* t = m->Track()) {
          doc.Flota.Quita_Referencias(t);
          ++replazados;
        }
    // Runs after the loop has finished with its object pointers, since this call frees the
    // replaced objects.
    doc.Flota.Geocodifica_Pendientes();
    ++vueltas;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Must come before the joins, because the feeders loop until they see it.
  fin = true;
  a.join();
  b.join();
  // Frees objects replaced after the last round; no feeder is left to add more.
  doc.Flota.Geocodifica_Pendientes();
  // 50 devices and the own object: a replacement takes the old place and must neither add nor lose
  // one.
  EXPECT_EQ(doc.Flota.Numero_Moviles(), 51);
  // Low floors that a slow machine still reaches: 500 fixes are ten rounds of all devices, 50
  // dropped tracks two for each even device.
  EXPECT_GT(enviados.load(), 500);
  EXPECT_GT(replazados, 50);
  RecordProperty("fixes", enviados.load());
  RecordProperty("interface_rounds", vueltas);
}

}  // namespace
