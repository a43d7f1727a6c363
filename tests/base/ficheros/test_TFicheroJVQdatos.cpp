/*
 * Runs an in-memory stream through text reading, binary writing and the hand-over of its buffer.
 * The middle test is a round trip: values go into a growing buffer, Quita_Buffer takes it out, and
 * a second stream reads the same bytes back. Its steps must keep their order, because the expected
 * lengths and positions build on the earlier writes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/core/Lanza_Error.h"
#include "base/ficheros/TFicheroJVQdatos.h"

namespace {

TEST(FicheroJVQdatos, ItemsOfACallersBlock) {
  const char datos[] = {'7', ' ', '9'};
  TFicheroJVQdatos m(FJVQ_LECTURA | FJVQ_TEXTO, datos, 3);
  int32_t a = 0, b = 0;
  m >> a >> b;
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 9);
  EXPECT_TRUE(m.Fin_Fichero());
  EXPECT_EQ(m.Retorna_Posicion(), 4);  // the read at the end moved one past it
  EXPECT_EQ(m.Lee_Caracter(), 0);
}

TEST(FicheroJVQdatos, GrowthAndHandingOverTheBuffer) {
  TFicheroJVQdatos m(FJVQ_ESCRITURA | FJVQ_BINARIO, 0);
  EXPECT_EQ(m.Capacidad(), 1000);
  std::string bloque(1001, 'x');
  // One byte more than the initial capacity of 1000, so the buffer has to grow.
  ASSERT_TRUE(m.Escribe_Bloque(bloque.data(), 1001));
  EXPECT_EQ(m.Capacidad(), 2000);
  EXPECT_EQ(m.Retorna_Longitud(), 1001);
  m << static_cast<int32_t>(0x01020304) << "ab";
  EXPECT_EQ(m.Retorna_Longitud(), 1001 + 4 + 5);

  // Overwriting inside the data keeps the length.
  ASSERT_TRUE(m.Posiciona(0));
  m << 'y';
  EXPECT_EQ(m.Retorna_Longitud(), 1010);
  EXPECT_FALSE(m.Posiciona(1011));
  EXPECT_EQ(m.Retorna_Posicion(), 1);

  int32_t n = 0;
  char* buffer = m.Quita_Buffer(n);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(n, 1010);
  EXPECT_EQ(buffer[0], 'y');
  // The int32 is stored low byte first, then come a two-byte length of 2, the letters and a zero.
  // The literal is split before ab because a and b would otherwise continue the hex escape.
  EXPECT_EQ(std::memcmp(buffer + 1001, "\x04\x03\x02\x01\x02\x00" "ab\x00", 9), 0);
  EXPECT_EQ(m.Retorna_Longitud(), 0);

  // What was handed over reads back as a binary file.
  TFicheroJVQdatos r(FJVQ_LECTURA | FJVQ_BINARIO, buffer, n);
  r.Posiciona(1001);
  int32_t v = 0;
  DString s;
  r >> v >> s;
  EXPECT_EQ(v, 0x01020304);
  EXPECT_STREQ(s.Cadena(), "ab");
  // Filled with ones so that the zeros left by the failed read show up.
  char resto[4] = {1, 1, 1, 1};
  EXPECT_FALSE(r.Lee_Bloque(resto, 4));
  EXPECT_EQ(std::string(resto, 4), std::string(4, '\0'));
  EXPECT_EQ(r.Retorna_Posicion(), 1010);
  delete[] buffer;
}

TEST(FicheroJVQdatos, WritingIntoACallersBlockIsFatal) {
  char datos[16] = "abc";
  TFicheroJVQdatos m(FJVQ_ESCRITURA | FJVQ_BINARIO, datos, 3);
  try {
    m << 'z';
    ADD_FAILURE() << "a caller's block cannot take writes";
  } catch (const TErrorFatal&) {
    EXPECT_EQ(Texto_Error_Fatal(), "Error, en TFicheroJVQdatos::ActuLenMax");
  }
  EXPECT_EQ(datos[0], 'a');
}

}  // namespace
