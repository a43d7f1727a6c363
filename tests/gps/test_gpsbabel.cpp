// Sentences written by another program: a GPX track turned into NMEA by
// gpsbabel reads back to the track; Magellan waypoint, track and route lines go
// both ways between gpsbabel and our writers and readers; gpsbabel live on a
// pseudo-terminal feeds the NMEA protocol and reads what the uploads wrote.
// Skipped when gpsbabel is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/ajustes/TConfigPuerto.h"
#include "base/entorno_config.h"
#include "base/red/TErrorPr.h"
#include "devemu.h"
#include "ejecuta.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"
#include "platform/carpeta_temporal.h"
#include "tracks/TPuntVol.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// Degrees and metres. The seconds are a double so that a point can have a fraction.
struct Punto {
  double lat, lon, ele;
  int hora, minuto;
  double segundo;
};

// Both hemispheres, three-digit longitudes, minutes next to 60 and to 0,
// a fraction of a second, a negative height and a height of 0 (no altitude).
const Punto kPuntos[] = {
    {48.117312345, -11.516712345, 545.4, 13, 28, 20},
    {-33.999912345, 151.210012345, 12.5, 13, 28, 21.5},
    {10.99999999, 100.00000001, -12.3, 23, 59, 59},
    {0.000123, -0.000456, 8848.86, 0, 0, 1},
    {-89.5, 179.999999, 0, 12, 0, 0},
};

// The points as a GPX track, with a 3D fix each when asked (gpsbabel then
// writes valid NMEA fixes).
std::string GPX_Pista(bool fijo) {
  std::string gpx =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"lurma tests\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
      "<trk><name>T</name><trkseg>\n";
  for (const Punto& p : kPuntos) {
    char linea[400];
    // The seconds use %06.3f so that 1 becomes 01.000, with the two digits that the time format
    // requires. The date is the same for all points, and the tests below expect it.
    std::snprintf(linea, sizeof linea,
                  "<trkpt lat=\"%.9f\" lon=\"%.9f\"><ele>%.2f</ele><time>2020-03-18T%02d:%02d:%06.3fZ</time>"
                  "%s</trkpt>\n",
                  p.lat, p.lon, p.ele, p.hora, p.minuto, p.segundo, fijo ? "<fix>3d</fix>" : "");
    gpx += linea;
  }
  return gpx + "</trkseg></trk></gpx>\n";
}

TEST(Gpsbabel, PistaGPXEnNMEA) {
  if (Ejecuta({"gpsbabel", "-V"}) != 0) GTEST_SKIP() << "gpsbabel is not installed";
  CarpetaTemporal carpeta;
  carpeta.escribe("pista.gpx", GPX_Pista(true));
  ASSERT_EQ(Ejecuta({"gpsbabel", "-i", "gpx", "-f", carpeta.en("pista.gpx"), "-o", "nmea", "-F", carpeta.en("pista.nmea")}),
            0);

  TConfigPuerto perfil;
  // The same two settings as in Perfil_Sin_Geoide further down. With them the altitude read is the
  // one in the sentence, which lets it be compared with the GPX elevation to a millimetre.
  perfil.Opcion = -1;
  perfil.Interruptor = false;
  std::ifstream f(carpeta.en("pista.nmea"));
  size_t gga = 0, rmc = 0;
  TDatosGPSActual fix;
  for (std::string linea; std::getline(f, linea);) {
    TMensajeNMEA m;
    TErrorPr error;
    ASSERT_TRUE(m.Separa(linea.c_str(), error)) << linea;
    EXPECT_EQ(m.Checksum_Valido, 1) << linea;
    const std::string tipo = m.Tipo.Cadena();
    // A point gives one GGA and one RMC, so each type has its own counter, which is also the index
    // of the expected point. Sentences of other types are split and their checksum verified, then
    // passed over.
    size_t* n = tipo == "GGA" ? &gga : tipo == "RMC" ? &rmc : nullptr;
    if (!n) continue;
    // Has to be an ASSERT: one sentence too many would otherwise read past the end of kPuntos on
    // the next line.
    ASSERT_LT(*n, std::size(kPuntos)) << linea;
    const Punto& p = kPuntos[(*n)++];
    SCOPED_TRACE(linea);
    ASSERT_TRUE(tipo == "GGA" ? m.Lee_GGA(fix, perfil) : m.Lee_RMC(fix, perfil));
    EXPECT_EQ(fix.Posicion_Valida, 1);
    // Minutes written with three decimals.
    EXPECT_NEAR(fix.Posicion.y * 60, p.lat * 60, 0.0005);
    EXPECT_NEAR(fix.Posicion.x * 60, p.lon * 60, 0.0005);
    EXPECT_EQ(fix.Tiempo.hora, p.hora);
    EXPECT_EQ(fix.Tiempo.minuto, p.minuto);
    EXPECT_NEAR(fix.Tiempo.segundos, p.segundo, 1e-3);
    if (tipo == "GGA") {
      // An elevation of 0 is read as no altitude, which is held as -9999.
      EXPECT_NEAR(fix.Posicion.altitud, p.ele == 0 ? -9999 : p.ele, 1e-3);
    } else {
      // The date is checked after RMC alone, because a GGA carries just the time of day.
      EXPECT_EQ(fix.Tiempo.dia, 18);
      EXPECT_EQ(fix.Tiempo.mes, 3);
      EXPECT_EQ(fix.Tiempo.anyo, 2020);
    }
  }
  // Without the two counts, an empty file would pass, since the loop would check nothing.
  EXPECT_EQ(gga, std::size(kPuntos));
  EXPECT_EQ(rmc, std::size(kPuntos));
}

// The fields of a CSV line (quotes removed; no commas inside them here).
std::vector<std::string> Campos_CSV(const std::string& linea) {
  // Starts with one empty field and opens another at each comma, so empty fields keep their place:
  // "a,,b" gives three. An empty line gives one empty field.
  std::vector<std::string> campos(1);
  for (char c : linea) {
    if (c == ',')
      campos.emplace_back();
    else if (c != '"' && c != '\r')
      campos.back() += c;
  }
  return campos;
}

// A unicsv file of gpsbabel: its header and rows.
struct CSV {
  explicit CSV(const std::string& fichero) {
    // A file that cannot be opened raises no error here: the header stays empty, Columna returns
    // -1 for every name, and the ASSERT that follows in each test stops it.
    std::ifstream f(fichero);
    std::string linea;
    if (std::getline(f, linea)) cabecera = Campos_CSV(linea);
    while (std::getline(f, linea)) filas.push_back(Campos_CSV(linea));
  }
  // The column named so, -1 when none.
  int Columna(const char* nombre) const {
    // The columns are looked up by name so that the tests do not depend on their order. The result
    // must be checked before it is used as an index, since -1 would read outside the row.
    for (size_t i = 0; i < cabecera.size(); ++i)
      if (cabecera[i] == nombre) return static_cast<int>(i);
    return -1;
  }
  std::vector<std::string> cabecera;
  std::vector<std::vector<std::string>> filas;
};

TEST(Gpsbabel, TrackMagellan) {
  if (Ejecuta({"gpsbabel", "-V"}) != 0) GTEST_SKIP() << "gpsbabel is not installed";
  CarpetaTemporal carpeta;
  // Ours read by gpsbabel: positions, whole metres, date and whole seconds.
  {
    // Binary mode, so that the line ends Compone puts in the text reach the file unchanged.
    // Nothing else here separates the sentences.
    std::ofstream f(carpeta.en("nuestro.txt"), std::ios::binary);
    for (const Punto& p : kPuntos) {
      TPuntVol punto;
      punto.Posicion = TPuntoCoord(p.lon, p.lat, static_cast<float>(p.ele));
      punto.Hora = TTemps(2020, 3, 18, p.hora, p.minuto, 0);
      // The seconds are set apart from the constructor, which is given 0, so that the 21.5 of the
      // second point keeps its fraction.
      punto.Hora.segundos = static_cast<float>(p.segundo);
      TMensajeNMEA m;
      m.Escribe_PMGNTRK(punto);
      DString texto;
      m.Compone(texto);
      f << texto.Cadena();
    }
  }
  ASSERT_EQ(Ejecuta({"gpsbabel", "-t", "-i", "magellan", "-f", carpeta.en("nuestro.txt"), "-o", "unicsv", "-F",
                     carpeta.en("suyo.csv")}),
            0);
  const CSV csv(carpeta.en("suyo.csv"));
  const int lat = csv.Columna("Latitude"), lon = csv.Columna("Longitude"), alt = csv.Columna("Altitude"),
            fecha = csv.Columna("Date"), hora = csv.Columna("Time");
  ASSERT_TRUE(lat >= 0 && lon >= 0 && alt >= 0 && fecha >= 0 && hora >= 0);
  ASSERT_EQ(csv.filas.size(), std::size(kPuntos));
  for (size_t i = 0; i < csv.filas.size(); ++i) {
    const std::vector<std::string>& c = csv.filas[i];
    const Punto& p = kPuntos[i];
    SCOPED_TRACE(i);
    // Three decimals of a minute are wrong by at most 0.0005, which divided by 60 is about 8.3e-6
    // degrees. The 1e-6 covers the decimals of the CSV itself.
    EXPECT_NEAR(std::stod(c[lat]), p.lat, 0.0005 / 60 + 1e-6);
    EXPECT_NEAR(std::stod(c[lon]), p.lon, 0.0005 / 60 + 1e-6);
    // The metres are cut towards zero, not rounded: 545.4 gives 545 and -12.3 gives -12.
    EXPECT_EQ(std::stod(c[alt]), std::trunc(p.ele));
    EXPECT_EQ(c[fecha], "2020/03/18");
    char texto[16];
    // The cast drops the fraction, so the point at 21.5 seconds is expected as 21.
    std::snprintf(texto, sizeof texto, "%02d:%02d:%02d", p.hora, p.minuto, static_cast<int>(p.segundo));
    EXPECT_EQ(c[hora], texto);
  }

  // gpsbabel's track lines read by ours.
  carpeta.escribe("pista.gpx", GPX_Pista(false));
  ASSERT_EQ(Ejecuta({"gpsbabel", "-t", "-i", "gpx", "-f", carpeta.en("pista.gpx"), "-o", "magellan", "-F",
                     carpeta.en("suyo.txt")}),
            0);
  std::ifstream suyo(carpeta.en("suyo.txt"));
  size_t n = 0;
  for (std::string linea; std::getline(suyo, linea);) {
    // Other lines that gpsbabel may write around the track are ignored; the count after the loop
    // makes sure that no point was lost with them.
    if (linea.find("$PMGNTRK") != 0) continue;
    SCOPED_TRACE(linea);
    TMensajeNMEA m;
    TErrorPr error;
    ASSERT_TRUE(m.Separa(linea.c_str(), error));
    EXPECT_EQ(m.Checksum_Valido, 1);
    ASSERT_LT(n, std::size(kPuntos));
    const Punto& p = kPuntos[n++];
    TPuntVol punto;
    m.Lee_PMGNTRK(punto);
    EXPECT_NEAR(punto.Posicion.y * 60, p.lat * 60, 0.0005);
    EXPECT_NEAR(punto.Posicion.x * 60, p.lon * 60, 0.0005);
    // In whole metres the elevation 0 is indistinguishable from no altitude, so it reads as -9999.
    // The other heights may differ by up to one metre.
    if (std::fabs(p.ele) < 1) {
      EXPECT_EQ(punto.Posicion.altitud, -9999);
    } else {
      EXPECT_NEAR(punto.Posicion.altitud, p.ele, 1);
    }
    EXPECT_EQ(punto.Hora.anyo, 2020);
    EXPECT_EQ(punto.Hora.mes, 3);
    EXPECT_EQ(punto.Hora.dia, 18);
    EXPECT_EQ(punto.Hora.hora, p.hora);
    EXPECT_EQ(punto.Hora.minuto, p.minuto);
    EXPECT_NEAR(punto.Hora.segundos, p.segundo, 0.01);
  }
  EXPECT_EQ(n, std::size(kPuntos));
}

TEST(Gpsbabel, RutaMagellan) {
  if (Ejecuta({"gpsbabel", "-V"}) != 0) GTEST_SKIP() << "gpsbabel is not installed";
  EntornoConfig entorno;
  struct Baliza {
    const char* nombre;
    double lat, lon;
  };
  // Five waypoints are enough for gpsbabel to split the route over several sentences, which the
  // check on partes below requires. The names identify the waypoints in the route sentences, so
  // they must differ.
  const Baliza balizas[] = {{"CAFE NU", 48.1173, -11.516666666666667},
                            {"SYDNEY", -33.99991666, 151.21001666},
                            {"ZERO", 0.5, -0.25},
                            {"NORTE", 60.25, 5.5},
                            {"OESTE", 40.5, -120.75}};
  CarpetaTemporal carpeta;
  // Ours: the waypoints, then the route that names them.
  {
    TRuta ruta;
    ruta.Numero_Ruta = 2;
    std::ofstream f(carpeta.en("nuestra.txt"), std::ios::binary);
    for (const Baliza& b : balizas) {
      // Created with new because it is handed on to the route at the end of the loop, and it is
      // not deleted here.
      auto* w = new TBaliza;
      w->Nombre_Baliza = b.nombre;
      w->Posicion_Baliza = TPuntoCoord(b.lon, b.lat, 0);
      TMensajeNMEA m;
      m.Escribe_PMGNWPL(*w);
      DString texto;
      m.Compone(texto);
      f << texto.Cadena();
      ruta.Anyade(w);
    }
    TMensajeNMEA m;
    // The whole route goes in a single sentence, number 1 of 1. It follows the waypoint sentences
    // because it carries names alone, and the positions come from those lines.
    m.Escribe_PMGNRTE(ruta, 1, 1);
    DString texto;
    m.Compone(texto);
    f << texto.Cadena();
  }
  ASSERT_EQ(Ejecuta({"gpsbabel", "-r", "-i", "magellan", "-f", carpeta.en("nuestra.txt"), "-o", "unicsv", "-F",
                     carpeta.en("suya.csv")}),
            0);
  const CSV csv(carpeta.en("suya.csv"));
  const int lat = csv.Columna("Latitude"), lon = csv.Columna("Longitude"), nombre = csv.Columna("Name");
  ASSERT_TRUE(lat >= 0 && lon >= 0 && nombre >= 0);
  // Must stop the test when it fails, because the loop uses the row number as an index into
  // balizas.
  ASSERT_EQ(csv.filas.size(), std::size(balizas));
  for (size_t i = 0; i < csv.filas.size(); ++i) {
    EXPECT_EQ(csv.filas[i][nombre], balizas[i].nombre);
    EXPECT_NEAR(std::stod(csv.filas[i][lat]), balizas[i].lat, 0.0005 / 60 + 1e-6);
    EXPECT_NEAR(std::stod(csv.filas[i][lon]), balizas[i].lon, 0.0005 / 60 + 1e-6);
  }

  // gpsbabel's route lines (in several parts) read by ours.
  std::string gpx =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"lurma tests\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n<rte><name>R</name>\n";
  for (const Baliza& b : balizas) {
    char linea[300];
    std::snprintf(linea, sizeof linea, "<rtept lat=\"%.9f\" lon=\"%.9f\"><name>%s</name></rtept>\n", b.lat, b.lon,
                  b.nombre);
    gpx += linea;
  }
  carpeta.escribe("ruta.gpx", gpx + "</rte></gpx>\n");
  ASSERT_EQ(Ejecuta({"gpsbabel", "-r", "-i", "gpx", "-f", carpeta.en("ruta.gpx"), "-o", "magellan", "-F",
                     carpeta.en("suya.txt")}),
            0);
  std::ifstream suya(carpeta.en("suya.txt"));
  // Holds the waypoints read so far. Lee_PMGNRTE finds the names of a route sentence in it, so the
  // PMGNWPL lines have to be read before the route lines, as the file brings them.
  TBalizas lista;
  TRuta ruta;
  int partes = 0;
  for (std::string linea; std::getline(suya, linea);) {
    SCOPED_TRACE(linea);
    TMensajeNMEA m;
    TErrorPr error;
    ASSERT_TRUE(m.Separa(linea.c_str(), error));
    EXPECT_EQ(m.Checksum_Valido, 1);
    if (m.Direccion.Compara("PMGNWPL") == 0) {
      auto* w = new TBaliza;
      m.Lee_PMGNWPL(*w);
      lista.Anyade(w);
    } else if (m.Direccion.Compara("PMGNRTE") == 0) {
      int32_t total = 0, numero = 0;
      m.Lee_PMGNRTE(ruta, lista, false, total, numero);
      // The parts must arrive numbered 1, 2, 3 with no gap. The same ruta is passed each time, so
      // its waypoints add up from one part to the next.
      EXPECT_EQ(numero, ++partes);
    }
  }
  EXPECT_GT(partes, 1);
  ASSERT_EQ(ruta.Balizas.Numero(), static_cast<int>(std::size(balizas)));
  for (int i = 0; i < ruta.Balizas.Numero(); ++i) {
    EXPECT_STREQ(ruta.Balizas[i].Nombre_Baliza.Cadena(), balizas[i].nombre);
    // Route sentences have no coordinates, so a right position here shows that the name was
    // matched with its waypoint in lista.
    EXPECT_NEAR(ruta.Balizas[i].Posicion_Baliza.y, balizas[i].lat, 0.0005 / 60 + 1e-6);
    EXPECT_NEAR(ruta.Balizas[i].Posicion_Baliza.x, balizas[i].lon, 0.0005 / 60 + 1e-6);
  }
}

TEST(Gpsbabel, BalizasMagellan) {
  if (Ejecuta({"gpsbabel", "-V"}) != 0) GTEST_SKIP() << "gpsbabel is not installed";
  struct Baliza {
    const char *nombre, *comentario, *simbolo;
    double lat, lon;
    float alt;
  };
  // The symbols are names that have to survive the way out and back, so a new one must exist both
  // in our table and in that of gpsbabel.
  const Baliza balizas[] = {
      {"CAFE NU", "CIMA", "Marina", 48.1173, -11.516666666666667, 545},
      {"SYDNEY", "HARBOUR", "Waypoint", -33.99991666, 151.21001666, 12},
      {"ZERO", "NEAR NULL ISLAND", "Bank", 0.5, -0.25, 3000},
  };
  CarpetaTemporal carpeta;
  {
    std::ofstream f(carpeta.en("nuestras.txt"), std::ios::binary);
    for (const Baliza& b : balizas) {
      // An automatic object is enough here, since the waypoint is written at once and not handed
      // to a list.
      TBaliza w;
      w.Nombre_Baliza = b.nombre;
      w.Comentario = b.comentario;
      w.Pon_Simbolo(b.simbolo);
      w.Posicion_Baliza = TPuntoCoord(b.lon, b.lat, b.alt);
      TMensajeNMEA m;
      m.Escribe_PMGNWPL(w);
      DString texto;
      m.Compone(texto);
      f << texto.Cadena();
    }
  }
  // Ours read by gpsbabel.
  ASSERT_EQ(Ejecuta({"gpsbabel", "-w", "-i", "magellan", "-f", carpeta.en("nuestras.txt"), "-o", "unicsv", "-F",
                     carpeta.en("suyas.csv")}),
            0);
  const CSV csv(carpeta.en("suyas.csv"));
  const int lat = csv.Columna("Latitude"), lon = csv.Columna("Longitude"), nombre = csv.Columna("Name");
  ASSERT_GE(lat, 0);
  ASSERT_GE(lon, 0);
  ASSERT_GE(nombre, 0);
  ASSERT_EQ(csv.filas.size(), std::size(balizas));
  // Just name and position are checked at this stage. Comment, symbol and altitude are compared
  // after the way back.
  for (size_t i = 0; i < csv.filas.size(); ++i) {
    const std::vector<std::string>& c = csv.filas[i];
    const Baliza& b = balizas[i];
    EXPECT_EQ(c[nombre], b.nombre);
    EXPECT_NEAR(std::stod(c[lat]), b.lat, 0.0005 / 60 + 1e-6);
    EXPECT_NEAR(std::stod(c[lon]), b.lon, 0.0005 / 60 + 1e-6);
  }

  // gpsbabel's Magellan lines read by ours.
  ASSERT_EQ(Ejecuta({"gpsbabel", "-w", "-i", "unicsv", "-f", carpeta.en("suyas.csv"), "-o", "magellan", "-F",
                     carpeta.en("suyas.txt")}),
            0);
  std::ifstream suyas(carpeta.en("suyas.txt"));
  size_t n = 0;
  for (std::string linea; std::getline(suyas, linea);) {
    if (linea.find("$PMGNWPL") != 0) continue;
    SCOPED_TRACE(linea);
    TMensajeNMEA m;
    TErrorPr error;
    ASSERT_TRUE(m.Separa(linea.c_str(), error));
    EXPECT_EQ(m.Checksum_Valido, 1);
    ASSERT_LT(n, std::size(balizas));
    const Baliza& b = balizas[n++];
    TBaliza w;
    m.Lee_PMGNWPL(w);
    EXPECT_STREQ(w.Nombre_Baliza.Cadena(), b.nombre);
    EXPECT_STREQ(w.Comentario.Cadena(), b.comentario);
    EXPECT_NEAR(w.Posicion_Baliza.y, b.lat, 0.0005 / 60 + 1e-6);
    EXPECT_NEAR(w.Posicion_Baliza.x, b.lon, 0.0005 / 60 + 1e-6);
    // The altitude may be off by one metre after the two conversions.
    EXPECT_NEAR(w.Posicion_Baliza.altitud, b.alt, 1);
    EXPECT_STREQ(w.Nombre_Simbolo.Cadena(), b.simbolo);
  }
  EXPECT_EQ(n, std::size(balizas));
}

// Plays into another pseudo-terminal what a program writes to this one.
class Relevo : public devemu::ScriptedPeer {
 public:
  Relevo(devemu::PseudoTerminal& origen, const devemu::PseudoTerminal& destino)
      : ScriptedPeer(origen), destino_(destino) {}
  // Stops the peer while answer and destino_ still exist. In the base destructor the derived part
  // is already gone, and bytes arriving then could no longer be passed on.
  ~Relevo() override { stop(); }

 protected:
  std::string answer(const std::string& bytes) override {
    // Passes the bytes on as they are. The empty answer means that nothing goes back to the
    // program that wrote them.
    destino_.write(bytes);
    return "";
  }

 private:
  // A reference, so the destination terminal has to outlive the relay; the test declares the
  // terminals first.
  const devemu::PseudoTerminal& destino_;
};

TConfigPuerto Perfil_Sin_Geoide() {
  TConfigPuerto perfil;
  perfil.Opcion = -1;
  perfil.Interruptor = false;
  perfil.Puerto_Aux1 = perfil.Puerto_Aux2 = -2;
  return perfil;
}

TEST(Gpsbabel, EnVivoPorElPuerto) {
  if (Ejecuta({"gpsbabel", "-V"}) != 0) GTEST_SKIP() << "gpsbabel is not installed";
  CarpetaTemporal carpeta;
  carpeta.escribe("pista.gpx", GPX_Pista(true));
  // Terminal 30 is the one our port opens, and 31 the one gpsbabel writes to. Two are needed
  // because both programs expect to be at the device's client end; the relay joins them.
  devemu::PseudoTerminal dispositivo(30), salida_gpsbabel(31);
  ASSERT_TRUE(dispositivo.ok() && salida_gpsbabel.ok());
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, 30, 0, error, Perfil_Sin_Geoide()));
  Relevo relevo(salida_gpsbabel, dispositivo);
  // Started before gpsbabel is launched, so that its output is carried over as it is written.
  relevo.start();
  // The receiver side reads fixes until the stream falls silent.
  std::vector<TDatosGPSActual> fixes;
  // Reads in its own thread because Ejecuta below does not return until gpsbabel ends. The vector
  // fixes belongs to this thread until join, after which the test reads it with no lock.
  std::thread lector([&] {
    TProtocoloNMEA nmea;
    for (;;) {
      VectorP<TDatosGPSActual> lista;
      TErrorPr e;
      // A false result is the way out of the loop: it comes when no more sentences arrive, so the
      // test also waits out that silence.
      if (!nmea.Pregunta_Datos_Actual(lista, puerto, nullptr, true, e, nullptr)) break;
      fixes.push_back(lista.Ultimo());
    }
  });
  const int r = Ejecuta({"gpsbabel", "-i", "gpx", "-f", carpeta.en("pista.gpx"), "-o", "nmea", "-F",
                         salida_gpsbabel.slave_path()});
  // Must come before the ASSERT: a failure there returns from the test, and destroying a thread
  // that was not joined ends the whole program.
  lector.join();
  ASSERT_EQ(r, 0);
  // Each fix is the point of its sentence; every point comes, in order.
  auto es = [](const TDatosGPSActual& f, const Punto& p) {
    return std::fabs(f.Posicion.y - p.lat) * 60 < 0.0005 && std::fabs(f.Posicion.x - p.lon) * 60 < 0.0005;
  };
  size_t j = 0;
  for (const TDatosGPSActual& f : fixes) {
    // A point gives several fixes, one per sentence, so j stays while the fix still matches and
    // moves on just when the next point fits instead. It advances one step at a time: a missing
    // point makes the ASSERT_TRUE below fail. The first condition keeps j + 1 inside the array.
    if (j + 1 < std::size(kPuntos) && !es(f, kPuntos[j]) && es(f, kPuntos[j + 1])) ++j;
    const Punto& p = kPuntos[j];
    SCOPED_TRACE(f.Sentencia.Cadena());
    ASSERT_TRUE(es(f, p));
    EXPECT_EQ(f.Posicion_Valida, 1);
    EXPECT_EQ(f.Tiempo.hora, p.hora);
    EXPECT_EQ(f.Tiempo.minuto, p.minuto);
    EXPECT_NEAR(f.Tiempo.segundos, p.segundo, 1e-3);
    // The sentence is kept without its '$'. Only GGA brings an altitude, so after other types the
    // value is not compared.
    if (std::string(f.Sentencia.Cadena()).rfind("GPGGA", 0) == 0) {
      EXPECT_NEAR(f.Posicion.altitud, p.ele == 0 ? -9999 : p.ele, 1e-3);
    }
  }
  // Shows that the last point was reached, which also fails when no fix came at all.
  EXPECT_EQ(j + 1, std::size(kPuntos));
  EXPECT_GE(fixes.size(), std::size(kPuntos));
}

TEST(Gpsbabel, LeeLasSubidas) {
  if (Ejecuta({"gpsbabel", "-V"}) != 0) GTEST_SKIP() << "gpsbabel is not installed";
  EntornoConfig entorno;
  devemu::PseudoTerminal dispositivo(32);
  ASSERT_TRUE(dispositivo.ok());
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, 32, 0, error, Perfil_Sin_Geoide()));
  // Replaces the wait between sentences with one that returns at once. The setting is global to
  // the process, so it is put back with nullptr after the uploads; otherwise later tests would run
  // without pauses.
  Pon_Espera_Puerto([](uint32_t) {});  // the pauses are tested elsewhere
  TProtocoloNMEA nmea;
  struct Baliza {
    const char* nombre;
    double lat, lon;
  };
  const Baliza balizas[] = {{"CAFE NU", 48.1173, -11.516666666666667}, {"SYDNEY", -33.99991666, 151.21001666}};
  TBalizas fichero;
  for (const Baliza& b : balizas) {
    auto* w = new TBaliza;
    w->Nombre_Baliza = b.nombre;
    w->Posicion_Baliza = TPuntoCoord(b.lon, b.lat, 0);
    fichero.Anyade(w);
  }
  nmea.Envia_Balizas(nullptr, fichero, puerto, nullptr);
  TVecVuelos tracks;
  auto* track = new TVolGPS;
  for (const Punto& p : kPuntos) {
    auto* punto = new TPuntVol;
    punto->Posicion = TPuntoCoord(p.lon, p.lat, static_cast<float>(p.ele));
    // Built from whole seconds, so 21.5 is sent as 21, the value that the last loop expects.
    punto->Hora = TTemps(2020, 3, 18, p.hora, p.minuto, static_cast<int>(p.segundo));
    track->Anyade_Punto(punto);
  }
  tracks.Anyade(track);
  nmea.Envia_Track(nullptr, tracks, puerto, nullptr);
  Pon_Espera_Puerto(nullptr);
  CarpetaTemporal carpeta;
  // Both uploads are still waiting in the terminal and are read together, so one file holds the
  // waypoints and the track. The two gpsbabel runs below pick them apart with -w and -t.
  carpeta.escribe("subidas.nmea", dispositivo.read(1000));

  ASSERT_EQ(Ejecuta({"gpsbabel", "-w", "-i", "nmea", "-f", carpeta.en("subidas.nmea"), "-o", "unicsv", "-F",
                     carpeta.en("balizas.csv")}),
            0);
  const CSV wpt(carpeta.en("balizas.csv"));
  const int lat = wpt.Columna("Latitude"), lon = wpt.Columna("Longitude"), nombre = wpt.Columna("Name");
  ASSERT_TRUE(lat >= 0 && lon >= 0 && nombre >= 0);
  ASSERT_EQ(wpt.filas.size(), std::size(balizas));
  for (size_t i = 0; i < wpt.filas.size(); ++i) {
    EXPECT_EQ(wpt.filas[i][nombre], balizas[i].nombre);
    EXPECT_NEAR(std::stod(wpt.filas[i][lat]), balizas[i].lat, 0.0005 / 60 + 1e-6);
    EXPECT_NEAR(std::stod(wpt.filas[i][lon]), balizas[i].lon, 0.0005 / 60 + 1e-6);
  }

  // GGA sentences carry no date: gpsbabel is given it.
  ASSERT_EQ(Ejecuta({"gpsbabel", "-t", "-i", "nmea,date=20200318", "-f", carpeta.en("subidas.nmea"), "-o", "unicsv",
                     "-F", carpeta.en("track.csv")}),
            0);
  const CSV trk(carpeta.en("track.csv"));
  const int tlat = trk.Columna("Latitude"), tlon = trk.Columna("Longitude"), alt = trk.Columna("Altitude"),
            hora = trk.Columna("Time");
  ASSERT_TRUE(tlat >= 0 && tlon >= 0 && alt >= 0 && hora >= 0);
  // As many rows as points, including the one at height 0, before the row number is used as an
  // index into kPuntos.
  ASSERT_EQ(trk.filas.size(), std::size(kPuntos));
  for (size_t i = 0; i < trk.filas.size(); ++i) {
    const Punto& p = kPuntos[i];
    SCOPED_TRACE(i);
    EXPECT_NEAR(std::stod(trk.filas[i][tlat]), p.lat, 0.0005 / 60 + 1e-6);
    EXPECT_NEAR(std::stod(trk.filas[i][tlon]), p.lon, 0.0005 / 60 + 1e-6);
    EXPECT_NEAR(std::stod(trk.filas[i][alt]), p.ele, 1);  // whole metres by the display precision
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d:%02d:%02d", p.hora, p.minuto, static_cast<int>(p.segundo));
    EXPECT_EQ(trk.filas[i][hora], texto);
  }
}

}  // namespace
