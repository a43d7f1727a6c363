// The SiRF binary protocol: framing on bytes, the navigation and tracker
// messages, the week placed by the clock, a real capture against its
// expected values, and the protocol on a pseudo-terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/TConfigPuerto.h"
#include "base/entorno_config.h"
#include "devemu.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccionECEF.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/sirf/TProtocolo_Sirf.h"
#include "reloj_fijo.h"

namespace {

// The earth-centred conversion needs the datum table.
class Sirf : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lista_Datums is global and outlives each test, so it is emptied before the file is loaded
    // again.
    Lista_Datums.Vacia();
    DString error;
    const std::string ruta = std::string(LURMA_TEST_DATA "/../../geodesy/data/datumsb.dat");
    ASSERT_TRUE(Lista_Datums.Lee_Fichero(ruta.c_str(), error)) << error.Cadena();
  }
};

// A frame around a payload; `ajuste` spoils the checksum.
std::string Trama(const std::vector<uint8_t>& p, int ajuste = 0) {
  // The checksum is the sum of the payload bytes, kept to 15 bits. {2, 1, 2} gives A0 A2, length
  // 00 03, the three bytes, sum 00 05, then B0 B3: 11 bytes in all.
  uint32_t suma = 0;
  for (uint8_t b : p) suma += b;
  suma = (suma + ajuste) & 0x7FFF;
  std::string s = {'\xA0', '\xA2', static_cast<char>(p.size() >> 8), static_cast<char>(p.size() & 0xFF)};
  s.append(p.begin(), p.end());
  s += static_cast<char>(suma >> 8);
  s += static_cast<char>(suma & 0xFF);
  s += "\xB0\xB3";
  return s;
}

void BE(std::vector<uint8_t>& d, size_t o, uint32_t v, int n) {
  // Fills from the last byte back, so the most significant byte ends up at o: 139 in two bytes is
  // 00 8B. The vector must already reach o + n.
  for (int i = n - 1; i >= 0; --i, v >>= 8) d[o + i] = static_cast<uint8_t>(v);
}

std::vector<uint8_t> Navegacion(int32_t x, int32_t y, int32_t z, uint8_t modo, uint8_t hdop, uint16_t semana,
                                uint32_t centesimas) {
  // 41 bytes is the shortest payload that the navigation reader accepts, as the test with 40
  // shows. Fields not set below stay zero.
  std::vector<uint8_t> d(41, 0);
  d[0] = 2;
  // The cast keeps the two's complement bits of a negative coordinate: -2686032 goes out as FF D7
  // 03 B0.
  BE(d, 1, static_cast<uint32_t>(x), 4);
  BE(d, 5, static_cast<uint32_t>(y), 4);
  BE(d, 9, static_cast<uint32_t>(z), 4);
  d[19] = modo;
  d[20] = hdop;
  BE(d, 22, semana, 2);
  BE(d, 24, centesimas, 4);
  return d;
}

struct Leido {
  bool ok;
  std::string error;
  int codigo;
  TMensajeSirf mensaje;
};

Leido Lee(const std::string& bytes) {
  TFuenteSirfMemoria fuente(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  Leido r;
  // The error starts as kComunicacion with no text. The successful rows of the framing table
  // therefore expect code 1 and an empty message.
  TErrorPr error(TErrorPr::kComunicacion, "", "");
  r.ok = Recibe_Mensaje_Sirf(fuente, r.mensaje, error);
  r.error = error.mensaje.Cadena();
  r.codigo = error.codigo;
  return r;
}

TEST_F(Sirf, Framing) {
  // One payload at the 500 byte limit and one just over it, which must be refused for its size.
  const std::vector<uint8_t> p500(500, 7), p501(501, 7);
  struct Caso {
    // The cuts are counted on the 11 byte frame of {2, 1, 2}: 5 bytes end inside the payload, 8
    // after one checksum byte, and 9 leave room for a wrong end mark.
    std::string bytes;
    bool ok;
    const char* error;
    // 0 only when 500 bytes pass without a start, which means another protocol. With 499 the input
    // runs out first and the result is a timeout, code 1.
    int codigo;
  } casos[] = {
      {Trama({2, 1, 2}), true, "", 1},
      {"xx\xA0" + Trama({4, 9}), true, "", 1},  // a lone A0 before the start
      {Trama(p500), true, "", 1},
      {Trama(p501), false, "Error in packet size.", 1},
      {Trama({2, 1, 2}, 1), false, "Error in checksum.", 1},
      {Trama({2, 1, 2}).substr(0, 8), false, "Error last bytes 1", 1},
      {Trama({2, 1, 2}).substr(0, 9) + "\xB0\xB4", false, "Error last bytes 2", 1},
      {Trama({2, 1, 2}).substr(0, 5), false, "Error in lendata.", 1},
      {"", false, "Timeout error in start byte", 1},
      {std::string(499, '$'), false, "Timeout error in start byte", 1},
      {std::string(500, '$'), false, "Error, received data is not SIRF protocol!", 0},
  };
  for (const Caso& c : casos) {
    const Leido r = Lee(c.bytes);
    EXPECT_EQ(r.ok, c.ok) << c.error;
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.codigo, c.codigo) << c.error;
  }
  EXPECT_EQ(Lee(Trama(p500)).mensaje.Datos.size(), 500u);
}

TEST_F(Sirf, WeekPlacedInThePeriodEndingToday) {
  struct Caso {
    int anyo;
    // The week as sent, modulo 1024. The reader must add the multiple of 1024 that gives the
    // latest week not after the clock's: in 2010, 300 becomes 1324, since 2348 would be in the
    // future.
    uint16_t semana;
    uint32_t centesimas;
    // 315964800 is the start of GPS week 0, 6 January 1980, in seconds since 1970; a week has
    // 604800 seconds. The 100 hundredths of the second case are the + 1.
    double gps;  // GPS seconds since 1970
    // Leap seconds by which GPS time is ahead of UTC at the date of the message, not at the
    // clock's: 13 for the week in 2005 though the clock says 2010.
    int saltos;
  } casos[] = {
      {2010, 300, 0, 315964800.0 + 1324 * 604800.0, 13},
      {2024, 244, 100, 315964800.0 + 2292 * 604800.0 + 1, 18},
      {2024, 1023, 0, 315964800.0 + 2047 * 604800.0, 18},
      // The week of today itself stays in this period.
      {2024, 2295 - 2048, 0, 315964800.0 + 2295 * 604800.0, 18},
  };
  for (const Caso& c : casos) {
    // 1 January 2024 falls in week 2295. So 244 becomes 2292, while 1023 can only be 2047, as 3071
    // has not come yet.
    RelojFijo reloj(c.anyo, 1, 1, 12, 0, 0);
    EXPECT_DOUBLE_EQ(Hora_Sirf(c.semana, c.centesimas).Segundos_Desde_1970(), c.gps - c.saltos) << c.semana;
  }
}

TEST_F(Sirf, NavigationAndTrackerMessages) {
  RelojFijo reloj(2024, 1, 1, 0, 0, 0);
  TDatosGPSActual fix;
  TMensajeSirf m{Navegacion(-2686032, -4312154, 3843388, 4, 17, 139, 41986982)};
  ASSERT_TRUE(Lee_Navegacion_Sirf(m, fix));
  EXPECT_NEAR(fix.Posicion.x, -121.918694932090, 1e-9);
  EXPECT_NEAR(fix.Posicion.y, 37.293859454128, 1e-9);
  EXPECT_EQ(fix.Posicion_Valida, 1);
  // The byte counts fifths: 17 / 5 = 3.4.
  EXPECT_FLOAT_EQ(fix.HDOP, 3.4f);
  // Mode bits 0-2 decide, whatever the others say.
  for (auto [modo, valida] : {std::pair{0x80, 0}, {0x84, 1}, {0x08, 0}, {0x01, 1}}) {
    // 0x84 & 7 is 4, a fix; 0x80 and 0x08 leave 0 in the low three bits, no fix.
    m.Datos[19] = static_cast<uint8_t>(modo);
    Lee_Navegacion_Sirf(m, fix);
    EXPECT_EQ(fix.Posicion_Valida, valida) << modo;
  }
  m.Datos.resize(40);
  // A marker value: a payload one byte short must be refused before anything is written to fix.
  fix.HDOP = 99;
  EXPECT_FALSE(Lee_Navegacion_Sirf(m, fix));
  EXPECT_FLOAT_EQ(fix.HDOP, 99);

  std::vector<uint8_t> t(185, 0);
  t[0] = 4;
  t[7] = 12;
  t[8] = 5, t[9] = 100, t[10] = 90, t[11] = 0, t[12] = 0xBF;  // PRN 5, az 150, el 45, tracked
  // The next channel, 15 bytes after the first. Azimuth counts 1.5 degrees and elevation half
  // degrees, so 2 and 20 come out as 3.0 and 10.0, elevation first in the sentence.
  t[23] = 9, t[24] = 2, t[25] = 20;
  ASSERT_TRUE(Lee_Satelites_Sirf(TMensajeSirf{t}, fix));
  // The first 50 characters reach just past the second satellite's angles.
  EXPECT_EQ(std::string(fix.Sentencias_Satelites.Cadena()).substr(0, 50),
            "$JVQSIRFGSV,12,12,5,45.0,150.0,0.8,1,9,10.0,3.0,0.");
  t.resize(184);
  EXPECT_FALSE(Lee_Satelites_Sirf(TMensajeSirf{t}, fix));
}

struct TPV {
  double t;
  bool con_posicion;
  double lat, lon;
};

// The TPV records of a .chk file, in order.
std::vector<TPV> Lee_TPV(const std::string& ruta) {
  std::vector<TPV> out;
  std::ifstream f(ruta);
  const std::regex tiempo("\"time\":\"(\\d+)-(\\d+)-(\\d+)T(\\d+):(\\d+):([\\d.]+)Z\"");
  const std::regex lat("\"lat\":(-?[\\d.]+)"), lon("\"lon\":(-?[\\d.]+)");
  for (std::string linea; std::getline(f, linea);) {
    if (linea.find("\"class\":\"TPV\"") == std::string::npos) continue;
    std::smatch m;
    // Zeroed for each record, so one without a latitude keeps con_posicion false.
    TPV v{};
    if (std::regex_search(linea, m, tiempo)) {
      TTemps h(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), 0);
      // TTemps is built with zero seconds and the seconds field is added as a double, which keeps
      // its fraction.
      v.t = h.Segundos_Desde_1970() + std::stod(m[6]);
    }
    if (std::regex_search(linea, m, lat)) {
      v.lat = std::stod(m[1]);
      std::regex_search(linea, m, lon);
      v.lon = std::stod(m[1]);
      v.con_posicion = true;
    }
    // Records without a position are kept too: the capture test pairs records with navigation
    // messages by index, and a gap would shift all later pairs.
    out.push_back(v);
  }
  return out;
}

const std::string kCaptura = std::string(LURMA_SHARED_FIXTURES "/gpsd/sirf2.log");

// A binary capture without its leading comment lines (only those: a byte
// 0x23 after a 0x0A inside the binary stream is data).
std::string Carga_Binaria(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  std::string bytes = s.str();
  size_t i = 0;
  while (i < bytes.size() && bytes[i] == '#') {
    const size_t fin = bytes.find('\n', i);
    // If the last comment line has no line end, the whole file is comments and the result is
    // empty.
    i = fin == std::string::npos ? bytes.size() : fin + 1;
  }
  return bytes.substr(i);
}

TEST_F(Sirf, CaptureAgainstItsExpectedValues) {
  const std::string bytes = Carga_Binaria(kCaptura);
  // A file that cannot be opened also reads as empty, so a missing capture skips the test instead
  // of failing it.
  if (bytes.empty()) GTEST_SKIP() << "no capture " << kCaptura;
  const std::vector<TPV> tpv = Lee_TPV(kCaptura + ".chk");
  // The capture's weeks are placed by the clock, so a fixed date keeps the result the same
  // whenever the test runs.
  RelojFijo reloj(2024, 1, 1, 0, 0, 0);
  TFuenteSirfMemoria fuente(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  size_t navegacion = 0, con_posicion = 0;
  while (!fuente.Agotada()) {
    TMensajeSirf m;
    TErrorPr error(TErrorPr::kComunicacion, "", "");
    if (!Recibe_Mensaje_Sirf(fuente, m, error)) {
      // Only the end of the data may stop the reading, such as a last frame cut short. An error
      // with bytes left is a framing failure.
      EXPECT_TRUE(fuente.Agotada()) << error.mensaje.Cadena();
      break;
    }
    TDatosGPSActual fix;
    // Other messages are passed over without using up an expected record.
    if (!Lee_Navegacion_Sirf(m, fix)) continue;
    // Guards the index below when the capture gives more navigation messages than there are
    // records.
    ASSERT_LT(navegacion, tpv.size());
    const TPV& v = tpv[navegacion++];
    SCOPED_TRACE(navegacion);
    EXPECT_NEAR(fix.Tiempo.Segundos_Desde_1970(), v.t, 1.0);
    EXPECT_EQ(fix.Posicion_Valida != 0, v.con_posicion);
    if (!v.con_posicion) continue;
    ++con_posicion;
    // 1e-5 degrees of latitude are 1.1 m; of longitude here 0.9 m.
    EXPECT_NEAR(fix.Posicion.y, v.lat, 1.8e-5);
    EXPECT_NEAR(fix.Posicion.x, v.lon, 2.2e-5);
  }
  EXPECT_EQ(navegacion, tpv.size());
  // The position checks are skipped for messages without a fix; this makes sure that many of them
  // really ran.
  EXPECT_GT(con_posicion, 500u);
}

TEST_F(Sirf, EarthCentredConversionEqualsTheReference) {
  std::ifstream f(std::string(LURMA_TEST_DATA "/gps/sirf2_ecef.txt"));
  ASSERT_TRUE(f.good());
  const TProyeccionECEF ecef;
  int n = 0;
  for (std::string linea; std::getline(f, linea);) {
    if (linea.empty() || linea[0] == '#') continue;
    std::istringstream s(linea);
    double x, y, z, lon, lat, h;
    s >> x >> y >> z >> lon >> lat >> h;
    vector3D geo;
    ASSERT_TRUE(ecef.Plano_a_Grados(vector3D(x, y, z), geo, 0));
    // 1e-9 degrees is about 0.1 mm on the ground, the same order as the 1e-4 allowed for the
    // height.
    EXPECT_NEAR(geo.x, lon, 1e-9) << linea;
    EXPECT_NEAR(geo.y, lat, 1e-9) << linea;
    EXPECT_NEAR(geo.z, h, 1e-4) << linea;
    ++n;
  }
  // Without a minimum, a file with no data lines would pass.
  EXPECT_GT(n, 200);
}

class SirfPty : public Sirf {
 protected:
  void SetUp() override {
    // The datum table comes from the base class, and the fixes read through the port need it too.
    Sirf::SetUp();
    ASSERT_TRUE(pty.ok());
    TErrorPr error;
    TConfigPuerto perfil;
    ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, perfil));
  }
  // Declared before puerto, so it is destroyed after it: the port never outlives the terminal it
  // is open on.
  devemu::PseudoTerminal pty{23};
  TPuertoCom puerto;
  TProtocolo_Sirf sirf;
};

TEST_F(SirfPty, ConnectsAndReadsFixes) {
  RelojFijo reloj(2024, 1, 1, 0, 0, 0);
  // Text, two frames that are not navigation messages and then a fix: the query must get past the
  // first three to reach the position.
  std::string flujo = "$GPGGA,noise\r\n" + Trama({9, 1, 2, 3}) + Trama(std::vector<uint8_t>(185, 0)) +
                      Trama(Navegacion(-2686032, -4312154, 3843388, 4, 10, 139, 41986982));
  // Sent twice, so that a second fix is still waiting when the foreign text is written behind it.
  ASSERT_TRUE(pty.write(flujo + flujo));
  DString modelo;
  TErrorPr error;
  ASSERT_TRUE(sirf.ConectaP(nullptr, puerto, modelo, nullptr, 14, true, error)) << error.mensaje.Cadena();
  EXPECT_EQ(std::string(modelo.Cadena()), "Sirf");
  VectorP<TDatosGPSActual> fixes;
  ASSERT_TRUE(sirf.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr)) << error.mensaje.Cadena();
  EXPECT_EQ(fixes.Ultimo().Posicion_Valida, 1);
  EXPECT_NEAR(fixes.Ultimo().Posicion.y, 37.2938594541, 1e-9);
  EXPECT_FLOAT_EQ(fixes.Ultimo().HDOP, 2.0f);
  // NMEA text only: not SiRF, a kind 0 failure.
  ASSERT_TRUE(pty.write(std::string(600, 'G')));
  // The result is not checked: this call only takes the remaining fix out of the way, so that the
  // next one meets the 600 letters and gives up after 500 of them.
  sirf.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr);  // the second copy
  EXPECT_FALSE(sirf.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr));
  EXPECT_EQ(std::string(error.mensaje.Cadena()), "Error, received data is not SIRF protocol!");
  EXPECT_EQ(error.codigo, TErrorPr::kOtro);
}

// A track replay on the simulated port with a SiRF profile: the port holds
// a whole text of NMEA at once, and each read takes only what it asked for.
TEST_F(Sirf, SimulatedPortReadTakesOnlyWhatItAsks) {
  RelojFijo reloj(2024, 1, 1, 0, 0, 0);
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, TRscombase::Puerto_Simulado, 0, error, TConfigPuerto()));
  std::string texto;
  while (texto.size() < 600) texto += "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  // The text is all ASCII and has no A0 byte, so no frame can start in it. It is over 600
  // characters long, past the 500 at which the reader gives up.
  Pon_Datos_Simulados(DString(texto.c_str()));
  TProtocolo_Sirf sirf;
  VectorP<TDatosGPSActual> fixes;
  EXPECT_FALSE(sirf.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr));
  EXPECT_STREQ(error.mensaje.Cadena(), "Error, received data is not SIRF protocol!");
  EXPECT_EQ(Bytes_Simulados(), texto.size() - 500);  // 500 foreign bytes read, one at a time
  // The simulated text belongs to no port object, so it is cleared here to keep it from reaching
  // later tests.
  Pon_Datos_Simulados(DString(""));
}

}  // namespace
