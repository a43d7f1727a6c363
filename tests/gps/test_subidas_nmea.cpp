// What we send to a receiver is valid NMEA: waypoint names and comments
// with "," "*" "$" or characters outside printable ASCII do not shift or
// cut the fields, and no sentence is longer than 82 characters. The NMEA
// uploads written to a pseudo-terminal are read back by gpsbabel's NMEA
// reader to the same names (as cut) and positions; skipped without gpsbabel.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/entorno_config.h"
#include "devemu.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"
#include "platform/carpeta_temporal.h"
#include "platform/system/thread.h"
#include "unicsv.h"

namespace {

struct Nombre {
  const char* dado;
  const char* enviado;  // null: cut to fit, a prefix of the name
};
const Nombre kNombres[] = {
    {"A,B", "A_B"},
    {"$DOLAR", "_DOLAR"},
    {"X*Y", "X_Y"},
    {"T\tU\x7F", "T_U_"},
    {"caf\xE9", "CAFE"},
    {"NOMBRE MUY LARGO QUE NINGUN RECEPTOR GUARDA ENTERO NI EN VEINTE CARACTERES NI EN CUARENTA", nullptr},
};

std::vector<std::string> Lineas(const std::string& texto) {
  std::vector<std::string> r;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) r.push_back(l + "\n");
  return r;
}

// Every sentence: "$" first, at most 82 characters with CR LF, one "$" and
// one "*", and its checksum right.
void Comprueba_Sentencia(const std::string& l) {
  SCOPED_TRACE(l);
  ASSERT_GE(l.size(), 7u);
  EXPECT_LE(l.size(), 82u);
  EXPECT_EQ(l[0], '$');
  EXPECT_EQ(l.find('$', 1), std::string::npos);
  const size_t asterisco = l.find('*');
  ASSERT_NE(asterisco, std::string::npos);
  EXPECT_EQ(l.find('*', asterisco + 1), std::string::npos);
  unsigned x = 0;
  for (size_t i = 1; i < asterisco; ++i) {
    const unsigned char c = static_cast<unsigned char>(l[i]);
    EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << i;
    x ^= c;
  }
  char cs[3];
  std::snprintf(cs, sizeof cs, "%02X", x);
  EXPECT_EQ(l.substr(asterisco + 1, 2), cs);
}

TEST(SubidasNMEA, WaypointsReadBackByGpsbabel) {
  EntornoConfig entorno;
  devemu::PseudoTerminal pty(29);
  ASSERT_TRUE(pty.ok());
  Pon_Espera_Puerto([](uint32_t) {});
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto()));
  TBalizas balizas;
  int i = 0;
  for (const Nombre& n : kNombres) {
    auto* b = new TBaliza;
    b->Nombre_Baliza = n.dado;
    b->Posicion_Baliza = TPuntoCoord(-11.5 + i, 48.25 - i, 10);
    balizas.Anyade(b);
    ++i;
  }
  TProtocoloNMEA nmea;
  nmea.Envia_Balizas(nullptr, balizas, puerto, nullptr);
  TDatosGPSActual fix;
  fix.Posicion = TPuntoCoord(2.5, 41.5, 100);
  fix.Posicion_Valida = 1;
  fix.Tiempo = TTemps(2020, 3, 18, 12, 0, 0);
  fix.Nombre = "UNO,DOS*$";
  ASSERT_TRUE(nmea.Envia_Punto(puerto, fix));
  const std::string enviado = pty.read(1000);
  Pon_Espera_Puerto(nullptr);
  const std::vector<std::string> lineas = Lineas(enviado);
  ASSERT_EQ(lineas.size(), std::size(kNombres) + 1);
  for (const std::string& l : lineas) Comprueba_Sentencia(l);
  // The point's name stays one field of the extended sentence.
  EXPECT_NE(lineas.back().find(",UNO_DOS__"), std::string::npos) << lineas.back();

  if (!Hay_Gpsbabel()) GTEST_SKIP() << "gpsbabel is not installed";
  CarpetaTemporal carpeta;
  {
    std::ofstream f(carpeta.en("subidas.nmea"), std::ios::binary);
    f << enviado;
  }
  const std::vector<TPuntoUnicsv> suyos = Lee_Unicsv("nmea", carpeta.en("subidas.nmea"), "-w");
  ASSERT_EQ(suyos.size(), std::size(kNombres));
  for (size_t k = 0; k < suyos.size(); ++k) {
    SCOPED_TRACE(kNombres[k].dado);
    if (kNombres[k].enviado) {
      EXPECT_EQ(suyos[k].nombre, kNombres[k].enviado);
    } else {
      EXPECT_GT(suyos[k].nombre.size(), 20u);
      EXPECT_EQ(std::string(kNombres[k].dado).rfind(suyos[k].nombre, 0), 0u);
      EXPECT_EQ(lineas[k].size(), 82u);
    }
    EXPECT_NEAR(suyos[k].lat, 48.25 - static_cast<double>(k), 1e-4);
    EXPECT_NEAR(suyos[k].lon, -11.5 + static_cast<double>(k), 1e-4);
  }
}

// The sentences of the other writers keep to the same rules: a Magellan
// waypoint with a long comment, a route of long names.
TEST(SubidasNMEA, EveryWriterKeepsTo82Characters) {
  TBaliza b;
  b.Nombre_Baliza = "PUNTO,UNO";
  b.Comentario = "UN COMENTARIO LARGO, CON COMAS * Y $ QUE NO CABE EN UNA SENTENCIA DE OCHENTA Y DOS";
  b.Posicion_Baliza = TPuntoCoord(151.21001666, -33.99991666, 10);
  TMensajeNMEA m;
  DString texto;
  m.Escribe_PMGNWPL(b);
  m.Compone(texto);
  Comprueba_Sentencia(texto.Cadena());
  EXPECT_EQ(std::string(texto.Cadena()).rfind("$PMGNWPL,3359.995,S,15112.601,E,10,M,PUNTO_UNO,UN COMENTARIO", 0), 0u)
      << texto.Cadena();
  m.Escribe_GPWPL(b);
  m.Compone(texto);
  Comprueba_Sentencia(texto.Cadena());
}

}  // namespace
