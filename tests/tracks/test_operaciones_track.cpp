// Whole-track operations: splitting, breaks, aberrant points, filling the
// gaps of a download, the GPS-time fix and the names of new tracks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/core/VectorO.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TTemps.h"
#include "elements/Listas_Documentos.h"
#include "tracks/entorno_tracks.h"
#include "tracks/fabrica_tracks.h"

namespace {

class OperacionesTrackTest : public EntornoTracks {};

// With lines built one point a second, this number is also the index of the point in the source
// track.
double Segundos_Desde_Inicio(const TTemps& t) { return (t - Inicio_Prueba()).segundos; }

// The pieces in the list as (first, last) source indexes, read from the
// seconds of their points (the source has one point a second).
std::vector<std::pair<int, int>> Piezas(TVecVuelos& lista) {
  std::vector<std::pair<int, int>> piezas;
  for (int i = 0; i < lista.Tracks.Numero(); ++i) {
    TVolGPS* t = static_cast<TVolGPS*>(lista.Tracks.Puntero(i));
    const int n = t->Puntos.Numero();
    // The cast drops fractions, so the index reading holds only for sources spaced by whole
    // seconds. A piece needs at least one point, since its first and last are read without a
    // check.
    piezas.emplace_back(static_cast<int>(Segundos_Desde_Inicio(t->Puntos[0].Hora)),
                        static_cast<int>(Segundos_Desde_Inicio(t->Puntos[n - 1].Hora)));
    // A piece must run without holes or repeats: from 249 to 498 it has 498 - 249 + 1 = 250
    // points.
    EXPECT_EQ(n, piezas.back().second - piezas.back().first + 1);
  }
  return piezas;
}

}  // namespace

TEST_F(OperacionesTrackTest, SplitBySize) {
  struct Caso {
    int n, por_track;
    std::vector<std::pair<int, int>> piezas;
  };
  // Neighbouring pieces share their border point, so each starts por_track - 1 points after the
  // one before: 1000 by 250 starts at 0, 249, 498, 747 and 996, and the last keeps the 4 points
  // left. With 997 points the fourth piece ends exactly at 996 and no remainder follows. Sizes of
  // 250 and of the whole track are accepted; 249, or more than the track has, gives no pieces.
  const Caso casos[] = {
      {1000, 250, {{0, 249}, {249, 498}, {498, 747}, {747, 996}, {996, 999}}},
      {1000, 500, {{0, 499}, {499, 998}, {998, 999}}},
      {1000, 1000, {{0, 999}}},
      {250, 250, {{0, 249}}},
      {997, 250, {{0, 249}, {249, 498}, {498, 747}, {747, 996}}},
      {1000, 249, {}},
      {1000, 1001, {}},
      {200, 250, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.n) + " points by " + std::to_string(c.por_track));
    TVolGPS t;
    Linea_Norte(t, c.n, 2, 41, 10, 1);
    TVecVuelos lista;
    t.Divide_En_Tracks(1, lista, c.por_track);
    EXPECT_EQ(Piezas(lista), c.piezas);
    for (int i = 0; i < lista.Tracks.Numero(); ++i) {
      EXPECT_EQ(lista.Tracks.Puntero(i)->Padre, &lista);
      EXPECT_FALSE(static_cast<TVolGPS*>(lista.Tracks.Puntero(i))->Color == TColorIG(255, 255, 255));
    }
    // The pieces hold points of their own: the source keeps all of its points after the split.
    EXPECT_EQ(t.Puntos.Numero(), c.n);
  }
  TVolGPS t;
  Linea_Norte(t, 300, 2, 41, 10, 1);
  TVecVuelos lista;
  // The first argument chooses the way to split: 1 by size, 0 at the breaks. Other values must add
  // nothing, even for 300 points by 250, which mode 1 would have to split.
  t.Divide_En_Tracks(2, lista, 250);
  t.Divide_En_Tracks(-1, lista, 250);
  EXPECT_EQ(lista.Tracks.Numero(), 0);
}

TEST_F(OperacionesTrackTest, BreaksAndSplittingAtThem) {
  // Ten points a second apart, point `en` moved `hueco` seconds later (and
  // every point after it), with its joined flag.
  struct Caso {
    const char* nombre;
    int en;
    double hueco;
    uint8_t unido;
    std::vector<std::pair<int, int>> piezas;  // in source indexes
  };
  // The step into the moved point is its normal second plus hueco, so 599 gives 600 s, still no
  // break, and 600 gives 601 s, a break. Backwards, -602 gives -601 s, so the size of the step
  // counts and not its sign. A first piece of one point is allowed, but a break at n - 2, which
  // would leave two points at the end, is passed over.
  const Caso casos[] = {
      {"no break", 5, 0, 0, {{0, 9}}},
      {"600 s", 5, 599, 0, {{0, 9}}},
      {"601 s", 5, 600, 0, {{0, 4}, {5, 9}}},
      {"601 s but joined", 5, 600, 1, {{0, 9}}},
      {"at point 1", 1, 600, 0, {{0, 0}, {1, 9}}},
      {"at n - 3", 7, 600, 0, {{0, 6}, {7, 9}}},
      {"at n - 2", 8, 600, 0, {{0, 9}}},
      {"backwards 601 s", 5, -602, 0, {{0, 4}, {5, 9}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TVolGPS t;
    Linea_Norte(t, 10, 2, 41, 10, 1);
    // Moving all the later points too keeps their own steps at one second, so the track has a
    // single candidate for a break.
    for (int i = c.en; i < 10; ++i) t.Puntos[i].Hora += c.hueco;
    // The joined flag belongs to the point after the gap, not to the one before it.
    t.Puntos[c.en].Unido = c.unido;
    EXPECT_EQ(t.Tiene_Cortes(), c.piezas.size() > 1);
    const TColorIG antes = t.Color;
    TVecVuelos lista;
    // The size plays no part in this mode, so 0 is accepted here although the split by size
    // refuses less than 250.
    t.Divide_En_Tracks(0, lista, 0);
    ASSERT_EQ(lista.Tracks.Numero(), static_cast<int>(c.piezas.size()));
    for (size_t k = 0; k < c.piezas.size(); ++k) {
      TVolGPS* p = static_cast<TVolGPS*>(lista.Tracks.Puntero(static_cast<int>(k)));
      ASSERT_EQ(p->Puntos.Numero(), c.piezas[k].second - c.piezas[k].first + 1);
      // The times were shifted, so seconds no longer equal indexes and Piezas can't be used; the
      // ends are compared with the source points themselves.
      EXPECT_TRUE(p->Puntos[0].Hora == t.Puntos[c.piezas[k].first].Hora);
      EXPECT_TRUE(p->Puntos[p->Puntos.Numero() - 1].Hora == t.Puntos[c.piezas[k].second].Hora);
      EXPECT_FALSE(p->Color == antes && k + 1 < c.piezas.size()) << "an earlier piece takes a new colour";
    }
    EXPECT_EQ(t.Puntos.Numero(), 10);
  }
  TVolGPS vacio;
  TVecVuelos lista;
  vacio.Divide_En_Tracks(0, lista, 0);
  EXPECT_FALSE(vacio.Tiene_Cortes());
  EXPECT_EQ(lista.Tracks.Numero(), 0);
}

TEST_F(OperacionesTrackTest, AberrantRules) {
  // Six points 10 m and 10 s apart going north; one is moved `metros`
  // north and, from it on, the times move by `segundos`.
  struct Caso {
    const char* nombre;
    int punto;
    // dt is the spacing of all six points, while metros moves only the chosen one, south when
    // negative.
    double metros, dt;
    std::vector<int> aberrantes;
  };
  // Point 0 has one step to judge by and a lower speed limit: 201 km/h for 10 s is 558.3 m, of
  // which 10 m are already there, so it moves 548.3 m south. An inner point needs both its steps
  // to be bad: moved 4100 m, point 2 is 4110 m from point 1 and 4090 m from point 3, or 411 and
  // 409 m/s. Its neighbours have only one fast step each and stay out of the list. The long
  // spacings keep the speed low, so that only the 500 km limit can act.
  const Caso casos[] = {
      {"point 0 at 201 km/h", 0, -(201 / 3.6 * 10 - 10), 10, {0}},
      {"point 0 at 199 km/h", 0, -(199 / 3.6 * 10 - 10), 10, {}},
      {"point 0 501 km away, slowly", 0, -501000, 1e6, {0}},
      {"both speeds over 400 m/s", 2, 4100, 10, {2}},
      {"both speeds under 400 m/s", 2, 3900, 10, {}},
      {"both steps over 500 km, slowly", 2, 501000, 1e5, {2}},
      {"both steps under 500 km, slowly", 2, 499000, 1e5, {}},
      {"the last point: one step only", 5, 4100, 10, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TVolGPS t;
    Linea_Norte(t, 6, 2, 41, 10, c.dt);
    // The latitude is in degrees, so the metres are divided by the length of one degree along the
    // meridian.
    t.Puntos[c.punto].Posicion.y += c.metros / 111194.9266;
    // The position was written straight into the point, so the track is marked as changed and
    // recalculated before it is asked for its aberrant points.
    t.Marca_Modificado();
    t.Recalculate();
    VectorO<int> lista;
    t.Puntos_Aberrantes(lista);
    std::vector<int> vistos;
    for (int i = 0; i < lista.Numero(); ++i) vistos.push_back(lista[i]);
    EXPECT_EQ(vistos, c.aberrantes);
  }
}

TEST_F(OperacionesTrackTest, GapsFilledFromValidPoints) {
  // Positions valid at 1 and 4, GPS altitudes valid at 2 and 4.
  TVolGPS t;
  Llena_Track(t, {{0, 0, -10000, 0}, {2, 41, 100, 1}, {0, 0, 300, 2}, {0, 0, -10000, 3}, {2.3, 41.3, 400, 4},
                  {0, 0, -10000, 5}});
  // Bit 1 marks a valid position and bit 2 a valid GPS altitude; 3 has both.
  const uint32_t validez[] = {0, 1, 2, 0, 3, 0};
  for (int i = 0; i < 6; ++i) t.Puntos[i].Validez = validez[i];
  t.Completa_Huecos();
  // Values between two valid points are interpolated, and outside them the nearest valid one is
  // repeated. Longitude goes from 2 at point 1 to 2.3 at point 4, so point 2 gets 2.1. Altitude is
  // treated apart: point 1 loses its 100, which isn't valid, and takes the 300 of point 2, while
  // point 3 gets 350.
  const double lon[] = {2, 2, 2.1, 2.2, 2.3, 2.3}, lat[] = {41, 41, 41.1, 41.2, 41.3, 41.3};
  const float alt[] = {300, 300, 300, 350, 400, 400};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(t.Puntos[i].Posicion.x, lon[i], 1e-9);
    EXPECT_NEAR(t.Puntos[i].Posicion.y, lat[i], 1e-9);
    EXPECT_FLOAT_EQ(t.Puntos[i].Altitud_GPS, alt[i]);
  }
  // With no valid point nothing changes.
  TVolGPS u;
  Llena_Track(u, {{1, 2, 50, 0}, {3, 4, 60, 1}});
  for (int i = 0; i < 2; ++i) u.Puntos[i].Validez = 0;
  u.Completa_Huecos();
  EXPECT_EQ(u.Puntos[0].Posicion.x, 1);
  EXPECT_EQ(u.Puntos[1].Posicion.y, 4);
  EXPECT_FLOAT_EQ(u.Puntos[0].Altitud_GPS, 50);
  EXPECT_FLOAT_EQ(u.Puntos[1].Altitud_GPS, 60);
}

TEST_F(OperacionesTrackTest, GpsTimeLosesTheLeapSecondsOfItsDate) {
  struct Caso {
    TTemps hora;
    int segundos;
  };
  // Most pairs stand on the two sides of a change, which takes effect at midnight: 13 s up to
  // 2005-12-31 23:59:59 and 14 s one second later. Dates before 1999 also get 13.
  const Caso casos[] = {
      {TTemps(1990, 5, 1, 12, 0, 0), 13},    {TTemps(1998, 12, 31, 23, 59, 59), 13},
      {TTemps(1999, 1, 1, 0, 0, 0), 13},     {TTemps(2005, 12, 31, 23, 59, 59), 13},
      {TTemps(2006, 1, 1, 0, 0, 0), 14},     {TTemps(2008, 12, 31, 23, 0, 0), 14},
      {TTemps(2009, 1, 1, 0, 0, 0), 15},     {TTemps(2012, 6, 30, 23, 59, 59), 15},
      {TTemps(2012, 7, 1, 0, 0, 0), 16},     {TTemps(2015, 6, 30, 12, 0, 0), 16},
      {TTemps(2015, 7, 1, 0, 0, 0), 17},     {TTemps(2016, 12, 31, 23, 59, 59), 17},
      {TTemps(2017, 1, 1, 0, 0, 0), 18},     {TTemps(2026, 12, 17, 6, 0, 0), 18},
  };
  TVolGPS t;
  for (const Caso& c : casos) {
    TPuntVol* p = Punto_Prueba(2, 41, 100, 0);
    p->Hora = c.hora;
    t.Anyade_Punto(p);
  }
  t.Corrige_Segundos_GPS();
  for (int i = 0; i < t.Puntos.Numero(); ++i) {
    DString texto;
    SCOPED_TRACE(casos[i].hora.Texto_Fecha_Hora_Numerica(texto).Cadena());
    // The offset is looked up with the uncorrected time. 2017-01-01 00:00:00 loses 18 s and
    // becomes 2016-12-31 23:59:42, though that earlier date would give 17.
    EXPECT_EQ(Segundos_GPS_UTC(casos[i].hora), casos[i].segundos);
    EXPECT_DOUBLE_EQ((casos[i].hora - t.Puntos[i].Hora).segundos, casos[i].segundos);
  }
  EXPECT_TRUE(t.Modificado());
}

TEST_F(OperacionesTrackTest, DownloadNames) {
  // The zone is a global and is put back on the last line, so the checks in between must not leave
  // the test early, as an ASSERT would.
  const double zona = Segundos_Zona_Horaria;
  Segundos_Zona_Horaria = -3600;  // one hour ahead of universal time
  config.Tracks_Default_IGC_Name.Asigna("ABCD");
  struct Caso {
    int nombrado, formato;
    const char* dispositivo;
    bool usa;
    const char* sufijo;
    bool fuente_igc;
    const char* ruta;
  };
  // The download counter advances on every call, even when the name doesn't show it: the eighth
  // row gets Track 8 after a seventh named by its device. A device name is used only when usa is
  // set, and "ACTIVE LOG" or an empty one counts as none. In 16CABCD5 the 5 is the counter, and so
  // is the 06 of the long name. An IGC source forces the .IGC extension whatever the format.
  const Caso casos[] = {
      {0, 2, "ACTIVE LOG", true, nullptr, false, "dl Track 1 11:00:00 12-06-2021.IGC"},
      {0, 1, "VUELO 3", false, nullptr, false, "dl Track 2 11:00:00 12-06-2021.TRK"},
      {0, 0, "", true, "b", false, "dl Track 3 11:00:00 12-06-2021-b"},
      {0, 1, "VUELO 3", true, "x", false, "VUELO 3-x.TRK"},
      {2, 2, "ACTIVE LOG", true, nullptr, false, "16CABCD5.IGC"},
      {3, 1, "", true, "2", false, "2021-06-12-LGP-ABCD-06-2.TRK"},
      {3, 1, "VUELO 3", true, nullptr, true, "VUELO 3.IGC"},
      {0, 0, "ACTIVE LOG", true, nullptr, true, "dl Track 8 11:00:00 12-06-2021.IGC"},
  };
  Reinicia_Contador_Descargas();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ruta);
    config.Tracks_Default_Naming_Track.Asigna(c.nombrado);
    config.Tracks_Default_Track_Format.Asigna(c.formato);
    TVolGPS t;
    Linea_Norte(t, 3, 2, 41, 10, 1);
    t.Ruta = "dl";
    t.Nombre_Dispositivo = c.dispositivo;
    if (c.fuente_igc) t.Texto_IGC_Fuente = "AXYZ";
    const DString sufijo(c.sufijo ? c.sufijo : "");
    // Cleared first, so that finding it set afterwards proves that the naming call did it.
    t.Flags &= ~FLAG_ELEM_NUEVO;
    t.Nombre_Descarga(c.usa, c.sufijo ? &sufijo : nullptr);
    EXPECT_STREQ(t.Ruta.Cadena(), c.ruta);
    EXPECT_TRUE(t.Flags & FLAG_ELEM_NUEVO);
  }
  // The language's text is the format when it takes the same arguments.
  const DString antes = Idioma_Vuelos.Texto(34);
  config.Tracks_Default_Naming_Track.Asigna(0);
  config.Tracks_Default_Track_Format.Asigna(0);
  // Only the first text takes a number and two strings in that order. The others have the
  // arguments in another order or one too many, so the built-in wording is used; the counter goes
  // on from 9.
  const char* const textos[][2] = {{"Flight %d at %s on %s", "dl Flight 9 at 11:00:00 on 12-06-2021"},
                                   {"%s %d %s", "dl Track 10 11:00:00 12-06-2021"},
                                   {"%d %s %s %s", "dl Track 11 11:00:00 12-06-2021"}};
  for (const auto& texto : textos) {
    Idioma_Vuelos.Pon_Texto(34, texto[0]);
    TVolGPS t;
    Linea_Norte(t, 3, 2, 41, 10, 1);
    t.Ruta = "dl";
    t.Nombre_Descarga(false, nullptr);
    EXPECT_STREQ(t.Ruta.Cadena(), texto[1]);
  }
  Idioma_Vuelos.Pon_Texto(34, antes.Cadena());
  // A track without points is named too (the IGC name of a null start).
  config.Tracks_Default_Naming_Track.Asigna(3);
  config.Tracks_Default_Track_Format.Asigna(2);
  TVolGPS vacio;
  vacio.Nombre_Descarga(true, nullptr);
  // Only the end is checked, as the date of a track without points doesn't matter here; 12 is the
  // counter after the eleven names above.
  EXPECT_EQ(std::string(vacio.Ruta.Cadena()).substr(vacio.Ruta.Longitud() - 7), "-12.IGC");
  Segundos_Zona_Horaria = zona;
}

TEST_F(OperacionesTrackTest, NewEditorTrackNameIsFree) {
  config.Directorios_Vuelos.Asigna(entorno.documentos.sistema().c_str());
  // This is the folder plus the fixed start of the file name; digits and the extension follow it.
  const std::string carpeta = entorno.documentos.sistema() + "\\NewTrackEditing";
  std::string anterior;
  for (int vuelta = 0; vuelta < 3; ++vuelta) {
    TVolGPS t;
    ASSERT_EQ(t.Nombre_Nuevo_Editado(), 1);
    EXPECT_TRUE(t.Flags & FLAG_ELEM_NUEVO);
    const std::string ruta = t.Ruta.Cadena();
    ASSERT_EQ(ruta.rfind(carpeta, 0), 0u) << ruta;
    // There must be at least one character between the fixed start and the extension, which also
    // keeps the substr lengths below from wrapping round.
    ASSERT_GT(ruta.size(), carpeta.size() + 4);
    EXPECT_EQ(ruta.substr(ruta.size() - 4), ".trk");
    const std::string numero = ruta.substr(carpeta.size(), ruta.size() - carpeta.size() - 4);
    EXPECT_EQ(numero.find_first_not_of("0123456789"), std::string::npos) << ruta;
    // On the first turn anterior is empty and this can't fail; it counts from the second on, when
    // the earlier name exists on disk.
    EXPECT_NE(ruta, anterior);
    // The name is taken: the next call must pass it by.
    entorno.documentos.escribe("NewTrackEditing" + numero + ".trk", "");
    anterior = ruta;
  }
}
