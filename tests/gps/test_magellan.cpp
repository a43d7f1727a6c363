// The Magellan protocol against the emulated receiver: identification,
// downloads with their limits on foreign sentences, segments, routes in
// several parts, uploads and deletions.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/entorno_config.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "emulador_magellan.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/magellan/TProtocoloMagellan.h"
#include "platform/system/thread.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// The conversation's pauses, shortened: long enough for the peer to read
// what was written before the port is purged (a purge drops unsent output).
void Pausa_Corta(uint32_t ms) { plat::sleep_ms(ms < 150 ? ms : 150); }

using emu::nmea;

// A track point `s` seconds after 10:00:00 on 2003-03-23.
std::string Trk(int s) {
  char body[160];
  // The seconds also go into the thousandths of the latitude's minutes, so that a point can be
  // recognised by its position: Trk(601) is at 4807.601 and 10:10:01. The positions repeat after
  // 1000 seconds.
  std::snprintf(body, sizeof body, "PMGNTRK,4807.%03d,N,01131.000,E,00545,M,%02d%02d%02d.00,A,,230303", s % 1000,
                10 + s / 3600, s / 60 % 60, s % 60);
  return nmea(body);
}

std::string Wpl(const std::string& nombre, int i) {
  char body[160];
  // The index appears both in the latitude and in the comment. It must stay below 1000 to keep
  // three decimals. The longitude is west, so it is read back negative.
  std::snprintf(body, sizeof body, "PMGNWPL,4807.%03d,N,01131.000,W,0000100,M,%s,comment %d,a", i, nombre.c_str(), i);
  return nmea(body);
}

// A well-formed sentence that none of the downloads is waiting for.
const std::string kAjena = nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");

std::vector<std::string> Repite(const std::string& s, int n) { return std::vector<std::string>(n, s); }

class Magellan : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    // Installed before the port is opened, so that every pause of the conversation is already the
    // short one.
    Pon_Espera_Puerto(Pausa_Corta);
    TErrorPr error;
    ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto()));
  }
  // The peer is stopped before the members are destroyed, and the pause function, which outlives
  // the fixture, is put back with nullptr.
  void TearDown() override {
    peer.stop();
    Pon_Espera_Puerto(nullptr);
  }
  EntornoConfig entorno;
  // The peer is built on the terminal, so the terminal must be declared first; it is then also
  // destroyed after the peer.
  devemu::PseudoTerminal pty{40};
  emu::MagellanPeer peer{pty};
  TPuertoCom puerto;
  TProtocoloMagellan magellan;
};

TEST_F(Magellan, IdentificationAnswersModelAndVersionAndAcknowledges) {
  const std::string ver = nmea("PMGNVER,Meridian,GPS,4.03");
  // A foreign sentence comes first, to show that the identification skips it and goes on to the
  // version.
  peer.version = {kAjena, ver};
  peer.start();
  DString modelo;
  TErrorPr error;
  ASSERT_TRUE(magellan.ConectaP(nullptr, puerto, modelo, nullptr, 0, false, error)) << error.mensaje.Cadena();
  EXPECT_STREQ(modelo.Cadena(), "GPS 4.03");
  const auto csm = peer.wait_lines("$PMGNCSM,", 1);
  ASSERT_EQ(csm.size(), 1u);
  // The acknowledgement carries the checksum of the version sentence. The expected text is cut to
  // the length received, so a line end missing from the captured line does not matter.
  EXPECT_EQ(csm[0], nmea("PMGNCSM," + emu::checksum_of(ver)).substr(0, csm[0].size()));
  const auto cmd = peer.lines_starting("$PMGNCMD,");
  // At least three, since only the order of the first ones is fixed: stop, handshake on, ask for
  // the version. The "*" in each comparison makes sure the command word ends there.
  ASSERT_GE(cmd.size(), 3u);
  EXPECT_EQ(cmd[0].substr(0, 14), "$PMGNCMD,STOP*");
  EXPECT_EQ(cmd[1].substr(0, 16), "$PMGNCMD,HANDON*");
  EXPECT_EQ(cmd[2].substr(0, 17), "$PMGNCMD,VERSION*");
}

TEST_F(Magellan, UsbPortIsRefusedUntouched) {
  TPuertoCom usb;
  TErrorPr error;
  ASSERT_TRUE(usb.Abre(4800, TPuertoCom::Puerto_USB, 0, error, TConfigPuerto()));
  DString modelo;
  // The refusal also closes the port that the caller had opened, and leaves the model empty.
  EXPECT_FALSE(magellan.ConectaP(nullptr, usb, modelo, nullptr, 0, true, error));
  EXPECT_FALSE(usb.Esta_Abierto());
  EXPECT_TRUE(modelo.Es_Vacia());
}

TEST_F(Magellan, TrackPointsMoreThan600sApartStartASegment) {
  // The two sides of the limit: 600 seconds still join the point to the one before, 601 start a
  // segment.
  for (int hueco : {600, 601}) {
    SCOPED_TRACE(hueco);
    // The peer is stopped while its list is changed and started again with the new one.
    peer.stop();
    // The third point follows one second after the gap, to show that only the point right after
    // the gap is cut off.
    peer.track = {Trk(0), Trk(hueco), Trk(hueco + 1)};
    peer.start();
    TVecVuelos tracks;
    magellan.Descarga_Tracks(nullptr, tracks, puerto, nullptr, false, 0);
    // The list holds base pointers. The cast gives null for another kind of track, so it is
    // checked before use.
    auto* t = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Puntos.Numero(), 3);
    EXPECT_EQ(t->Puntos[1].Unido, hueco == 600 ? 1 : 0);
    EXPECT_EQ(t->Puntos[2].Unido, 1);
    EXPECT_NEAR(t->Puntos[2].Posicion.y, 48 + 7.0 / 60 + (hueco + 1) % 1000 / 60000.0, 1e-9);
    EXPECT_FALSE(peer.handshake());  // switched off for the track
  }
}

TEST_F(Magellan, ForeignSentencesHaveTheirLimitInEveryDownload) {
  // Each download is tried with the largest number of foreign sentences it tolerates and with one
  // more. An empty error means success.
  struct Caso {
    const char* lista;
    int ajenas;
    const char* error;
  } casos[] = {
      {"track", 20, ""},
      {"track", 21, "Error reading tracks, there are no PMGNTRK messages"},
      {"waypoints", 18, ""},
      {"waypoints", 19, "Error reading waypoints, there are no messages of type PMGNWPL"},
      {"routes", 8, ""},
      {"routes", 9, "Error reading tracks, no PMGNRTE are arriving"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.lista) + " " + std::to_string(c.ajenas));
    peer.stop();
    const std::string lista = c.lista;
    std::vector<std::string> ajenas = Repite(kAjena, c.ajenas);
    peer.track.clear();
    peer.routes.clear();
    peer.waypoints = {Wpl("A", 1), Wpl("B", 2)};
    if (lista == "track") {
      // Between two points: the count starts again at each point.
      peer.track = {Trk(0)};
      // In the passing row 20 foreign sentences come between the points and 20 more after the
      // last. The 40 together exceed the limit, so the row passes only if the count restarts.
      peer.track.insert(peer.track.end(), ajenas.begin(), ajenas.end());
      peer.track.push_back(Trk(1));
      peer.track.insert(peer.track.end(), ajenas.begin(), ajenas.end());
    } else if (lista == "waypoints") {
      // Spread between the waypoints: the count is never reset.
      std::vector<std::string> w;
      for (int i = 0; i < c.ajenas; ++i) {
        w.push_back(kAjena);
        // With 18 or 19 foreign sentences, waypoints follow those numbered 0, 5, 10 and 15. No run
        // is longer than five, so only the total can reach the limit.
        if (i % 5 == 0) w.push_back(Wpl("W" + std::to_string(i), i));
      }
      peer.waypoints = w;
    } else {
      peer.routes = {nmea("PMGNRTE,1,1,c,1,A,a,B,a")};
      // Half go before the route and the rest after it: 4 + 4 passes and 4 + 5 fails, so the route
      // in between does not reset the count either.
      peer.routes.insert(peer.routes.begin() + 0, ajenas.begin(), ajenas.begin() + c.ajenas / 2);
      peer.routes.insert(peer.routes.end(), ajenas.begin() + c.ajenas / 2, ajenas.end());
    }
    peer.start();
    const std::string error = emu::error_of([&] {
      if (lista == "track") {
        TVecVuelos tracks;
        magellan.Descarga_Tracks(nullptr, tracks, puerto, nullptr, false, 0);
        EXPECT_EQ(dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0))->Puntos.Numero(), 2);
      } else if (lista == "waypoints") {
        TBalizas balizas;
        magellan.Descarga_Balizas(nullptr, balizas, puerto, nullptr);
      } else {
        TVecRutas rutas;
        magellan.Descarga_Rutas(nullptr, rutas, puerto, nullptr);
        EXPECT_EQ(rutas.Rutas.Numero(), 1);
      }
    });
    EXPECT_EQ(error, c.error);
    // All rows share one port, so what a failed download left unread must not reach the next row.
    emu::drain(puerto);
  }
}

TEST_F(Magellan, WaypointsAreAcknowledgedAndARefusalFails) {
  const std::vector<std::string> w = {Wpl("CAFE", 1), Wpl("CIMA", 2)};
  peer.waypoints = w;
  peer.start();
  TBalizas balizas;
  magellan.Descarga_Balizas(nullptr, balizas, puerto, nullptr);
  ASSERT_EQ(balizas.Numero(), 2);
  EXPECT_STREQ(balizas.Baliza(1)->Nombre_Baliza.Cadena(), "CIMA");
  EXPECT_STREQ(balizas.Baliza(1)->Comentario.Cadena(), "comment 2");
  EXPECT_NEAR(balizas.Baliza(1)->Posicion_Baliza.x, -(11 + 31.0 / 60), 1e-9);
  const auto csm = peer.wait_lines("$PMGNCSM,", 3);
  ASSERT_EQ(csm.size(), 3u);  // each waypoint and the end
  // Twelve characters cover "$PMGNCSM,", the two checksum digits and the "*".
  EXPECT_EQ(csm[0].substr(0, 12), "$PMGNCSM," + emu::checksum_of(w[0]) + "*");
  EXPECT_EQ(csm[2].substr(0, 12), "$PMGNCSM," + emu::checksum_of(nmea("PMGNCMD,END")) + "*");

  peer.stop();
  // This reply gives one waypoint and then a refusal where the end command would come; the text of
  // the refusal becomes the error.
  peer.waypoint_reply = Wpl("CAFE", 1) + nmea("PMGNCMD,UNABLE");
  peer.start();
  TBalizas otras;
  EXPECT_EQ(emu::error_of([&] { magellan.Descarga_Balizas(nullptr, otras, puerto, nullptr); }), "PMGNCMD,UNABLE");
  EXPECT_EQ(otras.Numero(), 1);  // what came before the failure stays
}

TEST_F(Magellan, ARouteInSeveralMessagesIsOneRouteInOrder) {
  // The route sentences carry only names, so the receiver must also offer the waypoints they refer
  // to.
  peer.waypoints = {Wpl("A", 1), Wpl("B", 2), Wpl("C", 3), Wpl("D", 4)};
  // Three parts of route 7, numbered 1 to 3. A is both first and last, to show that a repeated
  // waypoint is kept and not merged.
  peer.routes = {nmea("PMGNRTE,3,1,c,7,A,a,B,a"), nmea("PMGNRTE,3,2,c,7,C,a"), nmea("PMGNRTE,3,3,c,7,D,a,A,a")};
  peer.start();
  TVecRutas rutas;
  magellan.Descarga_Rutas(nullptr, rutas, puerto, nullptr);
  ASSERT_EQ(rutas.Rutas.Numero(), 1);
  auto* r = dynamic_cast<TRuta*>(rutas.Rutas.Puntero(0));
  ASSERT_NE(r, nullptr);
  std::string nombres;
  for (int i = 0; i < r->Balizas.Numero(); ++i) nombres += r->Balizas[i].Nombre_Baliza.Cadena();
  EXPECT_EQ(nombres, "ABCDA");
  EXPECT_EQ(r->Numero_Ruta, 7);
  // No name is sent for the route, so its number serves as the name.
  EXPECT_STREQ(r->Ruta.Cadena(), "7");
}

TEST_F(Magellan, UploadsAndDeletionsReachTheReceiver) {
  peer.start();
  TBalizas balizas;
  for (int i = 0; i < 2; ++i) {
    auto* b = new TBaliza;
    b->Nombre_Baliza = i ? "CIMA" : "CAFE";
    b->Posicion_Baliza = TPuntoCoord(-11.5 - i, 48.1 + i, 100);
    balizas.Anyade(b);
  }
  magellan.Envia_Balizas(nullptr, balizas, puerto, nullptr);
  TRuta ruta;
  ruta.Numero_Ruta = 2;
  // The route gets copies, so the list just sent stays as it is.
  ruta.Anyade_Copias(balizas);
  magellan.Envia_Rutas(nullptr, ruta, puerto, nullptr);
  TVecVuelos tracks;
  auto* t = new TVolGPS;
  for (int i = 0; i < 3; ++i) {
    TPuntVol p;
    p.Posicion = TPuntoCoord(2.0 + i, 41.0, 10);
    p.Hora = TTemps(2020, 3, 18, 12, 0, i);
    t->Inserta_Punto(p, -1, false);
  }
  tracks.Anyade(t);
  magellan.Envia_Track(nullptr, tracks, puerto, nullptr);
  magellan.Borra_Tracks(puerto);
  magellan.Borra_Balizas(puerto);
  magellan.Borra_Rutas(puerto);
  // Only the last command is waited for: the line keeps the order, so once it has arrived
  // everything sent before it has too, and the checks below need no wait.
  peer.wait_lines("$PMGNCMD,DELETE,ROUTE", 1);
  EXPECT_EQ(peer.lines_starting("$PMGNWPL,").size(), 4u);  // the file, then the route's waypoints
  const auto rte = peer.lines_starting("$PMGNRTE,");
  ASSERT_EQ(rte.size(), 1u);
  // Part 1 of 1 of route 2, with both waypoints in the order they were added.
  EXPECT_EQ(rte[0].substr(0, 30), "$PMGNRTE,1,1,c,2,CAFE,a,CIMA,a");
  EXPECT_EQ(peer.lines_starting("$PMGNTRK,").size(), 3u);
  std::vector<std::string> borrados;
  // The prefix "$PMGNCMD,DELETE," is 16 characters long; what stands between it and the "*" is the
  // kind of data deleted.
  for (const std::string& l : peer.lines_starting("$PMGNCMD,DELETE,")) borrados.push_back(l.substr(16, l.find('*') - 16));
  EXPECT_EQ(borrados, (std::vector<std::string>{"TRACK", "WAYPOINT", "ROUTE"}));
}

}  // namespace
