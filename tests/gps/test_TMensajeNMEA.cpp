// Splitting, checksums, composing and the shared coordinate, time and
// altitude texts of NMEA sentences.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/red/TErrorPr.h"
#include "base/utiles/TTemps.h"
#include "geodesy/TPuntoCoord.h"
#include "gps/TMensajeNMEA.h"
#include "reloj_fijo.h"

namespace {

std::string S(const DString& t) { return t.Cadena(); }

struct CasoSepara {
  const char* texto;
  bool exito;
  int valido;
  const char* tipo;
  int campos;
  const char* mensaje;  // the error of a failure
};

const CasoSepara kCasosSepara[] = {
    {"$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76\r\n", true, 1, "GGA", 15, ""},
    // Two checksum characters that do not match: parsed, not valid.
    {"$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*77\r\n", true, 0, "GGA", 15, ""},
    // Lower-case hexadecimal digits are the same checksum.
    {"$GPHDT,8.0,T*3d", true, 1, "HDT", 3, ""},
    {"$GPHDT,8.0,T*3D", true, 1, "HDT", 3, ""},
    {"$GPHDT,8.0,T*3x", true, 0, "HDT", 3, ""},
    // No "*": parsed, not valid.
    {"$GPGLL,4916.45,N,12311.12,W,225444,A\r\n", true, 0, "GLL", 7, ""},
    {"$GPGGA,1*7", false, 0, "", 0, "Error in NMEA message in checksum section"},
    {"$GPGGA,1*", false, 0, "", 0, "Error in NMEA message in checksum section"},
    {"GPGGA,1,2,3*00", false, 0, "", 0, "Wrong NMEA message. ($ symbol not found)"},
    {"", false, 0, "", 0, "Wrong NMEA message. ($ symbol not found)"},
    // Noise before "$" is skipped; the address keeps its talker.
    {"\x01\x02$PMGNWPL,1*00", true, 0, "GNWPL", 2, ""},
    {"$D,1,2*00", true, 0, "D", 3, ""},
    {"$GPGSV,,,*79", true, 1, "GSV", 4, ""},
    {"$", true, 0, "", 1, ""},
    // A checksum with more characters is cut to two.
    {"$GPGLL,4916.45,N,12311.12,W,225444,A*31FF", true, 1, "GLL", 7, ""},
};

class Separa : public ::testing::TestWithParam<CasoSepara> {};

TEST_P(Separa, CasosDeLaTabla) {
  const CasoSepara& c = GetParam();
  TMensajeNMEA m;
  TErrorPr error;
  ASSERT_EQ(m.Separa(c.texto, error), c.exito) << c.texto;
  if (!c.exito) {
    EXPECT_EQ(S(error.mensaje), c.mensaje);
    EXPECT_EQ(error.codigo, TErrorPr::kComunicacion);
    EXPECT_EQ(S(error.contexto), c.texto);
    return;
  }
  EXPECT_EQ(m.Checksum_Valido, c.valido) << c.texto;
  EXPECT_EQ(S(m.Tipo), c.tipo);
  EXPECT_EQ(m.Numero_Campos(), c.campos);
}

INSTANTIATE_TEST_SUITE_P(NMEA, Separa, ::testing::ValuesIn(kCasosSepara));

TEST(Separa, CamposVaciosYTextos) {
  TMensajeNMEA m;
  TErrorPr error;
  ASSERT_TRUE(m.Separa("$GPGSA,A,3,,,07,*37\r\nresto", error));
  EXPECT_EQ(S(m.Direccion), "GPGSA");
  EXPECT_EQ(S(m.Crudo), "GPGSA,A,3,,,07,*37\r\nresto");
  EXPECT_EQ(S(m.Texto_Checksum), "37");
  EXPECT_EQ(m.Checksum_Valido, 1);
  EXPECT_EQ(m.Numero_Campos(), 7);
  EXPECT_STREQ(m.Campo(3), "");
  EXPECT_STREQ(m.Campo(5), "07");
  EXPECT_STREQ(m.Campo(6), "");
  EXPECT_STREQ(m.Campo(40), "");
  // A second split replaces the first.
  ASSERT_TRUE(m.Separa("$GPHDT,274.07,T*03", error));
  EXPECT_EQ(m.Numero_Campos(), 3);
  EXPECT_EQ(S(m.Tipo), "HDT");
  EXPECT_EQ(m.Checksum_Valido, 1);
  EXPECT_EQ(m.Checksum_Calculado, 0x03);
}

TEST(Separa, MuchosCampos) {
  std::string texto = "$GPXXX";
  for (int i = 0; i < 120; ++i) texto += "," + std::to_string(i);
  TMensajeNMEA m;
  TErrorPr error;
  ASSERT_TRUE(m.Separa(texto.c_str(), error));
  EXPECT_EQ(m.Numero_Campos(), 121);
  EXPECT_STREQ(m.Campo(120), "119");
}

TEST(Compone, ChecksumYFinDeLinea) {
  TMensajeNMEA m("WPL");
  EXPECT_EQ(S(m.Tipo), "WPL");
  m.Anyade_Campo("4807.038");
  m.Anyade_Campo("N");
  m.Anyade_Campo("01131.000");
  m.Anyade_Campo("E");
  m.Inserta_Nuevo() = "WPTNME";
  DString salida;
  m.Compone(salida);
  EXPECT_EQ(S(salida), "$GPWPL,4807.038,N,01131.000,E,WPTNME*5C\r\n");
  // What is composed parses back with a valid checksum.
  TMensajeNMEA r;
  TErrorPr error;
  ASSERT_TRUE(r.Separa(salida, error));
  EXPECT_EQ(r.Checksum_Valido, 1);
  EXPECT_STREQ(r.Campo(5), "WPTNME");

  TMensajeNMEA b("WPR", "PBR");
  b.Anyade_Campo("");
  b.Compone(salida);
  EXPECT_EQ(S(salida), "$PBRWPR,*39\r\n");
}

struct CasoCoordenada {
  const char* numero;
  const char* hemisferio;
  bool exito;
  double grados;
};

const CasoCoordenada kCoordenadas[] = {
    {"4807.038", "N", true, 48.1173},
    {"01131.000", "W", true, -(11 + 31.0 / 60)},
    {"01131.000", "E", true, 11 + 31.0 / 60},
    {"3342.5", "S", true, -(33 + 42.5 / 60)},
    {"3342.5", "s", true, 33 + 42.5 / 60},  // only upper case negates
    {"0000.0000", "N", true, 0},
    {".5", "N", true, 0.5 / 60},
    {"4807", "N", false, 0},
    {"", "N", false, 0},
    // Twelve digits of fraction read as a decimal fraction.
    {"4134.498212291234", "N", true, 41 + 34.498212291234 / 60},
    {"09345.03351845", "W", true, -(93 + 45.03351845 / 60)},
};

class Coordenada : public ::testing::TestWithParam<CasoCoordenada> {};

TEST_P(Coordenada, CasosDeLaTabla) {
  const CasoCoordenada& c = GetParam();
  double g = -1;
  ASSERT_EQ(TMensajeNMEA::Lee_Coordenada(c.numero, c.hemisferio, g), c.exito) << c.numero;
  if (c.exito) {
    EXPECT_NEAR(g, c.grados, 1e-12) << c.numero;
  }
}

INSTANTIATE_TEST_SUITE_P(NMEA, Coordenada, ::testing::ValuesIn(kCoordenadas));

TEST(Posicion, LeeAmbasOFalla) {
  TPuntoCoord p(1, 2, 33);
  ASSERT_TRUE(TMensajeNMEA::Lee_Posicion(p, "4807.038", "N", "01131.000", "E", -1));
  EXPECT_NEAR(p.y, 48.1173, 1e-12);
  EXPECT_NEAR(p.x, 11.516666666666667, 1e-12);
  EXPECT_EQ(p.altitud, 33);
  TPuntoCoord q(1, 2, 0);
  EXPECT_FALSE(TMensajeNMEA::Lee_Posicion(q, "4807.038", "N", "01131", "E", -1));
  EXPECT_FALSE(TMensajeNMEA::Lee_Posicion(q, "4807", "N", "01131.0", "E", -1));
}

struct CasoEscribe {
  double lon, lat;
  const char *latitud, *ns, *longitud, *ew;
};

const CasoEscribe kEscribe[] = {
    {11.516666666666667, 48.1173, "4807.038", "N", "01131.000", "E"},
    {-11.516666666666667, -48.1173, "4807.038", "S", "01131.000", "W"},
    // 59.9996 minutes round to a whole degree more.
    {-(3 + 59.9996 / 60), 7 + 59.9996 / 60, "0800.000", "N", "00400.000", "W"},
    {179 + 59.9996 / 60, 0, "0000.000", "N", "18000.000", "E"},
    // Half a thousandth rounds up.
    {0, 10 + 0.01251 / 60, "1000.013", "N", "00000.000", "E"},
    {0, 10 + 0.0124 / 60, "1000.012", "N", "00000.000", "E"},
};

class EscribePosicion : public ::testing::TestWithParam<CasoEscribe> {};

TEST_P(EscribePosicion, CasosDeLaTabla) {
  const CasoEscribe& c = GetParam();
  DString lat, ns, lon, ew;
  TMensajeNMEA::Escribe_Posicion(TPuntoCoord(c.lon, c.lat), lat, ns, lon, ew, -1);
  EXPECT_EQ(S(lat), c.latitud);
  EXPECT_EQ(S(ns), c.ns);
  EXPECT_EQ(S(lon), c.longitud);
  EXPECT_EQ(S(ew), c.ew);
}

INSTANTIATE_TEST_SUITE_P(NMEA, EscribePosicion, ::testing::ValuesIn(kEscribe));

struct CasoHora {
  const char* hora;
  const char* fecha;
  int h, m;
  float s;
  int dia, mes, anyo;
};

// The time before each case is 2001-02-03 04:05:06.
const CasoHora kHoras[] = {
    {"093802", nullptr, 9, 38, 2, 3, 2, 2001},
    {"132820.60", "180320", 13, 28, 20.6f, 18, 3, 2020},
    {"120824.758", "", 12, 8, 24.758f, 3, 2, 2001},
    // Short texts are read as far as they go.
    {"1", "1", 1, 0, 0, 1, 0, 2000},
    {"12", "0103", 12, 0, 0, 1, 3, 2000},
    {"123", nullptr, 12, 3, 0, 3, 2, 2001},
    {"1234", nullptr, 12, 34, 0, 3, 2, 2001},
};

class LeeHora : public ::testing::TestWithParam<CasoHora> {};

TEST_P(LeeHora, CasosDeLaTabla) {
  const CasoHora& c = GetParam();
  TTempsUTC t;
  t = TTemps(2001, 2, 3, 4, 5, 6);
  TMensajeNMEA::Lee_Hora(t, c.hora, c.fecha);
  EXPECT_EQ(t.hora, c.h);
  EXPECT_EQ(t.minuto, c.m);
  EXPECT_FLOAT_EQ(t.segundos, c.s);
  EXPECT_EQ(t.dia, c.dia);
  EXPECT_EQ(t.mes, c.mes);
  EXPECT_EQ(t.anyo, c.anyo);
}

INSTANTIATE_TEST_SUITE_P(NMEA, LeeHora, ::testing::ValuesIn(kHoras));

TEST(LeeHora, VaciaEsLaHoraDelReloj) {
  RelojFijo reloj(2024, 6, 30, 23, 59, 58);
  TTempsUTC t;
  TMensajeNMEA::Lee_Hora(t, "", "010199");
  EXPECT_EQ(t, TTemps(2024, 6, 30, 23, 59, 58));
}

TEST(EscribeHora, SegundosEnteros) {
  DString texto;
  TTemps t(2020, 3, 18, 3, 4, 0);
  t.segundos = 5.99f;
  TMensajeNMEA::Escribe_Hora(t, texto);
  EXPECT_EQ(S(texto), "030405");
}

TEST(AltitudGGA, PiesYSuma) {
  EXPECT_DOUBLE_EQ(TMensajeNMEA::Altitud_GGA("100", "M", "10", "M"), 110);
  EXPECT_DOUBLE_EQ(TMensajeNMEA::Altitud_GGA("100", "f", "10", "M"), 40.48);
  EXPECT_DOUBLE_EQ(TMensajeNMEA::Altitud_GGA("100", "M", "10", "F"), 103.048);
  EXPECT_DOUBLE_EQ(TMensajeNMEA::Altitud_GGA("", "", "", ""), 0);
}

TEST(AltitudPresion, PolinomioYLimites) {
  // The standard atmosphere: 1013.25 hPa is sea level, 500 hPa about 5574 m.
  EXPECT_NEAR(TMensajeNMEA::Altitud_Presion(1013.25), 0, 15);
  EXPECT_NEAR(TMensajeNMEA::Altitud_Presion(500), 5574, 15);
  EXPECT_EQ(TMensajeNMEA::Altitud_Presion(100), 9999);
  EXPECT_EQ(TMensajeNMEA::Altitud_Presion(1200), -300);
}

}  // namespace
