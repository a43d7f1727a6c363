// The Garmin link and device protocol on pseudo-terminals: the link's
// resynchronisation and failures against written bytes, and the protocol
// against the Garmin peer (identification, transfers both ways, laps, the
// position stream), and the peer's downloads against another program's.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/ajustes/TConfigPuerto.h"
#include "base/entorno_config.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "garmin_peer.h"
#include "reloj_fijo.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/garmin/TProtocoloGarmin.h"
#include "tracks/TPuntVol.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

using garmin_peer::GarminPeer;
using garmin_peer::Packet;

// Raw bytes of one packet as they travel on the line, for tests that write or compare them
// directly. Ids and 16-bit values go low byte first, so {10, 0} is the number 10.
std::string Trama(uint16_t id, std::vector<uint8_t> datos) { return garmin_peer::frame(Packet{id, std::move(datos)}); }

// A notifier that records what it is posted and runs interface requests at once.
class Notificador : public TEventoGPS {
 public:
  // An interface request arrives as a pointer in lparam and is run in the calling thread before
  // Postea returns, so nobody has to pump messages. It runs before the mutex is taken: a request
  // that posts again would otherwise lock the non-recursive mutex twice.
  void Postea(uint32_t mensaje, intptr_t wparam, intptr_t lparam) override {
    if (mensaje == kMensajeEnInterfaz) {
      reinterpret_cast<TPeticionInterfaz*>(lparam)->Ejecuta();
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    mensajes.push_back({mensaje, wparam, lparam});
  }
  struct Mensaje {
    uint32_t numero;
    intptr_t w, l;
  };
  std::vector<Mensaje> mensajes;

 private:
  std::mutex mutex_;
};

std::string Texto(const TErrorPr& e) { return std::string(e.mensaje.Cadena()); }

// Puts our port on one end of a pseudo-terminal, while the test or a scripted peer plays the
// receiver on the other. Members are destroyed in reverse order, so the port goes before the
// terminal it is open on.
class EnlacePty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    TErrorPr error;
    ASSERT_TRUE(puerto.Abre(9600, pty.port(), 0, error, TConfigPuerto()));
  }
  // The bytes are all written before the single Recibe, so the outcome depends on how it parses
  // them and not on their timing.
  bool Recibe_De(const std::string& bytes, TPaqueteRx& p, TErrorPr& error) {
    pty.write(bytes);
    return Recibe(puerto, p, error, 200);
  }
  EntornoConfig entorno;
  TConfig config;
  devemu::PseudoTerminal pty{30};
  TPuertoCom puerto;
};

TEST_F(EnlacePty, ReceiveResynchronisesAndFails) {
  // Packet 6 is the ACK, and its data is the id being acknowledged, here 10.
  const std::string ack = Trama(6, {10, 0});
  struct Caso {
    std::string bytes;
    bool ok;
    const char* mensaje;
  } casos[] = {
      {ack, true, ""},
      {"\x10\x03" + ack, true, ""},               // the tail of an earlier frame
      {"\x55\x66" + ack, true, ""},               // noise before the DLE
      {std::string(20 * 8, 'x') + ack, true, ""},  // twenty reads without DLE
      {std::string(21 * 8, 'x') + ack, false, "Wrong data received from the GPS"},
      {Trama(12, {}) + "\x10\x06", false, "Error: Mensaje continua tras 0x10 0x03"},
      {"\x10\x06", false, "Mensaje RX corto"},
  };
  // The noise cases sit on both sides of the limit: 20 * 8 = 160 stray bytes are still skipped and
  // the frame behind them is read, while 21 * 8 = 168 give up with an error even though a good
  // frame follows.
  for (const Caso& c : casos) {
    TPaqueteRx p;
    TErrorPr error;
    EXPECT_EQ(Recibe_De(c.bytes, p, error), c.ok) << c.mensaje << " " << Texto(error);
    // The whole packet is compared, so skipped noise must leave nothing behind in the id or the
    // data.
    if (c.ok) EXPECT_EQ(p, TPaqueteRx(6, {10, 0}));
    else EXPECT_EQ(Texto(error), c.mensaje);
    // A failing case can stop before it has consumed all its bytes. Both directions are emptied so
    // that the next case starts with its own input.
    puerto.Purga(false);
    pty.read(20);
  }
  // With nothing written, the receive must end by itself after its limit. The 50 passed here comes
  // back as the last number of the error's context; rfind with position 0 returning 0 checks a
  // prefix, so the context may go on after it.
  TPaqueteRx p;
  TErrorPr error;
  EXPECT_FALSE(Recibe(puerto, p, error, 50));
  EXPECT_TRUE(error.marca);
  EXPECT_EQ(error.codigo, TErrorPr::kComunicacion);
  EXPECT_EQ(std::string(error.contexto.Cadena()).rfind("No response TProtocoloGarmin::Recibe 1 0 0 50", 0), 0u);
}

// Answers every write with the same bytes.
class Eco_Fijo : public devemu::ScriptedPeer {
 public:
  // The peer starts in the constructor body, when respuesta_ is already initialised, because an
  // answer may be asked for at once.
  Eco_Fijo(devemu::PseudoTerminal& pty, std::string respuesta) : ScriptedPeer(pty), respuesta_(std::move(respuesta)) {
    start();
  }
  // Stopping here and not in the base class matters: by the time the base destructor runs,
  // respuesta_ and this answer() no longer exist.
  ~Eco_Fijo() override { stop(); }

 protected:
  std::string answer(const std::string&) override { return respuesta_; }

 private:
  std::string respuesta_;
};

// The third argument of Envia_Con_Ack decides what happens to a packet that comes before the ACK.
// The same reply, packet 27 followed by the ACK, passes with true and throws with false.
TEST_F(EnlacePty, AcknowledgedSends) {
  const TPaqueteRx orden = TPaqueteRx::De_Entero16(10, 7);
  // One unrelated packet may come before the ACK when asked.
  auto peer = std::make_unique<Eco_Fijo>(pty, Trama(27, {3, 0}) + Trama(6, {10, 0}));
  EXPECT_NO_THROW(Envia_Con_Ack(puerto, orden, true));
  // The value 7 goes out as the two bytes 7, 0, and the order is written once: skipping packet 27
  // must not cause a second send.
  EXPECT_EQ(peer->received(), Trama(10, {7, 0}));
  try {
    Envia_Con_Ack(puerto, orden, false);
    ADD_FAILURE() << "no error";
  } catch (const TErrorPr& e) {
    // The context names the packet found in place of the ACK, 27 with its two data bytes.
    EXPECT_EQ(std::string(e.contexto.Cadena()), "No hay respuesta ACK al enviar Orden Pid=27 datos.len=2");
  }
  // Packet 21 is a refusal that names the order's id. It does not count as the one unrelated
  // packet that true lets through, so the send still throws.
  peer = std::make_unique<Eco_Fijo>(pty, Trama(21, {10, 0}));
  try {
    Envia_Con_Ack(puerto, orden, true);
    ADD_FAILURE() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_EQ(Texto(e), std::string(Texto_Comm(67).Cadena()));
    EXPECT_EQ(std::string(e.contexto.Cadena()), "Pid=21 datos.len=2");
    EXPECT_EQ(e.codigo, TErrorPr::kComunicacion);
  }
}

class GarminPty : public EnlacePty {
 protected:
  void SetUp() override {
    EnlacePty::SetUp();
    // The wait function is set through a free function and so outlives this fixture's objects;
    // TearDown sets it back to null so that it does not reach later tests. With it the protocol's
    // pauses take no time, but receive limits still apply.
    Pon_Espera_Puerto(Sin_Espera);
  }
  void TearDown() override { Pon_Espera_Puerto(nullptr); }
  static void Sin_Espera(uint32_t) {}
  // Identification; the error's message, or "" on success.
  std::string Identifica(DString& modelo) {
    try {
      garmin.Identifica_Dispositivo(&notificador, modelo, puerto, nullptr, false, 1);
    } catch (const TErrorPr& e) {
      // The suffix tells whether the error carries code 0; \" (1)\" stands for any other code, not
      // for the value 1.
      return Texto(e) + (e.codigo == 0 ? " (0)" : " (1)");
    }
    return "";
  }
  TProtocoloGarmin garmin;
  // Built but not started: each test first sets the protocols, modes and records it needs and then
  // calls start(). IdentificationFaults leaves this one idle and runs its own peers on the same
  // terminal.
  GarminPeer peer{pty};
  Notificador notificador;
};

TEST_F(GarminPty, IdentificationFillsTheCapabilityTable) {
  garmin_peer::load_sample(peer);
  peer.more_texts = {"VERBMAP Peer", ""};
  peer.start();
  DString modelo;
  EXPECT_EQ(Identifica(modelo), "");
  EXPECT_EQ(std::string(modelo.Cadena()), "id=1000  Peer GPS 12 Software Version 3.60");
  // This unit id is above 2147483647, so it has to be handled as unsigned; as a signed 32-bit
  // number it would print as -838178284.
  EXPECT_EQ(std::string(garmin.Texto_Dispositivo2.Cadena()), "3456789012");
  // Each extra text is followed by a line break, the empty one too, and the protocol table comes
  // after them in the order the peer announces it.
  EXPECT_EQ(std::string(garmin.Texto_Dispositivo1.Cadena()),
            "VERBMAP Peer\r\n\r\nP000 L001 A010 A100 D108 A201 D202 D108 D210 A301 D310 D301 A800 D800 ");
  EXPECT_EQ(garmin.Caps.Producto, 1000);
  // A data type belongs to the protocol announced before it: D108 after A100 gives the waypoint
  // format, while the D108 after A201 is one of the route's formats.
  EXPECT_EQ(garmin.Caps.Baliza, 108);
  EXPECT_EQ(garmin.Caps.Prot_Rutas, 201);
  EXPECT_EQ(garmin.Caps.PVT, 800);
}

// The second and third cases differ just in whether the peer answers the unit id request: without
// an answer identification succeeds with defaults, with one it ends in an error of code 0. One
// protocol object goes through all the cases, so each starts from what the previous one left.
TEST_F(GarminPty, IdentificationFaults) {
  struct Caso {
    GarminPeer::Mode modo;
    bool con_array, con_unidad;
    uint16_t producto;
    std::string error;
  } casos[] = {
      {GarminPeer::Mode::Echo, true, true, 1000, std::string(Texto_Comm(19).Cadena()) + " (1)"},
      {GarminPeer::Mode::Normal, false, false, 1000, ""},
      {GarminPeer::Mode::Normal, false, true, 1000, "No caps found for Garmin 255, (0)"},
      {GarminPeer::Mode::Normal, false, true, 96, "No caps found for Garmin 255, (0)"},
      {GarminPeer::Mode::Silent, true, true, 1000, std::string(Texto_Comm(1).Cadena()) + " (1)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.error);
    GarminPeer otro(pty);
    otro.mode = c.modo;
    otro.product = c.producto;
    if (c.con_array) garmin_peer::load_sample(otro);
    otro.answers_unit_id = c.con_unidad;
    otro.start();
    DString modelo;
    EXPECT_EQ(Identifica(modelo), c.error);
    if (c.error.empty()) {
      // With no sample table loaded the waypoint format is 100, not the 108 that the sample
      // announces.
      EXPECT_EQ(garmin.Caps.Baliza, 100);  // the defaults
      EXPECT_EQ(std::string(garmin.Texto_Dispositivo2.Cadena()), "NA");
      EXPECT_FALSE(modelo.Es_Vacia());
    }
    // Product 96 must not even be sent packet 28; checking the error text alone would not show
    // that it was.
    if (c.producto == 96) {
      EXPECT_EQ(otro.count_from_host(28), 0);
    }
    // The peer stops before the line is emptied. The other way round, it could still write bytes
    // that the next case would read.
    otro.stop();
    puerto.Purga(false);
    pty.read(20);
  }
}

TEST_F(GarminPty, StalePacketIsAborted) {
  garmin_peer::load_sample(peer);
  peer.stale = {garmin_peer::u16(27, 5)};
  peer.start();
  // The stale packet arrives where the product data is expected.
  DString modelo;
  EXPECT_EQ(Identifica(modelo), "");
  EXPECT_EQ(garmin.Caps.Baliza, 108);
  // It is aborted once (command 0), the product asked for again, and it is
  // never acknowledged.
  int aborts = 0, requests = 0, stale_acks = 0;
  // An ACK carries the id it answers, so {27, 0} in a packet 6 would be an acknowledgement of the
  // stale packet. The two requests are the one the stale packet answered and the one repeated
  // after the abort.
  for (const Packet& p : peer.from_host()) {
    if (p.id == 10 && p.data == std::vector<uint8_t>{0, 0}) ++aborts;
    if (p.id == 254) ++requests;
    if (p.id == 6 && p.data == std::vector<uint8_t>{27, 0}) ++stale_acks;
  }
  EXPECT_EQ(aborts, 1);
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(stale_acks, 0);
}

TEST_F(GarminPty, DownloadsWaypointsRoutesTracks) {
  garmin_peer::load_sample(peer);
  peer.start();
  DString modelo;
  // Identification has to come first, since it fills Caps, which the transfers use to choose their
  // protocols and record formats.
  ASSERT_EQ(Identifica(modelo), "");
  TBalizas balizas;
  garmin.Descarga_Balizas(&notificador, balizas, puerto, nullptr);
  ASSERT_EQ(balizas.Balizas.Numero(), 3);
  EXPECT_EQ(std::string(balizas.Baliza(0)->Nombre_Baliza.Cadena()), "CIMA");
  EXPECT_EQ(std::string(balizas.Baliza(0)->Comentario.Cadena()), "Pico alto");
  // Garmin stores these positions in steps of 180 / 2^31 degrees, about 8.4e-8, so 40.2612345
  // cannot come back exactly; 1e-7 allows for one step.
  EXPECT_NEAR(balizas.Baliza(1)->Posicion_Baliza.y, 40.2612345, 1e-7);
  EXPECT_NEAR(balizas.Baliza(2)->Posicion_Baliza.x, 151.25, 1e-7);
  EXPECT_FLOAT_EQ(balizas.Baliza(0)->Posicion_Baliza.altitud, 2100.5f);
  EXPECT_EQ(balizas.Baliza(0)->Numero_Simbolo, 8);

  TVecRutas rutas;
  garmin.Descarga_Rutas(&notificador, rutas, puerto, nullptr);
  ASSERT_EQ(rutas.Rutas.Numero(), 1);
  auto* ruta = dynamic_cast<TRuta*>(rutas.Rutas.Puntero(0));
  ASSERT_TRUE(ruta);
  EXPECT_EQ(std::string(ruta->Ruta.Cadena()), "VUELTA");
  EXPECT_EQ(ruta->Balizas.Numero(), 3);

  // The fast and the slow mode differ in how packets are acknowledged and must give the same
  // tracks. Each round starts with a fresh list that already holds one track of the caller's.
  for (bool rapido : {true, false}) {
    SCOPED_TRACE(rapido);
    config.Com_Comm_Fast_Garmin.Asigna(rapido);
    TVecVuelos tracks;
    auto* dado = new TVolGPS;
    tracks.Anyade(dado);
    garmin.Descarga_Tracks(&notificador, tracks, puerto, nullptr, true, 2);
    ASSERT_EQ(tracks.Tracks.Numero(), 2);
    // The first header fills the caller's track.
    EXPECT_EQ(tracks.Tracks.Puntero(0), dado);
    EXPECT_EQ(std::string(dado->Nombre_Corto.Cadena()), "SUBIDA");
    EXPECT_EQ(dado->Puntos.Numero(), 3);
    EXPECT_EQ(dado->Color.Valor(), 0x0000FFu);
    auto* segundo = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(1));
    EXPECT_EQ(std::string(segundo->Nombre_Corto.Cadena()), "BAJADA");
    ASSERT_EQ(segundo->Puntos.Numero(), 2);
    // Garmin counts seconds from 31 December 1989. On that count 953472500 is 2020-03-18 13:28:20,
    // so this point, 3700 seconds later, is at 14:30:00; the constant moves the count to 1970.
    EXPECT_EQ(segundo->Puntos[1].Hora.Segundos_Desde_1970(), 953472500.0 + 3700 + kSegundosGarmin1970);
    EXPECT_FLOAT_EQ(segundo->Puntos[1].Altitud_GPS, 1000);
    EXPECT_EQ(segundo->Sin_Tiempos, 0);
  }
  // Without separate tracks the headers are passed over.
  TVecVuelos uno;
  garmin.Descarga_Tracks(&notificador, uno, puerto, nullptr, false, 2);
  ASSERT_EQ(uno.Tracks.Numero(), 1);
  // The 3 points of SUBIDA and the 2 of BAJADA end up in one track. The list was empty, so the
  // download also had to add that track itself.
  EXPECT_EQ(dynamic_cast<TVolGPS*>(uno.Tracks.Puntero(0))->Puntos.Numero(), 5);
}

TEST_F(GarminPty, SlowModeAcknowledgesEachPointBeforeParsingIt) {
  garmin_peer::load_sample(peer);
  // The peer's list starts with the header and the first point, so the short packet goes third.
  // Its 10 bytes are fewer than the 21 of a full point.
  peer.tracks.insert(peer.tracks.begin() + 2, Packet{34, std::vector<uint8_t>(10, 0)});  // too short
  peer.start();
  DString modelo;
  ASSERT_EQ(Identifica(modelo), "");
  config.Com_Comm_Fast_Garmin.Asigna(false);
  TVecVuelos tracks;
  EXPECT_THROW(garmin.Descarga_Tracks(&notificador, tracks, puerto, nullptr, true, 2), TErrorPr);
  // 27, the header, a good point and the short one: each acknowledged
  // after the track command.
  auto acks = [&] {
    // Counting starts at the track command {6, 0}, which leaves out the ACKs sent during
    // identification. The result is -1 while the peer has not yet seen that command.
    int n = -1;
    for (const Packet& p : peer.from_host()) {
      if (p.id == 10 && p.data == std::vector<uint8_t>{6, 0}) n = 0;
      else if (p.id == 6 && n >= 0) ++n;
    }
    return n;
  };
  // The last ACK was written just before the failure: give the peer time to read it.
  for (int i = 0; i < 100 && acks() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop above ends as soon as four ACKs are seen, or after about a second. This further pause
  // gives a fifth, wrong one time to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(acks(), 4);
  // The point read before the failure stays in the caller's list.
  EXPECT_EQ(dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0))->Puntos.Numero(), 1);
}

TEST_F(GarminPty, LapsSplitTracksAndAddEnergy) {
  garmin_peer::load_sample(peer);
  // Announcing A906 is what makes Soporta_Vueltas true, so the track download also asks for the
  // laps.
  peer.protocols.push_back({'A', 906});
  peer.laps = {{149, garmin_peer::lap(953472500u + 10, 100)}, {149, garmin_peer::lap(953472500u + 3600, 50)}};
  peer.start();
  DString modelo;
  ASSERT_EQ(Identifica(modelo), "");
  ASSERT_TRUE(garmin.Caps.Soporta_Vueltas());
  TVecVuelos tracks;
  garmin.Descarga_Tracks(&notificador, tracks, puerto, nullptr, true, 2);
  ASSERT_EQ(tracks.Tracks.Numero(), 2);
  auto* primero = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
  auto* segundo = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(1));
  // The first lap starts at the first track's second point; the second at
  // the second track's first point, which is no split.
  EXPECT_EQ(primero->Puntos[1].Unido, 0);
  EXPECT_EQ(primero->Puntos[2].Unido, 1);
  EXPECT_EQ(segundo->Puntos[1].Unido, 1);
  // Both tracks get the energy of all the laps, not a share each. The laps' 100 and 50
  // kilocalories at 4186 joules make 627900 as the least value.
  EXPECT_DOUBLE_EQ(primero->Est_Energia - segundo->Est_Energia, 0.0);
  EXPECT_GE(primero->Est_Energia, 150 * 4186.0);
  EXPECT_EQ(peer.count_from_host(10), 3);  // the unit id, the tracks, the laps
}

TEST_F(GarminPty, Uploads) {
  garmin_peer::load_sample(peer);
  peer.start();
  DString modelo;
  ASSERT_EQ(Identifica(modelo), "");
  TBalizas balizas;
  for (const char* n : {"Uno", "Dos"}) {
    auto* b = new TBaliza(&balizas);
    b->Nombre_Baliza = n;
    b->Posicion_Baliza = TPuntoCoord(-3.5, 40.25, 100);
    balizas.Anyade(b);
  }
  garmin.Envia_Balizas(&notificador, balizas, puerto, nullptr);
  std::vector<Packet> subido = peer.uploaded();
  // Four packets: the record count, two waypoints and the end of transfer. The count covers just
  // the waypoints, hence {2, 0}.
  ASSERT_EQ(subido.size(), 4u);
  EXPECT_EQ(subido[0].data, (std::vector<uint8_t>{2, 0}));
  EXPECT_EQ(subido[1].id, 35);
  EXPECT_EQ(subido[3].id, 12);

  // A route to A201 carries links between its points; to A200 none.
  for (int protocolo : {201, 200}) {
    // Caps is overwritten after identification to force each route protocol with the same peer.
    garmin.Caps.Prot_Rutas = protocolo;
    TRuta ruta;
    ruta.Ruta = "\\r\\Vuelta.rte";
    for (int i = 0; i < 3; ++i) ruta.Anyade_Punto(TPuntoCoord(-3.5 + i * 0.01, 40.25, 0), "P");
    // uploaded() keeps growing over the session, so the size before a transfer marks where its
    // packets start.
    const size_t antes = peer.uploaded().size();
    garmin.Envia_Rutas(&notificador, ruta, puerto, nullptr);
    subido = peer.uploaded();
    int enlaces = 0, puntos = 0;
    for (size_t i = antes; i < subido.size(); ++i) {
      enlaces += subido[i].id == 98;
      puntos += subido[i].id == 30;
    }
    EXPECT_EQ(puntos, 3);
    EXPECT_EQ(enlaces, protocolo == 201 ? 2 : 0);
    EXPECT_EQ(subido[antes + 1].id, 29);
    // The route's name is its path without folder and extension, with the closing null. The
    // explicit length 7 keeps that null in the comparison.
    EXPECT_EQ(std::string(subido[antes + 1].data.begin(), subido[antes + 1].data.end()), std::string("Vuelta\0", 7));
  }

  TVecVuelos tracks;
  auto* t = new TVolGPS;
  t->Ruta = "\\t\\Paseo.trk";
  for (int i = 0; i < 7; ++i) {
    auto* p = new TPuntVol;
    p->Posicion = TPuntoCoord(-3.5, 40.25 + i * 1e-3, 0);
    p->Hora = TTemps(2020, 3, 18, 13, 28, i);
    t->Anyade_Punto(p);
  }
  tracks.Anyade(t);
  const size_t antes = peer.uploaded().size();
  garmin.Envia_Track(&notificador, tracks, puerto, nullptr);
  subido = peer.uploaded();
  // Count, header, 7 points and end of transfer make 10 packets. The count packet says 8, the
  // header and the 7 points.
  ASSERT_EQ(subido.size() - antes, 10u);
  EXPECT_EQ(subido[antes].data, (std::vector<uint8_t>{8, 0}));
  EXPECT_EQ(subido[antes + 1].id, 99);
  // The name starts after two other bytes of the header. As for routes, folder and extension are
  // dropped for the receiver, but the track's own Ruta must stay as it was.
  EXPECT_EQ(std::string(subido[antes + 1].data.begin() + 2, subido[antes + 1].data.end()), std::string("Paseo\0", 6));
  EXPECT_EQ(std::string(t->Ruta.Cadena()), "\\t\\Paseo.trk");
  EXPECT_EQ(subido[antes + 2].id, 34);
  EXPECT_EQ(subido[antes + 2].data.size(), 21u);
}

TEST_F(GarminPty, PositionStream) {
  garmin_peer::load_sample(peer);
  // Altitude is the sum of two fields, 500 + 50 = 550. The last two values are the east and north
  // speeds: 0 and -2 give a speed of 2 and a course of pi.
  peer.pvt.data = garmin_peer::d800(3, 40.25, -3.5, 500.0f, 50.0f, 0.0f, -2.0f);
  peer.sats.data = garmin_peer::satellites({{5, true}, {9, false}, {12, true}});
  peer.start();
  DString modelo;
  ASSERT_EQ(Identifica(modelo), "");
  VectorP<TDatosGPSActual> fixes;
  TErrorPr error;
  bool pvt = false, satelites = false;
  // Position and satellite packets come in no order the test may rely on, and a call fills in one
  // kind, so it asks up to six times until both have been seen.
  for (int i = 0; i < 6 && !(pvt && satelites); ++i) {
    TDatosGPSActual& fix = fixes.Ultimo();
    // Clearing these first means that what is checked below came from this call and not from an
    // earlier round.
    fix.Satelites = -1;
    fix.Sentencias_Satelites.Vacia();
    ASSERT_TRUE(garmin.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, &notificador));
    if (!fix.Sentencias_Satelites.Es_Vacia()) {
      satelites = true;
      // Three satellites are sent, but just the two flagged true are counted.
      EXPECT_EQ(fix.Satelites, 2);
    } else {
      pvt = true;
      EXPECT_EQ(fix.Posicion_Valida, 1);
      EXPECT_NEAR(fix.Posicion.y, 40.25, 1e-9);
      EXPECT_FLOAT_EQ(fix.Posicion.altitud, 550.0f);
      EXPECT_FLOAT_EQ(fix.Velocidad, 2.0f);
      EXPECT_NEAR(fix.Rumbo, M_PI, 1e-6);  // due south
      EXPECT_EQ(std::string(fix.Codigo_Protocolo.Cadena()), "PVT");
    }
  }
  EXPECT_TRUE(pvt && satelites);
  EXPECT_EQ(peer.count_from_host(10), 2);  // the unit id; the stream started once
}

// A receiver past the 2019 week rollover (a Garmin 18x on 2019-12-15
// counts its days 1024 weeks short), streaming as a real one does: once a
// second, its bytes at 9600 baud. The fix has the date of the 1024 weeks
// ending today, and the receiver's time of day.
TEST_F(GarminPty, PvtAfterTheWeekRolloverHasTodaysDate) {
  // The expected date depends on today's: the days are moved on by 1024 weeks as long as the
  // result is not after today. A fixed clock keeps the answer the same whenever the test runs.
  RelojFijo reloj(2019, 12, 20, 12, 0, 0);
  garmin_peer::load_sample(peer);
  peer.pvt.data = garmin_peer::d800(3, 40.25, -3.5, 500.0f, 50.0f, 0.0f, -2.0f);
  const double semana = 3618.0;  // seconds into the week, 18 of them leap seconds
  // 10941 days after 31 December 1989 is 2019-12-15. Less 1024 * 7 = 7168 it is 3773, which read
  // as it stands would give 2000-04-30.
  const int32_t dias = 10941 - 7168;
  // The fields are not aligned inside the packet, so they are copied bytewise. 3618 seconds less
  // the 18 leap seconds is 3600, which is why 01:00:00 is expected.
  std::memcpy(&peer.pvt.data[18], &semana, 8);
  std::memcpy(&peer.pvt.data[60], &dias, 4);
  peer.stream_period_ms = 1000;
  peer.stream_rate = 9600;
  peer.start();
  DString modelo;
  ASSERT_EQ(Identifica(modelo), "");
  VectorP<TDatosGPSActual> fixes;
  TErrorPr error;
  bool pvt = false;
  for (int i = 0; i < 6 && !pvt; ++i) {
    TDatosGPSActual& fix = fixes.Ultimo();
    fix.Sentencias_Satelites.Vacia();
    fix.Codigo_Protocolo.Vacia();
    ASSERT_TRUE(garmin.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, &notificador)) << Texto(error);
    pvt = std::string(fix.Codigo_Protocolo.Cadena()) == "PVT";
  }
  ASSERT_TRUE(pvt);
  const TTempsUTC& t = fixes.Ultimo().Tiempo;
  EXPECT_EQ(t.anyo, 2019);
  EXPECT_EQ(t.mes, 12);
  EXPECT_EQ(t.dia, 15);
  EXPECT_EQ(t.hora, 1);
  EXPECT_EQ(t.minuto, 0);
  EXPECT_FLOAT_EQ(t.segundos, 0.0f);
  EXPECT_NEAR(fixes.Ultimo().Posicion.y, 40.25, 1e-9);
}

}  // namespace

namespace {

TEST_F(GarminPty, SinglePositionRequests) {
  // The table has no A800, so the position cannot be streamed and has to be asked for with single
  // requests.
  peer.protocols = {{'L', 1}, {'A', 10}, {'A', 100}, {'D', 100}};
  peer.lat = -33.5;
  peer.lon = 151.25;
  peer.start();
  DString modelo;
  ASSERT_EQ(Identifica(modelo), "");
  VectorP<TDatosGPSActual> fixes;
  TErrorPr error;
  ASSERT_TRUE(garmin.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, &notificador));
  const TDatosGPSActual& fix = fixes.Ultimo();
  EXPECT_NEAR(fix.Posicion.y, -33.5, 1e-9);
  EXPECT_NEAR(fix.Posicion.x, 151.25, 1e-9);
  EXPECT_EQ(fix.Posicion_Valida, 1);
  EXPECT_EQ(fix.Satelites, -1);
  EXPECT_EQ(fix.Tiempo.anyo, 2024);
  EXPECT_EQ(fix.Tiempo.dia, 29);
  EXPECT_EQ(fix.Tiempo.hora, 23);
}

TEST_F(GarminPty, SilentTrackDownloadEndsAfterTenReceiveErrors) {
  garmin_peer::load_sample(peer);
  // Identification still works; it is the transfers that stay unanswered, so each receive of the
  // download runs out of time.
  peer.mute_transfers = true;
  peer.start();
  DString modelo;
  ASSERT_EQ(Identifica(modelo), "");
  TVecVuelos tracks;
  try {
    garmin.Descarga_Tracks(&notificador, tracks, puerto, nullptr, true, 2);
    ADD_FAILURE() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_EQ(e.codigo, TErrorPr::kComunicacion);
    EXPECT_TRUE(e.marca);
  }
  // Each error but the last was answered with a NAK.
  EXPECT_EQ(peer.count_from_host(21), 9);
}

TEST_F(GarminPty, StrayPacketsRepeatedForEverEndTheDownload) {
  garmin_peer::load_sample(peer);
  // The transfer holds neither a header nor a point, just a packet the download does not expect.
  // Without a limit on such packets the call would never return and the test would hang.
  peer.tracks = {Packet{248, {'x', 0}}};
  peer.start();
  DString modelo;
  ASSERT_EQ(Identifica(modelo), "");
  config.Com_Comm_Fast_Garmin.Asigna(false);
  TVecVuelos tracks;
  EXPECT_THROW(garmin.Descarga_Tracks(&notificador, tracks, puerto, nullptr, true, 2), TErrorPr);
}

}  // namespace
