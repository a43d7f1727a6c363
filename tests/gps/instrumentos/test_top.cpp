// Aircotec instruments: hexadecimal numbers, the "@@" messages, the TNCOM
// and fast flight lines, and the conversations with the emulated
// instrument (waypoints and routes both ways, flight downloads).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "comun.h"
#include "devemu_instrumentos.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "geodesy/TDatum.h"
#include "geodesy/TListaDatums.h"
#include "gps/protocols/aircotec/TProtocoloTOP.h"
#include "platform/system/thread.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

using namespace instrumentos_prueba;

namespace {

// Takes latitude before longitude, while the position stores longitude in x and latitude in y. The
// waypoint is allocated here: a caller keeps it in a unique_ptr or hands it to a list.
TBaliza* Baliza(const char* nombre, double lat, double lon, float alt = 1200) {
  auto* b = new TBaliza();
  b->Nombre_Baliza = nombre;
  b->Posicion_Baliza.x = lon;
  b->Posicion_Baliza.y = lat;
  b->Posicion_Baliza.altitud = alt;
  return b;
}

// Writes v in exactly the given number of digits, with negative numbers in two's complement of
// that width: -43550 in six digits is FF55E2. The mask is needed because a negative number would
// otherwise print eight digits. It holds for up to seven digits, since a shift by 32 is not
// defined.
std::string Hex(int32_t v, int digitos) {
  char t[16];
  std::snprintf(t, sizeof t, "%0*X", digitos, static_cast<unsigned>(v) & ((1u << (4 * digitos)) - 1));
  return t;
}

class Datums : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list of datums is global, so what an earlier test left is removed before the file is
    // read.
    Lista_Datums.Vacia();
    DString error;
    const std::string datums = std::string(LURMA_TEST_DATA) + "/../../geodesy/data/datumsb.dat";
    ASSERT_TRUE(Lista_Datums.Lee_Fichero(datums.c_str(), error)) << error.Cadena();
    // The header must name a datum the list knows, so the tests take the code of the first one
    // instead of a fixed number.
    codigo = Lista_Datums.Retorna_Datum(0).codigo;
    instrumento.Nombre = "Aircotec TOP Navigator TNCOM";
    instrumento.Codigo = "ATN";
  }
  // The header line has fixed columns and is filled with blanks to 78 characters. The datum code
  // takes columns 29 and 30, which a later test overwrites to name an unknown datum.
  std::string Cabecera() const {
    std::string c = "HDR00" + Hex(255, 4) + "12  0A" + "090715" + "1000" + "1100" + Hex(codigo, 2) + "SITE.0 PILOT";
    c.resize(78, ' ');
    return c;
  }
  // A position line: hundredths of a minute, metres, the hexadecimal fields as given.
  static std::string Posicion(int lat, int lon, int alt, const char* vario, const char* aire, const char* suelo,
                              const char* rumbo, char marca) {
    // Latitude and longitude take six digits each and the altitude four. 279000 hundredths of a
    // minute are 46.5 degrees, because a degree has 6000.
    std::string l = Hex(lat, 6) + Hex(lon, 6) + Hex(alt, 4) + vario + aire + suelo + "00" + rumbo + "00" + marca + "x";
    return l;
  }
  EntornoConfig entorno;
  TConfig config;
  int32_t codigo = 0;
  TInstrumentoTOP instrumento;
};

}  // namespace

// The first digit decides the sign at any length: from 8 upwards the number is negative. FF is
// therefore -1 while 00FE is 254, and the same value needs a leading zero to stay positive.
TEST(TopHex, ShortTextsFillWithTheirSign) {
  struct Caso {
    const char* texto;
    int32_t valor;
  } casos[] = {{"FFFE", -2}, {"00FE", 254}, {"7FFF", 32767}, {"8000", -32768}, {"FF", -1},
               {"7F", 127},  {"0441D8", 279000}, {"FFFFFFFF", -1}, {"12345678", 0x12345678}};
  for (const Caso& c : casos)
    EXPECT_EQ(Hex_A_Entero(c.texto, static_cast<int>(std::strlen(c.texto))), c.valor) << c.texto;
}

TEST(TopMensajes, WaypointMessageBothWays) {
  // 7 degrees 15.5 minutes are 7 * 6000 + 1550 = 43550 hundredths of a minute, the number expected
  // in the message below.
  std::unique_ptr<TBaliza> b(Baliza("Col de la Croix", 46.5, 7.0 + 15.5 / 60.0, 1778));
  const std::string m = Mensaje_Baliza_TOP(*b);
  ASSERT_EQ(m.size(), 31u);
  EXPECT_EQ(m.substr(0, 4), "@@WP");
  EXPECT_EQ(static_cast<uint8_t>(m[4]), 0xC1);
  // The name field holds 11 characters, so a longer name is cut and comes back cut.
  EXPECT_EQ(m.substr(7, 11), "Col de la C");
  EXPECT_EQ(m.substr(18, 4), std::string("DE\x04\x00", 4));
  // Coordinates go in three bytes with the lowest first: D8 41 04 is 0x0441D8, or 279000.
  EXPECT_EQ(m.substr(22, 3), "\xD8\x41\x04");
  EXPECT_EQ(m.substr(25, 3), std::string("\x1E\xAA\x00", 3));  // 43550
  uint8_t x = 0;
  // The checksum is the XOR of the bytes from the message letters up to the last coordinate. The
  // two @ signs, the checksum itself and the line end are left out.
  for (int i = 2; i < 28; ++i) x ^= static_cast<uint8_t>(m[i]);
  EXPECT_EQ(static_cast<uint8_t>(m[28]), x);
  EXPECT_EQ(m.substr(29), "\r\n");
  TBaliza leida;
  Lee_Mensaje_Baliza_TOP(m, leida);
  EXPECT_STREQ(leida.Nombre_Baliza.Cadena(), "Col de la C");
  EXPECT_NEAR(leida.Posicion_Baliza.y, 46.5, 1e-9);
  EXPECT_NEAR(leida.Posicion_Baliza.x, 7.0 + 15.5 / 60.0, 1e-9);
  EXPECT_EQ(leida.Posicion_Baliza.altitud, 1778.0f);
  // South and west, a negative altitude sent as 0.
  std::unique_ptr<TBaliza> sur(Baliza("Sur", -33.25, -70.5, -20));
  Lee_Mensaje_Baliza_TOP(Mensaje_Baliza_TOP(*sur), leida);
  EXPECT_NEAR(leida.Posicion_Baliza.y, -33.25, 1e-9);
  EXPECT_NEAR(leida.Posicion_Baliza.x, -70.5, 1e-9);
  EXPECT_EQ(leida.Posicion_Baliza.altitud, 0.0f);
  // Refused messages.
  std::string equis = m;
  // Position 9 is inside the name. The checksum no longer fits, and the message is refused even
  // though its coordinates are intact.
  equis[9] = 'X';
  EXPECT_NE(Errores([&] { Lee_Mensaje_Baliza_TOP(equis, leida); }).find("Wrong coordinates received"),
            std::string::npos);
  EXPECT_NE(Errores([&] { Lee_Mensaje_Baliza_TOP(m.substr(0, 20), leida); }).find("corto (2)"), std::string::npos);
  // The route message has the same frame: its checksum is 'R' ^ 'T' ^ 3, which is 5. In the
  // acknowledgement that follows, 'O' ^ 'K' gives the 4 by the same rule.
  EXPECT_EQ(Mensaje_Ruta_TOP(3), std::string("@@RT\x03") + static_cast<char>('R' ^ 'T' ^ 3) + "\r\n");
  EXPECT_EQ(Mensaje_OK_TOP(), std::string("@@OK\x04\r\n"));
}

// Ground speed has two scales. Below 0x80 the unit is half a km/h, so 7F (127) is 63.5 and 14 (20)
// is 10. From 0x80 on each unit is a whole km/h above 65, so FF is 255 - 63 = 192.
TEST_F(Datums, PositionLineValues) {
  struct Caso {
    const char* suelo;
    double kmh;
  } casos[] = {{"80", 65.0}, {"7F", 63.5}, {"14", 10.0}, {"FF", 192.0}};
  for (const Caso& c : casos) {
    TVolGPS track;
    TEstadoTOP e;
    // The header has to come first, because a position line is refused until one has been read.
    Lee_Linea_TNCOM(DString(Cabecera().c_str()), track, e, instrumento);
    Lee_Linea_TNCOM(DString(Posicion(279000, -43550, 1500, "0C", "50", c.suelo, "05A", '2').c_str()), track, e,
                    instrumento);
    ASSERT_EQ(track.Puntos.Numero(), 1) << c.suelo;
    const TPuntVol& p = track.Puntos[0];
    EXPECT_NEAR(p.Velocidad * 3.6, c.kmh, 1e-4) << c.suelo;
    EXPECT_NEAR(p.Posicion.y, 46.5, 1e-9);
    EXPECT_NEAR(p.Posicion.x, -(7.0 + 15.5 / 60.0), 1e-9);
    EXPECT_EQ(p.Altitud_Presion, 1500.0f);
    EXPECT_NEAR(p.Velocidad_Vertical, 1.2, 1e-6);  // the flag's bit 1 set: climbing
    // The airspeed 50 is 80 in halves of a km/h, or 40. The heading 05A is 90 in units of two
    // degrees, or 180.
    EXPECT_NEAR(p.Velocidad_Aire * 3.6, 40.0, 1e-4);
    EXPECT_EQ(p.Rumbo, 180.0f);
    EXPECT_NEAR(p.Temperatura, 9.0, 1e-6);  // the heading characters again, a tenth
  }
}

TEST_F(Datums, TncomLinesInOrder) {
  TVolGPS track;
  TEstadoTOP e;
  // The lambda works on the track and the state of the test, so each line continues from the ones
  // before it.
  auto linea = [&](const std::string& l) { return Lee_Linea_TNCOM(DString(l.c_str()), track, e, instrumento); };
  const std::string pos = Posicion(279000, 43550, 1500, "0C", "50", "20", "05A", '0');
  EXPECT_NE(Errores([&] { linea(pos); }).find("Paquete de posici\xC3\xB3n recibido el primero"), std::string::npos);
  // A fresh state lets the next check start again as if no line had come.
  e = TEstadoTOP();
  EXPECT_NE(Errores([&] { linea("100001142D12345"); }).find("Paquete de hora & viento recibido el primero"),
            std::string::npos);
  e = TEstadoTOP();
  linea(Cabecera());
  // The refused second header does not spoil the state: the position lines below are still
  // accepted with it.
  EXPECT_NE(Errores([&] { linea(Cabecera()); }).find("Header recibido no en primer lugar"), std::string::npos);
  // Position lines carry no time. Each takes the running time and moves it on one second, so the
  // eight points get seconds 0 to 7.
  for (int i = 0; i < 8; ++i) linea(pos);
  EXPECT_EQ(track.Puntos[7].Hora.segundos, 7.0f);
  EXPECT_NEAR(track.Puntos[0].Velocidad_Vertical, -1.2, 1e-6);
  // The time line moves the running time back: the last points take it; the last point takes the wind.
  linea("100004142D12345");
  EXPECT_EQ(track.Puntos[7].Hora.segundos, 4.0f);
  EXPECT_EQ(track.Puntos[4].Hora.segundos, 4.0f);
  EXPECT_EQ(track.Puntos[3].Hora.segundos, 3.0f);
  EXPECT_NEAR(track.Puntos[7].Velocidad_Viento * 3.6, 10.0, 1e-4);
  EXPECT_EQ(track.Puntos[7].Direccion_Viento, 90);
  // The message gives the length of the line that was not recognised, ten characters here.
  EXPECT_NE(Errores([&] { linea("short line"); }).find("Data: 10"), std::string::npos);
  EXPECT_EQ(linea("END!!"), kLineaTOP_Fin);
  TVolGPS otro;
  TEstadoTOP f;
  std::string mala = Cabecera();
  mala[29] = 'E';
  mala[30] = 'E';
  EXPECT_EQ(Errores([&] { Lee_Linea_TNCOM(DString(mala.c_str()), otro, f, instrumento); }),
            "Datum No reconocido por Lurma-GPS");
}

namespace {

// Adds the port to the datums of the base class, whose SetUp has to run because the header lines
// use the datum code it finds. The empty wait function removes the pauses of the port, and
// TearDown takes it out again.
class TopPty : public Datums {
 protected:
  void SetUp() override {
    Datums::SetUp();
    ASSERT_TRUE(p.abierto);
    Pon_Espera_Puerto([](uint32_t) {});
  }
  void TearDown() override {
    peer.stop();
    Pon_Espera_Puerto(nullptr);
  }
  // The header announces fijos while only enviados lines follow, so a test can imitate an
  // instrument whose last lines were lost.
  std::string Rapida(int fijos, int enviados) const {
    std::string c = "@tn123" + Hex(77, 4) + "  090715" + "101500" + Hex(codigo, 2) + Hex(fijos, 4) + "xyz";
    std::string t = c + "\n";
    for (int i = 0; i < enviados; ++i) t += "xxxx" + Hex(279000 + i, 6) + Hex(43550, 6) + Hex(900 + i, 4) + "abc\n";
    return t;
  }
  PuertoPty p{42, 9600};
  devemu::TopPeer peer{p.pty};
  std::atomic<uint8_t> sin_cancelar{0};
  Avisos avisos;
};

}  // namespace

// The header announces 40 lines. With 30 received exactly ten are lost and the download still
// counts as good; with 29 it throws.
TEST_F(TopPty, FastDownloadMayLoseItsLastTenLines) {
  struct Caso {
    int enviados;
    bool falla;
  } casos[] = {{40, false}, {30, false}, {29, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.enviados);
    TProtocoloTOP_Rapido pwc;
    TVecVuelos tracks;
    ASSERT_TRUE(p.pty.write(Rapida(40, c.enviados)));
    const std::string error = Errores([&] { pwc.Descarga_Tracks(&avisos, tracks, p.puerto, &sin_cancelar, true, -1); });
    EXPECT_EQ(!error.empty(), c.falla) << error;
    auto* track = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
    // The track is in the list even when the download failed, with every line that did arrive, so
    // the 29 points are not lost.
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->Puntos.Numero(), c.enviados);
    // Short lines are 10 s apart from the start (10:15:00 local, the configured zone).
    EXPECT_EQ(track->Puntos[1].Hora.Segundos_Desde_1970() - track->Puntos[0].Hora.Segundos_Desde_1970(), 10.0);
  }
}

TEST_F(TopPty, TncomDownloadThroughThePort) {
  std::string memoria = Cabecera() + "\n";
  for (int i = 0; i < 25; ++i) memoria += Posicion(279000 + i, 43550, 1500, "0C", "50", "20", "05A", '2') + "\n";
  memoria += "ENDxx\n";
  // The whole memory, less than 1 KB, is written before the download starts, so this test needs no
  // peer.
  ASSERT_TRUE(p.pty.write(memoria));
  TProtocoloTOP top;
  TVecVuelos tracks;
  top.Descarga_Tracks(&avisos, tracks, p.puerto, &sin_cancelar, true, -1);
  auto* track = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
  ASSERT_EQ(track->Puntos.Numero(), 25);
  // Seven extensions, the same number as Campos_Extra. Each block gives the first and last column
  // and a code: TMP, for example, takes columns 55 to 57.
  EXPECT_STREQ(track->Textos_IGC[5].Cadena(), "I073639VAR4042IAS4345HDT4648GSP4951WDI5254WVE5557TMP\r\n");
  EXPECT_EQ(track->Campos_Extra.Numero(), 7);
  // The download asks for the highest priority for the thread it runs on, which is the thread of
  // this test.
  EXPECT_TRUE(plat::current_thread_asked_highest_priority());
}

TEST_F(TopPty, RouteOfThreeWaypointsIsOneRoute) {
  std::unique_ptr<TBaliza> a(Baliza("UNO", 46.5, 7.25)), b(Baliza("DOS", 46.6, 7.3)), c(Baliza("TRES", 46.7, 7.4)),
      d(Baliza("CUATRO", 46.8, 7.5));
  // The route message announces three waypoints but four follow. The route must close after the
  // third.
  peer.messages = {Mensaje_Ruta_TOP(3), Mensaje_Baliza_TOP(*a), Mensaje_Baliza_TOP(*b), Mensaje_Baliza_TOP(*c),
                   Mensaje_Baliza_TOP(*d)};
  peer.reply_delay_ms = 50;  // the program empties its input right after its first "@@OK"
  peer.start();
  peer.begin();
  TProtocoloTOP top;
  TVecRutas rutas;
  top.Descarga_Rutas(&avisos, rutas, p.puerto, &sin_cancelar);
  ASSERT_EQ(rutas.Rutas.Numero(), 1) << peer.received().size() << " " << peer.acknowledgements();
  auto* ruta = dynamic_cast<TRuta*>(rutas.Rutas.Puntero(0));
  ASSERT_EQ(ruta->Numero(), 3);
  EXPECT_STREQ(ruta->Baliza(2)->Nombre_Baliza.Cadena(), "TRES");
  // The peer counts acknowledgements on its own time, so the test gives it up to two seconds. The
  // four are one for the route message and three for its waypoints.
  for (int i = 0; i < 200 && peer.acknowledgements() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(peer.acknowledgements(), 4u);
}

TEST_F(TopPty, WaypointsBothWays) {
  std::unique_ptr<TBaliza> a(Baliza("UNO", 46.5, 7.25)), b(Baliza("DOS", -46.6, -7.3)), c(Baliza("TRES", 46.7, 7.4));
  // The same waypoint twice: the second is dropped.
  peer.messages = {Mensaje_Baliza_TOP(*a), Mensaje_Baliza_TOP(*b), Mensaje_Baliza_TOP(*a), Mensaje_Baliza_TOP(*c)};
  peer.start();
  peer.begin();
  TProtocoloTOP top;
  TBalizas recibidas;
  std::atomic<uint8_t> cancela{0};
  // The reception waits until cancel: set by the notifier, on the reading
  // thread, once the third new waypoint came.
  avisos.cancela = &cancela;
  avisos.cancela_en = 3;
  top.Descarga_Balizas(&avisos, recibidas, p.puerto, &cancela);
  // The notifier must stop raising the flag before the sending below, which reports its progress
  // through the same object.
  avisos.cancela = nullptr;
  ASSERT_EQ(recibidas.Numero(), 3);
  EXPECT_NEAR(recibidas.Baliza(1)->Posicion_Baliza.y, -46.6, 1e-4);
  EXPECT_STREQ(recibidas.Baliza(2)->Nombre_Baliza.Cadena(), "TRES");
  // Every message was acknowledged: the last acknowledgement reaches the
  // instrument before what is sent next.
  for (int i = 0; i < 500 && peer.acknowledgements() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Four acknowledgements for three stored waypoints: the repeated one is dropped from the list
  // but still answered.
  ASSERT_EQ(peer.acknowledgements(), 4u);
  // Sending: every message is acknowledged.
  TBalizas enviadas;
  enviadas.Anyade(Baliza("TRES", 1, 2));
  enviadas.Anyade(Baliza("CUATRO", 3, 4));
  // The peer keeps all it has received since the start. Remembering the earlier part leaves only
  // the bytes of this sending to compare.
  const std::string antes = peer.received();
  top.Envia_Balizas(&avisos, enviadas, p.puerto, &sin_cancelar);
  const std::string escrito = peer.received().substr(antes.size());
  EXPECT_EQ(escrito, Mensaje_Baliza_TOP(*enviadas.Baliza(0)) + Mensaje_Baliza_TOP(*enviadas.Baliza(1)));
  // An empty reception counts as cancelled.
  TBalizas nada;
  // The flag is already set when the download starts, so it ends with no waypoints and throws the
  // text of a cancelled transfer.
  std::atomic<uint8_t> otra{1};
  EXPECT_EQ(Errores([&] { top.Descarga_Balizas(&avisos, nada, p.puerto, &otra); }), Texto_Comm(8).Cadena());
}

namespace {

std::string Lee_Fichero(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

// Real flights served as a TNCOM memory: the fixes of the IGC files' B
// records, sent as position lines (hundredths of a minute), come back at
// their positions and in their number.
TEST_F(TopPty, RealFlightsAsTncomMemory) {
  for (const char* nombre : {"92GV66G1.igc", "igc2.igc"}) {
    SCOPED_TRACE(nombre);
    const std::string igc = Lee_Fichero(std::string(LURMA_SHARED_FIXTURES) + "/gpsbabel/" + nombre);
    if (igc.empty()) GTEST_SKIP() << "no " << nombre;
    std::vector<std::pair<int, int>> fijos;  // hundredths of a minute
    std::istringstream lineas(igc);
    for (std::string l; std::getline(lineas, l);) {
      // Column 23 holds the E or W, so a B record needs at least 24 characters to be read here.
      // Other records and shorter lines are passed over.
      if (l.size() < 24 || l[0] != 'B') continue;
      // Minutes come in thousandths and are rounded to hundredths: 4630126 gives 46 * 6000 +
      // (30126 + 5) / 10 = 279013. The rounding works on the positive number, and the hemisphere
      // sets the sign afterwards.
      const int lat = std::stoi(l.substr(7, 2)) * 6000 + (std::stoi(l.substr(9, 5)) + 5) / 10;
      const int lon = std::stoi(l.substr(15, 3)) * 6000 + (std::stoi(l.substr(18, 5)) + 5) / 10;
      fijos.emplace_back(l[14] == 'S' ? -lat : lat, l[23] == 'W' ? -lon : lon);
    }
    ASSERT_FALSE(fijos.empty());
    std::string memoria = Cabecera() + "\n";
    // Only the position changes from line to line. The altitude, speeds and heading are fixed,
    // since this test compares nothing else.
    for (const auto& [lat, lon] : fijos) memoria += Posicion(lat, lon, 500, "0C", "50", "20", "05A", '2') + "\n";
    memoria += "ENDxx\n";
    // More than the pseudo-terminal holds: written while the program reads.
    devemu::LogReplayer escritor(memoria);
    escritor.start(p.pty);
    TProtocoloTOP top;
    TVecVuelos tracks;
    top.Descarga_Tracks(&avisos, tracks, p.puerto, &sin_cancelar, true, -1);
    // The writer must have finished before the loop goes on to the next file, or two memories
    // could mix on the same port.
    escritor.join();
    auto* track = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
    ASSERT_EQ(track->Puntos.Numero(), static_cast<int>(fijos.size()));
    for (size_t i = 0; i < fijos.size(); ++i) {
      // The rounding was done before sending and the line carries whole hundredths, so the
      // positions must come back almost exactly, within 1e-9 degrees.
      ASSERT_NEAR(track->Puntos[static_cast<int>(i)].Posicion.y, fijos[i].first / 6000.0, 1e-9) << i;
      ASSERT_NEAR(track->Puntos[static_cast<int>(i)].Posicion.x, fijos[i].second / 6000.0, 1e-9) << i;
    }
  }
}
