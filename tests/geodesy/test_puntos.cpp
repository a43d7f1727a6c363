// The point types: their tests at the edges, clamps, comparisons and the
// binary point records.
#include <gtest/gtest.h>

#include <string>

#include "base/ficheros/TFicheroJVQ.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TPuntoUTM.h"
#include "platform/carpeta_temporal.h"
#include "tabla_datums.h"

namespace {

// Each byte becomes two lowercase digits, high nibble first, so 0xf4 reads "f4". The loop variable
// is unsigned because a signed char from 0x80 up would give a negative index into the digits.
std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string h;
  for (unsigned char c : bytes) {
    h += d[c >> 4];
    h += d[c & 15];
  }
  return h;
}

TEST(PuntoCoord, PosicionYValidezEnLosBordes) {
  EXPECT_FALSE(TPuntoCoord().Tiene_Posicion());
  // Two separate limits are pinned. A position exists up to but not including 190 and 100, while
  // validity stops at 182 and 92 inclusive. The point 0, 0 has a position but is not valid, and
  // 0.000002 on one axis is enough to make it valid.
  struct Caso {
    double x, y;
    bool posicion, valida;
  } casos[] = {
      {189.9, 0, true, false},   {190, 10, false, false}, {182, 10, true, true},     {182.001, 10, true, false},
      {10, 92, true, true},      {10, 92.01, true, false}, {10, 99.9, true, false},  {10, 100, false, false},
      {0, 0, true, false},       {0.000002, 0, true, true}, {0, -0.000002, true, true}, {-181, -91, true, true},
  };
  for (const Caso& c : casos) {
    const TPuntoCoord p(c.x, c.y);
    EXPECT_EQ(p.Tiene_Posicion(), c.posicion) << c.x << " " << c.y;
    EXPECT_EQ(p.Es_Valida(), c.valida) << c.x << " " << c.y;
    EXPECT_EQ(TPuntoGrados(c.x, c.y).Es_Valido(), c.valida);
  }
}

TEST(PuntoCoord, CopiasComparacionesYLimites) {
  TPuntoCoord p(10, 20, 5);
  // Setting index 3 must leave index 2 readable. Index 1, which was not set, reads -1.0, whereas
  // the copy below reads 0.0.
  p.Pon_Valor_Extra(2, 7.5);
  p.Pon_Valor_Extra(3, 9);
  EXPECT_EQ(p.Valor_Extra(2), 7.5);
  EXPECT_EQ(p.Valor_Extra(1), -1.0);
  const TPuntoCoord copia(p);
  EXPECT_EQ(copia.Valor_Extra(2), 0.0);  // the spare value is not copied
  EXPECT_FLOAT_EQ(copia.altitud, 5);
  // The tolerance is applied to each axis on its own. Both axes are off by 0.9e-7 here, about
  // 1.27e-7 as a straight distance, and the points still count as equal, while 1.1e-7 on x alone
  // does not.
  EXPECT_TRUE(p.Es_Igual(TPuntoCoord(10 + 0.9e-7, 20 - 0.9e-7)));
  EXPECT_FALSE(p.Es_Igual(TPuntoCoord(10 + 1.1e-7, 20)));
  // Both points share x = 1, so the altitudes 1 and 2 show which one was returned.
  const TPuntoCoord a(1, 5, 1), b(1, 6, 2);
  EXPECT_FLOAT_EQ(TPuntoCoord::Menor_X(a, b).altitud, 2);  // ties give b
  EXPECT_FLOAT_EQ(TPuntoCoord::Mayor_X(a, b).altitud, 2);
  EXPECT_EQ(a.Menor_Y(b), 5);
  EXPECT_EQ(a.Mayor_Y(b), 6);
  EXPECT_EQ(a.Compara_Y(b), -1);
  // The clamps go to the true limits of 180 and 90, tighter than the 182 and 92 that validity
  // accepts.
  TPuntoCoord fuera(-200, 95);
  fuera.Limita_Latitud();
  fuera.Limita_Longitud();
  EXPECT_EQ(fuera.x, -180);
  EXPECT_EQ(fuera.y, 90);
}

TEST(Coordenada, PosicionYLimitesPorTipo) {
  TCoordenada c;
  EXPECT_EQ(c.tipo, TCoordenada::kGeografica);
  EXPECT_FALSE(c.Tiene_Posicion());
  // What counts as a position depends on the kind. For UTM an x of 0 means none, and 0.002 is
  // already enough.
  c.tipo = TCoordenada::kUTM;
  c.x = 0;
  EXPECT_FALSE(c.Tiene_Posicion());
  c.x = 0.002;
  EXPECT_TRUE(c.Tiene_Posicion());
  c.tipo = 21;  // a projection
  c.x = c.y = 0;
  EXPECT_FALSE(c.Tiene_Posicion());

  // Zone 0 is left as it is. A zone outside 1 to 60 moves to the nearest end and its x is replaced
  // too: -3 becomes zone 1 at 250000, and 75 becomes zone 60 at 750000.
  struct CasoX {
    int zona;
    double x;
    int zona_final;
    double x_final;
  } casos[] = {{0, 123, 0, 123}, {-3, 123, 1, 250000}, {75, 123, 60, 750000}, {31, 123, 31, 123}};
  for (const CasoX& k : casos) {
    TCoordenada u;
    u.Asigna_UTM(TPuntoUTM(k.x, 1000, TZonaUTM(k.zona, 'T')));
    u.Limita_X();
    EXPECT_EQ(u.zona.numero, k.zona_final);
    EXPECT_EQ(u.x, k.x_final);
  }

  TCoordenada u;
  // Band X is northern, so its northing is cut to the northern maximum.
  u.Asigna_UTM(TPuntoUTM(500000, 9990000, TZonaUTM(31, 'X')));
  u.Limita_Y();
  EXPECT_EQ(u.y, 9886785);
  // A southern band's northing is kept: it counts from 10 000 000.
  u.Asigna_UTM(TPuntoUTM(500000, 9990000, TZonaUTM(31, 'M')));
  u.Limita_Y();
  EXPECT_EQ(u.y, 9990000);
  TCoordenada g;
  g.x = 200;
  g.y = -95;
  g.Limita_Y();
  g.Limita_X();
  EXPECT_EQ(g.y, -90);
  EXPECT_EQ(g.x, 180);
}

TEST(PuntoUTM, OrdenYCaja) {
  const TPuntoUTM a(900000, 10, TZonaUTM(30, 'T')), b(100000, 20, TZonaUTM(31, 'T'));
  EXPECT_EQ(TPuntoUTM::Compara_X(a, b), -1);  // zone first, whatever the x
  EXPECT_EQ(TPuntoUTM::Compara_Y(a, b), -1);
  // The band letter, T against C, does not take part in equality.
  EXPECT_TRUE(TPuntoUTM::Igual(a, TPuntoUTM(900000, 10, TZonaUTM(30, 'C'))));
  const TPuntoUTM mayor = TPuntoUTM::Mayor_X(a, b);
  EXPECT_EQ(mayor.x, 100000);
  EXPECT_EQ(mayor.zona.numero, 31);
  EXPECT_EQ(mayor.y, 10);  // y stays a's
  // The zone outranks the easting in the box as well. The minimum x is 900000 in zone 30, although
  // 50000 in zone 31 is the smaller number, so minimo.x can exceed maximo.x. The y limits are
  // taken separately, from other points.
  const TPuntoUTM puntos[] = {b, a, TPuntoUTM(50000, 5, TZonaUTM(31, 'T'))};
  TPuntoUTM minimo, maximo;
  TPuntoUTM::Caja(puntos, 3, minimo, maximo);
  EXPECT_EQ(minimo.zona.numero, 30);
  EXPECT_EQ(minimo.x, 900000);
  EXPECT_EQ(minimo.y, 5);
  EXPECT_EQ(maximo.x, 100000);
  EXPECT_EQ(maximo.y, 20);
  // Northing becomes relative to the equator, 9000000 - 10000000 = -1000000, and the southern
  // letter G gives way to a northern T.
  TPuntoUTM s(500000, 9000000, TZonaUTM(31, 'G'));
  s.Normaliza_Sur();
  EXPECT_EQ(s.y, -1000000);
  EXPECT_EQ(s.zona.letra, 'T');
}

// The test framework builds a new fixture object for each test, so the files of one test are not
// seen by another.
class Registros : public ConTablaDatums {
 protected:
  CarpetaTemporal t_;
};

TEST_F(Registros, BytesDeLosDosRegistros) {
  {
    // The inner block destroys the writer before the file is read back.
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(t_.sistema("g.bin").c_str(), FJVQ_ESCRITURA | FJVQ_BINARIO));
    TPuntoGrados(2.5, -1.25, 100).Guarda(f);
    TPuntoUTM(500000.5, 4649776.25, TZonaUTM(31, 'T'), 12.5f).Guarda(f);
    TPuntoUTM(250000, 9000000, TZonaUTM(-3, 'G'), -9999).Guarda(f);
  }
  EXPECT_EQ(Hex(t_.lee("g.bin")),
            "0000000000000440000000000000f4bf0000000000005940"
            "0000000082841e4100000010ccbc5141000048411f54"
            "0000000080840e4100000000882a6141003c1cc6fd47");
  TFicheroJVQ f;
  ASSERT_TRUE(f.Abre(t_.sistema("g.bin").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  // Records must be read in the order and with the types they were written. A geographic record
  // takes 24 bytes and a UTM one 22, so a wrong type would shift what follows by two bytes.
  TPuntoGrados g;
  g.Lee(f);
  EXPECT_EQ(g.x, 2.5);
  EXPECT_EQ(g.altitud, 100);
  TPuntoUTM u;
  u.Lee(f);
  EXPECT_EQ(u.y, 4649776.25);
  EXPECT_EQ(u.zona.letra, 'T');
  u.Lee(f);
  EXPECT_EQ(u.zona.numero, -3);
  EXPECT_EQ(f.Retorna_Posicion(), 24 + 22 + 22);
}

TEST_F(Registros, PuntoCoordGeograficoYUTM) {
  const TPuntoCoord p(2.17, 41.39, 250);
  {
    TFicheroJVQ f;
    // The flag selects the form on disk: true writes the 24-byte geographic record, false the
    // 22-byte UTM one. Lee needs the same flag for the same record.
    ASSERT_TRUE(f.Abre(t_.sistema("p.bin").c_str(), FJVQ_ESCRITURA | FJVQ_BINARIO));
    p.Guarda(f, true);
    p.Guarda(f, false);
    p.Guarda(f, false);
  }
  EXPECT_EQ(t_.lee("p.bin").size(), 24u + 22 + 22);
  TFicheroJVQ f;
  ASSERT_TRUE(f.Abre(t_.sistema("p.bin").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  TPuntoCoord q;
  q.Lee(f, true);
  EXPECT_EQ(q.x, 2.17);
  EXPECT_FLOAT_EQ(q.altitud, 250);
  EXPECT_EQ(f.Retorna_Posicion(), 24);
  q.Lee(f, false);
  EXPECT_EQ(f.Retorna_Posicion(), 46);
  // The UTM record has gone through the projection and back, so degrees are compared within 1e-9,
  // not exactly as for the geographic record.
  EXPECT_NEAR(q.x, 2.17, 1e-9);
  EXPECT_NEAR(q.y, 41.39, 1e-9);
  EXPECT_FLOAT_EQ(q.altitud, 250);
}

TEST_F(Registros, TextoComoItems) {
  {
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(t_.sistema("p.txt").c_str(), FJVQ_ESCRITURA | FJVQ_TEXTO));
    // The easting ends in .75 on purpose: it comes back as .7, so the second decimal is lost
    // without rounding up.
    TPuntoUTM(431000.75, 4582000.25, TZonaUTM(31, 'T'), 12).Guarda(f);
  }
  TFicheroJVQ f;
  ASSERT_TRUE(f.Abre(t_.sistema("p.txt").c_str(), FJVQ_LECTURA | FJVQ_TEXTO));
  TPuntoUTM u;
  u.Lee(f);
  // Reals in a text file keep one decimal.
  EXPECT_EQ(u.x, 431000.7);
  EXPECT_EQ(u.zona.numero, 31);
  EXPECT_EQ(u.zona.letra, 'T');
}

}  // namespace
