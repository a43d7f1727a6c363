// The Garmin peer against another program's Garmin serial code: what
// gpsbabel downloads from the peer equals what our protocol downloads from
// it, and gpsbabel's uploads to the peer read back as what it was given, as
// ours do. Skipped when gpsbabel is not installed.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <tuple>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/TConfig.h"
#include "base/TConfigPuerto.h"
#include "ejecuta.h"
#include "base/entorno_config.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "garmin_peer.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/garmin/TProtocoloGarmin.h"
#include "platform/carpeta_temporal.h"
#include "tracks/TPuntVol.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

using garmin_peer::GarminPeer;
using garmin_peer::Packet;

// The common form to which both gpsbabel's GPX output and our own lists are reduced before they
// are compared.
struct Punto {
  std::string nombre;
  double lat = 0, lon = 0;
  std::string hora;  // "2020-03-18T13:28:20Z", or empty
};

// The points of one kind (wpt, rtept, trkpt) of a GPX file, in order.
std::vector<Punto> Puntos_GPX(const std::string& fichero, const std::string& tipo) {
  // A file that cannot be opened gives an empty list, which Compara then rejects.
  std::ifstream f(fichero);
  std::stringstream s;
  s << f.rdbuf();
  const std::string texto = s.str();
  std::vector<Punto> out;
  // The groups are latitude, longitude and the element's body. The body is matched with [\\s\\S]
  // because a dot does not match line breaks, and lazily, so that it ends at the first closing tag
  // and does not swallow the following points.
  const std::regex elemento("<" + tipo + " lat=\"([-\\d.]+)\" lon=\"([-\\d.]+)\">([\\s\\S]*?)</" + tipo + ">");
  const std::regex nombre("<name>([^<]*)</name>"), hora("<time>([^<]*)</time>");
  for (auto it = std::sregex_iterator(texto.begin(), texto.end(), elemento); it != std::sregex_iterator(); ++it) {
    Punto p;
    p.lat = std::stod((*it)[1]);
    p.lon = std::stod((*it)[2]);
    const std::string cuerpo = (*it)[3];
    std::smatch m;
    if (std::regex_search(cuerpo, m, nombre)) p.nombre = m[1];
    if (std::regex_search(cuerpo, m, hora)) p.hora = m[1];
    out.push_back(p);
  }
  return out;
}

std::string Hora_GPX(const TTemps& t) {
  char b[40];
  // Fractions of a second are cut off, not rounded: 20.9 is written as 20.
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.anyo, t.mes, t.dia, t.hora, t.minuto,
                static_cast<int>(t.segundos));
  return b;
}

class GarminGpsbabel : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Ejecuta({"gpsbabel", "-V"}) != 0) GTEST_SKIP() << "gpsbabel is not installed";
    ASSERT_TRUE(pty.ok());
  }
  // gpsbabel's download of one kind (-w, -r, -t) from a fresh peer.
  std::vector<Punto> Descarga_Gpsbabel(const char* opcion, const std::string& tipo) {
    // gpsbabel opens the terminal itself, so our port must not be open on it yet; the tests call
    // Conecta() after the last gpsbabel run.
    GarminPeer peer(pty);
    garmin_peer::load_sample(peer);
    peer.start();
    // The option is part of the file name, as in gpsbabel-w.gpx, so the three kinds do not
    // overwrite each other.
    const std::string gpx = carpeta.en(std::string("gpsbabel") + opcion + ".gpx");
    EXPECT_EQ(Ejecuta({"gpsbabel", opcion, "-i", "garmin", "-f", pty.slave_path(), "-o", "gpx", "-F", gpx}), 0);
    // Stop the peer and empty the line, so that the next peer on this terminal does not find bytes
    // from this session.
    peer.stop();
    pty.read(20);
    return Puntos_GPX(gpx, tipo);
  }
  // Our connection to a fresh peer; the peer lives as long as the test.
  TProtocoloGarmin& Conecta() {
    // Kept in a member because transfers after this call still need the peer to answer. Being
    // declared last, it is destroyed first, before the port and the terminal.
    peer_ = std::make_unique<GarminPeer>(pty);
    garmin_peer::load_sample(*peer_);
    peer_->start();
    TErrorPr error;
    EXPECT_TRUE(puerto.Abre(9600, pty.port(), 0, error, TConfigPuerto()));
    DString modelo;
    garmin.Identifica_Dispositivo(nullptr, modelo, puerto, nullptr, false, 1);
    return garmin;
  }
  EntornoConfig entorno;
  TConfig config;
  CarpetaTemporal carpeta;
  devemu::PseudoTerminal pty{33};
  TPuertoCom puerto;
  TProtocoloGarmin garmin;
  std::unique_ptr<GarminPeer> peer_;
};

void Compara(const std::vector<Punto>& suyos, const std::vector<Punto>& nuestros, bool con_nombres) {
  ASSERT_EQ(suyos.size(), nuestros.size());
  // Two empty lists have equal sizes and would pass without having compared anything.
  ASSERT_FALSE(suyos.empty());
  for (size_t i = 0; i < suyos.size(); ++i) {
    SCOPED_TRACE(i);
    if (con_nombres) {
      EXPECT_EQ(suyos[i].nombre, nuestros[i].nombre);
    }
    // Both sides decode the same raw position, whose step is about 8.4e-8 degrees. At 2e-9 a
    // difference of a single step already fails.
    EXPECT_NEAR(suyos[i].lat, nuestros[i].lat, 2e-9);
    EXPECT_NEAR(suyos[i].lon, nuestros[i].lon, 2e-9);
    // Times are compared just where gpsbabel wrote one, so waypoints without a time pass.
    if (!suyos[i].hora.empty()) {
      EXPECT_EQ(suyos[i].hora, nuestros[i].hora);
    }
  }
}

// In a position y is the latitude and x the longitude, so they are swapped into the order Punto
// expects.
Punto De_Baliza(const TBaliza& b) { return Punto{b.Nombre_Baliza.Cadena(), b.Posicion_Baliza.y, b.Posicion_Baliza.x, ""}; }

TEST_F(GarminGpsbabel, DownloadsEqualTheirs) {
  const std::vector<Punto> wpt = Descarga_Gpsbabel("-w", "wpt");
  const std::vector<Punto> rte = Descarga_Gpsbabel("-r", "rtept");
  const std::vector<Punto> trk = Descarga_Gpsbabel("-t", "trkpt");
  Conecta();
  TBalizas balizas;
  garmin.Descarga_Balizas(nullptr, balizas, puerto, nullptr);
  std::vector<Punto> nuestros;
  for (int i = 0; i < balizas.Balizas.Numero(); ++i) nuestros.push_back(De_Baliza(*balizas.Baliza(i)));
  Compara(wpt, nuestros, true);

  TVecRutas rutas;
  garmin.Descarga_Rutas(nullptr, rutas, puerto, nullptr);
  nuestros.clear();
  for (int r = 0; r < rutas.Rutas.Numero(); ++r) {
    auto* ruta = dynamic_cast<TRuta*>(rutas.Rutas.Puntero(r));
    // The points of all routes go into one list, in the order Puntos_GPX finds them. An entry that
    // is not a TRuta adds nothing and shows up as a size mismatch.
    for (int i = 0; ruta && i < ruta->Balizas.Numero(); ++i) nuestros.push_back(De_Baliza(*ruta->Baliza(i)));
  }
  Compara(rte, nuestros, true);

  TVecVuelos tracks;
  garmin.Descarga_Tracks(nullptr, tracks, puerto, nullptr, true, 2);
  nuestros.clear();
  for (int t = 0; t < tracks.Tracks.Numero(); ++t) {
    auto* track = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(t));
    for (int i = 0; track && i < track->Puntos.Numero(); ++i) {
      const TPuntVol& p = track->Puntos[i];
      nuestros.push_back(Punto{"", p.Posicion.y, p.Posicion.x, Hora_GPX(p.Hora)});
    }
  }
  Compara(trk, nuestros, false);
}

TEST_F(GarminGpsbabel, UploadsReadBackAsSent) {
  const std::string gpx = carpeta.en("subir.gpx");
  {
    std::ofstream f(gpx);
    f << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "<wpt lat=\"40.25\" lon=\"-3.5\"><ele>100</ele><name>UNO</name></wpt>\n"
         "<wpt lat=\"-33.5\" lon=\"151.25\"><ele>5</ele><name>DOS</name></wpt>\n</gpx>\n";
  }
  // The block ends the first peer's life before Conecta() starts another on the same terminal.
  std::vector<Packet> suyos;
  {
    GarminPeer peer(pty);
    garmin_peer::load_sample(peer);
    peer.start();
    ASSERT_EQ(Ejecuta({"gpsbabel", "-w", "-i", "gpx", "-f", gpx, "-o", "garmin", "-F", pty.slave_path()}), 0);
    peer.stop();
    suyos = peer.uploaded();
    pty.read(20);
  }
  Conecta();
  TBalizas balizas;
  // The two points cover both signs of latitude and of longitude.
  for (auto [n, lat, lon] : {std::tuple{"UNO", 40.25, -3.5}, std::tuple{"DOS", -33.5, 151.25}}) {
    auto* b = new TBaliza(&balizas);
    b->Nombre_Baliza = n;
    b->Posicion_Baliza = TPuntoCoord(lon, lat, 0);
    balizas.Anyade(b);
  }
  garmin.Envia_Balizas(nullptr, balizas, puerto, nullptr);
  const std::vector<Packet> nuestros = peer_->uploaded();
  // Both: records 2, two D108 waypoints, transfer complete.
  for (const std::vector<Packet>* subida : {static_cast<const std::vector<Packet>*>(&suyos), &nuestros}) {
    ASSERT_EQ(subida->size(), 4u);
    EXPECT_EQ((*subida)[0].id, 27);
    EXPECT_EQ((*subida)[0].data, (std::vector<uint8_t>{2, 0}));
    EXPECT_EQ((*subida)[3].id, 12);
    for (int i = 0; i < 2; ++i) {
      TBaliza leida;
      // The packets are decoded rather than compared byte by byte, because other fields may
      // differ: gpsbabel was given heights of 100 and 5, ours are 0.
      Lee_Baliza(108, (*subida)[1 + i].data, leida);
      EXPECT_EQ(std::string(leida.Nombre_Baliza.Cadena()), i == 0 ? "UNO" : "DOS");
      EXPECT_NEAR(leida.Posicion_Baliza.y, i == 0 ? 40.25 : -33.5, 1e-7);
      EXPECT_NEAR(leida.Posicion_Baliza.x, i == 0 ? -3.5 : 151.25, 1e-7);
    }
  }
}

}  // namespace
