// The fix record and the fix list.
#include <gtest/gtest.h>

#include "gps/TDatosGPSActual.h"

namespace {

TEST(DatosGPSActual, ValoresIniciales) {
  TDatosGPSActual f;
  EXPECT_EQ(f.Posicion.x, 200.0);
  EXPECT_EQ(f.Posicion.y, 0);
  EXPECT_EQ(f.Posicion.altitud, 0);
  EXPECT_TRUE(f.Tiempo.Es_Nulo());
  EXPECT_EQ(f.Tiempo_Valido, 1);
  EXPECT_EQ(f.Posicion_Valida, 0);
  EXPECT_EQ(f.Satelites, -1);
  EXPECT_EQ(f.Velocidad, -1);
  EXPECT_EQ(f.Rumbo, -1);
  EXPECT_EQ(f.Rumbo_Variacion, -1);
  EXPECT_EQ(f.Rumbo_Verdadero, -1);
  EXPECT_EQ(f.Estado_Enlace, 2);
  EXPECT_EQ(f.Mas_Reciente, 1);
  EXPECT_EQ(f.Entrada_Posicion, 1);
  for (uint8_t v : f.Validos) EXPECT_EQ(v, 0);
}

TEST(DatosGPSActual, LaCopiaEsEntera) {
  TDatosGPSActual a;
  a.Posicion = TPuntoCoord(2, 41, 100);
  a.Tiempo = TTemps(2020, 1, 2, 3, 4, 5);
  a.Nombre = "uno";
  a.Sentencias_Satelites = "$GPGSV,1";
  a.Validos[kValidoViento] = 1;
  a.Profundidad = 3;
  TDatosGPSActual b;
  b = a;
  a.Nombre = "dos";
  EXPECT_EQ(b.Posicion.y, 41);
  EXPECT_EQ(b.Posicion.altitud, 100);
  EXPECT_EQ(b.Tiempo, a.Tiempo);
  EXPECT_STREQ(b.Nombre.Cadena(), "uno");
  EXPECT_STREQ(b.Sentencias_Satelites.Cadena(), "$GPGSV,1");
  EXPECT_EQ(b.Validos[kValidoViento], 1);
  EXPECT_EQ(b.Profundidad, 3);
  TDatosGPSActual c(b);
  EXPECT_STREQ(c.Nombre.Cadena(), "uno");
}

TEST(ListaFixes, NaceConUnFixYTrabajaConElUltimo) {
  VectorP<TDatosGPSActual> lista;
  ASSERT_EQ(lista.Numero(), 1);
  EXPECT_EQ(lista.Capacidad(), 20);
  EXPECT_EQ(lista.Paso(), 1000);
  EXPECT_TRUE(lista.Propios());
  lista.Ultimo().Nombre = "primero";
  TDatosGPSActual* segundo = new TDatosGPSActual;
  lista.Anyade(segundo);
  EXPECT_EQ(&lista.Ultimo(), segundo);
  EXPECT_STREQ(lista[0].Nombre.Cadena(), "primero");
  lista.Borra_Elem(1);
  EXPECT_STREQ(lista.Ultimo().Nombre.Cadena(), "primero");
  // A copy of the list copies its fixes.
  VectorP<TDatosGPSActual> copia(lista);
  copia.Ultimo().Nombre = "copia";
  EXPECT_STREQ(lista.Ultimo().Nombre.Cadena(), "primero");
}

TEST(ListaFixes, UltimoDeUnaListaVaciaEsUnErrorDeContenedor) {
  VectorP<TDatosGPSActual> lista;
  lista.Borra_Elem(0);
  EXPECT_ANY_THROW(lista.Ultimo());
}

}  // namespace
