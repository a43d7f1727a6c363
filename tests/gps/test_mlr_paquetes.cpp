// The MLR binary packets on bytes alone: finding the first header, the
// record counts, and the decoding of times, positions, altitudes and flags.
#include <gtest/gtest.h>

#include <string>

#include "base/entorno_config.h"
#include "base/red/TErrorPr.h"
#include "elements/TBaliza.h"
#include "gps/TProtocolo.h"
#include "gps/protocols/mlr/TPaqueteMLR.h"
#include "gps/protocols/mlr/TProtocolo_MLR_Nmea.h"
#include "paquetes_mlr.h"
#include "tracks/TPuntVol.h"

namespace {

struct Fuente {
  explicit Fuente(const std::string& s) : bytes(s), lector(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}
  std::string bytes;
  TFuenteMemoriaMLR lector;
};

// The message of the error that reading the packets throws ("" when none;
// the code of the marker errors, whose message is the communication text):
// a track's start packet, then `datos` packets; or, without `inicio`, one packet.
std::string Error_Leyendo(const std::string& bytes, int datos, bool inicio = true) {
  Fuente f(bytes);
  TPaqueteMLR p;
  try {
    if (inicio) Espera_Inicio_MLR(f.lector, p, 'T');
    for (int i = 0; i < datos; ++i) Recibe_Paquete_MLR(f.lector, p, !inicio && i == 0);
  } catch (const TErrorPr& e) {
    if (e.mensaje.Compara(Texto_Comm(1)) == 0) return e.contexto.Cadena();
    return e.mensaje.Cadena();
  }
  return "";
}

TEST(MLRChecksum, IsTheByteSumOfTheText) {
  struct Caso {
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"$PMLR,58,00,", "$PMLR,58,00,02B0\r\n"},          {"$PMLR,58,01,0000,", "$PMLR,58,01,0000,039D\r\n"},
      {"$PMLR,58,02,0001,", "$PMLR,58,02,0001,039F\r\n"}, {"$PMLR,06,00,", "$PMLR,06,00,02A9\r\n"},
      {"$PMLR,26,01,01,", "$PMLR,26,01,01,0339\r\n"},    {"$PMLR,99,00,", "$PMLR,99,00,02B5\r\n"},
  };
  for (const Caso& c : casos) {
    DString t(c.texto);
    EXPECT_STREQ(Anyade_Checksum_MLR(t).Cadena(), c.esperado);
  }
  // Bytes above 127 count as negative values.
  DString alto("\xE9,");
  EXPECT_STREQ(Anyade_Checksum_MLR(alto).Cadena(), "\xE9,0015\r\n");
}

TEST(MLRPaquetes, TheFirstHeaderIsFoundAfterStrayBytesALaterOneIsNot) {
  const std::string pista = mlr::start('T') + mlr::end('T', 1);
  EXPECT_EQ(Error_Leyendo("\x01\x02" + pista, 1), "");
  EXPECT_EQ(Error_Leyendo("\x01\x02\x03\x04\x05\x06" + pista, 1), "");  // no 0x8B in the first read
  EXPECT_EQ(Error_Leyendo(mlr::start('T') + "\x01" + mlr::end('T', 1), 1), "Error MLR-1");
  // A stray 0x8B before the first header does not stop the search.
  EXPECT_EQ(Error_Leyendo(std::string("\x8B\x00\x00", 3) + pista, 1), "");
}

TEST(MLRPaquetes, HeaderFaults) {
  struct Caso {
    std::string bytes;
    const char* error;
  } casos[] = {
      {mlr::header(0, 'T', 'D', 'E') + "BUX", "error MLR-9"},  // marker text
      {mlr::header(0, 'T', 'D', 'E') + "BU", "error MLR-8"},   // marker cut short
      {mlr::header(0, 'T', 'F', 'X') + "N", "error MLR-7"},    // second marker letter
      {std::string("\x8B\x00T\x03\x00\x00", 6), "Error MLR-4"},             // direction
      {std::string("\x8B\x00T\x01\x01\x01", 6), "Error MLR-5"},             // count's high byte
      {std::string("\x8B\x00T\x01\x00\xFF", 6), "Error MLR-10"},            // a negative count
      {std::string("\x8B\x00T\x01\x00\x02", 6) + std::string(39, '\0'), "Error MLR-10"},  // one byte short
  };
  for (const Caso& c : casos) EXPECT_EQ(Error_Leyendo(c.bytes, 1, false), c.error) << c.error;
  // A later header of an unknown type.
  EXPECT_EQ(Error_Leyendo(mlr::start('T') + std::string("\x8B\x00X\x01\x00\x00", 6), 1), "Error MLR-3 (TW car: 'X')");
}

TEST(MLRPaquetes, ADataPacketReadsItsRecordsAndFourBytes) {
  const std::string r = mlr::track_record(0, 0, 0, 0, 0x30);
  const std::string paquete = mlr::data('T', 5, {r, r, r});
  ASSERT_EQ(paquete.size(), 6u + 58u);
  Fuente f(paquete + "rest");
  TPaqueteMLR p;
  Recibe_Paquete_MLR(f.lector, p, true);
  EXPECT_EQ(p.Clase, MLR_DATOS);
  EXPECT_EQ(p.Numero, 5);
  EXPECT_EQ(p.Datos.Numero(), 3);
  uint8_t resto[8] = {};
  EXPECT_EQ(f.lector.Lee(resto, 8), 4);  // exactly the packet was taken
  EXPECT_STREQ(p.Describe().Cadena(), "npaq=5 TX=T tipoMsg=2 numdatos=3");
}

TEST(MLRRegistros, TrackRecords) {
  EntornoConfig entorno;
  struct Caso {
    std::string bytes;  // offsets 2-5 time, 14-16 altitude, 17 flag
    double segundos_1980, altitud;
    uint32_t estado;
    uint8_t unido;
  } casos[] = {
      {std::string("\0\0\x00\x0F\x42\x40", 6) + std::string(8, '\0') + std::string("\xFF\xFF\x9C\x31", 4), 1e6, -10.0,
       3, 0},
      {std::string(6, '\0') + std::string(8, '\0') + std::string("\x00\x27\x10\x30", 4), 0, 1000.0, 3, 1},
  };
  const double epoca = TTempsUTC(TTemps(1980, 1, 6)).Segundos_Desde_1970();
  for (const Caso& c : casos) {
    TDatoMLR d;
    std::copy(c.bytes.begin(), c.bytes.end(), d.Bytes);
    d.Longitud = 18;
    for (bool barometrica : {false, true}) {
      TPuntVol p;
      Decodifica_Punto_MLR(d, p, barometrica);
      EXPECT_DOUBLE_EQ(p.Hora.Segundos_Desde_1970() - epoca, c.segundos_1980);
      EXPECT_FLOAT_EQ(p.Posicion.altitud, c.altitud);
      EXPECT_FLOAT_EQ(barometrica ? p.Altitud_Presion : p.Altitud_GPS, c.altitud);
      EXPECT_EQ(p.Validez, c.estado);
      EXPECT_EQ(p.Unido, c.unido);
    }
  }
  TPuntVol p;
  const std::string r = mlr::track_record(0, -33.5, 151.25, 0, 0x30);
  TDatoMLR d;
  std::copy(r.begin(), r.end(), d.Bytes);
  Decodifica_Punto_MLR(d, p, false);
  EXPECT_NEAR(p.Posicion.y, -33.5, 1e-7);
  EXPECT_NEAR(p.Posicion.x, 151.25, 1e-7);
  TTempsUTC hora(TTemps(1980, 1, 17, 13, 46, 40));
  EXPECT_DOUBLE_EQ(hora.Segundos_Desde_1970() - epoca, 1e6);
}

TEST(MLRRegistros, WaypointRecords) {
  EntornoConfig entorno;
  const std::string r = mlr::waypoint_record("A B", 48.5, -3.25, 12345);
  TDatoMLR d;
  std::copy(r.begin(), r.end(), d.Bytes);
  TBaliza b;
  Decodifica_Baliza_MLR(d, b);
  EXPECT_STREQ(b.Nombre_Baliza.Cadena(), "A B");
  EXPECT_NEAR(b.Posicion_Baliza.y, 48.5, 1e-7);
  EXPECT_NEAR(b.Posicion_Baliza.x, -3.25, 1e-7);
  EXPECT_FLOAT_EQ(b.Posicion_Baliza.altitud, 1234.5f);
}

}  // namespace
