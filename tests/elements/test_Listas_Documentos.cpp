/*
 * Tests the three lists that hold open documents: waypoint files, tracks and routes. Each test
 * builds a list step by step and asks again after every change, since the answers about children,
 * accepted elements and sums depend on what the list holds at that moment. The order of the
 * statements therefore matters. Tracks are replaced by a small class with fixed figures, so the
 * sums can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "base/utiles/TVectorComandas.h"
#include "elements/Listas_Documentos.h"
#include "elements/TFitxCont.h"
#include "entorno_elementos.h"
#include "geodesy/TListaDatums.h"

namespace {

// Stands for a track: fixed sums and a start time.
class TrackPrueba : public TElementoGPS, public TTotalesTrack {
 public:
  // Every track starts on the same day, so the hour alone decides which is the earliest.
  TrackPrueba(double subida, double bajada, double distancia, int32_t puntos, int hora)
      : TElementoGPS(ELEMENTO_TRACK), subida_(subida), bajada_(bajada), distancia_(distancia), puntos_(puntos) {
    inicio_.dia = 1;
    inicio_.mes = 6;
    inicio_.anyo = 2024;
    inicio_.hora = hora;
  }
  double Acumulado_Altura(bool subiendo) override { return subiendo ? subida_ : bajada_; }
  double Distancia_Total_3D() override { return distancia_; }
  int32_t Numero_Puntos() override { return puntos_; }
  bool Hora_Inicio(TTemps& hora) override {
    // A track without points has no start time and leaves the caller's value untouched.
    if (puntos_ <= 0) return false;
    hora = inicio_;
    return true;
  }

 private:
  double subida_, bajada_, distancia_;
  int32_t puntos_;
  TTemps inicio_;
};

class ListasTest : public EntornoElementos {};

// Reads one field as a number and fails the test if the element does not answer it.
double Valor(TElementoGPS& e, int32_t campo) {
  TValCampo v;
  EXPECT_EQ(e.Retorna_Val_Campo_Global(campo, v, 1, 0), 1) << campo;
  return v.valor;
}

TEST_F(ListasTest, WaypointFileList) {
  TVecBalizas lista;
  EXPECT_EQ(lista.Tipo, ELEMENTO_LISTA_BALIZAS);
  EXPECT_STREQ(lista.Ruta.Cadena(), "Balizas");
  EXPECT_EQ(lista.Num_Hijos(), 0);
  TBaliza suelta;
  TBalizas otro_fichero;
  EXPECT_EQ(lista.Acepta_Tipo(&suelta, 0), 1) << "a waypoint with no file";
  auto* primero = new TBalizas();
  lista.Ficheros.Anyade(primero);
  // A single file without a name does not count as a child; giving it a path below makes the count
  // 1.
  EXPECT_EQ(lista.Num_Hijos(), 0) << "one unnamed file";
  EXPECT_EQ(lista.Acepta_Tipo(&suelta, 0), 1) << "a waypoint with one file";
  primero->Ruta = "\\data\\Trip.wpt";
  EXPECT_EQ(lista.Num_Hijos(), 1);
  auto* segundo = new TBalizas();
  lista.Ficheros.Anyade(segundo);
  EXPECT_EQ(lista.Num_Hijos(), 1) << "two files";
  // With two files there is no single place for a loose waypoint, so it is refused.
  EXPECT_EQ(lista.Acepta_Tipo(&suelta, 0), 0) << "a waypoint with two files";
  EXPECT_EQ(lista.Acepta_Tipo(&otro_fichero, 0), 1) << "a waypoint file always";
  // Paths are compared without regard to case, and the result is the file's position or -1.
  EXPECT_EQ(lista.Busca_Fichero(DString("\\DATA\\trip.WPT")), 0);
  EXPECT_EQ(lista.Busca_Fichero(DString("\\data\\x.wpt")), -1);

  // Field 1801 is the setting.
  EXPECT_EQ(Valor(lista, 1801), 0);
  TValCampo v;
  v.valor = 1;
  EXPECT_EQ(lista.Pon_Val_Campo(1801, v, nullptr), 1);
  EXPECT_TRUE(config.Balizas_Multiples_WaypointFiles.Valor());
  EXPECT_EQ(Valor(lista, 1801), 1);
  EXPECT_EQ(lista.Retorna_Val_Campo_Global(1803, v, 1, 0), 0);

  // The first file that finds a near waypoint answers.
  auto* b = new TBaliza();
  b->Posicion_Baliza = TPuntoCoord(2, 41);
  b->Crea_Lista_Fitx();
  segundo->Anyade(b, -1, 0);
  // The first file is still empty, so the answer has to come from the second.
  EXPECT_EQ(lista.Baliza_Proxima(TPuntoCoord(2.0001, 41)), b);
  // One degree away is too far to count as near.
  EXPECT_EQ(lista.Baliza_Proxima(TPuntoCoord(3, 41)), nullptr);

  // Removing a file leaves it alive.
  ASSERT_EQ(lista.Borra_Hijo(segundo), 1);
  EXPECT_EQ(lista.Borra_Hijo(segundo), 0);
  EXPECT_EQ(lista.Ficheros.Numero(), 1);
  EXPECT_EQ(segundo->Num_Hijos(), 1);
  // The list gave the file up when it was removed, so the test has to delete it.
  delete segundo;

  TVectorComandas menu;
  EXPECT_EQ(lista.Comandos_Menu(menu, 0, 0), 1);
  EXPECT_EQ(menu.Numero(), 4);
}

TEST_F(ListasTest, TrackListSums) {
  TVecVuelos lista;
  // An empty list answers its sums with zero and does not leave the fields unanswered.
  for (int32_t campo : {124, 153, 186, 1901, 1902}) EXPECT_EQ(Valor(lista, campo), 0) << campo;
  EXPECT_EQ(lista.Consulta_44(), 0);
  TTemps hora;
  // Starts with a year set, so the check below proves that the call clears the time when there is
  // no track.
  hora.anyo = 5;
  lista.Hora_Inicio_Minima(hora);
  EXPECT_TRUE(hora.Es_Nulo());

  auto* a = new TrackPrueba(100, 50, 1000, 10, 12);
  auto* b = new TrackPrueba(20, 5, 500, 3, 9);
  auto* vacio = new TrackPrueba(0, 0, 0, 0, 1);
  lista.Anyade(a);
  // Goes in at position 0, ahead of a. That is why a is found at position 1 further down.
  lista.Anyade(b, 0);
  lista.Anyade(vacio);
  EXPECT_EQ(a->Padre, &lista);
  EXPECT_EQ(lista.Consulta_44(), 1);
  // Climbs 100 + 20 + 0. The descents give 50 + 5 = 55 and the distances 1000 + 500 = 1500.
  EXPECT_EQ(Valor(lista, 124), 120);
  EXPECT_EQ(Valor(lista, 186), 55);
  EXPECT_EQ(Valor(lista, 153), 1500);
  // The empty track counts here as a track, and adds nothing to the 13 points below.
  EXPECT_EQ(Valor(lista, 1901), 3);
  EXPECT_EQ(Valor(lista, 1902), 13);
  lista.Hora_Inicio_Minima(hora);
  // Hour 1 of the empty track would be the earliest, so 9 can only come from b.
  EXPECT_EQ(hora.hora, 9) << "the empty track does not count";
  // With b hidden and the third track empty, only a is left, which starts at 12.
  b->Flags &= ~FLAG_ELEM_VISIBLE;
  lista.Hora_Inicio_Minima(hora);
  EXPECT_EQ(hora.hora, 12) << "nor a hidden one";

  a->Ruta = "\\tracks\\Day1.TRK";
  EXPECT_EQ(lista.Busca_Fichero(DString("\\TRACKS\\day1.trk")), 1);
  TBaliza w;
  EXPECT_EQ(lista.Acepta_Tipo(&w, 1), 0);
  TElementoGPS ruta(ELEMENTO_RUTA);
  EXPECT_EQ(lista.Acepta_Tipo(&ruta, 0), 1);
}

TEST_F(ListasTest, RouteList) {
  TVecRutas lista;
  EXPECT_STREQ(lista.Ruta_Navegacion.Cadena(), "NavigationRoute.rte");
  TBaliza w;
  // An empty route list takes a waypoint; once it holds routes, as below, it refuses one.
  EXPECT_EQ(lista.Acepta_Tipo(&w, 0), 1);
  auto* r = new TElementoGPS(ELEMENTO_RUTA);
  EXPECT_EQ(lista.Anyade(r), 0);
  // Unlike the track list, which sets Padre to itself.
  EXPECT_EQ(r->Padre, nullptr) << "the owner is not changed";
  lista.Anyade(new TElementoGPS(ELEMENTO_RUTA), 0);
  EXPECT_EQ(lista.Num_Hijos(), 2);
  EXPECT_EQ(lista.Acepta_Tipo(&w, 0), 0);
  TElementoGPS track(ELEMENTO_TRACK);
  EXPECT_EQ(lista.Acepta_Tipo(&track, 0), 0);
  // The same track is refused or accepted depending only on the second argument.
  EXPECT_EQ(lista.Acepta_Tipo(&track, 1), 1);
  int icono = 0;
  // Starts with a text to show that Icono empties the name.
  DString nombre("x");
  lista.Icono(icono, nombre);
  EXPECT_EQ(icono, 5);
  EXPECT_TRUE(nombre.Es_Vacia());
}

}  // namespace
