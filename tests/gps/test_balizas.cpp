// The sentences that carry waypoints: golden lines of every writer read back
// by its reader, and the errors of the readers.
#include <gtest/gtest.h>

#include <string>

#include "base/ajustes/TConfig.h"
#include "base/ajustes/TConfigPuerto.h"
#include "base/entorno_config.h"
#include "base/red/TErrorPr.h"
#include "elements/TBaliza.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TMensajeNMEA.h"

namespace {

// Turns the text into a std::string, so that EXPECT_EQ compares contents and prints them on
// failure.
std::string S(const DString& t) { return t.Cadena(); }

// Chosen to fit the sentences' three decimals of a minute: 0.1173 * 60 = 7.038, written 4807.038.
// West is negative, so 11 degrees 31 minutes west is written 01131.000,W.
const double kLat = 48.1173, kLon = -(11 + 31.0 / 60);

// "Caf\xE9 nu": an accent that the device form replaces.
void Llena(TBaliza& b, float altitud = 545.6f) {
  // The blank after \xE9 also ends the escape; a hexadecimal digit there would be read as part of
  // it.
  b.Nombre_Baliza = "Caf\xE9 nu";
  b.Comentario = "cima";
  // The point takes x, the longitude, before y, the latitude.
  b.Posicion_Baliza = TPuntoCoord(kLon, kLat, altitud);
  b.Pon_Simbolo("Marina");
}

std::string Compone(TMensajeNMEA& m) {
  DString texto;
  m.Compone(texto);
  return texto.Cadena();
}

// The text split again; splitting must succeed with a valid checksum.
struct Leida {
  // A constructor cannot use ASSERT, which returns a value-less return from its function, so the
  // checks are EXPECT and reading goes on after a failure. The checksum is looked at only if the
  // text carries one.
  explicit Leida(const std::string& texto) {
    TErrorPr error;
    EXPECT_TRUE(m.Separa(texto.c_str(), error)) << texto;
    if (texto.find('*') != std::string::npos) {
      EXPECT_EQ(m.Checksum_Valido, 1) << texto;
    }
  }
  TMensajeNMEA m;
};

TEST(Balizas, PMGNWPL) {
  TBaliza b;
  Llena(b);
  TMensajeNMEA m;
  m.Escribe_PMGNWPL(b);
  const std::string texto = Compone(m);
  // The altitude 545.6 is cut to 545, not rounded, and name and comment go out in capitals with
  // the accent replaced. None of this can be undone, so the reader gives back the device form.
  EXPECT_EQ(texto, "$PMGNWPL,4807.038,N,01131.000,W,545,M,CAFE NU,CIMA,w*6A\r\n");
  TBaliza r;
  Leida(texto).m.Lee_PMGNWPL(r);
  EXPECT_EQ(S(r.Nombre_Baliza), "CAFE NU");
  EXPECT_EQ(S(r.Comentario), "CIMA");
  EXPECT_EQ(S(r.Nombre_Simbolo), "Marina");
  EXPECT_NEAR(r.Posicion_Baliza.y, kLat, 1e-12);
  EXPECT_NEAR(r.Posicion_Baliza.x, kLon, 1e-12);
  EXPECT_EQ(r.Posicion_Baliza.altitud, 545);

  // Below -200 m the altitude is written as 0; feet are read as feet.
  Llena(b, -250);
  TMensajeNMEA bajo;
  bajo.Escribe_PMGNWPL(b);
  EXPECT_EQ(Compone(bajo), "$PMGNWPL,4807.038,N,01131.000,W,0,M,CAFE NU,CIMA,w*6E\r\n");
  TBaliza pies;
  Leida("$PMGNWPL,4807.038,N,01131.000,W,1000,F,A,B").m.Lee_PMGNWPL(pies);
  // 1000 feet * 0.3048 = 304.8 m.
  EXPECT_NEAR(pies.Posicion_Baliza.altitud, 304.8, 1e-3);
}

TEST(Balizas, GPWPL) {
  TBaliza b;
  Llena(b);
  TMensajeNMEA m;
  m.Escribe_GPWPL(b);
  const std::string texto = Compone(m);
  // This sentence has room for the position and the name only; altitude, comment and symbol are
  // not sent.
  EXPECT_EQ(texto, "$GPWPL,4807.038,N,01131.000,W,CAFE NU*61\r\n");
  TDatosGPSActual fix;
  TConfigPuerto perfil;
  perfil.Opcion = -1;
  ASSERT_TRUE(Leida(texto).m.Lee_WPL(fix, perfil));
  EXPECT_EQ(S(fix.Nombre), "CAFE NU");
  EXPECT_NEAR(fix.Posicion.y, kLat, 1e-12);
}

TEST(Balizas, GPWPL_MLR) {
  TBaliza b;
  Llena(b);
  TMensajeNMEA m;
  m.Escribe_GPWPL_MLR(b);
  const std::string texto = Compone(m);
  // "Marina" has no MLR letter: the waypoint dot "5".
  EXPECT_EQ(texto, "$GPWPL,4807.038,N,01131.000,W,CAFE N5CIMA*07\r\n");
  TBaliza r;
  Leida(texto).m.Lee_GPWPL_MLR(r);
  EXPECT_EQ(S(r.Nombre_Baliza), "CAFE N");
  EXPECT_EQ(S(r.Nombre_Simbolo), "Waypoint");
  EXPECT_EQ(S(r.Comentario), "CIMA");
  EXPECT_NEAR(r.Posicion_Baliza.x, kLon, 1e-12);

  // A short name is padded; trailing "-" of the comment are not kept.
  TBaliza c;
  // The last field is read by position: six characters of name, one for the symbol, and the rest
  // as comment. Here that is "AB" with four blanks, "5" and "X---".
  Leida("$GPWPL,4807.038,N,01131.000,W,AB    5X---").m.Lee_GPWPL_MLR(c);
  EXPECT_EQ(S(c.Nombre_Baliza), "AB");
  EXPECT_EQ(S(c.Comentario), "X");
}

// The settings have to exist because Escribe_PBRWPR chooses its text by
// Balizas_Mode_Sending_Names; each test starts from the default mode.
class BalizasPBRWPR : public ::testing::Test {
 protected:
  EntornoConfig entorno;
  TConfig config;
};

TEST_F(BalizasPBRWPR, TextoSegunElModo) {
  TBaliza b;
  Llena(b);
  TMensajeNMEA m;
  m.Escribe_PBRWPR(b);
  const std::string texto = Compone(m);
  // The text field is always 17 characters here: "CAFE NU CIMA" has 12 and gets five blanks. The
  // altitude has four digits.
  EXPECT_EQ(texto, "$PBRWPR,4807.038,N,01131.000,W,,CAFE NU CIMA     ,0545*2A\r\n");
  // The reader takes field 5 as the name and 6 as the comment.
  TBaliza r;
  Leida(texto).m.Lee_PBRWPR(r);
  EXPECT_EQ(S(r.Nombre_Baliza), "");
  EXPECT_EQ(S(r.Comentario), "CAFE NU CIMA     ");
  EXPECT_EQ(r.Posicion_Baliza.altitud, 545);
  EXPECT_NEAR(r.Posicion_Baliza.y, kLat, 1e-12);

  config.Balizas_Mode_Sending_Names.Asigna(2);
  TMensajeNMEA comentario;
  comentario.Escribe_PBRWPR(b);
  EXPECT_EQ(Compone(comentario), "$PBRWPR,4807.038,N,01131.000,W,,CIMA             ,0545*30\r\n");
  config.Balizas_Mode_Sending_Names.Asigna(1);
  b.Nombre_Baliza = "un nombre muy largo";
  Llena(b, -3);
  // Llena has just put its own name back, so the long one is set again. It is cut to 17
  // characters, and the altitude of -3 goes out as 0000.
  b.Nombre_Baliza = "un nombre muy largo";
  TMensajeNMEA largo;
  largo.Escribe_PBRWPR(b);
  EXPECT_EQ(Compone(largo), "$PBRWPR,4807.038,N,01131.000,W,,UN NOMBRE MUY LAR,0000*2E\r\n");

  TBaliza sin;
  Leida("$PBRWPR,4807.038,N,01131.000,W,NOMBRE").m.Lee_PBRWPR(sin);
  EXPECT_EQ(S(sin.Nombre_Baliza), "NOMBRE");
  // -9999 marks an altitude that the sentence did not give.
  EXPECT_EQ(sin.Posicion_Baliza.altitud, -9999);
}

struct CasoError {
  const char* texto;
  // A pointer to a member function lets one table and one test serve the three readers.
  void (TMensajeNMEA::*lector)(TBaliza&) const;
  const char* mensaje;
};

// The rows are sentences that split well but that their reader must refuse: too few fields, a
// coordinate without its point or cut short, or a last field that is too short. The nine
// characters of ABCDEF5XY are too few, while the eleven of the padded name above are accepted.
const CasoError kErrores[] = {
    {"$PMGNWPL,4807.038,N,01131.000,W,545,M", &TMensajeNMEA::Lee_PMGNWPL, "NMEA-Mag: Error en el mensaje WPL"},
    {"$PMGNWPL,4807038,N,01131.000,W,545,M,A", &TMensajeNMEA::Lee_PMGNWPL, "NMEA-Mag: Position syntax Error"},
    {"$GPWPL,4807.038,N,01131.000,W", &TMensajeNMEA::Lee_GPWPL_MLR, "NMEA-MLR: Error en el mensaje WPL"},
    {"$GPWPL,4807.038,N,01131000,W,ABCDEF5XYZ", &TMensajeNMEA::Lee_GPWPL_MLR, "NMEA-MLR: Position syntax Error"},
    {"$GPWPL,4807.038,N,01131.000,W,ABCDEF5XY", &TMensajeNMEA::Lee_GPWPL_MLR,
     "NMEA-MLR: Error en el mensaje WPL: ultima palabra corta"},
    {"$PBRWPR,4807.038,N,01131.000,W", &TMensajeNMEA::Lee_PBRWPR, "NMEA-Compeo: Error in message WPR"},
    {"$PBRWPR,48,N,01131.000,W,A", &TMensajeNMEA::Lee_PBRWPR, "NMEA-Compeo: Position syntax Error"},
};

class ErroresBalizas : public ::testing::TestWithParam<CasoError> {};

TEST_P(ErroresBalizas, CasosDeLaTabla) {
  const CasoError& c = GetParam();
  TMensajeNMEA m;
  TErrorPr error;
  // Splitting has to succeed, so that the error caught below can come only from the reader.
  ASSERT_TRUE(m.Separa(c.texto, error));
  TBaliza b;
  try {
    (m.*c.lector)(b);
    // Reached only if the reader did not throw. FAIL returns from the test and throws nothing by
    // default, so the catch below does not take it.
    FAIL() << c.texto;
  } catch (const TErrorPr& e) {
    EXPECT_EQ(S(e.mensaje), c.mensaje);
    EXPECT_EQ(e.codigo, TErrorPr::kComunicacion);
    // The context is the sentence without its leading '$', hence the + 1.
    EXPECT_EQ(S(e.contexto), c.texto + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(NMEA, ErroresBalizas, ::testing::ValuesIn(kErrores));

}  // namespace
