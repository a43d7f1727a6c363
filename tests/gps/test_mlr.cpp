// The MLR family against the emulated receiver: identification, track
// memory queries, NMEA-mode track points, uploads, the logger operations and
// the binary downloads at the rate the program switched to.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <string>
#include <vector>

#include "base/entorno_config.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "emulador_mlr.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TPuertoCom.h"
#include "gps/TTracksDisp.h"
#include "gps/protocols/mlr/TProtocoloMLR.h"
#include "paquetes_mlr.h"
#include "platform/system/thread.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// The conversation's pauses, shortened: long enough for the peer to read
// what was written before the port is purged (a purge drops unsent output).
void Pausa_Corta(uint32_t ms) { plat::sleep_ms(ms < 150 ? ms : 150); }

using emu::nmea;
using emu::pmlr;

// An MLR track point sentence: "TR" and the number, the joined mark, the
// altitude, hhmmss and ddmmyy at their columns.
std::string TR(int n) {
  char body[160];
  // The number feeds several fields so that a decoded point can be recognised: TR(3) has latitude
  // 4807.003, name TR0003, altitude 000503 and time 101503.
  std::snprintf(body, sizeof body, "GPWPL,4807.%03d,N,01131.000,E,TR%04d A %06d 1015%02d 120307", n, n, 500 + n,
                n % 60);
  return nmea(body);
}

std::string WPL(const std::string& nombre6, double minutos_lat) {
  char body[160];
  // The name is cut or padded to exactly six characters, which keeps the text after it at a fixed
  // column: "B" is sent as B, five spaces, then Acomment.
  std::snprintf(body, sizeof body, "GPWPL,48%06.3f,N,01131.000,E,%-6.6sAcomment", minutos_lat, nombre6.c_str());
  return nmea(body);
}

class MLR : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    Pon_Espera_Puerto(Pausa_Corta);
    Abre(-1);
  }
  // The port is opened at 4800 whatever the argument; only the rate in the profile changes, which
  // the binary downloads look at. Closing first lets a test call this again after SetUp has opened
  // the port.
  void Abre(int32_t velocidad_perfil) {
    puerto.Cierra();
    TConfigPuerto perfil;
    perfil.Velocidad = velocidad_perfil;
    TErrorPr error;
    ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, perfil));
  }
  void TearDown() override {
    peer.stop();
    Pon_Espera_Puerto(nullptr);
  }
  // Waits for the peer to receive a line with this prefix; false means that none came.
  bool Espera_Linea(const std::string& prefijo) { return !peer.wait_lines(prefijo, 1).empty(); }
  EntornoConfig entorno;
  // Declared before the peer, which is built on it. Several tests stop that peer and put another
  // one on the same pseudo-terminal.
  devemu::PseudoTerminal pty{41};
  emu::MlrPeer peer{pty};
  TPuertoCom puerto;
};

TEST_F(MLR, IdentificationGivesModelVersionAndSerial) {
  // The model is put together from the name and the two fields after the version, while version
  // and serial number go to the device texts. A serial field of 0xFF bytes has to come out empty.
  struct Caso {
    std::string idgps;
    const char *modelo, *version, *serie;
  } casos[] = {
      {pmlr("PMLR,IDGPS,01,SP24XC,1234,2.70,VL1,21/01/02,"), "SP24XC VL1 21/01/02", "2.70", "1234"},
      {pmlr("PMLR,IDGPS,01,LOGIT,\xFF\xFF\xFF,1.0,A,B,"), "LOGIT A B", "1.0", ""},  // erased serial memory
  };
  for (const Caso& c : casos) {
    peer.stop();
    // An ordinary NMEA sentence goes ahead of the reply, so the identification has to read past
    // it.
    peer.idgps = nmea("GPGSA,A,3,,,,,,,,,,,,,2.5,1.3,2.1") + c.idgps;
    peer.start();
    TProtocoloMLR mlr;
    DString modelo;
    mlr.Identifica_Dispositivo(nullptr, modelo, puerto, nullptr, true, 0);
    EXPECT_STREQ(modelo.Cadena(), c.modelo);
    EXPECT_STREQ(mlr.Texto_Dispositivo1.Cadena(), c.version);
    EXPECT_STREQ(mlr.Texto_Dispositivo2.Cadena(), c.serie);
  }
  peer.stop();
  // A well-formed PMLR sentence that answers another question must be reported as an error, not
  // taken for a model.
  peer.idgps = pmlr("PMLR,NUMTRACKS,3,");
  peer.start();
  TProtocoloMLR mlr;
  DString modelo;
  EXPECT_EQ(emu::error_of([&] { mlr.Identifica_Dispositivo(nullptr, modelo, puerto, nullptr, true, 0); }), "Error MLR-16");
  // Always back in NMEA mode at 4800 afterwards.
  for (uint32_t r : peer.nmea_mode_rates()) EXPECT_EQ(r, 4800u);
}

TEST_F(MLR, AReceiverThatNeverAnswersIsGivenUp) {
  // A plain NMEA receiver: the identification ends without a model (the
  // connection's loop decides) instead of reading its stream for ever.
  std::string flujo;
  for (int i = 0; i < 120; ++i) flujo += nmea("GPGSA,A,3,,,,,,,,,,,,,2.5,1.3,2.1");
  peer.idgps = flujo;
  peer.start();
  TProtocoloMLR mlr;
  // Starts non-empty so that the check below proves that the identification cleared it.
  DString modelo("x");
  mlr.Identifica_Dispositivo(nullptr, modelo, puerto, nullptr, true, 0);
  EXPECT_TRUE(modelo.Es_Vacia());
}

TEST_F(MLR, RoutesComeAsWaypointAndRouteSentences) {
  TProtocoloMLR mlr;
  // The receiver in its waypoint and route mode sends its lists round and round.
  const std::string vuelta = WPL("A", 1) + WPL("B", 2) + WPL("C", 3) + nmea("GPRTE,2,1,C,05,A,B") +
                             nmea("GPRTE,2,2,C,05,C") + nmea("GPRTE,1,1,C,06,") + WPL("A", 1);
  // Written straight to the pseudo-terminal with no peer running: the download only has to listen.
  // Route 05 is split over two sentences, so its names must be joined across them to give ABC.
  ASSERT_TRUE(pty.write(vuelta));
  TVecRutas rutas;
  mlr.Descarga_Rutas(nullptr, rutas, puerto, nullptr);
  ASSERT_EQ(rutas.Rutas.Numero(), 1);  // the empty route 6 is dropped
  auto* r = dynamic_cast<TRuta*>(rutas.Rutas.Puntero(0));
  std::string nombres;
  for (int i = 0; i < r->Balizas.Numero(); ++i) nombres += r->Balizas[i].Nombre_Baliza.Cadena();
  EXPECT_EQ(nombres, "ABC");
  EXPECT_STREQ(r->Ruta.Cadena(), "RTE5");

  // Drops what is left of the first round, so that the second download cannot find its route
  // sentences there.
  puerto.Texto_Recibido().Vacia();
  // A track point among the waypoints, with no route sentence, is what a receiver in the wrong
  // mode sends; the user is told which mode to set.
  ASSERT_TRUE(pty.write(WPL("A", 1) + TR(1)));
  TVecRutas otras;
  EXPECT_EQ(emu::error_of([&] { mlr.Descarga_Rutas(nullptr, otras, puerto, nullptr); }),
            "Data not received. Put GPS in mode modo 'WPT+RUTAS'");
}

TEST_F(MLR, TrackCapacityFixedOrAsked) {
  peer.num_track_points = pmlr("PMLR,NUMTRACKPOINTS,1234,");
  peer.track_info[1] = pmlr("PMLR,58,02,777,");
  peer.start();
  TProtocoloMLR mlr;
  TProtocolo_Log_It log_it;
  TProtocolo_Renschler renschler;
  TProtocolo_MuzzyLogger muzzy;
  // The first three have fixed capacities even with a port at hand, and the MuzzyLogger falls back
  // to 32000 when it is given no port. The check that nothing was asked must therefore come before
  // the two calls that do ask.
  EXPECT_EQ(mlr.Capacidad_Track(&puerto, 0), 8000);
  EXPECT_EQ(log_it.Capacidad_Track(&puerto, 0), 32000);
  EXPECT_EQ(renschler.Capacidad_Track(&puerto, 1), 50000);
  EXPECT_EQ(muzzy.Capacidad_Track(nullptr, 0), 32000);
  EXPECT_TRUE(peer.lines_starting("$PMLR,58").empty());  // none of them asked
  // Track 0 stands for the whole memory and sends request 58,00; another number asks for that
  // track with 58,02 and four digits. The last field is the byte sum of the text before it in
  // hexadecimal: 688 is 02B0.
  EXPECT_EQ(muzzy.Capacidad_Track(&puerto, 0), 1234);
  EXPECT_EQ(muzzy.Capacidad_Track(&puerto, 1), 777);
  EXPECT_EQ(peer.lines_starting("$PMLR,58,00,02B0").size(), 1u);
  EXPECT_EQ(peer.lines_starting("$PMLR,58,02,0001,039F").size(), 1u);

  peer.stop();
  // One reply answers a different question and the other lacks its count. Each request reports its
  // own error code instead of returning a capacity.
  peer.num_track_points = pmlr("PMLR,NUMTRACKS,2,");
  peer.track_info[1] = pmlr("PMLR,58,");
  peer.start();
  EXPECT_EQ(emu::error_of([&] { muzzy.Capacidad_Track(&puerto, 0); }), "Error MLR-76");
  EXPECT_EQ(emu::error_of([&] { muzzy.Capacidad_Track(&puerto, 1); }), "Error MLR-79");
}

TEST_F(MLR, MuzzyLoggerListsItsTracksByStartTime) {
  peer.num_tracks = pmlr("PMLR,NUMTRACKS,1,");
  peer.start();
  TProtocolo_MuzzyLogger muzzy;
  TVectorTracksDisp lista;
  muzzy.Lista_Tracks(puerto, lista);
  EXPECT_EQ(lista.Numero(), 0);  // one track: nothing to choose

  peer.stop();
  peer.num_tracks = pmlr("PMLR,NUMTRACKS,2,");
  // The time is read as yymmddhhmmss: 070312101530 becomes 2007-03-12 10:15:30. The reply for
  // track 2 carries no such time, yet the track stays in the list with question marks and its
  // number, so it can still be chosen.
  peer.track_info[1] = pmlr("PMLR,TRACKINFO,1,x,070312101530,");
  peer.track_info[2] = pmlr("PMLR,58,02,2,");
  peer.start();
  muzzy.Lista_Tracks(puerto, lista);
  ASSERT_EQ(lista.Numero(), 2);
  EXPECT_STREQ(lista[0].Texto.Cadena(), "2007-03-12 10:15:30");
  EXPECT_EQ(lista[0].Identificador, 1);
  EXPECT_STREQ(lista[1].Texto.Cadena(), "?????");
  EXPECT_EQ(lista[1].Identificador, 2);
  // One request from each of the two listings; the peer keeps its received lines across a stop and
  // start.
  EXPECT_EQ(peer.lines_starting("$PMLR,58,01,0000,039D").size(), 2u);
}

TEST_F(MLR, NmeaModeTrackPoints) {
  struct Caso {
    std::vector<std::string> frases;
    const char* error;
    int puntos;
  } casos[] = {
      {{TR(0), TR(1), TR(3)}, "Error en el n\xC3\xBAmero de punto del track", 2},
      {{WPL("X", 1), TR(0), TR(1), TR(2), TR(0)}, "", 3},
      {{std::vector<std::string>(10, WPL("W1", 1))}, "", 2},  // completed below
      {{std::vector<std::string>(11, WPL("W1", 1))}, "No TR points received.", 0},
  };
  // Track points follow the foreign sentences here. Ten foreign sentences are tolerated before the
  // first point, while eleven make the download give up. The second TR(0) shows that the receiver
  // has begun its list again, which ends the track without being added to it.
  casos[2].frases.insert(casos[2].frases.end(), {TR(0), TR(1), TR(0)});
  casos[3].frases.insert(casos[3].frases.end(), {TR(0), TR(1), TR(0)});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.frases.size());
    peer.stop();
    // A new peer for each case on the same pseudo-terminal; the fixture's own is stopped so that
    // the two do not both read it.
    emu::MlrPeer otro(pty);
    std::string guion;
    for (const std::string& f : c.frases) guion += f;
    otro.nmea_script = guion;
    otro.start();
    TProtocolo_MLR_Nmea mlr;
    TVecVuelos tracks;
    EXPECT_EQ(emu::error_of([&] { mlr.Descarga_Tracks(nullptr, tracks, puerto, nullptr, false, 0); }), c.error);
    // The track exists even when the download fails. After the jump from TR(1) to TR(3) it still
    // holds the two points read before the gap.
    auto* t = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Puntos.Numero(), c.puntos);
    if (c.puntos > 1) {
      EXPECT_EQ(t->Puntos[1].Hora.segundos, 1);
      EXPECT_FLOAT_EQ(t->Puntos[1].Posicion.altitud, 501);
    }
    otro.stop();
    // A case that ends early can leave sentences unread, which would otherwise open the next case.
    emu::drain(puerto);
  }
}

TEST_F(MLR, RoutesGoInSentencesOfFiveWaypoints) {
  peer.start();
  TProtocolo_MLR_Nmea mlr;
  struct Caso {
    int balizas;
    // Names expected in each sentence. Six waypoints spill one into a second sentence, and an
    // empty route still sends one sentence without names.
    std::vector<int> por_frase;
  } casos[] = {{5, {5}}, {6, {5, 1}}, {0, {0}}};
  // The peer keeps the sentences of earlier cases, so each case looks only past this count, which
  // goes 1, 3, 4.
  size_t vistas = 0;
  for (const Caso& c : casos) {
    TRuta ruta;
    ruta.Numero_Ruta = 3;
    for (int i = 0; i < c.balizas; ++i) ruta.Anyade_Punto(TPuntoCoord(1, 40 + i, 0), ("P" + std::to_string(i)).c_str());
    mlr.Envia_Rutas(nullptr, ruta, puerto, nullptr);
    const std::vector<std::string> rte = peer.wait_lines("$GPRTE,", vistas + c.por_frase.size());
    ASSERT_EQ(rte.size(), vistas + c.por_frase.size());
    for (size_t i = 0; i < c.por_frase.size(); ++i) {
      const std::string& l = rte[vistas + i];
      SCOPED_TRACE(l);
      // Total, number, "C", the route number, then the names.
      const std::string cabeza = "$GPRTE," + std::to_string(c.por_frase.size()) + "," + std::to_string(i + 1) + ",C,03";
      EXPECT_EQ(l.substr(0, cabeza.size()), cabeza);
      const std::string resto = l.substr(cabeza.size(), l.find('*') - cabeza.size());
      // Each name is preceded by a comma, so the commas between the route number and the checksum
      // count the names.
      EXPECT_EQ(std::count(resto.begin(), resto.end(), ','), c.por_frase[i]);
    }
    if (c.balizas == 6) {
      EXPECT_NE(rte[vistas + 1].find(",C,03,P5*"), std::string::npos);
    }
    vistas = rte.size();
  }
  // Each route sends its waypoints too: 5 + 6 + 0.
  EXPECT_EQ(peer.lines_starting("$GPWPL,").size(), 11u);
}

TEST_F(MLR, LoggerIdentifierAndDeletion) {
  peer.start();
  TProtocolo_Log_It log_it;
  log_it.Pon_Nombre_Dispositivo(DString("ABCDEFGHIJKL"), puerto);
  log_it.Pon_Nombre_Dispositivo(DString("AB"), puerto);
  log_it.Borra_Tracks(puerto);
  // The deletion is sent last, so its arrival means that the two identifiers checked below have
  // arrived as well.
  ASSERT_TRUE(Espera_Linea("$PMLR,99,00,02B5"));
  const auto id = peer.lines_starting("$PMLR,IDGPS,01,");
  ASSERT_EQ(id.size(), 2u);
  // The name field is nine characters wide: twelve letters lose the last three, and AB is filled
  // up with seven spaces.
  EXPECT_EQ(id[0], "$PMLR,IDGPS,01,ABCDEFGHI,-------,*00");
  EXPECT_EQ(id[1], "$PMLR,IDGPS,01,AB       ,-------,*00");
  EXPECT_EQ(peer.lines_starting("$PMLR,06,00,02A9").size(), 3u);  // NMEA mode before each
  TBalizas balizas;
  EXPECT_EQ(emu::error_of([&] { log_it.Descarga_Balizas(nullptr, balizas, puerto, nullptr); }), "NOP");
  TProtocolo_Renschler renschler;
  EXPECT_EQ(emu::error_of([&] { renschler.Descarga_Balizas(nullptr, balizas, puerto, nullptr); }), "NOP");
}

// A cancel byte set after 20 s, so that a download that waits for ever
// (a binary read loops until cancelled) fails the test instead of hanging it.
class Vigilante {
 public:
  // The thread starts in the constructor and reads both flags, so they must stay declared before
  // hilo_. It sleeps in 10 ms steps, 2000 of them for the 20 s, so that the destructor's join
  // returns soon after fin_ is set.
  Vigilante() : hilo_([this] {
    for (int i = 0; i < 2000 && !fin_; ++i) plat::sleep_ms(10);
    if (!fin_) cancela = 1;
  }) {}
  ~Vigilante() {
    fin_ = true;
    hilo_.join();
  }
  std::atomic<uint8_t> cancela{0};

 private:
  std::atomic<bool> fin_{false};
  std::thread hilo_;
};

// Posts of a download, kept for the checks.
class Avisos : public TEventoGPS {
 public:
  // A port message carries a heap-allocated string whose ownership passes to the receiver of the
  // post, so it is freed here. Step messages carry the number of points so far.
  void Postea(uint32_t mensaje, intptr_t wparam, intptr_t) override {
    if (mensaje == kMensajePuerto) {
      delete reinterpret_cast<DString*>(wparam);
      return;
    }
    if (mensaje == kMensajePaso) pasos.push_back(static_cast<int>(wparam));
  }
  std::vector<int> pasos;
};

TEST_F(MLR, BinaryTrackAtTheRateSwitchedTo) {
  std::vector<std::string> registros;
  // Sixty-five points give steps at 20, 40 and 60 and none for the remaining five. Record 30 alone
  // has flag 0x31, which decodes as not joined. Altitudes are in tenths: the last record's 1064
  // becomes 106.4.
  for (int i = 0; i < 65; ++i)
    registros.push_back(mlr::track_record(1000000 + i, 41.0 + i / 1000.0, 2.0, 1000 + i, i == 30 ? 0x31 : 0x30));
  peer.binary_track = mlr::track(registros, 7);
  // A profile rate of 19200 is used as it is; -1 and 57600 both end in 38400.
  struct Caso {
    int32_t perfil;
    uint32_t binaria;
  } casos[] = {{19200, 19200}, {-1, 38400}, {57600, 38400}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.perfil);
    peer.stop();
    Abre(c.perfil);
    emu::MlrPeer otro(pty);
    // The fixture's peer is not started in this test and only holds the bytes.
    otro.binary_track = peer.binary_track;
    otro.start();
    TProtocoloMLR mlr;
    TVecVuelos tracks;
    Avisos avisos;
    Vigilante vigilante;
    mlr.Descarga_Tracks(&avisos, tracks, puerto, &vigilante.cancela, false, 0);
    otro.stop();
    auto* t = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
    ASSERT_EQ(t->Puntos.Numero(), 65);
    EXPECT_EQ(avisos.pasos, (std::vector<int>{20, 40, 60}));
    EXPECT_EQ(t->Puntos[30].Unido, 0);
    EXPECT_EQ(t->Puntos[31].Unido, 1);
    EXPECT_NEAR(t->Puntos[64].Posicion.y, 41.064, 1e-7);
    EXPECT_FLOAT_EQ(t->Puntos[64].Altitud_GPS, 106.4f);
    EXPECT_EQ(otro.binary_rates(), (std::vector<uint32_t>{c.binaria}));
    EXPECT_EQ(puerto.Baudios_Actuales(), 4800u);
    const auto modos = otro.nmea_mode_rates();
    ASSERT_GE(modos.size(), 2u);
    EXPECT_EQ(modos.back(), 4800u);  // NMEA mode again after the download
  }
}

TEST_F(MLR, BinaryTrackFailureReturnsToNmeaModeAndTheOneFirmwareIsCorrected) {
  // The time counts seconds from 6 January 1980, so 43200 + 13 is 12:00:13 on that day.
  const std::string r = mlr::track_record(43200 + 13, 41.0, 2.0, 0, 0x30);
  // A valid start and one good data packet come first, so each fault is met in the middle of a
  // download, after the rate has been switched.
  const std::string cabeza = mlr::start('T') + mlr::data('T', 1, {r});
  struct Caso {
    std::string binario;
    const char* error;
  } casos[] = {
      {cabeza + "\x01" + mlr::end('T', 2), "Error MLR-1"},  // a later packet without 0x8B
      {cabeza + std::string("\x8B\x02T\x01\x00\x80", 6) + mlr::end('T', 3), "Error MLR-10"},  // count -128
      {cabeza + mlr::start('T', 2) + mlr::end('T', 3), "Error MLR-12"},  // a second start
  };
  Abre(38400);
  // One protocol object serves the failing downloads and the good ones after them, so an error
  // must not leave state behind that spoils the next transfer.
  TProtocoloMLR mlr;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.error);
    peer.stop();
    emu::drain(puerto);
    emu::MlrPeer fallido(pty);
    fallido.binary_track = c.binario;
    fallido.start();
    TVecVuelos tracks;
    Vigilante vigilante;
    EXPECT_EQ(emu::error_of([&] { mlr.Descarga_Tracks(nullptr, tracks, puerto, &vigilante.cancela, false, 0); }),
              c.error);
    EXPECT_EQ(fallido.binary_rates(), (std::vector<uint32_t>{38400}));
    ASSERT_FALSE(fallido.nmea_mode_rates().empty());
    EXPECT_EQ(fallido.nmea_mode_rates().back(), 4800u);  // NMEA mode again after the failure
    EXPECT_EQ(puerto.Baudios_Actuales(), 4800u);
    fallido.stop();
  }

  peer.stop();
  emu::MlrPeer otro(pty);
  otro.binary_track = mlr::track({r});
  otro.start();
  for (const char* instrumento : {"MLR  SP24XC 2.70  VL1  21/01/02   VOL LIBRE", "MLR  SP24XC 2.71"}) {
    TVecVuelos lista;
    auto* t = new TVolGPS;
    // The list already holds a track with its logger's identification, and the download fills that
    // track. Only the first text gets the correction, 12:00:13 to 12:00:00; version 2.71 keeps its
    // 13 seconds.
    t->Id_Logger = instrumento;
    lista.Anyade(t);
    otro.stop();
    otro.start();
    Vigilante vigilante;
    mlr.Descarga_Tracks(nullptr, lista, puerto, &vigilante.cancela, false, 0);
    ASSERT_EQ(t->Puntos.Numero(), 1);
    // Tells the two texts apart by length: the second has 16 characters.
    const bool corregido = std::string(instrumento).size() > 20;
    EXPECT_EQ(t->Puntos[0].Hora.hora, 12);
    EXPECT_EQ(t->Puntos[0].Hora.segundos, corregido ? 0 : 13) << instrumento;
  }
}

TEST_F(MLR, WaypointUploadIsVerifiedByDownloading) {
  Abre(19200);
  struct Caso {
    // Latitude minutes that the receiver gives back for the waypoint sent at 48 degrees 7 minutes.
    // A minute of latitude is about 1852 m, so the second case returns it 50 m too far north,
    // which the upload must report as an error.
    double minutos_bajados;
    bool bien;
  } casos[] = {{7.0, true}, {7.0 + 50.0 / 1852.0, false}};
  for (const Caso& c : casos) {
    peer.stop();
    emu::MlrPeer otro(pty);
    otro.binary_waypoints = mlr::start('W') +
                            mlr::data('W', 1, {mlr::waypoint_record("CAFE", 48 + c.minutos_bajados / 60, 11.5, 0)}) +
                            mlr::end('W', 2);
    otro.start();
    TProtocoloMLR mlr;
    TBalizas balizas;
    auto* b = new TBaliza;
    b->Nombre_Baliza = "CAFE";
    b->Posicion_Baliza = TPuntoCoord(11.5, 48 + 7.0 / 60, 0);
    balizas.Anyade(b);
    Vigilante vigilante;
    const std::string error = emu::error_of([&] { mlr.Envia_Balizas(nullptr, balizas, puerto, &vigilante.cancela); });
    EXPECT_EQ(error.empty(), c.bien) << error;
    // One waypoint sentence in both cases: a failed comparison does not send it again. The reading
    // back uses the binary mode at the profile's 19200.
    EXPECT_EQ(otro.lines_starting("$GPWPL,").size(), 1u);
    EXPECT_EQ(otro.binary_rates(), (std::vector<uint32_t>{19200}));
    otro.stop();
  }
}

}  // namespace
