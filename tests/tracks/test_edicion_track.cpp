// Editing a track (copy, reverse, ground trimming, cleaning, times for a
// speed, element operations and the context menu), its segments and the
// live insertion in time order.
#include <gtest/gtest.h>

#include <vector>

#include "base/utiles/TVectorComandas.h"
#include "elements/Listas_Documentos.h"
#include "elements/TFitxCont.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/entorno_tracks.h"
#include "tracks/fabrica_tracks.h"
#include "support/paleta_guardada.h"

namespace {

// Besides the shared track environment, the menu tests need an entry 150 in the global menu
// language table, which the command for a point's pictures uses.
class EdicionTrackTest : public EntornoTracks {
 protected:
  void SetUp() override {
    EntornoTracks::SetUp();
    while (Idioma_Menu.Numero_Lineas() <= 150) new TIdiomaLinea("", &Idioma_Menu);
    // The text can only be set once entry 150 exists, so the loop above adds blank lines until the
    // table holds at least 151. It adds none when the table is already long enough.
    Idioma_Menu.Pon_Texto(150, "Menu:150");
  }
  // Seconds since the test start time, so expectations can be written as small offsets instead of
  // full dates.
  static double Segundos(const TVolGPS& t, int i) { return (t.Puntos[i].Hora - Inicio_Prueba()).segundos; }
};

TEST_F(EdicionTrackTest, CopyRanges) {
  TVolGPS o;
  Linea_Norte(o, 10, 2, 41, 10, 1);
  o.Piloto = "Ana";
  o.Texto_Firma = "GABC";
  o.Firma_Vista = 1;
  // The field de is the source index expected as first copied point, -1 for none. A reversed range
  // (5..3) copies nothing. Otherwise both ends are clamped to 0..9: -4..2 gives points 0 to 2,
  // 7..99 gives 7 to 9, and 50..60 collapses onto point 9 alone.
  struct Caso {
    int32_t primero, ultimo, puntos, de;
  } casos[] = {{5, 3, 0, -1}, {0, 16777215, 10, 0}, {-4, 2, 3, 0}, {7, 99, 3, 7}, {50, 60, 1, 9}};
  for (const Caso& c : casos) {
    TVolGPS t;
    t.Copia(o, c.primero, c.ultimo);
    EXPECT_EQ(t.Num_Puntos(), c.puntos) << c.primero << ".." << c.ultimo;
    if (c.puntos > 0) {
      EXPECT_EQ(t.Puntos[0].Hora, o.Puntos[c.de].Hora);
    }
    // The pilot's name is copied even when the range selects no points.
    EXPECT_STREQ(t.Piloto.Cadena(), "Ana");
    EXPECT_EQ(t.Estado_Firma(), 0);  // security state 2: no record
    EXPECT_EQ(t.Modificado(), 1);
  }
}

TEST_F(EdicionTrackTest, ReverseMovesSegmentStartsAndMirrorsIntervals) {
  TVolGPS t;
  // The gaps are 1, 2, 3, 4, 5 and 6 s, all different, so a reversal that kept the old order of
  // intervals would show.
  const double tiempos[] = {0, 1, 3, 6, 10, 15, 21};
  for (int i = 0; i < 7; ++i) t.Anyade_Punto(Punto_Prueba(2, 41 + i * 0.001, 100, tiempos[i]));
  t.Puntos[4].Crea_Datos_Tramo().Nombre = "B";
  t.Puntos[4].Unido = 0;
  t.Invierte();
  ASSERT_EQ(t.Num_Puntos(), 7);
  // Old segment A = 0..3, B = 4..6; now B' = 0..2 (old 6..4), A' = 3..6.
  std::vector<int> con_datos;
  for (int i = 0; i < 7; ++i)
    if (t.Puntos[i].Datos_Tramo) con_datos.push_back(i);
  EXPECT_EQ(con_datos, (std::vector<int>{0, 3}));
  EXPECT_STREQ(t.Puntos[0].Datos_Tramo->Nombre.Cadena(), "B");
  // The old first segment had no data of its own, as only point 4 was given any. Once reversed it
  // starts in mid-track, so it needs data there, and it takes the track's colour.
  EXPECT_EQ(t.Puntos[3].Datos_Tramo->Color, t.Color.Valor());
  EXPECT_EQ(t.Puntos[3].Unido, 0);
  EXPECT_NEAR(t.Puntos[0].Posicion.y, 41.006, 1e-9);
  // The gaps are now added up in the order 6, 5, 4, 3, 2, 1: 0, 6, 11, 15, 18, 20, 21. The first
  // time and the total duration stay the same.
  const double esperados[] = {0, 6, 11, 15, 18, 20, 21};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(Segundos(t, i), esperados[i], 1e-3) << i;
}

// A flight from a field: 10 slow points on the ground, 40 fast and climbing,
// 10 slow on the ground again.
void Vuelo(TVolGPS& t) {
  double lat = 41, segundos = 0;
  float alt = 300;
  for (int i = 0; i < 60; ++i) {
    const bool volando = i >= 10 && i < 50;
    // 111194.9266 is the metres in a degree of latitude. With 10 s between points this gives 10
    // m/s in flight and 0.05 m/s on the ground.
    lat += (volando ? 100.0 : 0.5) / 111194.9266;
    // Twenty steps of 20 m up and then twenty down take the altitude from 300 to 700 m and back to
    // 300 m.
    if (i >= 10 && i < 30) alt += 20;
    if (i >= 30 && i < 50) alt -= 20;
    t.Anyade_Punto(Punto_Prueba(2, lat, alt, segundos));
    segundos += 10;
  }
}

TEST_F(EdicionTrackTest, TrimsTheGroundOfAFlight) {
  TVolGPS t;
  Vuelo(t);
  EXPECT_TRUE(t.Recorta_Suelo(true));
  EXPECT_FALSE(t.Recorta_Suelo(false));
  ASSERT_GT(t.Num_Puntos(), 30);
  // Take-off was at point 10 and landing at point 50: within 2 points.
  const double despegue = Segundos(t, 0) / 10, aterrizaje = Segundos(t, t.Num_Puntos() - 1) / 10;
  EXPECT_NEAR(despegue, 9, 2);
  EXPECT_NEAR(aterrizaje, 50, 2);
  EXPECT_FALSE(t.Recorta_Suelo(true));  // nothing left to trim

  // A track recorded on a table keeps its points.
  TVolGPS mesa;
  // 0.5 m every 10 s, rising 2.9 m in all: no step is fast enough to be flight, and trimming by
  // speed alone would empty the track.
  Linea_Norte(mesa, 30, 2, 41, 0.5, 10, 200, 0.1f);
  EXPECT_FALSE(mesa.Recorta_Suelo(true));
  mesa.Recorta_Suelo(false);
  EXPECT_EQ(mesa.Num_Puntos(), 30);
  TVolGPS corto;
  Linea_Norte(corto, 3, 2, 41, 100, 1);
  EXPECT_FALSE(corto.Recorta_Suelo(true));
}

TEST_F(EdicionTrackTest, CleaningRemovesJumpsAndImpossibleAltitudes) {
  TVolGPS t;
  Linea_Norte(t, 8, 2, 41, 10, 1);
  // Only the jump in position costs a point. The two bad altitudes below lose just their value,
  // which is why 7 of 8 points remain and old points 5 and 6 are read at 4 and 5.
  t.Puntos[3].Posicion.y = 45;
  t.Puntos[5].Altitud_GPS = 12000;
  t.Puntos[6].Posicion.altitud = 10001;
  t.Limpia_Puntos_Aberrantes();
  ASSERT_EQ(t.Num_Puntos(), 7);
  EXPECT_NEAR(t.Puntos[3].Posicion.y, 41 + 40 / 111194.9266, 1e-9);
  EXPECT_EQ(t.Puntos[4].Altitud_GPS, -9000);  // no value, not -1
  EXPECT_EQ(t.Puntos[5].Posicion.altitud, -9000);
  // Six legs survive. Five are 10 m, and the one from old point 2 to old point 4 is 20 m, so the
  // total is still 70 m.
  EXPECT_NEAR(t.Distancia_Total(), 60 + 10, 0.01);
}

TEST_F(EdicionTrackTest, TimesForAConstantSpeed) {
  TVolGPS t;
  Linea_Norte(t, 4, 2, 41, 100, 1);
  const TTemps inicio(2022, 1, 2, 3, 4, 5);
  // The speed is in metres per second: legs of 100 m at 10 give 10 s between points.
  t.Pon_Horas_Velocidad(inicio, 10);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR((t.Puntos[i].Hora - inicio).segundos, 10.0 * i, 1e-3) << i;
  t.Pon_Horas_Velocidad(TTemps(2000, 1, 1), 0);  // no speed: times stay
  EXPECT_NEAR((t.Puntos[3].Hora - inicio).segundos, 30, 1e-3);
}

TEST_F(EdicionTrackTest, ElementOperations) {
  TVolGPS nivel;
  Linea_Norte(nivel, 5, 2, 41, 10, 1, 500, 0);
  // Level flight loses no height, so a ratio of distance to height lost would divide by zero; the
  // result is 0 instead.
  EXPECT_EQ(nivel.Planeo_Punto(0), 0);
  EXPECT_EQ(nivel.Planeo_Punto(2), 0);
  TVolGPS bajada;
  Linea_Norte(bajada, 5, 2, 41, 10, 1, 500, -1);
  EXPECT_NEAR(bajada.Planeo_Punto(2), 10, 1e-6);

  TVolGPS quieto;  // all at one place: no area
  Llena_Track(quieto, {{2, 41, 1, 0}, {2, 41, 1, 5}});
  TRectCoord r;
  EXPECT_EQ(quieto.Anyade_a_Rectangulo(r), 0);
  EXPECT_FALSE(r.valido);
  TRectCoord r2;
  EXPECT_EQ(nivel.Anyade_a_Rectangulo(r2), 1);
  EXPECT_TRUE(r2.valido);

  // Operation 59: after the given index, clamped to the points.
  TVolGPS t;
  // The index is both input and output: it comes back as the place of the new point, so repeated
  // calls append in sequence. Here 5 in an empty track becomes 0, and later 99 in a track of three
  // points puts the new one at 3.
  int64_t indice = 5;
  DString error;
  EXPECT_EQ(t.Inserta_Punto(TPuntoCoord(2, 41, 7), indice, nullptr, error), 0);
  EXPECT_EQ(indice, 0);
  EXPECT_EQ(t.Inserta_Punto(TPuntoCoord(2.1, 41, 7), indice, nullptr, error), 1);
  EXPECT_EQ(indice, 1);
  indice = 0;
  EXPECT_EQ(t.Inserta_Punto(TPuntoCoord(2.05, 41, 7), indice, nullptr, error), 1);
  ASSERT_EQ(t.Num_Puntos(), 3);
  EXPECT_EQ(t.Puntos[1].Posicion.x, 2.05);
  indice = 99;
  t.Inserta_Punto(TPuntoCoord(2.2, 41, 7), indice, nullptr, error);
  EXPECT_EQ(t.Num_Puntos(), 4);
  EXPECT_EQ(t.Puntos[3].Posicion.x, 2.2);
}

// Flattens a menu into numbers so that its order can be compared at once. A submenu becomes -1000
// minus its size, so -1006 is a submenu of six entries.
std::vector<int32_t> Comandos(const TVectorComandas& lista) {
  std::vector<int32_t> v;
  for (int i = 0; i < lista.Numero(); ++i) {
    const TItemComanda& c = lista[i];
    v.push_back(c.Sublista ? -1000 - c.Sublista->Numero() : c.Comando);
  }
  return v;
}

TEST_F(EdicionTrackTest, ContextMenuOrder) {
  TVolGPS t;
  Linea_Norte(t, 3, 2, 41, 10, 1);
  // The same code can stand for different submenus, since only the size is encoded. In the third
  // case -1005 is the data submenu, one entry shorter because 786 has moved to the main menu; in
  // the first it is another submenu.
  struct Caso {
    int primero, segundo;
    std::vector<int32_t> esperado;
    std::vector<int32_t> datos;
  } casos[] = {
      {0, 0, {751, 750, 758, 759, 753, 10, 755, 761, 10, 10, 762, 10, -1001, -1005, 10, -1006, 853},
       {786, 2206, 2207, 2209, 754, 2215}},
      {1, 0, {751, 750, 758, 759, 753, 10, 755, 761, 10, 10, 762, 10, -1001, 10, -1006, 853},
       {786, 2206, 2207, 2209, 754, 2215}},
      {0, 1, {751, 750, 758, 786, 759, 753, 10, 755, 123, 10, 10, 762, 10, -1001, 10, -1005, 853},
       {2206, 2207, 2209, 754, 2215}},
  };
  for (const Caso& c : casos) {
    TVectorComandas lista;
    EXPECT_EQ(t.Comandos_Menu(lista, c.primero, c.segundo, -1), 1);
    EXPECT_EQ(Comandos(lista), c.esperado) << c.primero << c.segundo;
    EXPECT_TRUE(lista[0].Seleccionado);
    // The data submenu is next to last because 853 closes the menu of a track that is not live.
    const TItemComanda& datos = lista[lista.Numero() - 2];
    ASSERT_NE(datos.Sublista, nullptr);
    EXPECT_EQ(Comandos(*datos.Sublista), c.datos);
  }
  // A live track has no 853; a point with pictures gets their command.
  t.En_Vivo[0] = 1;
  auto* lista_f = new TListaFitxCont(nullptr);
  lista_f->Anyade("\\f\\uno.bmp", "", FITX_IMAGEN);
  t.Puntos[1].Ficheros = lista_f;
  TVectorComandas lista;
  t.Comandos_Menu(lista, 0, 0, 1);
  EXPECT_EQ(lista[5].Comando, 150);
  EXPECT_NE(lista[5].Titulo.Busca_Texto("uno.bmp"), -1) << lista[5].Titulo.Cadena();
  EXPECT_NE(lista[lista.Numero() - 1].Comando, 853);
  lista_f->Anyade("\\f\\dos.bmp", "", FITX_IMAGEN);
  TVectorComandas dos;
  t.Comandos_Menu(dos, 0, 0, 1);
  // One picture gives a direct command with its name in the title; two turn the same position into
  // a submenu whose entries carry the file path as parameter.
  ASSERT_NE(dos[5].Sublista, nullptr);
  EXPECT_EQ(dos[5].Sublista->Numero(), 2);
  EXPECT_STREQ((*dos[5].Sublista)[1].Texto_Parametro.Cadena(), "\\f\\dos.bmp");
}

TEST_F(EdicionTrackTest, SplittingSegments) {
  TVolGPS t;
  Linea_Norte(t, 10, 2, 41, 10, 1);
  EXPECT_EQ(t.Divide_Tramo(1), 0);
  EXPECT_EQ(t.Num_Puntos(), 10);
  // Splitting duplicates the chosen point: the old segment ends on the original and the new one
  // starts on the copy, at index + 1. That is why the track grows from 10 to 11 points.
  t.Divide_Tramo(9);  // the last point: a one-point segment made of the copy
  ASSERT_EQ(t.Num_Puntos(), 11);
  ASSERT_NE(t.Puntos[10].Datos_Tramo, nullptr);
  EXPECT_EQ(t.Puntos[10].Unido, 0);
  EXPECT_EQ(t.Inicio_Tramo(10), 10);
  EXPECT_EQ(t.Modificado(), 1);

  // Neighbours of colours A and B: the new segment takes the third.
  const uint32_t A = 0x0000FF, B = 0xFF0000, C = 0x00FF00;
  PaletaGuardada paleta;
  TColorIG::Define_Paleta("0000FF,FF0000,00FF00");
  for (int vez = 0; vez < 6; ++vez) {
    TVolGPS u;
    Linea_Norte(u, 12, 2, 41, 10, 1);
    u.Puntos[0].Crea_Datos_Tramo().Color = A;
    u.Puntos[8].Crea_Datos_Tramo().Color = B;
    // The copy lands at 5 and pushes the start of B from 8 to 9. The new segment lies between A
    // and B, so C is the only palette colour left.
    u.Divide_Tramo(4);
    ASSERT_NE(u.Puntos[5].Datos_Tramo, nullptr);
    EXPECT_EQ(u.Puntos[5].Datos_Tramo->Color, C) << vez;
    // The middle segment of three avoids the one split and the next one.
    u.Divide_Tramo(6);
    ASSERT_NE(u.Puntos[7].Datos_Tramo, nullptr);
    EXPECT_NE(u.Puntos[7].Datos_Tramo->Color, C) << vez;
    EXPECT_NE(u.Puntos[7].Datos_Tramo->Color, B) << vez;
  }
}

TEST_F(EdicionTrackTest, DeletingSegments) {
  {
    TVolGPS t;
    Linea_Norte(t, 6, 2, 41, 10, 1);
    t.Borra_Tramo(2);
    EXPECT_EQ(t.Num_Puntos(), 0);
  }
  {
    TVolGPS t;
    Linea_Norte(t, 6, 2, 41, 10, 1);
    t.Puntos[5].Crea_Datos_Tramo();
    t.Borra_Tramo(5);
    EXPECT_EQ(t.Num_Puntos(), 5);
  }
  {
    TVolGPS t;
    Linea_Norte(t, 9, 2, 41, 10, 1);
    t.Puntos[3].Crea_Datos_Tramo();
    t.Puntos[6].Crea_Datos_Tramo();
    // Any index inside a segment selects it whole: 4 lies in 3..5, so those three points go and
    // the start at 6 moves to 3.
    t.Borra_Tramo(4);
    ASSERT_EQ(t.Num_Puntos(), 6);
    EXPECT_NE(t.Puntos[3].Datos_Tramo, nullptr);  // the third segment moved up
    t.Borra_Tramo(0);
    EXPECT_EQ(t.Num_Puntos(), 3);
  }
  TVolGPS vacio;
  vacio.Borra_Tramo(0);
  EXPECT_EQ(vacio.Num_Puntos(), 0);
}

// Punto_Prueba returns a heap point, whereas live insertion is given a point by value here, so the
// original is copied and deleted.
TPuntVol Vivo(double lat, double segundos) {
  TPuntVol* p = Punto_Prueba(2, lat, 100, segundos);
  TPuntVol copia(*p);
  delete p;
  return copia;
}

// The second argument is the longest gap in seconds that still joins a point to the one before: 60
// s joins under a limit of 120, 180 s does not. The result is the index of the inserted point, or
// -1 when it is dropped as a repeat.
TEST_F(EdicionTrackTest, LiveInsertionInTimeOrder) {
  const double m = 1 / 111194.9266;
  TVolGPS t;
  EXPECT_EQ(t.Anyade_Punto_Ordenado(Vivo(41, 0), 120), 0);
  EXPECT_EQ(t.Anyade_Punto_Ordenado(Vivo(41 + 100 * m, 60), 120), 1);
  EXPECT_EQ(t.Puntos[1].Unido, 1);
  EXPECT_EQ(t.Anyade_Punto_Ordenado(Vivo(41 + 200 * m, 240), 120), 2);  // 3 minutes later
  EXPECT_EQ(t.Puntos[2].Unido, 0);
  // The same time: 1 m away is the same point, 3 m away goes before it.
  EXPECT_EQ(t.Anyade_Punto_Ordenado(Vivo(41 + 201 * m, 240), 120), -1);
  EXPECT_EQ(t.Num_Puntos(), 3);
  EXPECT_EQ(t.Anyade_Punto_Ordenado(Vivo(41 + 203 * m, 240), 120), 2);
  EXPECT_EQ(t.Num_Puntos(), 4);
  EXPECT_NEAR(t.Puntos[2].Posicion.y, 41 + 203 * m, 1e-12);
  // An older point in its time place; the distances after it rebuilt.
  EXPECT_EQ(t.Anyade_Punto_Ordenado(Vivo(41 + 50 * m, 30), 0), 1);
  ASSERT_EQ(t.Num_Puntos(), 5);
  const double ordenados[] = {0, 30, 60, 240, 240};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(Segundos(t, i), ordenados[i], 1e-3) << i;
  std::vector<float> vivas;
  for (int i = 0; i < 5; ++i) vivas.push_back(t.Puntos[i].Distancia_Inicio);
  const double total_vivo = t.Distancia_Total();
  EXPECT_EQ(t.Estadisticas_Pendientes, 1);  // the next reader recalculates
  // The distances kept during live insertion also count the leg across the break, while a
  // recalculation skips legs to unjoined points. Joining every point first makes the two
  // comparable.
  for (int i = 0; i < 5; ++i) t.Puntos[i].Unido = 1;
  t.Recalculate();
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(t.Puntos[i].Distancia_Inicio, vivas[i], 1e-3) << i;
  EXPECT_NEAR(t.Distancia_Total(), total_vivo, 1e-3);
  // In time order the points lie at 0, 50, 100, 203 and 200 m, so the path runs 203 m north and 3
  // m back.
  EXPECT_NEAR(total_vivo, 203 + 3, 0.01);
}

TEST_F(EdicionTrackTest, TrackListSums) {
  TVecVuelos lista;
  auto* a = new TVolGPS();
  Linea_Norte(*a, 11, 2, 41, 100, 10, 500, 10);  // 100 m up, 1000 m
  auto* b = new TVolGPS();
  Linea_Norte(*b, 6, 2, 42, 200, 10, 900, -20);  // 100 m down, 1000 m
  lista.Anyade(a, -1);
  lista.Anyade(b, -1);
  // The climb comes from one track alone and the descent from the other, 100 m each. Field 153
  // adds sloped legs of both, about 1004.99 m per track, so counting only one would give half.
  struct Caso {
    int32_t campo;
    double suma;
  } casos[] = {{124, 100}, {186, 100}, {153, 5 * std::sqrt(200.0 * 200 + 400) + 10 * std::sqrt(100.0 * 100 + 100)}};
  for (const Caso& c : casos) {
    TValCampo v;
    ASSERT_EQ(lista.Retorna_Val_Campo_Global(c.campo, v, 1, 0), 1);
    EXPECT_NEAR(v.valor, c.suma, 0.01) << c.campo;
  }
}

}  // namespace
