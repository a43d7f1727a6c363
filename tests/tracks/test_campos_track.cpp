// Track field values over a synthetic climb, the point values, the field
// list with its groups, the editable fields and setting fields.
#include <gtest/gtest.h>

#include <cmath>

#include "base/utiles/TEnumUnidades.h"
#include "elements/Campos.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/entorno_tracks.h"
#include "tracks/fabrica_tracks.h"

namespace {

// Builds tracks whose distances, climbs and times can be worked out by hand, then asks for fields
// by number and compares value and text. Most tests fill a track with Subida or a factory function
// and read it through Global or En_Punto; the later ones cover the field list, which fields can be
// edited, and writing them. In the tables a tolerance of 0 demands an exact match. Stored values
// in a point or track compete with computed ones, so several tests plant a stored value and check
// which one wins.
class CamposTrackTest : public EntornoTracks {
 protected:
  // 20 points north, 100 m and 10 s apart, climbing 10 m a point from 500 m.
  void Subida(TVolGPS& t) { Linea_Norte(t, 20, 2, 41, 100, 10, 500, 10); }
  // The result code is not checked here, unlike in En_Punto, so fields without a value can be read
  // for their text. The last arguments 1, 0 give plain numbers such as "1900.0000";
  // ShownValuesCarryTheirUnit passes 0, 1 to get the user's units.
  static double Global(TVolGPS& t, int32_t campo, DString* texto = nullptr) {
    TValCampo v;
    t.Retorna_Val_Campo_Global(campo, v, 1, 0);
    if (texto) *texto = v.texto;
    return v.valor;
  }
  // A field that gives no value fails here with its number, before the caller compares anything.
  static double En_Punto(TVolGPS& t, int32_t campo, int32_t i, DString* texto = nullptr) {
    TValCampo v;
    EXPECT_EQ(t.Retorna_Val_Campo_Punto(campo, i, v, 1, 0), 1) << campo;
    if (texto) *texto = v.texto;
    return v.valor;
  }
};

TEST_F(CamposTrackTest, GlobalValuesOfAClimb) {
  TVolGPS t;
  Subida(t);
  // Twenty points make 19 steps: 19 * 100 = 1900 m, 19 * 10 = 190 s and 190 m of climb, from 500
  // to 690 m. Speed is 100 / 10 = 10 m/s and climb 10 / 10 = 1 m/s. The glide ratio is 100 / -10 =
  // -10, negative because the track rises.
  struct Caso {
    int32_t campo;
    double valor, tolerancia;
  } casos[] = {
      {116, 20, 0},      {112, 1900, 0.01},   {107, 1900, 0.01},  {108, 190, 0},      {117, 10, 0},
      {119, 690, 0},     {121, 500, 0},       {122, 190, 0},      {123, 190, 0},      {124, 190, 0},
      {186, 0, 0},       {125, 190, 0},       {137, 500, 0},      {138, 690, 0},      {145, 100, 0.01},
      {127, 10, 0.001},  {126, 10, 0.001},    {153, 19 * std::sqrt(100.0 * 100 + 100), 0.01},
      {200, 1, 1e-9},    {208, -10, 0.001},   {209, -10, 0.001},  {214, 0.1, 1e-6},   {104, 1, 1e-6},
      {105, 0, 0},       {160, 2, 0},         {178, 80, 0},       {201, 0, 0},        {149, 0, 0},
  };
  for (const Caso& c : casos) EXPECT_NEAR(Global(t, c.campo), c.valor, c.tolerancia) << c.campo;
  DString texto;
  Global(t, 107, &texto);
  // Only the first nine characters are compared, so further decimals may vary.
  EXPECT_EQ(texto.Compara_N("1900.0000", 9), 0) << texto.Cadena();
  Global(t, 117, &texto);
  EXPECT_STREQ(texto.Cadena(), "10");
  Global(t, 201, &texto);
  EXPECT_STREQ(texto.Cadena(), "x");
  Global(t, 145, &texto);  // the mean distance between points as number and text
  EXPECT_FALSE(texto.Es_Vacia());
  EXPECT_NEAR(texto.A_Real(), 100, 1);
  Global(t, 108, &texto);
  // 190 s is 3 min 10 s. The search accepts other text around it.
  EXPECT_NE(texto.Busca_Texto("03:10"), -1) << texto.Cadena();
  t.Ruta = "\\home\\u\\tracks\\climb.trk";  // the path is shown as the user's system writes it
  Global(t, 100, &texto);
  EXPECT_STREQ(texto.Cadena(), "/home/u/tracks/climb.trk");
  TValCampo desconocido;
  EXPECT_EQ(t.Retorna_Val_Campo_Global(99999, desconocido, 1, 0), 0);
  EXPECT_TRUE(desconocido.texto.Es_Vacia());
}

TEST_F(CamposTrackTest, ShownValuesCarryTheirUnit) {
  TVolGPS t;
  Subida(t);
  auto Mostrado = [&](int32_t campo) {
    TValCampo v;
    t.Retorna_Val_Campo_Global(campo, v, 0, 1);
    return std::string(v.texto.Cadena() ? v.texto.Cadena() : "");
  };
  const std::string recta = Mostrado(107);
  const std::string unidad = TUnidades::Nombre_Unidad_Usuario(MAGNITUD_DISTANCIA).Cadena();
  // Compares the end of the text, one blank plus the unit's name, whatever unit the user's
  // settings select.
  EXPECT_EQ(recta.substr(recta.size() - unidad.size() - 1), " " + unidad) << recta;
  EXPECT_EQ(recta.find("1900.0000"), std::string::npos) << recta;
  // The zone the system gives: its name, a blank, the difference.
  const std::string zona = Mostrado(103);
  const std::string sistema = Idioma_Vuelos.Texto(29).Cadena();
  // rfind with position 0 can only match at the very start, so 0 means that the text begins with
  // the system's zone name and a blank.
  EXPECT_EQ(zona.rfind(sistema + " ", 0), 0u) << zona;
  EXPECT_NE(zona.back(), ' ') << zona;
}

TEST_F(CamposTrackTest, StoredClimbOnlyWithinItsRange) {
  struct Caso {
    float guardado;
    double esperado;
  } casos[] = {{0.05f, 1}, {12000, 1}, {3, 3}, {-4, -4}};
  // 0.05 is too small and 12000 too large, so the computed climb of 1 m/s is used; 3 and -4 are
  // within range and replace it.
  for (const Caso& c : casos) {
    TVolGPS t;
    Subida(t);
    t.Ascenso_Max_Guardado = c.guardado;
    t.Descenso_Max_Guardado = c.guardado;
    EXPECT_NEAR(Global(t, 104), c.esperado, 1e-6) << c.guardado;
    // A steady climb has no descent, so the fallback is 0 here instead of 1.
    EXPECT_NEAR(Global(t, 105), c.guardado == 3 || c.guardado == -4 ? c.esperado : 0, 1e-6) << c.guardado;
  }
}

TEST_F(CamposTrackTest, OnePointNeedsTwoPoints) {
  TVolGPS t;
  Llena_Track(t, {{2, 41, 100, 0}});
  // These fields need a step between two points; with one point they all show the same text
  // instead of a number. The point count, checked next, still works.
  for (int32_t campo : {107, 122, 125, 137, 138, 200, 208, 209, 214}) {
    DString texto;
    Global(t, campo, &texto);
    EXPECT_STREQ(texto.Cadena(), "Vuelos:20") << campo;
  }
  DString texto;
  EXPECT_EQ(Global(t, 116, &texto), 1);
  TVolGPS vacio;
  TValCampo v;
  // Called directly because En_Punto expects 1, while an empty track must answer 0.
  EXPECT_EQ(vacio.Retorna_Val_Campo_Punto(3, 0, v, 1, 0), 0);
}

TEST_F(CamposTrackTest, PointValues) {
  TVolGPS t;
  Subida(t);
  t.Puntos[5].Velocidad = 7;
  t.Puntos[6].Velocidad_Vertical = -150;
  t.Puntos[7].Velocidad_Vertical = -50;
  t.Puntos[8].Crea_Datos_Tramo().Nombre = "B";
  // Field 3 is computed as 10 at point 4, but the stored 7 wins at point 5. Field 10 ignores a
  // stored -150 and computes 1, yet keeps -50. Indices outside the track are accepted: field 15 at
  // 99 gives 19, the last point. Due north is 2 pi, not 0, and field 1301 at point 9 is 9 * 100 =
  // 900 m.
  struct Caso {
    int32_t campo, i;
    double valor, tolerancia;
  } casos[] = {
      {3, 4, 10, 1e-3},   {3, 5, 7, 0},       {3, -3, 10, 1e-3},     {10, 6, 1, 1e-6},     {10, 7, -50, 0},
      {15, 7, 7, 0},      {15, 99, 19, 0},    {6, 3, 530, 1e-3},    {60, 10, 0.1, 1e-4},  {60, 0, 0, 0},
      {16, 3, 2 * 3.14159265358979, 1e-6},  {31, 4, -10, 1e-3},   {116, 3, 20, 0},      {1301, 9, 900, 0.01},
  };
  for (const Caso& c : casos) EXPECT_NEAR(En_Punto(t, c.campo, c.i), c.valor, c.tolerancia) << c.campo << "@" << c.i;
  DString texto;
  // Point 12 has no name of its own and takes the "B" set at point 8; point 3 lies before it and
  // gets an empty text.
  En_Punto(t, 217, 12, &texto);
  EXPECT_STREQ(texto.Cadena(), "B");
  En_Punto(t, 217, 3, &texto);
  EXPECT_STREQ(texto.Cadena(), "");
  En_Punto(t, 15, 7, &texto);
  EXPECT_STREQ(texto.Cadena(), "7");
  En_Punto(t, 5, 3, &texto);
  EXPECT_TRUE(texto.Es_Vacia());
}

TEST_F(CamposTrackTest, WindFromAtMost39PointsBack) {
  TVolGPS t;
  Linea_Norte(t, 50, 2, 41, 10, 1);
  // -1 marks a point without wind. It is set on all 50 so that only points 0 and 5 can answer.
  for (int i = 0; i < 50; ++i) t.Puntos[i].Velocidad_Viento = -1;
  t.Puntos[0].Velocidad_Viento = 4;
  t.Puntos[5].Velocidad_Viento = 6;
  t.Puntos[5].Direccion_Viento = 90;
  // Point 44 is 39 points after point 5 and still finds its 6; point 45 is 40 after and gets -1.
  // Point 10 takes the nearer point 5, not point 0, and point 3 looks only backwards, to point 0.
  struct Caso {
    int i;
    double viento;
  } casos[] = {{5, 6}, {10, 6}, {44, 6}, {45, -1}, {3, 4}, {0, 4}};
  for (const Caso& c : casos) EXPECT_EQ(t.Velocidad_Viento(c.i), c.viento) << c.i;
  // The direction is looked up backwards in the same way: the 90 degrees of point 5 come back in
  // radians.
  EXPECT_NEAR(En_Punto(t, 9, 44), 3.14159265358979 / 2, 1e-9);
  EXPECT_EQ(t.Velocidad_Viento(50), -1);
}

TEST_F(CamposTrackTest, FieldListWithGroupsAndExtensionColumns) {
  // A missing group or one without a sublist gives an empty vector, so the comparison fails
  // instead of the test reading outside the list.
  auto sublista = [](const VectorP<TDatosCampo>& lista, int32_t grupo) {
    std::vector<int32_t> ids;
    const int k = Indice_Campo(lista, grupo);
    if (k < 0 || !lista[k].sublista) return ids;
    for (int i = 0; i < lista[k].sublista->Numero(); ++i) ids.push_back((*lista[k].sublista)[i].id);
    return ids;
  };
  TVolGPS t;
  Subida(t);
  VectorP<TDatosCampo> lista(20, 10, true);
  t.Lista_Campos(lista);
  // The order counts: 195 stands before 194.
  const int32_t grupos[] = {188, 189, 190, 191, 192, 193, 195, 194, 196, 197};
  ASSERT_EQ(lista.Numero(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(lista[i].id, grupos[i]);
  EXPECT_EQ(sublista(lista, 194), (std::vector<int32_t>{127, 126}));
  EXPECT_EQ(sublista(lista, 197), (std::vector<int32_t>{178, 179, 174, 176, 177}));
  EXPECT_EQ(sublista(lista, 190), (std::vector<int32_t>{116, 117, 171}));
  // The same object is altered and inserted twice. Field 171 must later name both 94 and 56, so
  // the test relies on Inserta keeping a copy.
  TCampoPuntVol c;
  c.Campo = 94;
  t.Campos_Extra.Inserta(&c);
  c.Campo = 56;
  t.Campos_Extra.Inserta(&c);
  VectorP<TDatosCampo> otra(20, 10, true);
  t.Lista_Campos(otra);
  EXPECT_EQ(sublista(otra, 194), (std::vector<int32_t>{127, 126, 180, 181}));
  EXPECT_EQ(sublista(otra, 197), (std::vector<int32_t>{178, 179, 174, 176, 177, 182, 183}));
  DString esperado, nombre;
  // Names follow the order of insertion, and each one, the last included, is followed by a comma
  // and a blank.
  for (int32_t campo : {94, 56}) {
    Catalogo_Campos_Global.load()->Nombre_Campo(campo, nombre, 0);
    esperado += nombre.Cadena();
    esperado += ", ";
  }
  DString texto;
  Global(t, 171, &texto);
  EXPECT_STREQ(texto.Cadena(), esperado.Cadena());
}

TEST_F(CamposTrackTest, EditableFields) {
  TVolGPS t;
  const int32_t siempre[] = {101, 102, 103, 106, 113, 128, 129, 140, 141, 142, 149, 160, 169, 170,
                             172, 173, 175, 178, 179, 184, 188, 192, 197};
  const int32_t con_horas[] = {109, 104, 105, 107, 108, 110, 119, 121, 137, 138};
  const int32_t nunca[] = {100, 111, 112, 116, 124, 153, 187, 198, 3};
  for (uint8_t horas : {0, 1}) {
    t.Horas_Editables = horas;
    for (int32_t c : siempre) EXPECT_EQ(t.Campo_Modificable(c), 1) << c;
    // The expected result is the flag itself: these fields are closed with Horas_Editables at 0
    // and open at 1.
    for (int32_t c : con_horas) EXPECT_EQ(t.Campo_Modificable(c), horas) << c;
    for (int32_t c : nunca) EXPECT_EQ(t.Campo_Modificable(c), 0) << c;
  }
}

TEST_F(CamposTrackTest, SettingFields) {
  TVolGPS t;
  Llena_Track(t, {{2, 41, 100, 0}, {2, 41.01, 150, 60}});
  // Without this flag field 108 would not be editable.
  t.Horas_Editables = 1;
  TValCampo v;
  // The duration is given as text, and the time between the two points must grow from 60 to 600 s.
  v.texto = "00:10:00";
  EXPECT_EQ(t.Pon_Val_Campo(108, v, nullptr), 1);
  EXPECT_EQ((t.Puntos[1].Hora - t.Puntos[0].Hora).segundos, 600);
  // A field outside the table of two-point tracks ends like any other edit.
  t.Borra_Modificado();
  TValCampo piloto(0, "Ana", 101);
  EXPECT_EQ(t.Pon_Val_Campo(101, piloto, nullptr), 1);
  EXPECT_STREQ(t.Piloto.Cadena(), "Ana");
  EXPECT_EQ(t.Modificado(), 1);
  EXPECT_EQ(t.Estadisticas_Pendientes, 0);  // and recalculated
  TValCampo alt(0, "", 138);
  // Here the number carries the value and the text is empty. Field 138 is the final altitude, so
  // it lands on the last point.
  alt.valor = 222;
  EXPECT_EQ(t.Pon_Val_Campo(138, alt, nullptr), 1);
  EXPECT_EQ(t.Puntos[1].Altitud(), 222);

  // Values outside their range change nothing and say why.
  struct Caso {
    // Covers too large, negative, not a number and text that cannot be read as a duration.
    int32_t campo;
    double valor;
    const char* texto;
  } malos[] = {{160, 1e12, ""}, {169, -1, ""}, {178, NAN, ""}, {175, -3, ""}, {108, 0, "diez"}, {137, 1e9, ""}};
  for (const Caso& c : malos) {
    TValCampo m(c.valor, c.texto, c.campo);
    DString error;
    // Taken again before each call, so a refused edit that still altered the width, mass, first
    // altitude or duration is caught in its own row.
    const int32_t ancho = t.Ancho_Linea;
    const double masa = t.Masa;
    const float h0 = t.Puntos[0].Altitud();
    const double dt = (t.Puntos[1].Hora - t.Puntos[0].Hora).segundos;
    EXPECT_EQ(t.Pon_Val_Campo(c.campo, m, &error), 0) << c.campo;
    EXPECT_FALSE(error.Es_Vacia()) << c.campo;
    EXPECT_EQ(t.Ancho_Linea, ancho);
    EXPECT_EQ(t.Masa, masa);
    EXPECT_EQ(t.Puntos[0].Altitud(), h0);
    EXPECT_EQ((t.Puntos[1].Hora - t.Puntos[0].Hora).segundos, dt);
  }
  // The fraction is cut off, not rounded: 5.7 becomes 5.
  TValCampo ancho(5.7, "", 160);
  EXPECT_EQ(t.Pon_Val_Campo(160, ancho, nullptr), 1);
  EXPECT_EQ(t.Ancho_Linea, 5);
}

TEST_F(CamposTrackTest, TurnOfACircle) {
  // 100 m radius at 10 m/s, one point a second: 1 m/s2 toward the centre.
  const double r = 100, paso = 0.1, kPi = 3.14159265358979323846;
  for (int sentido : {1, -1}) {
    TVolGPS t;
    for (int i = 0; i < 40; ++i) {
      // The angle from north as seen from the centre. It grows clockwise when sentido is 1, a
      // right turn. Each step of 0.1 rad on a 100 m radius is 10 m of arc, so 10 * 10 / 100 = 1
      // m/s2.
      const double b = sentido * paso * i;
      // Metres become degrees at 111194.9266 m per degree; longitude is also divided by the cosine
      // of the latitude, or the circle would be an ellipse.
      t.Anyade_Punto(Punto_Prueba(2 + r * std::sin(b) / (111194.9266 * std::cos(41 * kPi / 180)),
                                  41 + r * std::cos(b) / 111194.9266, 300, i));
    }
    EXPECT_NEAR(En_Punto(t, 26, 20), sentido * 100, 3) << sentido;  // turn radius, right turns positive
    EXPECT_NEAR(En_Punto(t, 40, 20), sentido * 1.0, 0.03) << sentido;
    // The heading is the chord to the next point, half a step (0.05 rad) ahead
    // of the tangent: sin(0.05) of the lateral acceleration shows along the track.
    EXPECT_NEAR(En_Punto(t, 28, 20), std::sin(paso / 2), 0.005) << sentido;
    TEstadoTrack e;
    // The request is set before the call, which reads it from the same object that it fills.
    e.Peticion = ESTADO_INCLINACION;
    TTempsUTC h(Inicio_Prueba());
    // Halfway between points 20 and 21, so the state does not fall on a stored point.
    h += 20.5;
    ASSERT_TRUE(t.Estado_En_Hora(h, e));
    // Bank angle of a balanced turn, the arctangent of lateral acceleration over gravity: atan(1 /
    // 9.8) is about 0.102 rad, with the sign of the turn.
    EXPECT_NEAR(e.Inclinacion, sentido * std::atan(1 / 9.8), 0.005) << sentido;
  }
}

}  // namespace
