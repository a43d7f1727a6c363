// Exchanging the contents of two point vectors: storage kind, count and the
// elements themselves (by address) change sides, nothing is copied or lost.
#include <gtest/gtest.h>

#include "base/core/VectorQ.h"

namespace {

struct Contado {
  static int vivos;
  int clave = 0;
  Contado() { ++vivos; }
  Contado(const Contado& o) : clave(o.clave) { ++vivos; }
  Contado& operator=(const Contado&) = default;
  ~Contado() { --vivos; }
};
int Contado::vivos = 0;

TEST(VectorQ, IntercambiaMovesWithoutCopies) {
  {
    VectorQ<Contado> array, punteros;
    array.Prepara(3);
    for (int i = 1; i <= 3; ++i) array.Inserta_Nuevo().clave = i;
    punteros.Anyade(new Contado());
    punteros[0].clave = 9;
    Contado* primero = &array[0];
    const int vivos = Contado::vivos;
    array.Intercambia(punteros);
    EXPECT_EQ(Contado::vivos, vivos);
    EXPECT_FALSE(array.Es_Array());
    ASSERT_EQ(array.Numero(), 1);
    EXPECT_EQ(array[0].clave, 9);
    EXPECT_TRUE(punteros.Es_Array());
    ASSERT_EQ(punteros.Numero(), 3);
    EXPECT_EQ(&punteros[0], primero);
    EXPECT_EQ(punteros[2].clave, 3);
    punteros.Inserta_Nuevo().clave = 4;  // still full: split as before
    EXPECT_EQ(punteros.Numero(), 4);
  }
  EXPECT_EQ(Contado::vivos, 0);
}

}  // namespace
