// Garmin frames and records on bytes alone: framing and stuffing, the
// completeness check and frame errors, the capability table, conversions,
// and every record type read and written against golden bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "elements/TBaliza.h"
#include "elements/TGarminIcon.h"
#include "gps/TDatosGPSActual.h"
#include "gps/protocols/garmin/TEnlaceGarmin.h"
#include "gps/protocols/garmin/TRegistrosGarmin.h"
#include "reloj_fijo.h"
#include "tracks/TPuntVol.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// Writes two upper-case digits and a space for each byte, then drops the last space, so the result
// compares directly with a golden string. The loop variable is unsigned char because a negative
// char would widen to FFFFFFxx and be cut by the four-byte buffer. Empty input gives an empty
// string.
std::string Hex(const std::string& s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  if (!out.empty()) out.pop_back();
  return out;
}
std::string Hex(const std::vector<uint8_t>& v) { return Hex(std::string(v.begin(), v.end())); }

// Takes ints so that values above 0x7F can be listed without casts. Appending char by char keeps
// zero bytes, which a C string literal would end at.
std::string Bytes(std::initializer_list<int> l) {
  std::string s;
  for (int b : l) s += static_cast<char>(b);
  return s;
}

std::string Mensaje(const std::function<void()>& f) {
  try {
    f();
  } catch (const TErrorPr& e) {
    return std::string(e.mensaje.Cadena()) + (e.codigo == 1 ? "" : " (kind 0)");
  }
  return "<none>";
}

// A frame is 10, packet id, data length, data, checksum, 10 03. The checksum is the two's
// complement of the sum of id, length and data: 0A + 02 + 31 + 00 = 3D gives C3. A 10 among the
// data is sent twice, but the length and the sum count it once, so the second case keeps length 02
// and checksum E8.
TEST(TramaGarmin, FramesAreStuffedAndChecksummed) {
  struct Caso {
    TPaqueteRx paquete;
    const char* trama;
  } casos[] = {
      {TPaqueteRx(10, {0x31, 0x00}), "10 0A 02 31 00 C3 10 03"},
      {TPaqueteRx(6, {0x10, 0x00}), "10 06 02 10 10 00 E8 10 03"},
      // 0x0A + 0x02 + 0xE4 = 0xF0: the checksum 0x10 is doubled.
      {TPaqueteRx(10, {0xE4, 0x00}), "10 0A 02 E4 00 10 10 10 03"},
      {TPaqueteRx(254, {}), "10 FE 00 02 10 03"},
  };
  for (const Caso& c : casos) {
    // The three functions are checked against one another: what Trama_Garmin builds must be
    // complete, with 0 bytes missing, and must decode to the same packet.
    const std::string trama = Trama_Garmin(c.paquete);
    EXPECT_EQ(Hex(trama), c.trama);
    EXPECT_EQ(Faltan_Bytes_Garmin(trama), 0);
    EXPECT_EQ(Decodifica_Trama_Garmin(trama), c.paquete) << c.trama;
  }
  EXPECT_EQ(TPaqueteRx(21, {1, 2}).Texto().Cadena(), std::string("Pid=21 datos.len=2"));
}

TEST(TramaGarmin, CompletenessAndFrameErrors) {
  // The whole frame has nine bytes. After three, only the length 2 is known, so 2 + 6 - 3 = 5 are
  // missing. After five, the doubled 10 has been seen and adds one: 2 + 6 + 1 - 5 = 4. The count
  // is thus a minimum that can grow as stuffed bytes arrive.
  const std::string ack = Trama_Garmin(TPaqueteRx(6, {0x10, 0}));
  // Missing counts while the frame comes in, stuffed bytes included.
  EXPECT_EQ(Faltan_Bytes_Garmin(ack.substr(0, 3)), 5);
  EXPECT_EQ(Faltan_Bytes_Garmin(ack.substr(0, 5)), 4);
  // Three streams that cannot become a frame: a byte after the closing 10 03, a 10 followed by
  // something other than 10 or 03, and nine bytes where length 0 allows only six, hence the -3.
  struct Caso {
    std::string bytes;
    const char* error;
  } casos[] = {
      {ack + "\x10", "Error: Mensaje continua tras 0x10 0x03"},
      {Bytes({0x10, 6, 2, 0x10, 0x55, 0}), "Error: Caracter no correcto tras 0x10"},
      {Bytes({0x10, 6, 0, 1, 2, 3, 4, 5, 6}), "No Calculo bien los faltan -3,6,0,9"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Mensaje([&] { Faltan_Bytes_Garmin(c.bytes); }), c.error) << Hex(c.bytes);
  // Each entry departs in one place from the valid empty frame 10 06 00 FA 10 03, so that a single
  // check is hit: one byte short, wrong first byte, length 1 (seven bytes expected, six present),
  // wrong closing 10, wrong 03, checksum FB for FA.
  struct Trama {
    std::string bytes;
    const char* error;
  } tramas[] = {
      {Bytes({0x10, 6, 0, 0xFA, 0x10}), "Paquete erroneo, demasiado corto"},
      {Bytes({0x11, 6, 0, 0xFA, 0x10, 3}), "Paquete no empieza por DLE"},
      {Bytes({0x10, 6, 1, 0xFA, 0x10, 3}), "Paquete de longitud discordante 6 7"},
      {Bytes({0x10, 6, 0, 0xFA, 0x11, 3}), "Paquete no acaba por DLE"},
      {Bytes({0x10, 6, 0, 0xFA, 0x10, 4}), "Paquete no acaba por EOF"},
      {Bytes({0x10, 6, 0, 0xFB, 0x10, 3}), "Error de Checksum"},
  };
  for (const Trama& t : tramas) EXPECT_EQ(Mensaje([&] { Decodifica_Trama_Garmin(t.bytes); }), t.error) << Hex(t.bytes);
}

// Builds the protocol array as it travels: a tag letter and a 16-bit number, low byte first. {'A',
// 1006} becomes 41 EE 03. The number must lie between 0 and 65535.
std::vector<uint8_t> Array(std::initializer_list<std::pair<char, int>> l) {
  std::vector<uint8_t> d;
  for (auto [tag, n] : l) {
    d.push_back(static_cast<uint8_t>(tag));
    d.push_back(static_cast<uint8_t>(n & 0xFF));
    d.push_back(static_cast<uint8_t>(n >> 8));
  }
  return d;
}

TEST(CapsGarmin, FilledFromTheProtocolArray) {
  TProtCaps caps;
  // The values set here are what a receiver that sends no array is taken to support. Llena then
  // overwrites those it finds entries for and leaves the product number 77 alone.
  caps.Defectos(77);
  EXPECT_EQ(caps.Baliza, 100);
  EXPECT_EQ(caps.Punto_Track, 300);
  EXPECT_EQ(caps.Prot_Rutas, 200);
  // The order of entries matters: data types come after the protocol that uses them, so D202, D109
  // and D210 following A201 are the route header, its waypoint and its link, and D312 and D301
  // following A301 are the track header and point.
  caps.Llena(Array({{'L', 2}, {'A', 10}, {'A', 100}, {'D', 109}, {'A', 201}, {'D', 202}, {'D', 109}, {'D', 210},
                    {'A', 301}, {'D', 312}, {'D', 301}, {'A', 800}, {'D', 800}, {'D', 801}, {'A', 906},
                    {'A', 1006}, {'A', 400}, {'A', 600}, {'D', 600}}));
  EXPECT_EQ(caps.Producto, 77);
  EXPECT_EQ(caps.Enlace, 2);
  EXPECT_EQ(caps.Prot_Comandos, 10);
  EXPECT_EQ(caps.Baliza, 109);
  EXPECT_EQ(caps.Cabecera_Ruta, 202);
  EXPECT_EQ(caps.Enlace_Ruta, 210);
  EXPECT_EQ(caps.Cabecera_Track, 312);
  EXPECT_EQ(caps.Punto_Track, 301);
  EXPECT_EQ(caps.PVT, 800);  // D801 later does not replace it
  EXPECT_EQ(caps.Prot_PVT, 800);
  EXPECT_TRUE(caps.Soporta_Vueltas());
  EXPECT_TRUE(caps.Soporta_Cursos());
  EXPECT_EQ(caps.Prot_Vueltas, 906);
  EXPECT_EQ(caps.Prot_Fecha, 600);
  // A400 (and A1006 beyond its flag) are not stored.
  TProtCaps solo;
  // Defectos is not called on this object, yet Prot_Rutas reads 200 while the protocols that were
  // not announced read -1.
  solo.Llena(Array({{'A', 400}}));
  for (int32_t v : {solo.Prot_Comandos, solo.Prot_Balizas, solo.Prot_Tracks, solo.Prot_Almanaque, solo.Prot_Fecha,
                    solo.Prot_Posicion, solo.Prot_PVT, solo.Prot_Vueltas})
    EXPECT_EQ(v, -1);
  EXPECT_EQ(solo.Prot_Rutas, 200);
  EXPECT_EQ(solo.Vueltas + solo.Cursos, 0);
}

TEST(ConversionesGarmin, TimeAnglesColours) {
  const TTempsUTC cero = Hora_Garmin(0);
  EXPECT_EQ(cero.anyo, 1989);
  EXPECT_EQ(cero.mes, 12);
  EXPECT_EQ(cero.dia, 31);
  EXPECT_EQ(cero.hora, 0);
  // From 1989-12-31 to 2020-03-18 there are 11035 days, 953424000 seconds. With 48500 for 13:28:20
  // that makes 953472500, which is 0x38D4D5F4. No leap seconds are counted.
  EXPECT_EQ(Segundos_Garmin(TTemps(2020, 3, 18, 13, 28, 20)), 0x38D4D5F4u);
  // A semicircle is 180 / 2^31 degrees, so 90 degrees is 2^30. 180 degrees would be 2^31, one more
  // than an int32_t holds, and has to wrap to the same value as -180, which is the same meridian.
  struct Angulo {
    double grados;
    int32_t semicirculos;
  } angulos[] = {{90, 1073741824}, {-90, -1073741824}, {0, 0}, {180, INT32_MIN}, {-180, INT32_MIN},
                 {45.5, 542836144}};
  for (const Angulo& a : angulos) EXPECT_EQ(Grados_a_Semicirculos(a.grados), a.semicirculos) << a.grados;
  EXPECT_DOUBLE_EQ(Semicirculos_a_Grados(1073741824), 90.0);
  // Indices 5 and 6 share one colour, so the way back is ambiguous and gives the first, 5. Index
  // 16 gives 0, and a colour with no index gives 255.
  EXPECT_EQ(Color_Garmin(5), 0x777700u);
  EXPECT_EQ(Color_Garmin(6), 0x777700u);
  EXPECT_EQ(Color_Garmin(16), 0u);
  EXPECT_EQ(Indice_Color_Garmin(0x777700), 5);
  EXPECT_EQ(Indice_Color_Garmin(0x123456), 255);
}

class RegistrosGarmin : public ::testing::Test {
 protected:
  static std::unique_ptr<TBaliza> Nueva(const char* nombre, const char* comentario, double lon, double lat,
                                        float alt) {
    auto p = std::make_unique<TBaliza>();
    TBaliza& b = *p;
    b.Nombre_Baliza = nombre;
    b.Comentario = comentario;
    b.Posicion_Baliza = TPuntoCoord(lon, lat, alt);
    b.Nombre_Simbolo = "Flag";
    return p;
  }
  // Members are built in the order declared and destroyed in reverse, so entorno is in place for
  // the whole life of config.
  EntornoConfig entorno;
  TConfig config;
};

TEST_F(RegistrosGarmin, WaypointGoldenBytes) {
  const auto bp = Nueva("cima.2", "Pico alto", -3.5, 40.25, 100);
  const TBaliza& b = *bp;
  const int32_t flag = Numero_Icono_Garmin("Flag");
  char sym[8];
  // The symbol number goes low byte first, as in the records. D107 has a single byte for it and so
  // takes just the first two digits of this text.
  std::snprintf(sym, sizeof sym, "%02X %02X", flag & 0xFF, flag >> 8);
  // lat 40.25 = 0x1C9F49F4, lon -3.5 = 0xFD82D82E in semicircles.
  const std::string pos = "F4 49 9F 1C 2E D8 82 FD";
  // D100 has 58 bytes: six of name, eight of position, four zeros and forty of comment. Both texts
  // are put in capitals and padded with spaces, hence 31 more after the nine characters of PICO
  // ALTO. The ".2" of the name does not travel here, but D108 below keeps it.
  std::string golden100 = "43 49 4D 41 20 20 " + pos + " 00 00 00 00 50 49 43 4F 20 41 4C 54 4F";
  for (int i = 0; i < 31; ++i) golden100 += " 20";
  EXPECT_EQ(Hex(Escribe_Baliza(100, b)), golden100);
  EXPECT_EQ(Hex(Escribe_Baliza(104, b)), golden100 + " 00 00 00 00 " + sym + " 00");
  EXPECT_EQ(Hex(Escribe_Baliza(107, b)), golden100 + " " + std::string(sym).substr(0, 2) + " 00 00 00 00 00 00");
  // D108 starts with 48 fixed bytes, with the altitude 100 as the float 00 00 C8 42 after the
  // position. Zero-terminated texts follow in their original case: name, comment and two empty
  // ones.
  const std::string d108 = Hex(Escribe_Baliza(108, b));
  EXPECT_EQ(d108, std::string("00 FF 00 60 ") + sym + " 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF " + pos +
                      " 00 00 C8 42 00 00 00 00 00 00 00 00 20 20 20 20 63 69 6D 61 2E 32 00 50 69 63 6F 20 61 6C "
                      "74 6F 00 00 00");
  const std::string d109 = Hex(Escribe_Baliza(109, b));
  EXPECT_EQ(d109.substr(0, 12), "01 00 1F 70 ");
  // Hex uses three characters for each byte, so this offset is byte 48.
  EXPECT_EQ(d109.substr(48 * 3, 12), "FF FF FF FF ");
  // The texts take 19 bytes: 7 for "cima.2", 10 for "Pico alto", terminators included, and 2 for
  // the empty ones. The fixed part of D110 is 62.
  EXPECT_EQ(Escribe_Baliza(110, b).size(), 62u + 19u);
  EXPECT_EQ(Escribe_Baliza(110, b)[3], 0x80);
  EXPECT_EQ(Escribe_Baliza(150, b).size(), 115u);
  EXPECT_EQ(Escribe_Baliza(155, b).size(), 127u);
  EXPECT_EQ(Mensaje([&] { Escribe_Baliza(101, b); }), "Estructura Garmin desconocida D101");
  // A text too long for D108 is refused with an error instead of being cut.
  const auto largap = Nueva(std::string(80, 'N').c_str(), std::string(80, 'C').c_str(), 0, 0, 0);
  const TBaliza& larga = *largap;
  EXPECT_EQ(Mensaje([&] { Escribe_Baliza(108, larga); }), "Error 2 in Str_a_GarminVarios");
}

// The receiver's texts are in the Western code page: a name travels in it
// (what it cannot hold as '?'), and comes back in UTF-8; the six characters
// of D100 are plain letters, one for each character.
TEST_F(RegistrosGarmin, NamesTravelInTheReceiversCodePage) {
  // The literal is split after \xB1 because a hex escape takes in all the hex digits that follow,
  // and the letter "a" is one.
  const auto bp = Nueva("Pe\xC3\xB1" "a \xCE\xB1", "caf\xC3\xA9", -3.5, 40.25, 100);
  const std::string d108 = Hex(Escribe_Baliza(108, *bp));
  EXPECT_NE(d108.find("50 65 F1 61 20 3F 00 63 61 66 E9 00"), std::string::npos) << d108;
  TBaliza r;
  Lee_Baliza(108, Escribe_Baliza(108, *bp), r);
  EXPECT_STREQ(r.Nombre_Baliza.Cadena(), "Pe\xC3\xB1" "a ?");
  EXPECT_STREQ(r.Comentario.Cadena(), "caf\xC3\xA9");
  Lee_Baliza(100, Escribe_Baliza(100, *bp), r);
  // The n with tilde loses its mark, and the Greek letter, with no plain equivalent, becomes '-'.
  // Each fills one of the six places although it took two bytes in UTF-8.
  EXPECT_STREQ(r.Nombre_Baliza.Cadena(), "PENA -");
}

TEST_F(RegistrosGarmin, WaypointsReadBackEveryType) {
  const auto bp = Nueva("Cima", "Pico", -3.5, 40.25, 100);
  const TBaliza& b = *bp;
  for (int tipo : {100, 103, 104, 107, 108, 109, 110, 150, 151, 152, 154, 155}) {
    SCOPED_TRACE(tipo);
    TBaliza r;
    Lee_Baliza(tipo, Escribe_Baliza(tipo, b), r);
    // Of these types, D108 to D110 keep the case of the name; the others bring it back in
    // capitals.
    EXPECT_EQ(std::string(r.Nombre_Baliza.Cadena()), tipo >= 108 && tipo <= 110 ? "Cima" : "CIMA");
    // One semicircle is about 8.4e-8 degrees, so the tolerance allows for the rounding of a single
    // unit.
    EXPECT_NEAR(r.Posicion_Baliza.x, -3.5, 1e-7);
    EXPECT_NEAR(r.Posicion_Baliza.y, 40.25, 1e-7);
    const bool con_altitud = tipo >= 108 && tipo != 100;
    if (tipo != 103 && tipo != 104 && tipo != 107) {
      EXPECT_FLOAT_EQ(r.Posicion_Baliza.altitud, con_altitud ? 100 : 0);
    }
  }
  // D109: the depth replaces the altitude.
  std::vector<uint8_t> d = Escribe_Baliza(109, b);
  const float profundidad = 12.5f;
  // Bytes 36 to 39 are the depth, just after the altitude, which still holds 100. The result is
  // -12.5 because depth counts downwards.
  std::memcpy(&d[36], &profundidad, 4);
  TBaliza r;
  Lee_Baliza(109, d, r);
  EXPECT_FLOAT_EQ(r.Posicion_Baliza.altitud, -12.5f);
  // Short packets and unknown types are refused, nothing stored.
  TBaliza corta;
  corta.Nombre_Baliza = "antes";
  // One byte less than the fixed size in both cases, 57 of 58 and 47 of 48. The filler 0x41 is the
  // letter A, so a name stored before the size check would show.
  EXPECT_NE(Mensaje([&] { Lee_Baliza(100, std::vector<uint8_t>(57, 0x41), corta); }), "<none>");
  EXPECT_NE(Mensaje([&] { Lee_Baliza(108, std::vector<uint8_t>(47, 0), corta); }), "<none>");
  EXPECT_EQ(std::string(corta.Nombre_Baliza.Cadena()), "antes");
  EXPECT_EQ(Mensaje([&] { Lee_Baliza(101, std::vector<uint8_t>(100, 0), corta); }),
            "Formato de Balizas desconocido: D101");
  // Variable texts without terminator end at the packet.
  std::vector<uint8_t> sin_fin = Escribe_Baliza(108, b);
  // Leaves three bytes of text after the fixed part, with no terminator, so the reader has to stop
  // at the packet size.
  sin_fin.resize(48 + 3);
  Lee_Baliza(108, sin_fin, r);
  EXPECT_EQ(std::string(r.Nombre_Baliza.Cadena()), "Cim");
  // An impossible position is not stored.
  std::vector<uint8_t> fuera = Escribe_Baliza(100, b);
  // The latitude is in bytes 6 to 9, low byte first, so this changes its top byte and gives about
  // 179.5 degrees. The 200 checked below is what a new waypoint still holds when nothing is
  // stored.
  fuera[9] = 0x7F;  // latitude beyond 90
  TBaliza f;
  Lee_Baliza(100, fuera, f);
  EXPECT_EQ(f.Posicion_Baliza.x, 200.0);
}

TEST_F(RegistrosGarmin, RouteAndTrackRecords) {
  TRuta ruta;
  // The folder and the last extension are dropped, while the dot inside the name stays:
  // "vuelta.larga".
  ruta.Ruta = "\\rutas\\vuelta.larga.rte";
  EXPECT_EQ(Hex(Escribe_Cabecera_Ruta(202, ruta, 1)), "76 75 65 6C 74 61 2E 6C 61 72 67 61 00");
  EXPECT_EQ(Escribe_Cabecera_Ruta(201, ruta, 3)[0], 3);
  ruta.Ruta = std::string(40, 'r').c_str();
  EXPECT_EQ(Mensaje([&] { Escribe_Cabecera_Ruta(202, ruta, 1); }), "Error Rellenando D202");
  EXPECT_EQ(Mensaje([&] { Escribe_Cabecera_Ruta(200, ruta, 1); }), "Error: estructura D2XX desconocida");
  TRuta leida;
  Lee_Cabecera_Ruta(202, {'R', '1', 0}, leida);
  EXPECT_EQ(std::string(leida.Ruta.Cadena()), "R1");
  // The record has 50 bytes. These are the first 23, and the loop adds the zeros of the rest.
  std::string d210 = "03 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF 00 FF FF";
  for (int i = 23; i < 50; ++i) d210 += " 00";
  EXPECT_EQ(Hex(Escribe_Enlace_Ruta(210)), d210);

  TPuntVol p;
  p.Posicion = TPuntoCoord(-3.5, 40.25, 0);
  p.Hora = TTemps(2020, 3, 18, 13, 28, 20);
  p.Altitud_GPS = p.Altitud_Presion = 545.5f;
  p.Unido = 0;
  // Time 0x38D4D5F4; 545.5 = 0x44086000; no depth: 1e25 = 0x69045951.
  const std::string pos = "F4 49 9F 1C 2E D8 82 FD";
  struct Caso {
    int tipo;
    std::string bytes;
  } casos[] = {
      {300, pos + " F4 D5 D4 38 00"},
      {301, pos + " 00 00 00 00 00 60 08 44 51 59 04 69 01"},
      {303, pos + " 00 00 00 00 00 60 08 44 00 01 00 00"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Hex(Escribe_Punto_Track(c.tipo, p)), c.bytes) << c.tipo;
  // D301 and D303 write the time as zero, so the time is compared for D300 and D304, which carry
  // it. D300 in turn has no altitude.
  for (int tipo : {300, 301, 302, 303, 304}) {
    TPuntVol r;
    Lee_Punto_Track(tipo, Escribe_Punto_Track(tipo, p), r);
    EXPECT_NEAR(r.Posicion.y, 40.25, 1e-7) << tipo;
    if (tipo == 300 || tipo == 304) {
      EXPECT_EQ(r.Hora.Segundos_Desde_1970(), p.Hora.Segundos_Desde_1970());
    }
    if (tipo != 300) {
      EXPECT_FLOAT_EQ(r.Altitud_GPS, 545.5f) << tipo;
    }
    // The last byte of a D301 marks the start of a segment, the opposite of Unido: 0 is written as
    // 01 and read back as 0. D300 does not carry the break, so its points read as joined.
    EXPECT_EQ(r.Unido, tipo == 300 ? 1 : 0) << tipo;
  }
  EXPECT_EQ(Mensaje([&] { Escribe_Punto_Track(305, p); }), "Error: estructura D3XX desconocida D305");
  TPuntVol corto;
  // A D301 has 21 bytes: 8 of position, three fields of 4 and the flag.
  EXPECT_NE(Mensaje([&] { Lee_Punto_Track(301, std::vector<uint8_t>(20, 0), corto); }), "<none>");

  TVolGPS track;
  track.Ruta = "\\t\\Subida.trk";
  track.Color = TColorIG(0x0000FFu);
  // The colour travels as an index: 0x0000FF goes out as 9, and index 12 comes back below as
  // 0xFF0000.
  EXPECT_EQ(Hex(Escribe_Cabecera_Track(310, track)), "01 09 53 75 62 69 64 61 00");
  TVolGPS leido;
  Lee_Cabecera_Track(312, {1, 12, 'A', 'B', 0}, leido);
  EXPECT_EQ(std::string(leido.Nombre_Corto.Cadena()), "AB");
  EXPECT_EQ(leido.Color.Valor(), 0xFF0000u);
}

// The PVT date of a receiver past a week rollover (its day count 1024
// weeks short) is placed by the clock; times of day are kept. The day count
// is that of the week's Sunday, the time of week 01:00:18 less 18 leap seconds.
TEST_F(RegistrosGarmin, PvtWeekPlacedInThePeriodEndingToday) {
  // 7168 days are 1024 weeks. Day 10941 from 1989-12-31 is 2019-12-15, and 10941 - 7168 = 3773
  // would be 2000-04-30; with the clock at 2019-12-20 both must give the first. The last case has
  // the clock just past New Year and the fix in the year before.
  struct Caso {
    int reloj_anyo, reloj_mes, reloj_dia;
    int32_t dias;
    int anyo, mes, dia;
  } casos[] = {
      {2019, 12, 20, 10941 - 7168, 2019, 12, 15},  // a Garmin 18x after 2019-04-07
      {2019, 12, 20, 10941, 2019, 12, 15},
      {2010, 1, 1, 7301, 2009, 12, 27},
  };
  for (const Caso& c : casos) {
    RelojFijo reloj(c.reloj_anyo, c.reloj_mes, c.reloj_dia, 12, 0, 0);
    std::vector<uint8_t> d(64, 0);
    const double semana = 3618.0;
    // The fields are packed, so offset 18 is not aligned for a double and the value has to be
    // copied by bytes.
    std::memcpy(&d[18], &semana, 8);
    d[16] = 3;
    d[58] = 18;
    std::memcpy(&d[60], &c.dias, 4);
    TDatosGPSActual fix;
    Lee_PVT(800, d, fix);
    EXPECT_EQ(fix.Tiempo.anyo, c.anyo) << c.dias;
    EXPECT_EQ(fix.Tiempo.mes, c.mes) << c.dias;
    EXPECT_EQ(fix.Tiempo.dia, c.dia) << c.dias;
    EXPECT_EQ(fix.Tiempo.hora, 1);
    EXPECT_EQ(fix.Tiempo.minuto, 0);
    EXPECT_FLOAT_EQ(fix.Tiempo.segundos, 0.0f);
  }
}

TEST_F(RegistrosGarmin, DateTimePvtAndSatellites) {
  const TTemps hora(2024, 2, 29, 23, 59, 58);
  // Month 02, day 1D, year 07E8 and hour 0017 with the low byte first, then minute 3B and second
  // 3A. The date is a leap day near midnight, where a slip in the conversion would change the day
  // or the month.
  EXPECT_EQ(Hex(Escribe_Fecha(hora)), "02 1D E8 07 17 00 3B 3A");
  const TTempsUTC leida = Lee_Fecha(Escribe_Fecha(hora));
  EXPECT_EQ(leida.Segundos_Desde_1970(), hora.Segundos_Desde_1970());

  std::vector<uint8_t> d(64, 0);
  auto f32 = [&](size_t o, float v) { std::memcpy(&d[o], &v, 4); };
  auto f64 = [&](size_t o, double v) { std::memcpy(&d[o], &v, 8); };
  f32(0, 500.0f);       // above the ellipsoid
  f32(4, 7.5f);         // position error
  d[16] = 3;            // 2D fix
  f64(18, 3600.5);      // time of week
  f64(26, 40.25 * M_PI / 180);
  f64(34, -3.5 * M_PI / 180);
  f32(42, -3.0f);       // east
  f32(46, -4.0f);       // north
  d[58] = 18;           // leap seconds
  f32(54, 50.0f);       // mean sea level above the ellipsoid
  const int32_t dias = 12000;
  std::memcpy(&d[60], &dias, 4);
  TDatosGPSActual fix;
  Lee_PVT(800, d, fix);
  EXPECT_NEAR(fix.Posicion.y, 40.25, 1e-9);
  EXPECT_NEAR(fix.Posicion.x, -3.5, 1e-9);
  // The altitude is the sum of the floats at 0 and 54, 500 + 50.
  EXPECT_FLOAT_EQ(fix.Posicion.altitud, 550.0f);
  EXPECT_FLOAT_EQ(fix.HDOP, 7.5f);
  EXPECT_EQ(fix.Posicion_Valida, 1);
  EXPECT_FLOAT_EQ(fix.Velocidad, 5.0f);
  // Speed and heading come from the components: -3 east and -4 north give 5, and a heading in
  // radians of about 3.785, or 217 degrees.
  EXPECT_NEAR(fix.Rumbo, M_PI + std::atan2(3.0, 4.0), 1e-6);  // south-west
  EXPECT_NEAR(fix.Tiempo.Segundos_Desde_1970(), kSegundosGarmin1970 + 12000 * 86400.0 + 3600.5 - 18, 1e-3);
  EXPECT_EQ(std::string(fix.Codigo_Protocolo.Cadena()), "PVT");
  d[16] = 1;
  Lee_PVT(800, d, fix);
  EXPECT_EQ(fix.Posicion_Valida, 0);
  EXPECT_EQ(Mensaje([&] { Lee_PVT(801, d, fix); }), "Error: Unknown D8XX structure.");
  EXPECT_NE(Mensaje([&] { Lee_PVT(800, std::vector<uint8_t>(63, 0), fix); }), "<none>");

  std::vector<uint8_t> s(84, 0);
  // Twelve records of seven bytes: number, 16-bit signal, elevation, 16-bit azimuth and status.
  // Number 255 marks an empty place, written as 0 in the sentence.
  for (int i = 0; i < 12; ++i) s[i * 7] = 255;
  // Azimuth bytes 2C 01 are 300 and signal 0x8000 comes out as 500.000. Status 4 marks the
  // satellite as used, which makes it the one counted in Satelites; number 9, with status 0, is
  // listed but not counted, and its signal 0xFF00 comes out as 0.
  s[0] = 5, s[1] = 0x00, s[2] = 0x80, s[3] = 45, s[4] = 0x2C, s[5] = 0x01, s[6] = 4;
  s[7] = 9, s[8] = 0x00, s[9] = 0xFF, s[10] = 10, s[13] = 0;
  Lee_Satelites(s, fix);
  const std::string texto = fix.Sentencias_Satelites.Cadena();
  EXPECT_EQ(texto.substr(0, 50), "$JVQSIRFGSV,0,12,5,45.000,300.000,500.000,1,9,10.0");
  EXPECT_NE(texto.find("9,10.000,0.000,0.000,0,0,"), std::string::npos);
  EXPECT_EQ(fix.Satelites, 1);
}

}  // namespace
