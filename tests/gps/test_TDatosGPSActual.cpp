// The fix record and the fix list.
#include <gtest/gtest.h>

#include "gps/TDatosGPSActual.h"
#include "tracks/TPuntVol.h"

namespace {

// Fixes the contract of a single fix and of the owning list that holds fixes. The record tests go
// from the values of a fresh TDatosGPSActual, through copying it, to its conversion into a
// TPuntVol, where the Validos flags decide which optional values count. The list tests then add,
// remove and copy whole fixes in a VectorP, whose last element is the one being worked on.
TEST(DatosGPSActual, ValoresIniciales) {
  TDatosGPSActual f;
  EXPECT_EQ(f.Posicion.x, 200.0);
  EXPECT_EQ(f.Posicion.y, 0);
  EXPECT_EQ(f.Posicion.altitud, 0);
  EXPECT_TRUE(f.Tiempo.Es_Nulo());
  // A fresh record has its time flag set although the time is null, while its position flag is
  // clear, so the two flags cannot be read alike.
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
  // Changing the source after the assignment shows that the copy has its own text and does not
  // follow the original.
  a.Nombre = "dos";
  EXPECT_EQ(b.Posicion.y, 41);
  EXPECT_EQ(b.Posicion.altitud, 100);
  EXPECT_EQ(b.Tiempo, a.Tiempo);
  EXPECT_STREQ(b.Nombre.Cadena(), "uno");
  EXPECT_STREQ(b.Sentencias_Satelites.Cadena(), "$GPGSV,1");
  EXPECT_EQ(b.Validos[kValidoViento], 1);
  EXPECT_EQ(b.Profundidad, 3);
  // The copy constructor is a separate path from the assignment above and must carry the text too.
  TDatosGPSActual c(b);
  EXPECT_STREQ(c.Nombre.Cadena(), "uno");
}

// A fix into a track point: flagged values go over, unflagged ones leave
// the point's values or their unknown marks.
TEST(DatosGPSActual, CopiaAPuntoDeTrack) {
  struct Caso {
    float rumbo;
    bool marcados;
    float rumbo_punto, presion_punto, vario_punto, aire_punto, temperatura_punto;
  };
  const float kPi = 3.14159265f;
  // A course of 0 is a known course and must overwrite the point's 123; only the -1 row keeps it.
  // Without flags, pressure and vertical speed become -1000 but airspeed keeps the point's 7.
  const Caso casos[] = {
      {-1, false, 123, -1000, -1000, 7, -1},     // course unknown: the point's stays
      {kPi / 2, true, 90, 812.5f, 1.5f, 11, 290},  // radians to the point's degrees
      {0, false, 0, -1000, -1000, 7, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.rumbo);
    TDatosGPSActual f;
    f.Posicion = TPuntoCoord(2.5, 41.25, 321);
    f.Tiempo = TTemps(2021, 6, 7, 8, 9, 10);
    f.Satelites = 9;
    f.Velocidad = 4.5f;
    f.Rumbo = c.rumbo;
    f.Altitud_Presion = 812.5f;
    f.Vario = 1.5f;
    f.Velocidad_Aire = 11;
    f.Temperatura_Aire = 290;
    if (c.marcados)
      for (int v : {kValidoAltitudPresion, kValidoVario, kValidoVelocidadAire, kValidoTemperaturaAire})
        f.Validos[v] = 1;
    TPuntVol p;
    p.Rumbo = 123;
    p.Velocidad_Aire = 7;
    p.Altitud_Presion = 55;  // replaced by -1000 when not flagged
    f.Copia_a_PuntVol(p);
    EXPECT_EQ(p.Posicion.x, 2.5);
    EXPECT_EQ(p.Posicion.y, 41.25);
    EXPECT_EQ(p.Posicion.altitud, 321);
    EXPECT_EQ(p.Altitud_GPS, 321);
    EXPECT_EQ(p.Hora, f.Tiempo);
    EXPECT_EQ(p.Satelites, 9);
    EXPECT_EQ(p.Velocidad, 4.5f);
    // The course is converted from single-precision radians, so pi/2 is compared with 90 within a
    // tolerance; the other values are copied and must match exactly.
    EXPECT_NEAR(p.Rumbo, c.rumbo_punto, 1e-4);
    EXPECT_EQ(p.Altitud_Presion, c.presion_punto);
    EXPECT_EQ(p.Velocidad_Vertical, c.vario_punto);
    EXPECT_EQ(p.Velocidad_Aire, c.aire_punto);
    EXPECT_EQ(p.Temperatura, c.temperatura_punto);
  }
}

TEST(ListaFixes, NaceConUnFixYTrabajaConElUltimo) {
  VectorP<TDatosGPSActual> lista;
  ASSERT_EQ(lista.Numero(), 1);
  EXPECT_EQ(lista.Capacidad(), 20);
  EXPECT_EQ(lista.Paso(), 1000);
  EXPECT_TRUE(lista.Propios());
  lista.Ultimo().Nombre = "primero";
  TDatosGPSActual* segundo = new TDatosGPSActual;
  // The list stores this very pointer, as the next check shows, and owns its elements, so the test
  // must not delete the fix itself.
  lista.Anyade(segundo);
  EXPECT_EQ(&lista.Ultimo(), segundo);
  EXPECT_STREQ(lista[0].Nombre.Cadena(), "primero");
  // Removing the second fix makes the first one the last again.
  lista.Borra_Elem(1);
  EXPECT_STREQ(lista.Ultimo().Nombre.Cadena(), "primero");
  // A copy of the list copies its fixes.
  VectorP<TDatosGPSActual> copia(lista);
  copia.Ultimo().Nombre = "copia";
  EXPECT_STREQ(lista.Ultimo().Nombre.Cadena(), "primero");
}

TEST(ListaFixes, UltimoDeUnaListaVaciaEsUnErrorDeContenedor) {
  VectorP<TDatosGPSActual> lista;
  // Since a new list already holds one fix, it has to be removed to get an empty list.
  lista.Borra_Elem(0);
  EXPECT_ANY_THROW(lista.Ultimo());
}

}  // namespace
