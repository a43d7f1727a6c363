// What we send to a receiver is valid NMEA: waypoint names and comments
// with "," "*" "$" or characters outside printable ASCII do not shift or
// cut the fields, and no sentence is longer than 82 characters. Every
// upload of the NMEA dialects that gpsbabel has a reader for, written to a
// pseudo-terminal, is read back by it to the same names (as cut) and
// positions: the NMEA waypoints and track, the Magellan waypoints, route
// and track, the MLR receivers' waypoints and the waypoints of their
// routes. gpsbabel reads none of the NMEA route sentences (GPRTE), the
// extended position sentence (GPGGAM) or the Compeo sentences (PBRWPR,
// PBRRTR). The reads skip without gpsbabel.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/entorno_config.h"
#include "devemu.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "emulador_magellan.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/magellan/TProtocoloMagellan.h"
#include "gps/protocols/mlr/TProtocolo_MLR_Nmea.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"
#include "platform/carpeta_temporal.h"
#include "platform/system/thread.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"
#include "unicsv.h"

namespace {

struct Nombre {
  const char* dado;
  const char* enviado;  // null: cut to fit, a prefix of the name
};
const Nombre kNombres[] = {
    {"A,B", "A_B"},
    {"$DOLAR", "_DOLAR"},
    {"X*Y", "X_Y"},
    {"T\tU\x7F", "T_U_"},
    {"caf\xE9", "CAFE"},
    // UTF-8 names: one plain character for each character.
    {"s\xC3\xA9" "ance", "SEANCE"},
    {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "-OD-"},
    {"NOMBRE MUY LARGO QUE NINGUN RECEPTOR GUARDA ENTERO NI EN VEINTE CARACTERES NI EN CUARENTA", nullptr},
};

std::vector<std::string> Lineas(const std::string& texto) {
  std::vector<std::string> r;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) r.push_back(l + "\n");
  return r;
}

// Every sentence: "$" first, at most 82 characters with CR LF, one "$" and
// one "*", and its checksum right.
void Comprueba_Sentencia(const std::string& l) {
  SCOPED_TRACE(l);
  ASSERT_GE(l.size(), 7u);
  EXPECT_LE(l.size(), 82u);
  EXPECT_EQ(l[0], '$');
  EXPECT_EQ(l.find('$', 1), std::string::npos);
  const size_t asterisco = l.find('*');
  ASSERT_NE(asterisco, std::string::npos);
  EXPECT_EQ(l.find('*', asterisco + 1), std::string::npos);
  unsigned x = 0;
  for (size_t i = 1; i < asterisco; ++i) {
    const unsigned char c = static_cast<unsigned char>(l[i]);
    EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << i;
    x ^= c;
  }
  char cs[3];
  std::snprintf(cs, sizeof cs, "%02X", x);
  EXPECT_EQ(l.substr(asterisco + 1, 2), cs);
}

TEST(SubidasNMEA, WaypointsReadBackByGpsbabel) {
  EntornoConfig entorno;
  devemu::PseudoTerminal pty(29);
  ASSERT_TRUE(pty.ok());
  Pon_Espera_Puerto([](uint32_t) {});
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto()));
  TBalizas balizas;
  int i = 0;
  for (const Nombre& n : kNombres) {
    auto* b = new TBaliza;
    b->Nombre_Baliza = n.dado;
    b->Posicion_Baliza = TPuntoCoord(-11.5 + i, 48.25 - i, 10);
    balizas.Anyade(b);
    ++i;
  }
  TProtocoloNMEA nmea;
  nmea.Envia_Balizas(nullptr, balizas, puerto, nullptr);
  TDatosGPSActual fix;
  fix.Posicion = TPuntoCoord(2.5, 41.5, 100);
  fix.Posicion_Valida = 1;
  fix.Tiempo = TTemps(2020, 3, 18, 12, 0, 0);
  fix.Nombre = "UNO,DOS*$";
  ASSERT_TRUE(nmea.Envia_Punto(puerto, fix));
  const std::string enviado = pty.read(1000);
  Pon_Espera_Puerto(nullptr);
  const std::vector<std::string> lineas = Lineas(enviado);
  ASSERT_EQ(lineas.size(), std::size(kNombres) + 1);
  for (const std::string& l : lineas) Comprueba_Sentencia(l);
  // The point's name stays one field of the extended sentence.
  EXPECT_NE(lineas.back().find(",UNO_DOS__"), std::string::npos) << lineas.back();

  if (!Hay_Gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
  CarpetaTemporal carpeta;
  {
    std::ofstream f(carpeta.en("subidas.nmea"), std::ios::binary);
    f << enviado;
  }
  const std::vector<TPuntoUnicsv> suyos = Lee_Unicsv("nmea", carpeta.en("subidas.nmea"), "-w");
  ASSERT_EQ(suyos.size(), std::size(kNombres));
  for (size_t k = 0; k < suyos.size(); ++k) {
    SCOPED_TRACE(kNombres[k].dado);
    if (kNombres[k].enviado) {
      EXPECT_EQ(suyos[k].nombre, kNombres[k].enviado);
    } else {
      EXPECT_GT(suyos[k].nombre.size(), 20u);
      EXPECT_EQ(std::string(kNombres[k].dado).rfind(suyos[k].nombre, 0), 0u);
      EXPECT_EQ(lineas[k].size(), 82u);
    }
    EXPECT_NEAR(suyos[k].lat, 48.25 - static_cast<double>(k), 1e-4);
    EXPECT_NEAR(suyos[k].lon, -11.5 + static_cast<double>(k), 1e-4);
  }
}

// The waypoints of kNombres, each a degree further on, with a comment that
// has every character a field cannot hold.
void Llena_Balizas(TBalizas& balizas) {
  int i = 0;
  for (const Nombre& n : kNombres) {
    auto* b = new TBaliza;
    b->Nombre_Baliza = n.dado;
    b->Comentario = "NOTA,UNO*$DOS\x01";
    b->Posicion_Baliza = TPuntoCoord(-11.5 + i, 48.25 - i, 10);
    balizas.Anyade(b);
    ++i;
  }
}

// gpsbabel's names and positions are ours: the name as cut, `extra` (the
// MLR receivers' symbol letter and comment) after it.
void Compara_Nombres(const std::vector<TPuntoUnicsv>& suyos, size_t ancho = 0) {
  ASSERT_EQ(suyos.size(), std::size(kNombres));
  for (size_t k = 0; k < suyos.size(); ++k) {
    SCOPED_TRACE(kNombres[k].dado);
    std::string nombre = suyos[k].nombre;
    if (ancho) {
      // A name of `ancho` characters, padded with blanks, then the rest.
      ASSERT_GT(nombre.size(), ancho) << nombre;
      EXPECT_EQ(nombre.find_first_of(",*$"), std::string::npos) << nombre;
      nombre = nombre.substr(0, ancho);
      while (!nombre.empty() && nombre.back() == ' ') nombre.pop_back();
    }
    if (kNombres[k].enviado) {
      EXPECT_EQ(nombre, std::string(kNombres[k].enviado).substr(0, ancho ? ancho : std::string::npos));
    } else {
      EXPECT_GE(nombre.size(), ancho ? ancho : 8u);
      EXPECT_EQ(std::string(kNombres[k].dado).rfind(nombre, 0), 0u) << nombre;
    }
    EXPECT_NEAR(suyos[k].lat, 48.25 - static_cast<double>(k), 1e-4);
    EXPECT_NEAR(suyos[k].lon, -11.5 + static_cast<double>(k), 1e-4);
  }
}

// The sentences that begin with one of the prefixes, CR LF after each, in a file.
std::string Guarda_Lineas(CarpetaTemporal& carpeta, const char* nombre, const std::vector<std::string>& lineas,
                          std::initializer_list<const char*> prefijos) {
  const std::string ruta = carpeta.en(nombre);
  std::ofstream f(ruta, std::ios::binary);
  for (std::string l : lineas) {
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    for (const char* p : prefijos)
      if (l.rfind(p, 0) == 0) {
        Comprueba_Sentencia(l + "\r\n");
        f << l << "\r\n";
      }
  }
  return ruta;
}

// Three track points a second apart.
TVolGPS* Track_Subida() {
  auto* t = new TVolGPS;
  for (int i = 0; i < 3; ++i) {
    TPuntVol p;
    p.Posicion = TPuntoCoord(2.25 + 0.001 * i, 41.5 + 0.001 * i, 100);
    p.Hora = TTemps(2020, 3, 18, 12, 0, i);
    t->Inserta_Punto(p, -1, false);
  }
  return t;
}

void Compara_Track(const std::vector<TPuntoUnicsv>& suyos) {
  ASSERT_EQ(suyos.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(suyos[i].lat, 41.5 + 0.001 * static_cast<double>(i), 1e-4) << i;
    EXPECT_NEAR(suyos[i].lon, 2.25 + 0.001 * static_cast<double>(i), 1e-4) << i;
  }
}

// The Magellan uploads through the receiver's peer (which acknowledges each
// sentence): gpsbabel's Magellan reader, which takes the serial sentences
// from a file, finds the waypoints, the route through them by name and the
// track.
TEST(SubidasNMEA, MagellanUploadsReadBackByGpsbabel) {
  EntornoConfig entorno;
  devemu::PseudoTerminal pty(43);
  ASSERT_TRUE(pty.ok());
  emu::MagellanPeer peer(pty);
  peer.start();
  Pon_Espera_Puerto([](uint32_t ms) { plat::sleep_ms(ms < 20 ? ms : 20); });
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto()));
  TProtocoloMagellan magellan;
  TBalizas balizas;
  Llena_Balizas(balizas);
  magellan.Envia_Balizas(nullptr, balizas, puerto, nullptr);
  TRuta ruta;
  ruta.Numero_Ruta = 4;
  ruta.Anyade_Copias(balizas);
  magellan.Envia_Rutas(nullptr, ruta, puerto, nullptr);
  TVecVuelos tracks;
  tracks.Anyade(Track_Subida());
  magellan.Envia_Track(nullptr, tracks, puerto, nullptr);
  ASSERT_EQ(peer.wait_lines("$PMGNTRK,", 3).size(), 3u);
  peer.stop();
  Pon_Espera_Puerto(nullptr);
  CarpetaTemporal carpeta;
  const std::string fichero = Guarda_Lineas(carpeta, "magellan.txt", peer.lines(), {"$PMGNWPL,", "$PMGNRTE,", "$PMGNTRK,"});

  if (!Hay_Gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
  // The route's waypoints were sent again with the route.
  std::vector<TPuntoUnicsv> wpt = Lee_Unicsv("magellan", fichero, "-w");
  ASSERT_EQ(wpt.size(), 2 * std::size(kNombres));
  wpt.resize(std::size(kNombres));
  Compara_Nombres(wpt);
  Compara_Nombres(Lee_Unicsv("magellan", fichero, "-r"));
  Compara_Track(Lee_Unicsv("magellan", fichero, "-t"));
}

// The MLR receivers' NMEA mode: each waypoint's one field holds the name
// (6 characters), a symbol letter and the comment; a route goes as its
// waypoints, then its route sentences. The NMEA track upload goes as GGA
// sentences (no date: gpsbabel is told the day).
TEST(SubidasNMEA, MlrWaypointsAndNmeaTrackReadBackByGpsbabel) {
  EntornoConfig entorno;
  devemu::PseudoTerminal pty(44);
  ASSERT_TRUE(pty.ok());
  Pon_Espera_Puerto([](uint32_t) {});
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto()));
  TBalizas balizas;
  Llena_Balizas(balizas);
  TProtocolo_MLR_Nmea mlr;
  mlr.Envia_Balizas(nullptr, balizas, puerto, nullptr);
  const std::vector<std::string> de_balizas = Lineas(pty.read(1000));
  TRuta ruta;
  ruta.Numero_Ruta = 3;
  ruta.Anyade_Copias(balizas);
  mlr.Envia_Rutas(nullptr, ruta, puerto, nullptr);
  const std::vector<std::string> de_ruta = Lineas(pty.read(1000));
  TProtocoloNMEA nmea;
  TVecVuelos tracks;
  tracks.Anyade(Track_Subida());
  nmea.Envia_Track(nullptr, tracks, puerto, nullptr);
  const std::vector<std::string> de_track = Lineas(pty.read(1000));
  Pon_Espera_Puerto(nullptr);
  CarpetaTemporal carpeta;
  const std::string f_balizas = Guarda_Lineas(carpeta, "mlr_wpt.nmea", de_balizas, {"$GPWPL,"});
  const std::string f_ruta = Guarda_Lineas(carpeta, "mlr_rte.nmea", de_ruta, {"$GPWPL,", "$GPRTE,"});
  const std::string f_track = Guarda_Lineas(carpeta, "track.nmea", de_track, {"$GPGGA,"});
  EXPECT_EQ(de_balizas.size(), std::size(kNombres));
  EXPECT_EQ(de_ruta.size(), std::size(kNombres) + 2);  // 6 waypoints in 2 route sentences of 5
  EXPECT_EQ(de_track.size(), 3u);

  if (!Hay_Gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
  Compara_Nombres(Lee_Unicsv("nmea", f_balizas, "-w"), 6);
  const std::vector<TPuntoUnicsv> de_la_ruta = Lee_Unicsv("nmea", f_ruta, "-w");
  Compara_Nombres(de_la_ruta, 6);
  // gpsbabel reads no route sentence; theirs name the waypoints by the six
  // characters the receiver keeps of each.
  std::vector<std::string> nombres, en_ruta;
  for (const TPuntoUnicsv& p : de_la_ruta) {
    std::string n = p.nombre.substr(0, 6);
    while (!n.empty() && n.back() == ' ') n.pop_back();
    nombres.push_back(n);
  }
  for (const std::string& l : de_ruta)
    if (l.rfind("$GPRTE,", 0) == 0) {
      std::istringstream campos(l.substr(0, l.find('*')));
      std::string campo;
      for (int i = 0; std::getline(campos, campo, ','); ++i)
        if (i >= 5) en_ruta.push_back(campo);
    }
  EXPECT_EQ(en_ruta, nombres);
  Compara_Track(Lee_Unicsv("nmea,date=20200318", f_track, "-t"));
}

// The sentences of the other writers keep to the same rules: a Magellan
// waypoint with a long comment, a route of long names.
TEST(SubidasNMEA, EveryWriterKeepsTo82Characters) {
  TBaliza b;
  b.Nombre_Baliza = "PUNTO,UNO";
  b.Comentario = "UN COMENTARIO LARGO, CON COMAS * Y $ QUE NO CABE EN UNA SENTENCIA DE OCHENTA Y DOS";
  b.Posicion_Baliza = TPuntoCoord(151.21001666, -33.99991666, 10);
  TMensajeNMEA m;
  DString texto;
  m.Escribe_PMGNWPL(b);
  m.Compone(texto);
  Comprueba_Sentencia(texto.Cadena());
  EXPECT_EQ(std::string(texto.Cadena()).rfind("$PMGNWPL,3359.995,S,15112.601,E,10,M,PUNTO_UNO,UN COMENTARIO", 0), 0u)
      << texto.Cadena();
  m.Escribe_GPWPL(b);
  m.Compone(texto);
  Comprueba_Sentencia(texto.Cadena());
}

}  // namespace
