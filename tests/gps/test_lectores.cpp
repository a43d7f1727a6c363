// The readers of received sentences into a fix record, and the GGA and GGAM
// writers read back by them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "base/ajustes/TConfig.h"
#include "base/ajustes/TConfigPuerto.h"
#include "base/entorno_config.h"
#include "base/red/TErrorPr.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/Textos_Coordenadas.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TMensajeNMEA.h"
#include "reloj_fijo.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// One knot is 1852 metres in 3600 seconds, about 0.5144 m/s. Expected speeds are written as knots
// times this factor, because the fix holds them in m/s.
constexpr double kNudo = 1852.0 / 3600;  // the knot of the sentences

// Copies the text into a std::string, so that the expectations compare characters and not
// pointers, and print them on failure.
std::string S(const DString& t) { return t.Cadena(); }

// A parsed sentence (splitting must succeed).
struct Sentencia {
  // A constructor cannot use ASSERT_TRUE, which returns from the function it stands in, so a
  // sentence that fails to split is reported here and the test goes on with m as Separa left it.
  explicit Sentencia(const char* texto) {
    TErrorPr error;
    EXPECT_TRUE(m.Separa(texto, error)) << texto;
  }
  // Public and held by value: the readers are called straight on it, in places on a temporary
  // Sentencia that lives until the end of the full expression.
  TMensajeNMEA m;
};

// The port profile as the altitude rules see it: Interruptor switches the geoid correction, and
// Valor_Real is an offset added to an altitude that was read.
TConfigPuerto Perfil(bool geoide, double desplazamiento = 0) {
  TConfigPuerto p;
  p.Opcion = 0;
  p.Interruptor = geoide;
  p.Valor_Real = desplazamiento;
  return p;
}

// The position written as 4807.038,N and 01131.000,E. The two digits before the point belong to
// the minutes, so the values are 48 + 7.038 / 60 = 48.1173 and 11 + 31 / 60.
const double kLat = 48.1173, kLon = 11 + 31.0 / 60;

// The geoid height at that position. TPuntoCoord takes the longitude first, then the latitude.
double Ondulacion() { return Calcula_Ondulacion_Geoide(TPuntoCoord(kLon, kLat)); }

// One row: a sentence, the two profile settings and the altitude expected, where -9999 stands for
// no altitude.
struct CasoAltitud {
  const char* texto;
  bool geoide;
  double desplazamiento;
  double altitud;
};

// 1000 feet are 1000 * 0.3048 = 304.8 m, with F and f alike, and an offset of 10 turns 545.4 into
// 555.4. The offset of 100 in the row with altitude 0.0 must leave -9999 alone, since adding it
// would make a missing altitude look like a measured one. The last row shows that an altitude
// without its unit field is not enough.
const CasoAltitud kAltitudes[] = {
    // A separation that is given is not subtracted: field 9 is above sea level.
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", true, 0, 545.4},
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,47.0,M,,", false, 0, 545.4},
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,-31.4,M,,", true, 0, 545.4},
    // Separation 0 or missing: field 9 is above sea level all the same, with
    // the profile's geoid correction on or off.
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,0.0,M,,", true, 0, 545.4},
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,", true, 0, 545.4},
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,0.0,M,,", false, 0, 545.4},
    // Altitude 0.0 is no altitude.
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,0.0,M,0.0,M,,", true, 0, -9999},
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,0.0,M,46.9,M,,", false, 100, -9999},
    // Feet, and the profile's altitude offset.
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,1000,F,0,F,,", false, 0, 304.8},
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,1000,f,10,f,,", true, 0, 304.8},
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false, 10, 555.4},
    // Ten fields: no altitude fields are read.
    {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4", true, 0, -9999},
};

class AltitudGGA : public ::testing::TestWithParam<CasoAltitud> {};

// Every row, also those that expect -9999, must give a valid position: a missing altitude does not
// invalidate latitude and longitude.
TEST_P(AltitudGGA, CasosDeLaTabla) {
  const CasoAltitud& c = GetParam();
  Sentencia s(c.texto);
  TDatosGPSActual fix;
  ASSERT_TRUE(s.m.Lee_GGA(fix, Perfil(c.geoide, c.desplazamiento)));
  EXPECT_EQ(fix.Posicion_Valida, 1);
  EXPECT_NEAR(fix.Posicion.y, kLat, 1e-12);
  EXPECT_NEAR(fix.Posicion.x, kLon, 1e-12);
  EXPECT_NEAR(fix.Posicion.altitud, c.altitud, 1e-3) << c.texto;
}

// Each row becomes a test of its own, NMEA/AltitudGGA.CasosDeLaTabla/0 to /11, named by its index,
// so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(NMEA, AltitudGGA, ::testing::ValuesIn(kAltitudes));

// Guards the table above: were the geoid height near 0 at the test position, the rows with the
// correction on would pass even if it were applied. Under plain TEST, AltitudGGA is only a suite
// label and there is no parameter to read.
TEST(AltitudGGA, LaOndulacionDeLaPruebaNoEsCero) { EXPECT_GT(std::fabs(Ondulacion()), 1); }

TEST(LeeGGA, CamposYHora) {
  // The clock lends its date, 18 March 2020, while its time 01:02:03 must not show up in the
  // result.
  RelojFijo reloj(2020, 3, 18, 1, 2, 3);
  // 132820.60 is 13 h 28 min 20.6 s, and quality 2 makes the fix differential.
  Sentencia s("$GNGGA,132820.60,4134.49821229,N,09345.03351845,W,2,09,1.0,278.020,M,-31.442,M,7.6,0133*7E");
  TDatosGPSActual fix;
  ASSERT_TRUE(s.m.Lee_GGA(fix, Perfil(true)));
  EXPECT_EQ(fix.Diferencial, 1);
  EXPECT_EQ(fix.Satelites, 9);
  EXPECT_FLOAT_EQ(fix.HDOP, 1.0f);
  // A null time takes the clock's date first; the time of day is the sentence's.
  EXPECT_EQ(fix.Tiempo.dia, 18);
  EXPECT_EQ(fix.Tiempo.hora, 13);
  EXPECT_EQ(fix.Tiempo.minuto, 28);
  EXPECT_FLOAT_EQ(fix.Tiempo.segundos, 20.6f);
  // The fix keeps the sentence without its leading "$" but with its checksum.
  EXPECT_EQ(S(fix.Sentencia), "GNGGA,132820.60,4134.49821229,N,09345.03351845,W,2,09,1.0,278.020,M,-31.442,M,7.6,0133*7E");
  // A date already in the fix is kept.
  fix.Tiempo = TTemps(2019, 1, 2, 0, 0, 0);
  // The same sentence is read into a dated fix: the year 2019 shows that the clock's date was not
  // used, while the hour still changes from 0 to 13.
  ASSERT_TRUE(s.m.Lee_GGA(fix, Perfil(true)));
  EXPECT_EQ(fix.Tiempo.anyo, 2019);
  EXPECT_EQ(fix.Tiempo.hora, 13);
}

// The fix quality: 2 (DGPS), 4 (RTK fixed) and 5 (RTK float) are
// differential fixes; 1, 3 (PPS), 6 (dead reckoning), 7 (manual) and 8
// (simulation) are positions without correction; 0 is none.
TEST(LeeGGA, CalidadDelFijo) {
  struct Caso {
    const char* calidad;
    int valida, diferencial;
  } casos[] = {{"0", 0, 0}, {"1", 1, 0}, {"2", 1, 1}, {"3", 1, 0}, {"4", 1, 1},
               {"5", 1, 1}, {"6", 1, 0}, {"7", 1, 0}, {"8", 1, 0}};
  // A new fix for each quality, so that no flag can be left over from the row before.
  for (const Caso& c : casos) {
    TDatosGPSActual fix;
    const std::string t = std::string("$GPGGA,123519,4807.038,N,01131.000,E,") + c.calidad + ",08,0.9,545.4,M,46.9,M,,";
    // Quality 0 must return true as well: the result says that the sentence was handled, and
    // Posicion_Valida whether it carried a position.
    ASSERT_TRUE(Sentencia(t.c_str()).m.Lee_GGA(fix, Perfil(true))) << c.calidad;
    EXPECT_EQ(fix.Posicion_Valida, c.valida) << c.calidad;
    EXPECT_EQ(fix.Diferencial, c.diferencial) << c.calidad;
  }
}

TEST(LeeGGA, SinFijoONoLeida) {
  TDatosGPSActual fix;
  // Values that no sentence below contains, so that a position kept can be told from one read.
  fix.Posicion = TPuntoCoord(1, 2, 3);
  // Quality 0: no position, the old one stays.
  ASSERT_TRUE(Sentencia("$GPGGA,123519,4807.038,N,01131.000,E,0,00,,,M,,M,,").m.Lee_GGA(fix, Perfil(true)));
  EXPECT_EQ(fix.Posicion_Valida, 0);
  EXPECT_EQ(fix.Posicion.x, 1);
  EXPECT_EQ(fix.Satelites, 0);
  // Quality given but no latitude.
  ASSERT_TRUE(Sentencia("$GPGGA,123519,,N,01131.000,E,1,04,,,M,,M,,").m.Lee_GGA(fix, Perfil(true)));
  // A quality other than 0 is not sufficient for a valid position; the latitude must be there too.
  EXPECT_EQ(fix.Posicion_Valida, 0);
  // A latitude without "." is a bad position: not handled.
  EXPECT_FALSE(Sentencia("$GPGGA,123519,4807,N,01131.000,E,1,04,,,M,,M,,").m.Lee_GGA(fix, Perfil(true)));
  // Too few fields change nothing.
  TDatosGPSActual limpio;
  // The fix is new because the checks after it ask for a null time and an empty text: a short
  // sentence has to be refused before either is stored.
  EXPECT_FALSE(Sentencia("$GPGGA,123519,4807.038,N,01131.000,E").m.Lee_GGA(limpio, Perfil(true)));
  EXPECT_TRUE(limpio.Tiempo.Es_Nulo());
  EXPECT_TRUE(limpio.Sentencia.Es_Vacia());
}

TEST(LeeRMC, VelocidadRumboYVariacion) {
  // In the units of the fix, 000.5 knots are 0.257 m/s and 054.7 degrees are 0.955 rad. An eastern
  // variation is added to the course, 54.7 + 20.3 = 75.0 degrees, and a western one subtracted,
  // which gives 34.4. The date 191194 is day, month and two-digit year, and the year goes into the
  // 2000s, so 94 becomes 2094. RMC carries no altitude, hence -9999.
  Sentencia s("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68");
  TDatosGPSActual fix;
  ASSERT_TRUE(s.m.Lee_RMC(fix, Perfil(true)));
  EXPECT_EQ(fix.Posicion_Valida, 1);
  EXPECT_NEAR(fix.Posicion.y, 49 + 16.45 / 60, 1e-12);
  EXPECT_NEAR(fix.Posicion.x, -(123 + 11.12 / 60), 1e-12);
  EXPECT_EQ(fix.Posicion.altitud, -9999);
  EXPECT_NEAR(fix.Velocidad, 0.5 * kNudo, 1e-6);
  EXPECT_NEAR(fix.Rumbo, 54.7 * kPi / 180, 1e-6);
  EXPECT_NEAR(fix.Rumbo_Variacion, (54.7 + 20.3) * kPi / 180, 1e-6);
  EXPECT_EQ(fix.Tiempo, TTemps(2094, 11, 19, 22, 54, 46));

  ASSERT_TRUE(Sentencia("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,W").m.Lee_RMC(fix, Perfil(true)));
  EXPECT_NEAR(fix.Rumbo_Variacion, (54.7 - 20.3) * kPi / 180, 1e-6);
  // Eleven fields: no variation.
  ASSERT_TRUE(Sentencia("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3").m.Lee_RMC(fix, Perfil(true)));
  // The fix still held 34.4 degrees from the sentence before, so -1 shows that a variation without
  // its E or W clears the old value.
  EXPECT_EQ(fix.Rumbo_Variacion, -1);
}

TEST(LeeRMC, SinFechaYNoValida) {
  RelojFijo reloj(2021, 7, 8, 9, 10, 11);
  TDatosGPSActual fix;
  ASSERT_TRUE(Sentencia("$GPRMC,225446,A,4916.45,N,12311.12,W").m.Lee_RMC(fix, Perfil(true)));
  // The sentence stops after the position, so the date is the clock's and the time of day its own.
  // The speed then reads -1, which stands for unknown.
  EXPECT_EQ(fix.Tiempo, TTemps(2021, 7, 8, 22, 54, 46));
  EXPECT_EQ(fix.Posicion_Valida, 1);
  EXPECT_EQ(fix.Velocidad, -1);
  ASSERT_TRUE(Sentencia("$GPRMC,225446,V,4916.45,N,12311.12,W,,,191194,,").m.Lee_RMC(fix, Perfil(true)));
  // The same fix was valid a moment ago: status V has to lower the flag, even though the sentence
  // gives a full position.
  EXPECT_EQ(fix.Posicion_Valida, 0);
  // Without the E or W field the sign of the longitude is unknown, and the sentence is refused.
  EXPECT_FALSE(Sentencia("$GPRMC,225446,A,4916.45,N,12311.12").m.Lee_RMC(fix, Perfil(true)));
}

// One fix goes through the sentences in order, and the checks lean on the state left before: the
// first sentence sets both flags, the second must keep the position's and lower the time's, and
// the third lowers the position's.
TEST(LeeGLL, HoraYValidez) {
  RelojFijo reloj(2021, 7, 8, 9, 10, 11);
  TDatosGPSActual fix;
  ASSERT_TRUE(Sentencia("$GPGLL,4916.45,N,12311.12,W,225444,A").m.Lee_GLL(fix, Perfil(true)));
  EXPECT_EQ(fix.Posicion_Valida, 1);
  EXPECT_EQ(fix.Tiempo_Valido, 1);
  EXPECT_EQ(fix.Tiempo, TTemps(2021, 7, 8, 22, 54, 44));
  EXPECT_EQ(fix.Posicion.altitud, -9999);
  // Without status the validity stays; without time the clock's, not valid.
  ASSERT_TRUE(Sentencia("$GPGLL,4916.46,N,12311.12,W").m.Lee_GLL(fix, Perfil(true)));
  EXPECT_EQ(fix.Posicion_Valida, 1);
  // This latitude differs from the first by 0.01 minutes, to show that the position is renewed
  // although its validity is carried over.
  EXPECT_NEAR(fix.Posicion.y, 49 + 16.46 / 60, 1e-12);
  EXPECT_EQ(fix.Tiempo_Valido, 0);
  EXPECT_EQ(fix.Tiempo, TTemps(2021, 7, 8, 9, 10, 11));
  ASSERT_TRUE(Sentencia("$GPGLL,4916.45,N,12311.12,W,225444,V").m.Lee_GLL(fix, Perfil(true)));
  EXPECT_EQ(fix.Posicion_Valida, 0);
  EXPECT_FALSE(Sentencia("$GPGLL,4916.45,N,12311.12").m.Lee_GLL(fix, Perfil(true)));
}

TEST(LeeWPL, NombreYPosicion) {
  // WPL has no time field, so the fix is stamped with the clock's date and time.
  RelojFijo reloj(2021, 7, 8, 9, 10, 11);
  TDatosGPSActual fix;
  ASSERT_TRUE(Sentencia("$GPWPL,4807.038,N,01131.000,E,WPTNME*5C").m.Lee_WPL(fix, Perfil(true)));
  EXPECT_EQ(S(fix.Nombre), "WPTNME");
  EXPECT_NEAR(fix.Posicion.y, kLat, 1e-12);
  EXPECT_EQ(fix.Posicion_Valida, 1);
  EXPECT_EQ(fix.Tiempo, TTemps(2021, 7, 8, 9, 10, 11));
  // Shared by two refused sentences, one with a latitude without "." and one without a name. The
  // checks after them show that the name X is not stored when the position is bad.
  TDatosGPSActual otro;
  EXPECT_FALSE(Sentencia("$GPWPL,4807,N,01131.000,E,X").m.Lee_WPL(otro, Perfil(true)));
  EXPECT_FALSE(Sentencia("$GPWPL,4807.038,N,01131.000,E").m.Lee_WPL(otro, Perfil(true)));
  EXPECT_TRUE(otro.Nombre.Es_Vacia());
  EXPECT_EQ(otro.Posicion_Valida, 0);
}

// A float field of the fix, its expected value and the validity flag set.
struct CasoInstrumento {
  const char* texto;
  // Pointers to a member function and to a field let one test body run all these readers. Only
  // readers that take no profile fit this signature.
  bool (TMensajeNMEA::*lector)(TDatosGPSActual&) const;
  float TDatosGPSActual::*campo;
  double valor;
  int valido;  // -1: none
};

const CasoInstrumento kInstrumentos[] = {
    {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", &TMensajeNMEA::Lee_VTG, &TDatosGPSActual::Velocidad, 5.5 * kNudo, -1},
    {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", &TMensajeNMEA::Lee_VTG, &TDatosGPSActual::Rumbo, 54.7 * kPi / 180, -1},
    {"$HEHDT,274.07,T", &TMensajeNMEA::Lee_HDT, &TDatosGPSActual::Rumbo_Verdadero, 274.07 * kPi / 180,
     kValidoRumboVerdadero},
    // Depth: the integer part, from feet when the unit says so.
    {"$SDDBT,12.3,f,3.7,M,2.0,F", &TMensajeNMEA::Lee_DBT, &TDatosGPSActual::Profundidad, 12 * 0.3048, kValidoProfundidad},
    {"$SDDBT,5.9,M", &TMensajeNMEA::Lee_DBT, &TDatosGPSActual::Profundidad, 5, kValidoProfundidad},
    {"$YXMTW,17.5,C", &TMensajeNMEA::Lee_MTW, &TDatosGPSActual::Temperatura_Agua, 290.65, kValidoTemperaturaAgua},
    {"$VWVHW,,T,,M,6.0,N,11.1,K", &TMensajeNMEA::Lee_VHW, &TDatosGPSActual::Velocidad_Agua, 6 * kNudo,
     kValidoVelocidadAgua},
    {"$WIVWR,045.0,L,12.6,N,6.5,M,23.3,K", &TMensajeNMEA::Lee_VWR, &TDatosGPSActual::Angulo_Viento_Relativo,
     315 * kPi / 180, kValidoVientoRelativo},
    {"$WIVWR,045.0,R,12.6,N,6.5,M,23.3,K", &TMensajeNMEA::Lee_VWR, &TDatosGPSActual::Angulo_Viento_Relativo,
     45 * kPi / 180, kValidoVientoRelativo},
    {"$WIVWR,045.0,L,12.6,N,6.5,M,23.3,K", &TMensajeNMEA::Lee_VWR, &TDatosGPSActual::Velocidad_Viento_Relativo,
     12.6 * kNudo, kValidoVientoRelativo},
    {"$WIVWT,090.0,R,10.0,N", &TMensajeNMEA::Lee_VWT, &TDatosGPSActual::Direccion_Viento, kPi / 2, kValidoViento},
    {"$WIVWT,090.0,R,10.0,N", &TMensajeNMEA::Lee_VWT, &TDatosGPSActual::Velocidad_Viento, 10 * kNudo, kValidoViento},
    {"$d,-5", &TMensajeNMEA::Lee_d, &TDatosGPSActual::Vario, -0.5, kValidoVario},
};

class Instrumentos : public ::testing::TestWithParam<CasoInstrumento> {};

TEST_P(Instrumentos, CasosDeLaTabla) {
  const CasoInstrumento& c = GetParam();
  Sentencia s(c.texto);
  TDatosGPSActual fix;
  // The inner parentheses are needed: a call binds tighter than .*, so without them c.lector
  // itself would be called.
  ASSERT_TRUE((s.m.*c.lector)(fix)) << c.texto;
  EXPECT_NEAR(fix.*c.campo, c.valor, 1e-5) << c.texto;
  // The VTG rows have no flag to check, and their -1 must not be used as an index into Validos.
  if (c.valido >= 0) {
    EXPECT_EQ(fix.Validos[c.valido], 1) << c.texto;
  }
}

INSTANTIATE_TEST_SUITE_P(NMEA, Instrumentos, ::testing::ValuesIn(kInstrumentos));

TEST(Instrumentos, PocosCamposNoSeLeen) {
  struct Corto {
    const char* texto;
    bool (TMensajeNMEA::*lector)(TDatosGPSActual&) const;
  };
  // VTG, DBT, MTW, VHW, VWR and VWT stop just before the unit of their last value, and HDT before
  // its T. "$d," has its field, but an empty one counts as missing. $D and $d go to different
  // readers, so the case of the letter matters.
  const Corto cortos[] = {
      {"$GPVTG,054.7,T,034.4,M,005.5", &TMensajeNMEA::Lee_VTG},
      {"$HEHDT,274.07", &TMensajeNMEA::Lee_HDT},
      {"$SDDBT,12.3", &TMensajeNMEA::Lee_DBT},
      {"$YXMTW,17.5", &TMensajeNMEA::Lee_MTW},
      {"$VWVHW,,T,,M,6.0", &TMensajeNMEA::Lee_VHW},
      {"$WIVWR,045.0,L,12.6", &TMensajeNMEA::Lee_VWR},
      {"$WIVWT,045.0,L,12.6", &TMensajeNMEA::Lee_VWT},
      {"$D,1,2,3,4,5,6,7,8,9,10,11", &TMensajeNMEA::Lee_D},
      {"$d", &TMensajeNMEA::Lee_d},
      {"$d,", &TMensajeNMEA::Lee_d},
      {"$VABD,1,2,3,4,5,6,7,8,9,10,11", &TMensajeNMEA::Lee_VABD},
  };
  for (const Corto& c : cortos) {
    Sentencia s(c.texto);
    TDatosGPSActual fix;
    EXPECT_FALSE((s.m.*c.lector)(fix)) << c.texto;
    // A refused sentence must leave the fix as it was built: no flag raised, and the speed at its
    // initial -1.
    for (uint8_t v : fix.Validos) EXPECT_EQ(v, 0) << c.texto;
    EXPECT_EQ(fix.Velocidad, -1);
  }
}

TEST(Instrumentos, SentenciaD) {
  TDatosGPSActual fix;
  // The twelve fields have their own units. 12 is in tenths and gives 1.2; 101325 is divided by
  // 100 to give 1013.25; 15 becomes 15 + 273.15 = 288.15; and 36, 18 and 72 are divided by 3.6,
  // which gives 10, 5 and 20. Fields 3, 4, 6 and 8 are taken unchanged.
  ASSERT_TRUE(Sentencia("$D,12,101325,3,4,15,6,36,8,18,270,11,72").m.Lee_D(fix));
  EXPECT_FLOAT_EQ(fix.Vario, 1.2f);
  // The expected value comes from the class's own formula, so this checks the scaling of the
  // pressure and not the formula.
  EXPECT_NEAR(fix.Altitud_Presion, TMensajeNMEA::Altitud_Presion(1013.25), 1e-3);
  EXPECT_FLOAT_EQ(fix.Velocidad_Aire, 4);
  EXPECT_FLOAT_EQ(fix.Temperatura_Aire, 288.15f);
  EXPECT_FLOAT_EQ(fix.Velocidad_Viento, 5);
  EXPECT_FLOAT_EQ(fix.Direccion_Viento, 270);
  EXPECT_FLOAT_EQ(fix.Valor_Instrumento5, 20);
  EXPECT_FLOAT_EQ(fix.Valor_Instrumento1, 3);
  EXPECT_FLOAT_EQ(fix.Valor_Instrumento2, 6);
  EXPECT_FLOAT_EQ(fix.Velocidad_Aire_Verdadera, 10);
  EXPECT_FLOAT_EQ(fix.Valor_Instrumento3, 8);
  for (int v : {kValidoVario, kValidoAltitudPresion, kValidoVelocidadAire, kValidoTemperaturaAire, kValidoViento,
                kValidoInstrumento5})
    EXPECT_EQ(fix.Validos[v], 1) << v;

  // Empty fields raise no flag; the plain values are taken always.
  TDatosGPSActual vacio;
  ASSERT_TRUE(Sentencia("$D,,,3,,,6,36,8,,270,,").m.Lee_D(vacio));
  for (uint8_t v : vacio.Validos) EXPECT_EQ(v, 0);
  EXPECT_FLOAT_EQ(vacio.Velocidad_Aire_Verdadera, 10);
  // The 270 is in the sentence, but with the wind speed before it empty the direction is not
  // stored.
  EXPECT_EQ(vacio.Direccion_Viento, 0);
}

TEST(Instrumentos, SentenciaVABD) {
  TDatosGPSActual fix;
  // The x fields are ones that no check below depends on. Unlike in $D, the vario is taken as it
  // stands, 2.5 and not tenths, while the temperature is again moved to kelvin: 21 + 273.15 =
  // 294.15.
  ASSERT_TRUE(Sentencia("$VABD,1200,x,1150,x,2.5,x,x,x,30,x,21,x,7").m.Lee_VABD(fix));
  EXPECT_FLOAT_EQ(fix.Posicion.altitud, 1200);
  EXPECT_FLOAT_EQ(fix.Altitud_Presion, 1150);
  EXPECT_FLOAT_EQ(fix.Vario, 2.5f);
  EXPECT_FLOAT_EQ(fix.Velocidad_Aire, 30);
  EXPECT_FLOAT_EQ(fix.Temperatura_Aire, 294.15f);
  EXPECT_FLOAT_EQ(fix.Valor_Instrumento4, 7);
  // Instrument 4 is filled without raising its flag, so Validos does not tell whether this value
  // has arrived.
  EXPECT_EQ(fix.Validos[kValidoInstrumento4], 0);
  for (int v : {kValidoVario, kValidoAltitudPresion, kValidoVelocidadAire, kValidoTemperaturaAire})
    EXPECT_EQ(fix.Validos[v], 1) << v;
}

TEST(Satelites, GSVSeAcumulaYGSASeReemplaza) {
  TDatosGPSActual fix;
  fix.Sentencias_Satelites = "$GPGSV,viejo";
  Sentencia a("$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75\r\n");
  Sentencia b("$GPGSV,2,2,08,15,40,083,46*75\r\n");
  // With false the list starts over and drops the old text; with true the sentence is appended.
  // The first GSV of a group therefore needs false, or the previous group would stay in front of
  // it.
  a.m.Lee_GSV(fix, false);
  b.m.Lee_GSV(fix, true);
  EXPECT_EQ(S(fix.Sentencias_Satelites),
            "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75\r\n$GPGSV,2,2,08,15,40,083,46*75\r\n");
  Sentencia g("$GPGSA,A,3,01,02,,,,,,,,,,,2.5,1.3,2.1*39\r\n");
  g.m.Lee_GSA(fix);
  // Reading the same GSA twice leaves one copy: without the second argument the stored text is
  // replaced.
  g.m.Lee_GSA(fix);
  EXPECT_EQ(S(fix.Sentencia_Estado_Satelites), "$GPGSA,A,3,01,02,,,,,,,,,,,2.5,1.3,2.1*39\r\n");
  // The next constellation's GSA of the same cycle is added.
  Sentencia l("$GLGSA,A,3,65,,,,,,,,,,,,2.5,1.3,2.1*00\r\n");
  l.m.Lee_GSA(fix, true);
  EXPECT_EQ(S(fix.Sentencia_Estado_Satelites),
            "$GPGSA,A,3,01,02,,,,,,,,,,,2.5,1.3,2.1*39\r\n$GLGSA,A,3,65,,,,,,,,,,,,2.5,1.3,2.1*00\r\n");
}

// ---- GGAM: the program's own extended sentence

TEST(LeeGGAM, CamposExtendidos) {
  RelojFijo reloj(2022, 5, 6, 7, 8, 9);
  TDatosGPSActual fix;
  TMensajeNMEA m;
  TErrorPr error;
  // Longer than the 82 characters our writer sends: its checksum by hand.
  const char* texto = "$GPGGAM,123519,4807.038,N,01131.000,E,1,7,1.5,545.4,M,0,M,0,0,10,90,ALFA,label,,extra";
  DString con_checksum(texto);
  {
    unsigned x = 0;
    // The checksum is the XOR of the characters between "$" and "*", hence the start at texto + 1.
    // The cast keeps a negative char from setting higher bits, so x always fits the two
    // hexadecimal digits.
    for (const char* c = texto + 1; *c; ++c) x ^= static_cast<unsigned char>(*c);
    char cola[8];
    std::snprintf(cola, sizeof cola, "*%02X\r\n", x);
    con_checksum += cola;
  }
  ASSERT_TRUE(m.Separa(con_checksum, error));
  ASSERT_TRUE(m.Lee_GGAM(fix, Perfil(true)));
  EXPECT_EQ(fix.Estado_Enlace, 1);
  EXPECT_EQ(fix.Satelites, 7);
  EXPECT_FLOAT_EQ(fix.HDOP, 1.5f);
  EXPECT_NEAR(fix.Posicion.altitud, 545.4, 1e-3);  // no geoid correction here
  // Field 15 is the speed in knots, 10 being 5.144 m/s, and field 16 the course in degrees. The
  // name and the two texts come from fields 17, 18 and 20.
  EXPECT_NEAR(fix.Velocidad, 10 * kNudo, 1e-5);
  EXPECT_NEAR(fix.Rumbo, kPi / 2, 1e-6);
  EXPECT_EQ(S(fix.Nombre), "ALFA");
  EXPECT_EQ(S(fix.Texto_Extra1), "label");
  EXPECT_EQ(S(fix.Texto_Extra2), "extra");
  // The altitude in field 9 is not a date: the clock's date stays.
  EXPECT_EQ(fix.Tiempo, TTemps(2022, 5, 6, 12, 35, 19));

  // Read again, a speed kept from before is not converted a second time.
  TMensajeNMEA corto;
  TMensajeNMEA c;
  ASSERT_TRUE(c.Separa("$GPGGAM,123520,4807.038,N,01131.000,E,1,7,1.5,545.4,M,0,M,0,0", error));
  // The fields, from the sentence's name at index 0, are copied into a new message so that Compone
  // can write them with a computed checksum. Without one Lee_GGAM would refuse the sentence.
  for (int i = 0; i < c.Numero_Campos(); ++i) corto.Anyade_Campo(c.Campo(i));
  corto.Compone(con_checksum);
  ASSERT_TRUE(m.Separa(con_checksum, error));
  ASSERT_TRUE(m.Lee_GGAM(fix, Perfil(true)));
  // The second sentence ends at field 14, so the fix keeps its 5.144 m/s. Converting that again
  // would give 2.646.
  EXPECT_NEAR(fix.Velocidad, 10 * kNudo, 1e-5);
  EXPECT_NEAR(fix.Rumbo, kPi / 2, 1e-6);
}

TEST(LeeGGAM, ChecksumPocosCamposYSinFijo) {
  TDatosGPSActual fix;
  // A wrong or missing checksum is not read while checksums are in use.
  EXPECT_FALSE(Sentencia("$GPGGAM,123519,4807.038,N,01131.000,E,1,7,1.5,545.4,M,0,M,0,0*00").m.Lee_GGAM(fix, Perfil(true)));
  EXPECT_FALSE(Sentencia("$GPGGAM,123519,4807.038,N,01131.000,E,1,7,1.5,545.4,M,0,M,0,0").m.Lee_GGAM(fix, Perfil(true)));
  EXPECT_FALSE(Sentencia("$GPGGAM,123519,4807.038,N,01131.000,E,1,7,1.5,545.4,M,0*7C").m.Lee_GGAM(fix, Perfil(true)));
  // None of the three refusals may leave a trace in the fix, not even the text of the sentence.
  EXPECT_TRUE(fix.Sentencia.Es_Vacia());
  TMensajeNMEA m("GGAM");
  TDatosGPSActual sin;
  // A speed from before, to be cleared: quality 0 sets speed and course to -1, whereas a short
  // sentence with a position keeps them.
  sin.Velocidad = 3;
  TMensajeNMEA c;
  TErrorPr error;
  ASSERT_TRUE(c.Separa("$GPGGAM,123519,,,,,0,0,,,M,0,M,0,0", error));
  TMensajeNMEA salida;
  for (int i = 0; i < c.Numero_Campos(); ++i) salida.Anyade_Campo(c.Campo(i));
  DString texto;
  salida.Compone(texto);
  Sentencia s(texto.Cadena());
  ASSERT_TRUE(s.m.Lee_GGAM(sin, Perfil(true)));
  EXPECT_EQ(sin.Posicion_Valida, 0);
  EXPECT_EQ(sin.Velocidad, -1);
  EXPECT_EQ(sin.Rumbo, -1);
}

TEST(LeeGGAM, SinUsoDelChecksumSeLeeIgual) {
  EntornoConfig entorno;
  TConfig config;
  // The setting is not passed to Lee_GGAM, so it has to be assigned before the call. The sentence
  // ends in *00 like the one refused in the test before.
  config.TiempoReal_Use_Checksum_NMEA.Asigna(false);
  TDatosGPSActual fix;
  ASSERT_TRUE(Sentencia("$GPGGAM,123519,4807.038,N,01131.000,E,1,7,1.5,545.4,M,0,M,0,0*00").m.Lee_GGAM(fix, Perfil(true)));
  EXPECT_EQ(fix.Posicion_Valida, 1);
  EXPECT_NEAR(fix.Posicion.y, kLat, 1e-12);
}

// ---- writers

TDatosGPSActual Fix_Escrito() {
  TDatosGPSActual fix;
  fix.Posicion = TPuntoCoord(kLon, kLat, 545.4f);
  fix.Tiempo = TTemps(2020, 3, 18, 12, 35, 19);
  // Speed in m/s and course in radians; the GGAM writer has to turn them into knots and degrees.
  fix.Velocidad = 10;
  fix.Rumbo = 1;
  fix.Nombre = "ALFA";
  return fix;
}

class Escritores : public ::testing::Test {
 protected:
  // The precision outlives a test. The GGAM test raises it to 2 while the GGA test expects an
  // altitude without decimals, so it is put back to 0 after each one.
  void TearDown() override { Pon_Precision_Display_Configurada(0); }
};

TEST_F(Escritores, GGAConSuChecksumYLeidaDeNuevo) {
  TMensajeNMEA m;
  m.Escribe_GGA(Fix_Escrito(), "GGA");
  DString texto;
  m.Compone(texto);
  // With precision 0 the altitude 545.4 is written as 545, and that is what is read back.
  // Fix_Escrito sets neither the 5 satellites nor the HDOP of 0.
  EXPECT_EQ(S(texto), "$GPGGA,123519,4807.038,N,01131.000,E,1,5,0,545,M,0,M,0,0*52\r\n");
  Sentencia s(texto.Cadena());
  EXPECT_EQ(s.m.Checksum_Valido, 1);
  TDatosGPSActual fix;
  ASSERT_TRUE(s.m.Lee_GGA(fix, Perfil(false)));
  EXPECT_NEAR(fix.Posicion.y, kLat, 1e-12);
  EXPECT_NEAR(fix.Posicion.x, kLon, 1e-12);
  EXPECT_EQ(fix.Posicion.altitud, 545);
  EXPECT_EQ(fix.Tiempo.hora, 12);
  EXPECT_EQ(fix.Satelites, 5);
}

TEST_F(Escritores, GGAMEnNudosYLeidaDeNuevo) {
  Pon_Precision_Display_Configurada(2);
  TMensajeNMEA m;
  m.Escribe_GGA(Fix_Escrito(), "GGAM");
  DString texto;
  m.Compone(texto);
  // The decimals are cut, not rounded: 10 m/s are 19.438 knots and give 19.43, and 1 rad is 57.296
  // degrees and gives 57.29. This loss is why the speed is compared within 0.01 and the course
  // within 0.001.
  EXPECT_EQ(S(texto), "$GPGGAM,123519,4807.038,N,01131.000,E,1,5,0,545.40,M,0,M,0,0,19.43,57.29,ALFA*15\r\n");
  Sentencia s(texto.Cadena());
  TDatosGPSActual fix;
  ASSERT_TRUE(s.m.Lee_GGAM(fix, Perfil(true)));
  EXPECT_NEAR(fix.Velocidad, 10, 0.01);
  EXPECT_NEAR(fix.Rumbo, 1, 0.001);
  EXPECT_NEAR(fix.Posicion.altitud, 545.4, 1e-3);
  EXPECT_EQ(S(fix.Nombre), "ALFA");

  TDatosGPSActual sin = Fix_Escrito();
  // -1 means unknown and must be written unconverted. As knots it would become -1.94, and a reader
  // could no longer recognise it.
  sin.Velocidad = -1;
  sin.Rumbo = -1;
  TMensajeNMEA n;
  n.Escribe_GGA(sin, "GGAM");
  n.Compone(texto);
  Sentencia r(texto.Cadena());
  EXPECT_STREQ(r.m.Campo(15), "-1");
  EXPECT_STREQ(r.m.Campo(16), "-1");
  // The fix still holds the speed and course of the first sentence, so -1 afterwards shows that
  // they were overwritten.
  ASSERT_TRUE(r.m.Lee_GGAM(fix, Perfil(true)));
  EXPECT_EQ(fix.Velocidad, -1);
  EXPECT_EQ(fix.Rumbo, -1);
}

TEST_F(Escritores, ObjetivoMLR) {
  TMensajeNMEA m("WPL");
  // A southern latitude: the sentence must carry its absolute value and an S, not a minus sign.
  m.Escribe_WPL_Objetivo_MLR(TPuntoCoord(kLon, -kLat), true);
  DString texto;
  m.Compone(texto);
  EXPECT_EQ(S(texto), "$GPWPL,4807.038,S,01131.000,E,EEEEEEFC*51\r\n");
}

}  // namespace
