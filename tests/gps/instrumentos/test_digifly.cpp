// Digifly variometers: the record decoder on bytes written by the coder of
// the device emulator, flights and the circular memory dump (checks,
// chained flights, wrap-round, pointers outside the dump), and the port
// conversation with the emulated instrument.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "comun.h"
#include "devemu_instrumentos.h"
#include "elements/Listas_Documentos.h"
#include "gps/protocols/digifly/Digifly_Memoria.h"
#include "gps/protocols/digifly/TProtocoloGraviter.h"
#include "tracks/TVolGPS.h"

using namespace instrumentos_prueba;
using devemu::DigiflyRecord;
using devemu::encode_digifly_record;

namespace {

// The coder and decoder hold positions in radians while TPuntVol gives degrees, so this factor
// converts in both directions.
constexpr double kRad = 3.14159265358979323846 / 180.0;

// Returns what the decoder returns: the number of bytes the record took, or 0 when the record is
// cut short. The state e carries the values that difference records build on, so consecutive
// records of a flight must go through the same e.
int Decodifica(TEstadoDigifly& e, const std::string& bytes, TVolGPS& track) {
  return Decodifica_Registro_Digifly(e, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), track);
}

// A fix record of format 3 with GPS, every value in full.
std::string Fijo(uint32_t hora, float lat_grados, float lon_grados, int altitud) {
  DigiflyRecord r;
  r.gps = true;
  // Full values replace the decoder's running values instead of adding to them, so a record made
  // here reads the same whatever came before it.
  r.full_altitude = r.full_vario = r.full_airspeed = r.full_heading = r.full_time = true;
  r.full_ground = r.full_latitude = r.full_longitude = true;
  r.altitude = altitud;
  // Vario is in tenths of m/s (-12 is -1.2 m/s), both speeds are in km/h and the time is the
  // second of the day.
  r.vario = -12;
  r.airspeed = 36;
  r.heading = 20;
  r.time = hora;
  r.ground = 72;
  // The product is a double and is narrowed to float. Near 46.5 degrees (0.81 rad) that rounds by
  // up to about 3e-8 rad, or 2e-6 degrees, which is why the position checks allow 1e-5 degrees.
  r.latitude = static_cast<float>(lat_grados * kRad);
  r.longitude = static_cast<float>(lon_grados * kRad);
  return encode_digifly_record(3, r);
}

// Builds a flight of fixes one second apart that starts at second hora of the day. The header
// holds hours and minutes only: 40000 gives 11:06, and the remaining 40 seconds come from the full
// time of the first record. The latitude and altitude change at each point, so no two fixes are
// equal.
std::string Vuelo(int puntos, uint32_t hora) {
  std::vector<std::string> registros;
  for (int i = 0; i < puntos; ++i) registros.push_back(Fijo(hora + i, 46.5f + i * 0.001f, 7.25f, 1000 + i));
  return devemu::digifly_flight(15, 7, 2009, hora / 3600, (hora / 60) % 60, 3, registros);
}

}  // namespace

// Altitude after one record from 1000 m: the raw bytes the bit tables give.
TEST(DigiflyRegistro, RawRecords) {
  struct Caso {
    std::vector<uint8_t> bytes;
    int altitud;
    // The length in bytes the decoder must report for the record, not a geographic longitude.
    int longitud;
  } casos[] = {
      {{0x11, 0xC8, 0x00, 0x00, 0x00}, -100, 5},  // full altitude 100, negative
      {{0x00, 0x0A, 0x00}, 1005, 3},              // difference bits 101: +5 m
      {{0x10, 0x0A, 0x00}, 995, 3},               // the same, negative
  };
  for (const Caso& c : casos) {
    TEstadoDigifly e;
    // Format 1 has no GPS. The altitude of 1000 is the base for the two difference cases, while
    // the full value replaces it: the first case ends at -100, not at 900.
    e.Formato = 1;
    e.Altitud = 1000;
    e.Fecha = TTemps(2009, 7, 15, 10, 0, 0);
    TVolGPS track;
    EXPECT_EQ(Decodifica_Registro_Digifly(e, c.bytes.data(), c.bytes.size(), track), c.longitud);
    EXPECT_EQ(e.Altitud, c.altitud);
    ASSERT_EQ(track.Puntos.Numero(), 1);
    EXPECT_EQ(track.Puntos[0].Validez & 1u, 0u);  // no GPS in this format
    // The mask takes bits 1 to 4 of Validez: bits 2, 3 and 4 must be set and bit 1 clear.
    EXPECT_EQ(track.Puntos[0].Validez & 0x1Eu, 0x1Cu);
    // A record cut short decodes nothing.
    TEstadoDigifly f = e;
    // One byte less than the record needs must give 0, which tells the caller that no record was
    // taken. The copy f starts from the state the whole record left.
    EXPECT_EQ(Decodifica_Registro_Digifly(f, c.bytes.data(), c.bytes.size() - 1, track), 0);
  }
}

TEST(DigiflyRegistro, CoderAndDecoderAgreeOnEveryField) {
  TEstadoDigifly e;
  e.Formato = 3;
  e.Fecha = TTemps(2009, 7, 15, 10, 0, 0);
  TVolGPS track;
  // The full record gives every field a known base. The differences that follow only make sense on
  // top of it, so the order of the two decodes matters.
  const std::string pleno = Fijo(36000, 46.5f, -7.25f, 1500);
  EXPECT_EQ(Decodifica(e, pleno, track), static_cast<int>(pleno.size()));
  DigiflyRecord d;  // differences of every field, a double record
  // A double record stands for two points, so one full and one double record make three points in
  // the track. Its differences cover both steps together: 4 seconds are two steps of 2 seconds.
  d.gps = d.twice = true;
  d.altitude = -3;
  d.vario = 7;
  d.airspeed = -2;
  d.heading = 1;
  d.time = 4;
  d.ground = 5;
  // Position differences are in units of 1e-7 rad. 100 units are about 0.00057 degrees, well above
  // the 1e-5 tolerance used below, so a lost difference would be noticed.
  d.d_latitude = 100;
  d.d_longitude = -50;
  const std::string dif = encode_digifly_record(3, d);
  EXPECT_EQ(Decodifica(e, dif, track), static_cast<int>(dif.size()));
  ASSERT_EQ(track.Puntos.Numero(), 3);
  const TPuntVol& p = track.Puntos[2];
  EXPECT_NEAR(p.Posicion.y, (46.5 * kRad + 100e-7) / kRad, 1e-5);
  EXPECT_NEAR(p.Posicion.x, (-7.25 * kRad - 50e-7) / kRad, 1e-5);
  // Base plus difference for each field: altitude 1500 - 3 = 1497, airspeed 36 - 2 = 34 km/h,
  // ground speed 72 + 5 = 77 km/h, heading 20 + 1 = 21. The track keeps speeds in m/s, hence the
  // division by 3.6.
  EXPECT_EQ(p.Altitud_Presion, 1497.0f);
  EXPECT_NEAR(p.Velocidad_Vertical, -0.5, 1e-6);  // -12 + 7 tenths
  EXPECT_NEAR(p.Velocidad_Aire, 34 / 3.6, 1e-5);
  EXPECT_NEAR(p.Velocidad, 77 / 3.6, 1e-5);
  EXPECT_EQ(p.Rumbo, 21.0f);
  EXPECT_EQ(p.Hora.segundos, 4.0f);
  // The first point of the double record lies halfway, two seconds earlier.
  EXPECT_EQ(track.Puntos[1].Hora.segundos, 2.0f);
  EXPECT_NEAR(track.Puntos[1].Posicion.y, (46.5 * kRad + 50e-7) / kRad, 1e-5);
  EXPECT_EQ(p.Validez & 1u, 1u);
}

// Records carry only the second of the day. 86398 is 23:59:58 and the next record says 3, which is
// 00:00:03: a time that goes back means a new day. The date must then carry into the month and the
// year, and the points must end up 5 seconds apart.
TEST(DigiflyVuelo, MidnightStartsTheNextDay) {
  const std::string vuelo =
      devemu::digifly_flight(31, 12, 2009, 23, 59, 3, {Fijo(86398, 46.5f, 7.25f, 900), Fijo(3, 46.5f, 7.25f, 900)});
  TVolGPS track;
  TFuenteMemoriaDigifly fuente(reinterpret_cast<const uint8_t*>(vuelo.data()), vuelo.size());
  Lee_Vuelo_Digifly(track, fuente, nullptr, nullptr);
  ASSERT_EQ(track.Puntos.Numero(), 2);
  EXPECT_EQ(track.Puntos[0].Hora.dia, 31);
  EXPECT_EQ(track.Puntos[0].Hora.hora, 23);
  EXPECT_EQ(track.Puntos[1].Hora.dia, 1);
  EXPECT_EQ(track.Puntos[1].Hora.mes, 1);
  EXPECT_EQ(track.Puntos[1].Hora.anyo, 2010);
  EXPECT_EQ(track.Puntos[1].Hora.Segundos_Desde_1970() - track.Puntos[0].Hora.Segundos_Desde_1970(), 5.0);
  EXPECT_STREQ(track.Textos_IGC[5].Cadena(), "I043639VAR4042IAS4345HDM4648GSP\r\n");
  EXPECT_EQ(track.Campos_Extra.Numero(), 4);
}

TEST(DigiflyVuelo, LeadingPointsWithoutGpsTakeTheFirstPosition) {
  // These records have no GPS, and their time is a difference of one second because full_time is
  // not set. The altitude is full, so each point has 800 m of its own.
  DigiflyRecord sin;
  sin.full_altitude = true;
  sin.altitude = 800;
  sin.time = 1;
  const std::string vuelo = devemu::digifly_flight(
      1, 5, 2010, 12, 0, 3, {encode_digifly_record(3, sin), encode_digifly_record(3, sin), Fijo(43205, 45, 6, 900)});
  TVolGPS track;
  TFuenteMemoriaDigifly fuente(reinterpret_cast<const uint8_t*>(vuelo.data()), vuelo.size());
  Lee_Vuelo_Digifly(track, fuente, nullptr, nullptr);
  ASSERT_EQ(track.Puntos.Numero(), 3);
  // The first point takes the latitude of the third record, the first with GPS, but keeps its own
  // altitude of 800 m instead of the 900 m of that fix.
  EXPECT_NEAR(track.Puntos[0].Posicion.y, 45.0, 1e-5);
  EXPECT_EQ(track.Puntos[0].Altitud_Presion, 800.0f);
  // Records past the bytes end the flight without an error.
  TVolGPS corto;
  TFuenteMemoriaDigifly mitad(reinterpret_cast<const uint8_t*>(vuelo.data()), vuelo.size() - 3);
  Lee_Vuelo_Digifly(corto, mitad, nullptr, nullptr);
  EXPECT_EQ(corto.Puntos.Numero(), 2);
  EXPECT_EQ(Errores([&] {
              // Nine bytes are not enough to begin a flight. That is an error, while a flight that
              // only loses its tail still gives the points before the cut.
              TFuenteMemoriaDigifly nada(reinterpret_cast<const uint8_t*>(vuelo.data()), 9);
              Lee_Vuelo_Digifly(corto, nada, nullptr, nullptr);
            }),
            "Error Graviter 1");
}

TEST(DigiflyVolcado, ChecksOfTheDump) {
  // 96 data bytes and a trailer of four make the 100 bytes: an asterisk, the XOR of the data, and
  // two more bytes. The tests put different letters in those two and the check accepts them.
  std::string volcado(96, '\0');
  for (int i = 0; i < 96; ++i) volcado[i] = static_cast<char>(i * 7 + 3);
  uint8_t x = 0;
  for (char c : volcado) x ^= static_cast<uint8_t>(c);
  std::string bueno = volcado + '*' + static_cast<char>(x) + "ab";
  ASSERT_EQ(bueno.size(), 100u);
  EXPECT_EQ(Errores([&] { Comprueba_Volcado_Digifly(bueno, 100, 500); }), "");
  std::string malo = bueno;
  // One flipped bit in the data always changes the XOR, so the stored byte no longer matches.
  malo[10] ^= 1;
  // rfind with position 0 only looks at the start of the text. The result is 0 when the message
  // begins with the expected words, whatever follows them.
  EXPECT_EQ(Errores([&] { Comprueba_Volcado_Digifly(malo, 100, 500); }).rfind("Error Graviter 14", 0), 0u);
  // Without the trailer the fourth byte from the end is ordinary data (92 * 7 + 3 = 647, which is
  // 135 in one byte) and not the asterisk.
  EXPECT_EQ(Errores([&] { Comprueba_Volcado_Digifly(volcado, 96, 500); }).rfind("Error Graviter 17", 0), 0u);
}

TEST(DigiflyVolcado, ChainedFlightsToTracks) {
  const std::string volcado = devemu::digifly_dump({Vuelo(3, 36000), Vuelo(4, 40000), Vuelo(5, 50000)});
  Comprueba_Volcado_Digifly(volcado, 0, 0);
  TVecVuelos separados, juntos;
  // 1700 is the address of the first byte of the dump, so a pointer p refers to offset p - 1700.
  // With true each flight gets a track of its own. With false they are joined in one track of 3 +
  // 4 + 5 = 12 points, yet the result still counts three flights.
  EXPECT_EQ(Recorre_Volcado_Digifly(volcado, 1700, true, separados, nullptr, nullptr), 3);
  ASSERT_EQ(separados.Tracks.Numero(), 3);
  EXPECT_EQ(dynamic_cast<TVolGPS*>(separados.Tracks.Puntero(2))->Puntos.Numero(), 5);
  EXPECT_EQ(Recorre_Volcado_Digifly(volcado, 1700, false, juntos, nullptr, nullptr), 3);
  ASSERT_EQ(juntos.Tracks.Numero(), 1);
  EXPECT_EQ(dynamic_cast<TVolGPS*>(juntos.Tracks.Puntero(0))->Puntos.Numero(), 12);
}

TEST(DigiflyVolcado, PointersOutsideTheDumpFail) {
  const std::string bueno = devemu::digifly_dump({Vuelo(3, 36000), Vuelo(2, 40000)});
  // The last four bytes are the trailer, not memory, so the valid addresses end at 1700 + datos.
  const size_t datos = bueno.size() - 4;
  struct Caso {
    const char* que;
    size_t offset;
    uint32_t puntero;
    uint32_t direccion;
    const char* error;
  } casos[] = {
      {"first pointer past the dump", 0, 1700 + static_cast<uint32_t>(datos) + 50, 1700, "Error Graviter 15"},
      {"pointer going back", 0, 1701, 1700, "Error Graviter 15"},
      {"start below the memory", 0, 0, 100, "Error Graviter 15"},
      {"start past the dump", 0, 0, 1700 + static_cast<uint32_t>(datos) + 10, "Error Graviter 18"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    std::string v = bueno;
    // A pointer of 0 leaves the chain as it was, so those cases test the start address alone.
    // Otherwise the first flight's pointer is overwritten, three bytes with the highest first. The
    // checksum is not renewed, because the walker is called here without the check of the dump.
    if (c.puntero) {
      v[c.offset] = static_cast<char>(c.puntero >> 16);
      v[c.offset + 1] = static_cast<char>(c.puntero >> 8);
      v[c.offset + 2] = static_cast<char>(c.puntero);
    }
    TVecVuelos tracks;
    EXPECT_EQ(Errores([&] { Recorre_Volcado_Digifly(v, c.direccion, true, tracks, nullptr, nullptr); })
                  .rfind(c.error, 0),
              0u);
  }
}

// A memory whose chain starts in the middle and wraps round its end.
TEST(DigiflyVolcado, ChainWrapsRoundTheMemory) {
  const std::string lineal = devemu::digifly_dump({Vuelo(3, 36000), Vuelo(4, 40000)});
  std::string cadena = lineal.substr(0, lineal.size() - 4);
  // The memory is 40 bytes longer than the chain and the chain begins at offset 60. Its last 20
  // bytes therefore pass the end and land at offsets 0 to 19, and offsets 20 to 59 stay zero.
  const size_t total = cadena.size() + 40, inicio = 60;
  // Pointers of the logical chain become physical addresses.
  std::string fisico(total, '\0');
  std::string logico = cadena;
  for (size_t frontera = 0;;) {
    // The casts to uint8_t keep bytes of 0x80 and above from being extended with their sign before
    // the shift. The logical pointer must be read before it is overwritten, since it also gives
    // the next place to visit.
    const uint32_t p = (uint8_t(logico[frontera]) << 16) | (uint8_t(logico[frontera + 1]) << 8) |
                       uint8_t(logico[frontera + 2]);
    // A value from 0xAAFFFF upwards marks the end of the chain and not an address, so it stays
    // unchanged.
    if (p >= 0xAAFFFF) break;
    const size_t siguiente = p - 1700;
    // Logical offset 0 becomes address 1760, and logical offset total - 60 would become 1700, the
    // start of the memory.
    const uint32_t fis = 1700 + static_cast<uint32_t>((inicio + siguiente) % total);
    logico[frontera] = static_cast<char>(fis >> 16);
    logico[frontera + 1] = static_cast<char>(fis >> 8);
    logico[frontera + 2] = static_cast<char>(fis);
    frontera = siguiente;
  }
  for (size_t i = 0; i < logico.size(); ++i) fisico[(inicio + i) % total] = logico[i];
  uint8_t x = 0;
  // The XOR runs over the whole physical memory, gap included, because the check knows nothing of
  // where the chain begins.
  for (char c : fisico) x ^= static_cast<uint8_t>(c);
  const std::string volcado = fisico + '*' + static_cast<char>(x) + "zz";
  Comprueba_Volcado_Digifly(volcado, 0, 0);
  TVecVuelos tracks;
  EXPECT_EQ(Recorre_Volcado_Digifly(volcado, 1700 + inicio, true, tracks, nullptr, nullptr), 2);
  ASSERT_EQ(tracks.Tracks.Numero(), 2);
  EXPECT_EQ(dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(1))->Puntos.Numero(), 4);
}

TEST(DigiflyIdentificacion, ModelVersionSerial) {
  DString modelo, version, serie;
  // The columns are fixed: the version starts at 26 and the serial number at 32. This serial
  // number is shorter than the others, and the line end after it must not become part of it.
  const DString texto("DIGIFLY RUNNER            V2.13 SN000123\r\nmore");
  ASSERT_GE(texto.Longitud(), 42);
  EXPECT_EQ(TProtocoloGraviter::Lee_Identificacion(texto, modelo, version, serie), TProtocoloGraviter::kModeloRunner);
  EXPECT_STREQ(version.Cadena(), "V2.13");
  EXPECT_STREQ(serie.Cadena(), "SN000123");
  EXPECT_EQ(TProtocoloGraviter::Lee_Identificacion(DString("DIGIFLY FLYER             V1.00 SN000001234"), modelo,
                                                   version, serie),
            TProtocoloGraviter::kModeloFlyer);
  EXPECT_EQ(Errores([&] {
              // This text differs from the accepted ones in two ways, the model name and an x
              // where they have a blank before SN. The call must throw instead of returning a
              // model.
              TProtocoloGraviter::Lee_Identificacion(DString("DIGIFLY LEONARDO          V1.00xSN0000012345"),
                                                     modelo, version, serie);
            }),
            "Error Graviter 10");
}

namespace {

// Members are built in the order they are declared: peer holds on to p.pty, so p must come before
// it. TearDown stops the peer while the pseudo-terminal still exists.
class GraviterPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(p.abierto); }
  void TearDown() override { peer.stop(); }
  // The answer is set before the peer starts. The model found stays in graviter and decides what
  // the later downloads do, so each test calls this first.
  DString Identifica(const char* texto) {
    peer.identification = texto;
    peer.start();
    DString modelo;
    graviter.Identifica_Dispositivo(nullptr, modelo, p.puerto, &sin_cancelar, true, 2);
    return modelo;
  }
  EntornoConfig entorno;
  TConfig config;
  PuertoPty p{41, 38400};
  devemu::DigiflyPeer peer{p.pty};
  TProtocoloGraviter graviter;
  std::atomic<uint8_t> sin_cancelar{0};
};

}  // namespace

TEST_F(GraviterPty, FlyerDownloadsNothing) {
  EXPECT_STREQ(Identifica("DIGIFLY FLYER             V1.00 SN000001234").Cadena(), "DIGIFLY FLYER            ");
  TVecVuelos tracks;
  graviter.Descarga_Tracks(nullptr, tracks, p.puerto, &sin_cancelar, true, 0);
  EXPECT_EQ(tracks.Tracks.Numero(), 0);
  // The V of the identification is the only byte that reached the instrument, so the download
  // returned without asking for anything.
  EXPECT_EQ(peer.received(), "V");
}

TEST_F(GraviterPty, MemoryAndLastFlightFromThePort) {
  peer.dump = devemu::digifly_dump({Vuelo(3, 36000), Vuelo(4, 40000), Vuelo(5, 50000)});
  peer.last_flight = Vuelo(6, 30000);
  Identifica("DIGIFLY RUNNER            V2.13 SN0000123456");
  EXPECT_EQ(graviter.Tamanyo_Memoria(), 64000);
  TVecVuelos memoria, ultimo;
  // The last argument chooses the download: 0 reads the whole memory and -1 only the last flight.
  graviter.Descarga_Tracks(nullptr, memoria, p.puerto, &sin_cancelar, true, 0);
  EXPECT_EQ(memoria.Tracks.Numero(), 3);
  // The dump is kept as received, after the 'y' and the address.
  const std::string guardado = entorno.programa.lee("graviter.dat");
  // The length of 4 is given because the text holds a zero byte that would otherwise end it. The
  // bytes 00 06 A4 are 1700, the address of the start of the chain.
  EXPECT_EQ(guardado, std::string("y\x00\x06\xA4", 4) + peer.dump);
  graviter.Descarga_Tracks(nullptr, ultimo, p.puerto, &sin_cancelar, true, -1);
  ASSERT_EQ(ultimo.Tracks.Numero(), 1);
  EXPECT_EQ(dynamic_cast<TVolGPS*>(ultimo.Tracks.Puntero(0))->Puntos.Numero(), 6);
}
