// The track as an element: construction values, names and file kinds, the
// security state, header data, times and extent, and the views of the
// profile graphs and of the track list.
#include <gtest/gtest.h>

#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"
#include "tracks/entorno_tracks.h"
#include "support/paleta_guardada.h"

namespace {

// Builds small tracks in memory, sets their public fields directly and checks what the element,
// header, graph and list calls return. Most points come from Punto, a few seconds apart on one
// morning, so the expected times can be read off the arguments. The tests share the global config,
// and a default has to be assigned before the call or constructor that reads it. Where a call
// should change a mark or a text, the test first gives it a different value, so the result can
// only come from that call.
class VolGPSElementoTest : public EntornoTracks {};

// Returns a raw new point that the tests hand straight to Anyade_Punto and never delete. segundo
// may pass 59: the extent test uses 60 and 90 and expects a duration of 90 s, so the time has to
// carry the excess into minutes.
TPuntVol* Punto(double x, double y, int segundo) {
  TPuntVol* p = new TPuntVol();
  p->Posicion = TPuntoCoord(x, y, 100);
  p->Hora = TTemps(2020, 5, 1, 10, 0, segundo);
  return p;
}

// The second value filled in by Retorna_Rect_Grados is taken as the greatest longitude; the other
// three are dropped.
double Lon_Max(const TRectCoord& r) {
  double a = 0, b = 0, c = 0, d = 0;
  r.Retorna_Rect_Grados(a, b, c, d);
  return b;
}

// A std::string must not be built from a null pointer, so null becomes a visible "(null)". It
// differs from "", so a check against "" also demands a non-null text.
std::string S(const DString& t) { return t.Cadena() ? t.Cadena() : "(null)"; }

TEST_F(VolGPSElementoTest, Construction) {
  PaletaGuardada paleta;
  // White comes first in this two-colour palette, so a track that simply took the first entry
  // would fail the colour check.
  TColorIG::Define_Paleta("0xFFFFFF,0x00FF00");
  TVolGPS t;
  EXPECT_EQ(t.Tipo, ELEMENTO_TRACK);
  EXPECT_NE(t.Color.Valor(), 0xFFFFFFu);  // white is skipped
  EXPECT_EQ(t.Masa, 80);
  EXPECT_EQ(t.Ancho_Linea, 2);
  EXPECT_EQ(t.Ancho_Linea_Metros, -1);
  EXPECT_EQ(t.Linea_E, 1);
  EXPECT_EQ(t.Tipo_PLT, -1);
  EXPECT_EQ(t.Reales_Guardados[2], -1);
  EXPECT_EQ(t.Flags & FLAG_ELEM_GUARDA_SIN_PREGUNTAR, 0u);
  // The defaults are read during construction: t, built earlier, has 80 and no flag, while u,
  // built after these two lines, has 95.5 and the flag.
  config.Default_Masa_Objeto.Asigna(95.5);
  config.AutoOpen_Simple_File_Mode.Asigna(true);
  TVolGPS u;
  EXPECT_EQ(u.Masa, 95.5);
  EXPECT_NE(u.Flags & FLAG_ELEM_GUARDA_SIN_PREGUNTAR, 0u);
}

TEST_F(VolGPSElementoTest, NamesAndFileKinds) {
  TVolGPS t;
  DString n;
  t.Nombre_Alternativo = "Alt";
  t.Nombre_Fichero(n);
  EXPECT_EQ(S(n), "Alt");
  // The pilot takes precedence: the alternative name is still set, but it was returned only while
  // the pilot was empty.
  t.Piloto = "Ana";
  t.Nombre_Fichero(n);
  EXPECT_EQ(S(n), "Ana");
  EXPECT_EQ(S(t.Nombre_Piloto()), "Ana");
  t.Nombre(n);
  EXPECT_EQ(S(n), "Ana");  // operation 2 leaves the text as it is

  // A .plt or .CMP path is answered with a .TRK name and counts as saveable, .igc keeps its own
  // name, and the three drawing formats keep their path but give 0. Extensions appear in both
  // upper and lower case.
  struct Caso {
    const char* ruta;
    const char* fichero;
    int guardable;
  } casos[] = {
      {"\\d\\a.plt", "\\d\\a.TRK", 1}, {"\\d\\a.CMP", "\\d\\a.TRK", 1}, {"\\d\\a.igc", "\\d\\a.igc", 1},
      {"\\d\\a.dxf", "\\d\\a.dxf", 0}, {"\\d\\a.SHP", "\\d\\a.SHP", 0}, {"\\d\\a.dgn", "\\d\\a.dgn", 0},
  };
  for (const Caso& c : casos) {
    t.Ruta = c.ruta;
    EXPECT_EQ(S(t.Fichero()), c.fichero) << c.ruta;
    EXPECT_EQ(t.Formato_Guardable(), c.guardable) << c.ruta;
  }
  // The extension is passed without its dot and in either case. An empty one gives 0, like the
  // formats a track can be saved in.
  for (const char* e : {"DGN", "dxf", "SHP", "DWG", "csv"}) EXPECT_EQ(t.Formato_Solo_Exportar(e), 1) << e;
  for (const char* e : {"trk", "gpx", "igc", ""}) EXPECT_EQ(t.Formato_Solo_Exportar(e), 0) << e;
  int icono = 0;
  // icono starts at 0 and n still holds "Ana", so the 3 and the empty text must both be written by
  // this call.
  EXPECT_EQ(t.Icono(icono, n), 0);
  EXPECT_EQ(icono, 3);
  EXPECT_TRUE(n.Es_Vacia());

  // Element operations that a track answers with constants.
  TElementoGPS& e = t;
  EXPECT_EQ(e.Lista_Fitx(), nullptr);
  EXPECT_EQ(e.Crea_Lista_Fitx(), 0);
  EXPECT_EQ(e.Num_Hijos(), 0);
  EXPECT_EQ(e.Consulta_44(), 1);
  EXPECT_EQ(e.Capacidades(), 15);
  EXPECT_EQ(e.Modo_Edicion(2), 2);
  EXPECT_EQ(e.Modo_Edicion(3), 0);
  EXPECT_EQ(e.Contiene(&t), 1);
  TBaliza b;  // not a child even when the track holds it as a marker
  EXPECT_EQ(e.Contiene(&b), 0);
  // Each object offered is a track with its Tipo overwritten, so only the type number varies. With
  // second argument 1, types 1 and 7 are refused and the other five accepted; with 0 all seven are
  // refused.
  for (uint8_t tipo : {0, 2, 3, 17, 36, 1, 7}) {
    TVolGPS otro;
    otro.Tipo = tipo;
    const int esperado = tipo == 1 || tipo == 7 ? 0 : 1;
    EXPECT_EQ(e.Acepta_Tipo(&otro, 1), esperado) << int(tipo);
    EXPECT_EQ(e.Acepta_Tipo(&otro, 0), 0) << int(tipo);
  }
}

TEST_F(VolGPSElementoTest, SecurityState) {
  // Seen, own, blocked, record text, source text -> state, state after
  // Pon_Estado_Firma(1), record text after it.
  struct Caso {
    // State 0 means no record, 1 an own record and 2 a foreign one. Asking for state 1 never turns
    // a foreign record into an own one: both rows with state 2 end at 0 with an empty text.
    uint8_t vista, propia, bloqueada;
    const char* firma;
    const char* fuente;
    int estado, despues;
    const char* firma_despues;
  } casos[] = {
      {0, 0, 0, "", "", 0, 0, ""},
      {1, 0, 0, "", "AXXX", 2, 0, ""},         // another maker's record: deleted
      {0, 0, 0, "", "AXXX", 0, 0, ""},         // a source text alone is no record
      {1, 1, 0, "GABC", "", 1, 1, "G___"},     // own and valid: marked pending
      {1, 1, 1, "GABC", "", 1, 1, "GABC"},     // blocked: kept
      {0, 0, 0, "GABC", "", 2, 0, ""},
  };
  for (const Caso& c : casos) {
    TVolGPS t;
    t.Firma_Vista = c.vista;
    t.Firma_Propia = c.propia;
    t.Firma_Bloqueada = c.bloqueada;
    t.Texto_Firma = c.firma;
    t.Texto_IGC_Fuente = c.fuente;
    // Filled so that the check after Pon_Estado_Firma(2) can see it emptied.
    t.Registro_A = "AREC";
    EXPECT_EQ(t.Estado_Firma(), c.estado) << c.firma << c.fuente;
    EXPECT_EQ(t.Pon_Estado_Firma(1), 1);
    EXPECT_EQ(t.Estado_Firma(), c.despues) << c.firma << c.fuente;
    EXPECT_EQ(S(t.Texto_Firma), c.firma_despues);
    // State 2 removes the record in every row, even the blocked one that the call with 1 left
    // alone.
    EXPECT_EQ(t.Pon_Estado_Firma(2), 1);
    EXPECT_EQ(t.Estado_Firma(), 0);
    EXPECT_TRUE(t.Registro_A.Es_Vacia());
  }
  // Appending a point clears the security state.
  TVolGPS t;
  t.Texto_Firma = "GABC";
  // Together with the text this is the own and valid row of the table, state 1, so the 0 after the
  // append is a real change.
  t.Firma_Vista = t.Firma_Propia = 1;
  t.Anyade_Punto(Punto(2, 41, 0));
  EXPECT_EQ(t.Estado_Firma(), 0);
}

TEST_F(VolGPSElementoTest, HeaderData) {
  config.Default_Defecto_Nombre_Despegue.Asigna("Montsec");
  config.Default_Defecto_Nombre_Piloto.Asigna("Ana");
  config.Default_Defecto_Glider_Type.Asigna("Alpha");
  config.Default_Default_glider_id.Asigna("EC-1");
  config.Default_Default_competition_class.Asigna("Sport");
  config.Default_Default_competition_id.Asigna("A1");
  TVolGPS t;
  // Shows that loading the defaults clears a second pilot left from before instead of keeping it.
  t.Piloto_2 = "old";
  t.Pon_Datos_Piloto_Defecto();
  EXPECT_EQ(S(t.Despegue), "Montsec");
  EXPECT_EQ(S(t.Piloto), "Ana");
  EXPECT_TRUE(t.Piloto_2.Es_Vacia());
  EXPECT_EQ(S(t.Tipo_Planeador), "Alpha");
  EXPECT_EQ(S(t.Id_Planeador), "EC-1");
  EXPECT_EQ(S(t.Clase_Competicion), "Sport");
  EXPECT_EQ(S(t.Id_Competicion), "A1");

  // Name and version are joined with two blanks into Id_Logger. The fourth argument is the pilot,
  // the only one tested here for leaving the old value when empty.
  t.Pon_Datos_Instrumento(DString("Vario"), DString("2.1"), DString("X"), DString(""), DString("LOG"));
  EXPECT_EQ(S(t.Id_Logger), "Vario  2.1");
  EXPECT_EQ(S(t.Extra_Registro_A), "X");
  EXPECT_EQ(S(t.Texto_Logger), "LOG");
  EXPECT_EQ(S(t.Piloto), "Ana");  // an empty pilot keeps the name
  t.Pon_Datos_Instrumento(DString("V"), DString("1"), DString(""), DString("Bea"), DString(""));
  EXPECT_EQ(S(t.Piloto), "Bea");

  EXPECT_TRUE(t.Lee_Dato_GPX("name", DString("Flight")));
  EXPECT_EQ(S(t.Ruta), "Flight");
  // The result says whether the tag is recognised, not whether it was stored: this second name is
  // ignored and still gives true, while "time" gives false.
  EXPECT_TRUE(t.Lee_Dato_GPX("name", DString("Other")));
  EXPECT_EQ(S(t.Ruta), "Flight");  // only when the path is empty
  EXPECT_TRUE(t.Lee_Dato_GPX("desc", DString("Windy")));
  EXPECT_EQ(S(t.Descripcion), "Windy");
  EXPECT_FALSE(t.Lee_Dato_GPX("time", DString("x")));
}

TEST_F(VolGPSElementoTest, TimesPositionsAndExtent) {
  TVolGPS t;
  EXPECT_EQ(t.Duracion().segundos, 0);
  // Points at 0, 30, 60 and 90 s, with longitudes from 2 to 2.03.
  for (int i = 0; i < 4; ++i) t.Anyade_Punto(Punto(2 + i * 0.01, 41 + i * 0.01, i * 30));
  EXPECT_EQ(t.Duracion().segundos, 90);
  t.Borra_Modificado();
  // Both marks are cleared first, so the two values of 1 below come from the change of time
  // difference and not from adding points.
  t.Estadisticas_Pendientes = 0;
  t.Pon_Diferencia_Horaria(TDifTemps(-3600));
  EXPECT_EQ(t.Diferencia_Horaria().segundos, -3600);
  EXPECT_EQ(t.Modificado(), 1);
  EXPECT_EQ(t.Estadisticas_Pendientes, 1);
  EXPECT_TRUE(t.Hora_Inicio_Local() == TTempsLocal(t.Hora_Inicio(), TDifTemps(-3600)));
  EXPECT_TRUE(t.Hora_Final_Local() == TTempsLocal(t.Hora_Final(), TDifTemps(-3600)));

  // Positions of points; none outside.
  ASSERT_NE(t.Posicion(2), nullptr);
  EXPECT_EQ(t.Posicion(2)->x, 2.02);
  EXPECT_EQ(t.Posicion(4), nullptr);
  EXPECT_EQ(t.Posicion(-1), nullptr);
  EXPECT_EQ(t.Pon_Posicion(9, TPuntoCoord(3, 42)), 0);

  // The area only with the area flag.
  TRectCoord r;
  EXPECT_FALSE(t.Anyade_Rango_a_Rectangulo(r, 0, -1));
  t.Calcula_Area();
  EXPECT_FALSE(t.Area.valido);
  t.Con_Area = 1;
  t.Calcula_Area();
  EXPECT_NEAR(Lon_Max(t.Area), 2.03, 1e-12);
  // Only the position is set here. The area's greatest longitude must move from 2.03 to 3 without
  // another call to Calcula_Area.
  EXPECT_EQ(t.Pon_Posicion(1, TPuntoCoord(3, 42, 500)), 1);
  EXPECT_EQ(t.Puntos[1].Posicion.altitud, 500);
  EXPECT_NEAR(Lon_Max(t.Area), 3, 1e-12);  // recomputed
  // Points without a valid fix count only when none of the range has one.
  TRectCoord todos;
  ASSERT_TRUE(t.Anyade_Rango_a_Rectangulo(todos, 0, 2));
  EXPECT_NEAR(Lon_Max(todos), 3, 1e-12);
  // Point 0 is now the only valid one, so the far point at longitude 3 drops out and the maximum
  // for points 0 to 2 falls from 3 to 2.
  t.Puntos[1].Validez = 0;
  t.Puntos[0].Validez = 1;
  for (int i = 2; i < 4; ++i) t.Puntos[i].Validez = 0;
  TRectCoord validos;
  ASSERT_TRUE(t.Anyade_Rango_a_Rectangulo(validos, 0, 2));
  EXPECT_NEAR(Lon_Max(validos), 2, 1e-12);

  // Any value other than -10000, the one that stands for no mark, would do here.
  t.Puntos[3].Marca_X = 50;
  t.Quita_Marcas_Dibujo();
  EXPECT_EQ(t.Puntos[3].Marca_X, -10000);
}

TEST_F(VolGPSElementoTest, GraphAndListViews) {
  // The three tracks of this test are created with new because they go into lista; nothing here
  // deletes them.
  auto* t = new TVolGPS();
  for (int i = 0; i < 5; ++i) t->Anyade_Punto(Punto(2 + i * 0.01, 41, i * 10));
  t->Puntos[2].Crea_Datos_Tramo().Nombre = "Climb";
  t->Puntos[3].Crea_Datos_Tramo();
  t->Color = TColorIG(1, 2, 3);
  TElementoGrafica& g = *t;
  EXPECT_EQ(g.Tipo_Elemento(), 0);
  EXPECT_EQ(g.Num_Puntos(), 5);
  EXPECT_TRUE(g.Existe_Punto(4));
  EXPECT_FALSE(g.Existe_Punto(5));
  // 25 s lies midway between point 2 at 20 s and point 3 at 30 s, and the later point is expected.
  EXPECT_EQ(g.Indice_Punto_Hora(TTemps(2020, 5, 1, 10, 0, 25), 0), 3);
  TTempsUTC h;
  g.Hora_Punto(h, 1);
  EXPECT_EQ(h.segundos, 10);
  g.Hora_Punto_Tramo(h, 0, 4);
  EXPECT_EQ(h.segundos, 40);
  EXPECT_STREQ(g.Nombre_Punto(0, 2), "Climb");
  EXPECT_EQ(g.Nombre_Punto(0, 3), nullptr);  // an empty name counts as none
  EXPECT_EQ(g.Nombre_Punto(0, 9), nullptr);
  // Start at -1 so that segment 0 and index 3 must be written by the call.
  int32_t tramo = -1, indice = -1;
  EXPECT_EQ(g.Tramo_De_Punto(3, tramo, indice), 1);
  EXPECT_EQ(tramo, 0);
  EXPECT_EQ(indice, 3);
  EXPECT_EQ(g.Color_Linea().Valor(), TColorIG(1, 2, 3).Valor());
  double mn = 0, mx = 0;
  EXPECT_TRUE(g.Rango_Campo(6, mn, mx, 1, 0, -1));
  EXPECT_EQ(mn, 100);

  // The track list counts points and takes the earliest start of the shown
  // tracks; the sums of climb, descent and 3D distance come from the
  // tracks' field values.
  TVecVuelos lista;
  lista.Anyade(t);
  auto* u = new TVolGPS();
  u->Anyade_Punto(Punto(3, 41, 5));
  // Moves the start to 9:00, before the 10:00 of t, so the minimum has to come from the second
  // track in the list.
  u->Puntos[0].Hora = TTemps(2020, 5, 1, 9, 0, 0);
  lista.Anyade(u);
  auto* vacio = new TVolGPS();
  lista.Anyade(vacio);
  TValCampo v;
  // Field 1902 adds the points of all the tracks: 5 + 1 + 0 = 6.
  ASSERT_EQ(lista.Retorna_Val_Campo_Global(1902, v, 1, 0), 1);
  EXPECT_EQ(v.valor, 6);
  TTemps inicio;
  lista.Hora_Inicio_Minima(inicio);
  EXPECT_EQ(inicio.hora, 9);
  // With u hidden the earliest start goes back to 10:00. The empty track is still in the list and
  // must not supply a time of its own.
  u->Flags &= ~FLAG_ELEM_VISIBLE;
  lista.Hora_Inicio_Minima(inicio);
  EXPECT_EQ(inicio.hora, 10);
  TTotalesTrack& s = *vacio;
  EXPECT_FALSE(s.Hora_Inicio(inicio));
  EXPECT_EQ(s.Numero_Puntos(), 0);
}

}  // namespace
