// The APRS receiver: packet lines into fixes (uncompressed, compressed,
// Mic-E, NMEA), the lines that give no position, positions compared with
// decode_aprs on the same lines (tests/data/gps/aprs/oracle.txt, made by
// tools/make-aprs-oracle), and the receiver on a pseudo-terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "base/TConfig.h"
#include "base/TConfigPuerto.h"
#include "base/TMonitorProc.h"
#include "base/entorno_config.h"
#include "comun.h"
#include "gps/protocols/aprs/TProtocolo_APRS.h"

using namespace instrumentos_prueba;

namespace {

struct Resultado {
  bool posicion;
  TDatosGPSActual fix;
  bool error;
};

Resultado Lee(const std::string& linea) {
  TProtocolo_APRS aprs;
  Resultado r;
  TErrorPr error;
  TConfigPuerto perfil;
  perfil.Opcion = -1;
  r.posicion = aprs.Interpreta_Paquete_APRS(DString(linea.c_str()), r.fix, perfil, error, r.error);
  return r;
}

}  // namespace

TEST(APRS, PacketLines) {
  struct Caso {
    const char* linea;
    bool posicion;
    uint8_t valida;
    double lat, lon;
  } casos[] = {
      {"N0CALL>APRS,WIDE1-1:!4903.50N/07201.75W-Test", true, 1, 49 + 3.5 / 60, -(72 + 1.75 / 60)},
      {"N0CALL>APRS:=4903.50n\\07201.75e-", true, 1, 49 + 3.5 / 60, 72 + 1.75 / 60},
      {"N0CALL>APRS:@092345z4903.50S/07201.75w>", true, 1, -(49 + 3.5 / 60), -(72 + 1.75 / 60)},
      {"N0CALL>APRS:;LEADER   *092345z4903.50N/07201.75W>", true, 1, 49 + 3.5 / 60, -(72 + 1.75 / 60)},
      {"N0CALL>APRS:;LEADER   #092345z4903.50N/07201.75W>", false, 0, 0, 0},  // not an object report
      {"N0CALL>APRS:!4903.50N|07201.75W-", false, 0, 0, 0},                    // no symbol table
      {"N0CALL>APRS:!4903.50X/07201.75W-", false, 0, 0, 0},                    // no hemisphere
      {"N0CALL>APRS:!0000.00N/00000.00E-", true, 0, 0, 0},                     // decoded, no real position
      {"N0CALL>APRS:/5L!!<*e7>7P[}", true, 1, 49.5, -72.75},                   // compressed
      {"N0CALL>APRS:/5L!!<*e7>7P[", false, 0, 0, 0},                           // compressed without "}"
      {"N0CALL>S32U6T,WIDE:`(_fn\"Oj/", true, 1, 33 + 25.64 / 60, -(12 + 7.74 / 60)},  // Mic-E
      {"N0CALL>S32U6T:`(_", false, 0, 0, 0},                                   // Mic-E too short
      {"N0CALL APRS:!4903.50N/07201.75W-", false, 0, 0, 0},                     // no ">"
      {"N0CALL>APRS,WIDE1-1", false, 0, 0, 0},                                 // no information field
      {"N0CALL>APRS:$GPGLL,4916.45,N,12311.12,W,225444,A*31", true, 1, 49 + 16.45 / 60, -(123 + 11.12 / 60)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea);
    const Resultado r = Lee(std::string(c.linea) + "\r\n");
    EXPECT_EQ(r.posicion, c.posicion);
    EXPECT_FALSE(r.error);
    if (!c.posicion) continue;
    EXPECT_EQ(r.fix.Posicion_Valida, c.valida);
    // Compressed positions hold about 1e-5 degree; the others are exact.
    const double tolerancia = c.linea[12] == '/' ? 1e-5 : 1e-9;
    EXPECT_NEAR(r.fix.Posicion.y, c.lat, tolerancia);
    EXPECT_NEAR(r.fix.Posicion.x, c.lon, tolerancia);
    EXPECT_STREQ(r.fix.Nombre.Cadena(), "N0CALL");
    if (c.linea[12] != '$') {
      EXPECT_STREQ(r.fix.Sentencia.Cadena(), c.linea);
    }
  }
  EXPECT_STREQ(Lee("N0CALL>APRS:!4903.50N/07201.75W-Test").fix.Texto_Extra1.Cadena(), "-Test");
  EXPECT_TRUE(Lee("N0CALL>APRS:$GPGLL*1").error);  // a "$" line that is no sentence
}

// Every line of the oracle file: our position equals decode_aprs's within 1e-4 minute.
TEST(APRS, SameAsDecodeAprs) {
  std::ifstream f(std::string(LURMA_TEST_DATA "/gps/aprs/oracle.txt"));
  ASSERT_TRUE(f.good());
  std::string fila;
  int lineas = 0;
  while (std::getline(f, fila)) {
    if (fila.empty() || fila[0] == '#') continue;
    const size_t t1 = fila.find('\t'), t2 = fila.find('\t', t1 + 1);
    const std::string linea = fila.substr(0, t1);
    const double lat = std::stod(fila.substr(t1 + 1, t2 - t1 - 1)), lon = std::stod(fila.substr(t2 + 1));
    const Resultado r = Lee(linea);
    ASSERT_TRUE(r.posicion) << linea;
    EXPECT_NEAR(r.fix.Posicion.y * 60, lat * 60, 1e-4) << linea;
    EXPECT_NEAR(r.fix.Posicion.x * 60, lon * 60, 1e-4) << linea;
    ++lineas;
  }
  EXPECT_GE(lineas, 80);
}

namespace {

struct MonitorTras : TMonitorProc {};

}  // namespace

TEST(APRS, ReceiverOnAPort) {
  EntornoConfig entorno;
  TConfig config;
  PuertoPty p(43, 4800);
  ASSERT_TRUE(p.abierto);
  TProtocolo_APRS aprs;
  DString modelo;
  TErrorPr error;
  ASSERT_TRUE(aprs.ConectaP(nullptr, p.puerto, modelo, nullptr, 0, true, error));
  struct Receptor : TReceptorEstacionesAPRS {
    void Estacion_APRS(const TDatosGPSActual& fix) override { nombres += fix.Nombre.Cadena(); }
    std::string nombres;
  } receptor;
  aprs.Receptor = &receptor;
  // The monitor capture, played at 9600 baud in random pieces.
  devemu::LogReplayer jugador(devemu::LogReplayer::load(std::string(LURMA_TEST_DATA "/gps/aprs/monitor.aprs")));
  jugador.set_pace(9600);
  jugador.set_random_splits(46, 9);
  jugador.start(p.pty);
  VectorP<TDatosGPSActual> fixes;
  MonitorTras monitor;
  std::string nombres;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(aprs.Pregunta_Datos_Actual(fixes, p.puerto, &monitor, true, error, nullptr));
    nombres += fixes.Ultimo().Nombre.Cadena();
    if (i == 2) {
      EXPECT_STREQ(aprs.Texto_Dispositivo2.Cadena(), "EA3CC>APRS:!4903.50N|07201.75W-no symbol table");
      EXPECT_STREQ(aprs.Texto_Dispositivo1.Cadena(), "EA4DD>S32U6T,WIDE:`(_fn\"Oj/");
    }
  }
  jugador.join();
  EXPECT_EQ(nombres, "EA1AAEA2BBEA4DDEA5EE");
  EXPECT_EQ(receptor.nombres, nombres);
  // Nothing more comes: the monitor's stop ends the reading.
  monitor.Cancela();
  EXPECT_FALSE(aprs.Pregunta_Datos_Actual(fixes, p.puerto, &monitor, true, error, nullptr));
  EXPECT_EQ(error.codigo, TErrorPr::kComunicacion);
  EXPECT_STREQ(error.mensaje.Cadena(), Texto_Comm(8).Cadena());
  std::vector<int32_t> rates;
  int32_t defecto = 0;
  aprs.Velocidades_Admitidas(rates, defecto);
  EXPECT_EQ(defecto, 4800);
  EXPECT_STREQ(aprs.Codigo.Cadena(), "XXX");
}
