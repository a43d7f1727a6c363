// The sentences that carry routes: golden lines of the writers read back by
// their readers against the uploaded waypoints, and the readers' errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/entorno_config.h"
#include "base/red/TErrorPr.h"
#include "elements/TBalizas.h"
#include "gps/TMensajeNMEA.h"
#include "tracks/TRuta.h"

namespace {

std::string S(const DString& t) { return t.Cadena(); }

// Two parallel lists: ruta holds the waypoints under the names given here, dispositivo their
// copies under the device form of those names. The readers look names up in dispositivo, so a
// route read back has "CAFE" where ruta has "Caf\xE9".
class RutasNMEA : public ::testing::Test {
 protected:
  void SetUp() override {
    // "Caf\xE9": an accent that the device form of the name replaces.
    const char* nombres[] = {"Caf\xE9", "cima", "W3", "W4", "W5", "W6", "W7"};
    for (int i = 0; i < 7; ++i) {
      auto* b = new TBaliza;
      b->Nombre_Baliza = nombres[i];
      // Each waypoint is one degree further on in both axes, so a position tells which waypoint
      // was found: W3, at index 2, lies at 13.5, 50.1.
      b->Posicion_Baliza = TPuntoCoord(11.5 + i, 48.1 + i, 100.0f * i);
      ruta.Anyade(b);
      // What the device knows: the waypoints as they were sent.
      auto* enviada = new TBaliza;
      // The copy comes before the renaming. Nombre_GPS then writes the device form over the copied
      // name; in the other order Copia would bring the original name back.
      enviada->Copia(*b);
      b->Nombre_GPS(enviada->Nombre_Baliza);
      dispositivo.Anyade(enviada);
    }
  }
  std::string Compone(TMensajeNMEA& m) {
    DString texto;
    m.Compone(texto);
    return texto.Cadena();
  }
  void Separa(TMensajeNMEA& m, const std::string& texto) {
    TErrorPr error;
    // A failed ASSERT returns only from this helper. The calling test goes on, with a message that
    // was not split.
    ASSERT_TRUE(m.Separa(texto.c_str(), error)) << texto;
  }
  // The route's waypoint names.
  static std::vector<std::string> Nombres(const TRuta& r) {
    std::vector<std::string> v;
    for (int i = 0; i < r.Balizas.Numero(); ++i) v.push_back(S(r.Balizas[i].Nombre_Baliza));
    return v;
  }
  EntornoConfig entorno;
  TRuta ruta;
  TBalizas dispositivo;
};

TEST_F(RutasNMEA, PMGNRTEEscritaYLeida) {
  ruta.Numero_Ruta = 3;
  TMensajeNMEA m;
  m.Escribe_PMGNRTE(ruta, 1, 1);
  const std::string texto = Compone(m);
  // Part 1 of 1 of route 3, each name followed by its own "a" field. The 05 is the XOR of the
  // characters between "$" and "*".
  EXPECT_EQ(texto, "$PMGNRTE,1,1,c,3,CAFE,a,CIMA,a,W3,a,W4,a,W5,a,W6,a,W7,a*05\r\n");
  TMensajeNMEA leida;
  Separa(leida, texto);
  EXPECT_EQ(leida.Checksum_Valido, 1);
  TRuta r;
  int32_t total = 0, numero = 0;
  leida.Lee_PMGNRTE(r, dispositivo, false, total, numero);
  EXPECT_EQ(total, 1);
  EXPECT_EQ(numero, 1);
  EXPECT_EQ(r.Numero_Ruta, 3);
  // With no name field in the sentence, the route is named by its number as text.
  EXPECT_EQ(S(r.Ruta), "3");
  EXPECT_EQ(Nombres(r), (std::vector<std::string>{"CAFE", "CIMA", "W3", "W4", "W5", "W6", "W7"}));
  EXPECT_EQ(r.Balizas[1].Posicion_Baliza.y, 48.1 + 1);  // copies of the listed waypoints
  EXPECT_NE(&r.Balizas[1], &dispositivo.Balizas[1]);
}

TEST_F(RutasNMEA, PMGNRTECampos) {
  struct Caso {
    const char* linea;
    // When true, the field after the route number is the route's name and the waypoints start one
    // field later. When false they start right there, so W3 in the second case is a waypoint and
    // the name comes from the number, "9".
    bool con_nombre;
    int numero_ruta;
    const char* nombre;
    std::vector<std::string> balizas;
  };
  const Caso casos[] = {
      // A name field; names are trimmed and their letter case ignored.
      {"$PMGNRTE,2,1,c,7,PASEO,cafe,a, Cima ,a", true, 7, "PASEO", {"CAFE", "CIMA"}},
      // Not "c": the route number stays; empty fields name nothing.
      {"$PMGNRTE,2,2,m,9,W3,,W4,a", false, -1, "9", {"W3", "W4"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea);
    TMensajeNMEA m;
    // These sentences have no "*" and checksum; the split must accept them all the same.
    Separa(m, c.linea);
    TRuta r;
    int32_t total = 0, numero = 0;
    m.Lee_PMGNRTE(r, dispositivo, c.con_nombre, total, numero);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(r.Numero_Ruta, c.numero_ruta);
    EXPECT_EQ(S(r.Ruta), c.nombre);
    EXPECT_EQ(Nombres(r), c.balizas);
  }
}

TEST_F(RutasNMEA, GPRTEEscritaYLeidaEnPartesDeCinco) {
  // One number on each side of 10: the sentence pads 7 to "07" and leaves 12 as it is.
  for (int numero_ruta : {7, 12}) {
    ruta.Numero_Ruta = numero_ruta;
    const std::string n = numero_ruta < 10 ? "0" + std::to_string(numero_ruta) : std::to_string(numero_ruta);
    std::vector<std::string> lineas;
    // Seven names at five a part make two sentences, CAFE to W5 and then W6 and W7.
    for (int parte : {1, 2}) {
      TMensajeNMEA m;
      m.Escribe_GPRTE_MLR(ruta, 2, parte);
      lineas.push_back(Compone(m));
    }
    auto con_checksum = [](const std::string& cuerpo) {
      unsigned x = 0;
      // The cast matters where char is signed: a negative value would set the high bits of x and
      // print more than two hex digits.
      for (char c : cuerpo) x ^= static_cast<unsigned char>(c);
      char suma[8];
      std::snprintf(suma, sizeof suma, "*%02X\r\n", x);
      return "$" + cuerpo + suma;
    };
    EXPECT_EQ(lineas[0], con_checksum("GPRTE,2,1,C," + n + ",CAFE,CIMA,W3,W4,W5"));
    EXPECT_EQ(lineas[1], con_checksum("GPRTE,2,2,C," + n + ",W6,W7"));
    // Read back, the parts make the whole route.
    TRuta r;
    // Both parts go into the same TRuta, in order. The second must add its two names to the five
    // already there, and not start the route again.
    for (size_t i = 0; i < lineas.size(); ++i) {
      TMensajeNMEA m;
      Separa(m, lineas[i]);
      int32_t total = 0, numero = 0;
      m.Lee_GPRTE_MLR(r, dispositivo, total, numero);
      EXPECT_EQ(total, 2);
      EXPECT_EQ(numero, static_cast<int32_t>(i + 1));
    }
    EXPECT_EQ(r.Numero_Ruta, numero_ruta);
    // The name is built from the number as read, so "07" gives "RTE7", without the padding.
    EXPECT_EQ(S(r.Ruta), "RTE" + std::to_string(numero_ruta));
    EXPECT_EQ(Nombres(r), (std::vector<std::string>{"CAFE", "CIMA", "W3", "W4", "W5", "W6", "W7"}));
  }
  // Only five names a part are read.
  TMensajeNMEA m;
  Separa(m, "$GPRTE,1,1,C,01,W3,W4,W5,W6,W7,CIMA");
  TRuta r;
  int32_t total = 0, numero = 0;
  m.Lee_GPRTE_MLR(r, dispositivo, total, numero);
  EXPECT_EQ(r.Balizas.Numero(), 5);
}

TEST_F(RutasNMEA, Errores) {
  struct Caso {
    const char* texto;
    bool magellan;
    uint8_t tipo;
    const char* mensaje;
    const char* detalle;  // null: the raw sentence
  };
  // One pair for each reader: a sentence with too few fields is a kComunicacion error, a name that
  // dispositivo lacks is kOtro. In the last case CAFE is found first, and the unknown NADA still
  // fails the read.
  const Caso casos[] = {
      {"$PMGNRTE,1,1,c,3", true, TErrorPr::kComunicacion, "NMEA-Mag: Error en el mensaje NMEA GGA", nullptr},
      {"$PMGNRTE,1,1,c,3,NADA,a", true, TErrorPr::kOtro, "NMEA-Mag: Baliza de ruta no encontrada", ""},
      {"$GPRTE,1,1,C", false, TErrorPr::kComunicacion, "NMEA-MLR: Error en el mensaje GPRTE", nullptr},
      {"$GPRTE,1,1,C,01,CAFE,NADA", false, TErrorPr::kOtro, "NMEA-MLR: Baliza de ruta no encontrada", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    TMensajeNMEA m;
    // The split itself must succeed even for the short sentences; the errors under test come from
    // the route readers.
    Separa(m, c.texto);
    TRuta r;
    int32_t total = 0, numero = 0;
    try {
      if (c.magellan)
        m.Lee_PMGNRTE(r, dispositivo, false, total, numero);
      else
        m.Lee_GPRTE_MLR(r, dispositivo, total, numero);
      // Reached only when the reader returns without throwing, which would otherwise let the case
      // pass unnoticed.
      ADD_FAILURE() << "read";
    } catch (const TErrorPr& e) {
      EXPECT_EQ(e.codigo, c.tipo);
      EXPECT_EQ(S(e.mensaje), c.mensaje);
      // The raw sentence is reported without its "$", hence the + 1.
      EXPECT_EQ(S(e.contexto), c.detalle ? c.detalle : c.texto + 1);
    }
  }
}

}  // namespace
