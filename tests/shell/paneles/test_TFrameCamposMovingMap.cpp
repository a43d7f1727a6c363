/*
 * Checks a frame of data fields that is laid out either as one strip (mode 0) or as a page of rows
 * (mode 1). A settings string lists the field ids, Pon_Propietario builds the fields from it,
 * Pinta places them in boxes, Menu_Contextual turns a tap into a remembered index, and
 * Ejecuta_Comando acts on that index and can rewrite the setting. The order matters: a test writes
 * settings and alarms before it gives the frame its owner, and paints before it taps at a point
 * inside a given box. Displayed values come from the shared table ValoresCampos::tabla, which the
 * tests fill by field id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TEnumUnidades.h"
#include "paneles_prueba.h"
#include "shell/paneles/TFrameCamposMovingMap.h"

namespace {

// One layout case: n fields of the given mode in an area of w x h. n must be at least 1, since the
// test reads box n - 1 at its end.
struct CasoCajas {
  int modo, n, w, h;
  std::vector<int> por_fila;  // fields in each row, top to bottom
};

class CajasCampos : public ::testing::TestWithParam<CasoCajas> {};

TEST_P(CajasCampos, RowsAndBoxes) {
  const CasoCajas& c = GetParam();
  Vector<TRectIG> cajas;
  TFrameCamposMovingMap::Calcula_Cajas(c.modo, c.n, c.w, c.h, cajas);
  ASSERT_EQ(cajas.Numero(), c.n);
  std::vector<int> filas;
  // No box has a top of -1, so the first box opens a row and filas.back() never meets an empty
  // vector.
  int32_t top = -1;
  for (int i = 0; i < cajas.Numero(); ++i) {
    // A change of top marks a new row. With four boxes in rows of 2, 1 and 1, the top changes at
    // boxes 0, 2 and 3, which gives {2, 1, 1}. The comma keeps both assignments under the if.
    if (cajas[i].top != top) filas.push_back(0), top = cajas[i].top;
    ++filas.back();
  }
  EXPECT_EQ(filas, c.por_fila);
  // Every row spans the width edge to edge without gaps; rows stack over the height.
  int32_t bottom = 0;
  for (int i = 0; i < cajas.Numero(); ++i) {
    // The test for i == 0 comes first so that box -1 is never read.
    const bool primero = i == 0 || cajas[i].top != cajas[i - 1].top;
    EXPECT_EQ(cajas[i].left, primero ? 0 : cajas[i - 1].right) << i;
    if (primero) {
      EXPECT_EQ(cajas[i].top, bottom) << i;
    }
    // Holds the bottom of the box just seen; when the next box opens a row, its top must equal
    // this value.
    bottom = cajas[i].bottom;
  }
  EXPECT_EQ(bottom, c.h);
  EXPECT_EQ(cajas[c.n - 1].right, c.w);
}

// Fields left over from an even split go one each to the upper rows: 4 fields in three rows give
// 2, 1, 1, and 10 in four rows give 3, 3, 2, 2. Two fields take two rows, so no row is left empty.
INSTANTIATE_TEST_SUITE_P(
    Casos, CajasCampos,
    ::testing::Values(CasoCajas{1, 4, 240, 294, {2, 1, 1}},            // portrait
                      CasoCajas{1, 8, 240, 294, {2, 2, 2, 2}},         // more than 7: four rows
                      CasoCajas{1, 10, 320, 200, {3, 3, 2, 2}},        // landscape, more than 9
                      CasoCajas{1, 9, 320, 200, {3, 3, 3}},            // landscape keeps 3 rows up to 9
                      CasoCajas{1, 2, 240, 294, {1, 1}},
                      CasoCajas{0, 5, 240, 34, {5}},                   // row mode: one strip
                      CasoCajas{0, 3, 100, 34, {3}}));

// A third of 100 is 33.3, so the inner edges fall at 33 and 66 and the last box takes the spare
// pixel: widths 33, 33 and 34.
TEST(CajasCampos, RowModeSplitsByTruncation) {
  Vector<TRectIG> cajas;
  TFrameCamposMovingMap::Calcula_Cajas(0, 3, 100, 34, cajas);
  EXPECT_EQ(cajas[0], TRectIG(0, 0, 33, 34));
  EXPECT_EQ(cajas[1], TRectIG(33, 0, 66, 34));
  EXPECT_EQ(cajas[2], TRectIG(66, 0, 100, 34));
  // The vector still holds the three boxes from above; a count of zero must empty it.
  TFrameCamposMovingMap::Calcula_Cajas(1, 0, 100, 34, cajas);
  EXPECT_EQ(cajas.Numero(), 0);
}

class FrameCampos : public EntornoPaneles {
 protected:
  // Writes the strip's list and the page's list. A frame already built keeps its fields until
  // Pon_Propietario is called again.
  void Campos(const char* fila, const char* pagina = "21,") {
    config.TiempoReal_Campos_Status_MovingMap.Asigna(fila);
    config.TiempoReal_Campos_Status_MovingMap2__Air.Asigna(pagina);
  }
  std::vector<int> Ids(const TFrameCamposMovingMap& f) {
    std::vector<int> ids;
    for (int i = 0; i < f.Numero_Campos(); ++i) ids.push_back(f.Campo(i)->Id);
    return ids;
  }
  std::vector<int> Comandos(const TVectorComandas& l) {
    std::vector<int> c;
    for (int i = 0; i < l.Numero(); ++i) c.push_back(l[i].Comando);
    return c;
  }
  // Stores a range with its upper limit switched on in the configuration, not in a frame. The
  // limit is in the field's internal unit (m/s for field 21), whereas the value table holds user
  // units. A null sound leaves Flag at 0 and the text empty.
  void Alarma(int32_t id, double maximo, const char* sonido) {
    TRangoValores r("Alarms");
    r.Numero = id;
    r.Maximo = maximo;
    r.Maximo_Activo = 1;
    r.Flag = sonido ? 1 : 0;
    r.Texto = sonido ? sonido : "";
    r.Guarda_Config();
  }
};

TEST_F(FrameCampos, FieldsComeFromTheModesSettingAndUnknownIdsAreLeftOut) {
  Campos("21,3500,41:2,", "62,41,");
  TFrameCamposMovingMap fila(0), pagina(1);
  fila.Pon_Propietario(&doc);
  pagina.Pon_Propietario(&doc);
  // 3500 is dropped as unknown, and "41:2" yields field 41: what follows the colon is not part of
  // the id.
  EXPECT_EQ(Ids(fila), (std::vector<int>{21, 41}));
  EXPECT_EQ(Ids(pagina), (std::vector<int>{62, 41}));
  EXPECT_EQ(fila.Ajuste_En_Uso(), &config.TiempoReal_Campos_Status_MovingMap);
  EXPECT_EQ(pagina.Ajuste_En_Uso(), &config.TiempoReal_Campos_Status_MovingMap2__Air);
  EXPECT_STREQ(fila.Campo(0)->Etiqueta.Cadena(), "V");
  // A rebuild replaces the fields.
  Campos("22,");
  fila.Pon_Propietario(&doc);
  EXPECT_EQ(Ids(fila), std::vector<int>{22});
}

TEST_F(FrameCampos, ValuesTextsAndUnits) {
  Campos("21,41,");
  Movil();
  ValoresCampos::tabla[21] = {54.0, "54"};
  // The text "1234" comes with a NaN, so an empty result below shows that the number decides, not
  // the text supplied with it.
  ValoresCampos::tabla[41] = {std::nan(""), "1234"};
  TFrameCamposMovingMap f(0);
  f.Pon_Propietario(&doc);
  EXPECT_STREQ(f.Campo(0)->Valor.texto.Cadena(), "54");
  // The expected name goes through the same unit lookup, so the check holds whichever unit the
  // user setting selects.
  EXPECT_STREQ(f.Campo(0)->Nombre_Unidad.Cadena(), TUnidades::Nombre_Unidad(TUnidades::Unidad_Usuario(Unidad_Campo(21))).Cadena());
  // A value that is not a number shows the empty text.
  EXPECT_STREQ(f.Campo(1)->Valor.texto.Cadena(), "");
  EXPECT_FALSE(f.Campo(1)->En_Alarma);
}

TEST_F(FrameCampos, AnAlarmedFieldIsRedWithWhiteTextAndAsksForItsSoundAtEveryRefresh) {
  for (bool noche : {false, true}) {
    SCOPED_TRACE(noche ? "night" : "day");
    config.Windows_Vision_Nocturna.Asigna(noche);
    Campos("21,41,");
    Alarma(21, 10.0, "alarm.wav");  // 10 m/s
    TDatosMovilMovingMap& m = Movil();
    // 20 m/s, twice the limit, converted to the user's unit because that is what the table holds.
    // The frame has to compare both in one unit to raise the alarm.
    ValoresCampos::tabla[21] = {TUnidades::A_Unidad_Usuario(20.0, Unidad_Campo(21)), "72"};
    ValoresCampos::tabla[41] = {100, "100"};
    ColaGrabada cola;
    TFrameCamposMovingMap f(0);
    f.Pon_Propietario(&doc);
    f.Actualiza();
    f.Actualiza();
    EXPECT_TRUE(f.Campo(0)->En_Alarma);
    // Colours are 0xBBGGRR, so this is red. The alarm colours are the same by day and by night,
    // while field 1 beside it swaps black and white.
    EXPECT_EQ(f.Campo(0)->Fondo.Valor(), 0x0000FFu);
    EXPECT_EQ(f.Campo(0)->Color_Texto.Valor(), 0xFFFFFFu);
    EXPECT_EQ(f.Campo(1)->Fondo.Valor(), noche ? 0u : 0xFFFFFFu);
    EXPECT_EQ(f.Campo(1)->Color_Texto.Valor(), noche ? 0xFFFFFFu : 0u);
    // At each refresh while out of range (the rebuild reads the range after
    // the first value).
    EXPECT_EQ(cola.Con_Final("alarm.wav"), 2);
    Lienzo l(200, 34);
    f.Pinta(l.idc, TRectIG(0, 0, 200, 34), 1);
    // Counts in field 0's half of the strip, from y = 10 down to leave out the label band.
    EXPECT_GT(l.cuenta(0x0000FF, 0, 10, 100, 34), 200);
    EXPECT_GT(l.cuenta(0xFFFFFF, 0, 10, 100, 34), 0);  // the white value text
    // Back in range: no more sound, the normal colours.
    ValoresCampos::tabla[21] = {TUnidades::A_Unidad_Usuario(5.0, Unidad_Campo(21)), "18"};
    f.Actualiza();
    EXPECT_FALSE(f.Campo(0)->En_Alarma);
    // Still 2 after a third refresh: a value back in range queues nothing.
    EXPECT_EQ(cola.Con_Final("alarm.wav"), 2);
    m.Quita_Posicion();
  }
}

// Movil() makes the difference: the same stored alarm does not apply before the call and does
// after it.
TEST_F(FrameCampos, NoAlarmWhileTheFleetIsIdle) {
  Campos("21,");
  Alarma(21, 10.0, "alarm.wav");
  ColaGrabada cola;
  TFrameCamposMovingMap f(0);
  f.Pon_Propietario(&doc);
  EXPECT_FALSE(doc.Flota.Alarma_Aplicable(21));
  EXPECT_FALSE(f.Campo(0)->En_Alarma);
  EXPECT_TRUE(cola.listas.empty());
  Movil();
  EXPECT_TRUE(doc.Flota.Alarma_Aplicable(21));
  EXPECT_TRUE(doc.Flota.Alarma_Aplicable(49));
  EXPECT_FALSE(doc.Flota.Alarma_Aplicable(300));  // no followed route
}

TEST_F(FrameCampos, TapAndHoldMenus) {
  struct Caso {
    int modo;
    const char* campos;
    bool gprs;
    std::vector<int> comandos;
  } casos[] = {
      {0, "21,41,", false, {230, 234, 10, 240}},
      {1, "21,41,", false, {2509, 234, 10, 240}},
      {0, "65,41,", false, {230, 234, 238, 2516, 10, 240}},
      {0, "64,", false, {230, 234, 239, 2517, 10, 240}},
      {0, "335,", false, {230, 234, 2515, 2518, 10, 240}},
      {0, "72,", true, {230, 234, 246, 10, 240, 10, 247}},
      {0, "71,", false, {230, 234, 245, 10, 240}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campos);
    // Both settings get the same list, so the mode changes the first command and its title but not
    // the fields.
    Campos(c.campos, c.campos);
    // Set for every case, so that the true of field 72 does not carry over to field 71.
    config.GPRS_GPRS_Sending_Config_Ok.Asigna(c.gprs);
    TFrameCamposMovingMap f(c.modo);
    f.Pon_Propietario(&doc);
    Lienzo l(200, 100);
    f.Pinta(l.idc, TRectIG(0, 0, 200, 100), 1);
    TVectorComandas lista;
    f.Menu_Contextual(TPuntoIG(5, 5), lista);
    EXPECT_EQ(Comandos(lista), c.comandos);
    EXPECT_STREQ(lista[0].Titulo.Cadena(), Idioma_Movingmap.Texto(c.modo == 0 ? 137 : 138).Cadena());
  }
  // A tap outside every box remembers field 0 and offers no field commands.
  Campos("41,65,");
  TFrameCamposMovingMap f(0);
  f.Pon_Propietario(&doc);
  Lienzo l(200, 34);
  f.Pinta(l.idc, TRectIG(0, 0, 200, 34), 1);
  TVectorComandas lista;
  // Two boxes share 200 pixels, so x = 150 lies in the second, field 65, whose own commands 238
  // and 2516 appear.
  f.Menu_Contextual(TPuntoIG(150, 5), lista);
  EXPECT_EQ(f.Indice_Tocado(), 1);
  EXPECT_EQ(Comandos(lista), (std::vector<int>{230, 234, 238, 2516, 10, 240}));
  lista.Vacia();
  f.Menu_Contextual(TPuntoIG(500, 5), lista);
  EXPECT_EQ(f.Indice_Tocado(), 0);
  EXPECT_EQ(Comandos(lista), (std::vector<int>{230, 234, 10, 240}));
}

// Replacements for the two dialogs that record their calls. The lists are static and outlive a
// test, so a user clears them first.
struct Llamadas {
  static inline std::vector<int32_t> alarmas;
  static inline std::vector<TstringConfig*> elecciones;
  static int Alarma(TRangoValores& r, int32_t id) {
    EXPECT_EQ(r.Numero, id);
    alarmas.push_back(id);
    return 1;
  }
  // Acts as a user who picks fields 41 and 22: it rewrites the setting it is given, and the true
  // result reports the change.
  static bool Elige(TstringConfig& ajuste) {
    elecciones.push_back(&ajuste);
    ajuste.Asigna("41,22,");
    return true;
  }
};

TEST_F(FrameCampos, CommandsOnTheTappedField) {
  Llamadas::alarmas.clear();
  Llamadas::elecciones.clear();
  // The dialog hooks are global; the earlier ones are kept here and put back at the end for later
  // tests.
  TDialogoAlarmaCampo antes_alarma = Pon_Dialogo_Alarma_Campo(Llamadas::Alarma);
  TEligeCampos antes_elige = Pon_Elige_Campos(Llamadas::Elige);
  Campos("21,41,22,");
  TFrameCamposMovingMap f(0);
  f.Pon_Propietario(&doc);
  Lienzo l(300, 34);
  f.Pinta(l.idc, TRectIG(0, 0, 300, 34), 1);
  TVectorComandas lista;
  // With three boxes of 100 pixels, x = 150 falls in box 1, which is field 41. The commands below
  // work on this remembered index.
  f.Menu_Contextual(TPuntoIG(150, 20), lista);
  ASSERT_EQ(f.Indice_Tocado(), 1);

  EXPECT_TRUE(f.Ejecuta_Comando(234));
  EXPECT_EQ(Llamadas::alarmas, std::vector<int32_t>{41});
  EXPECT_FALSE(f.Ejecuta_Comando(2509));  // the application's
  EXPECT_FALSE(f.Ejecuta_Comando(236));

  EXPECT_TRUE(f.Ejecuta_Comando(240));
  EXPECT_STREQ(config.TiempoReal_Campos_Status_MovingMap.Valor().Cadena(), "21,22,");
  // The frame has rebuilt itself from the shortened setting, without another Pon_Propietario.
  EXPECT_EQ(Ids(f), (std::vector<int>{21, 22}));

  EXPECT_TRUE(f.Ejecuta_Comando(230));
  EXPECT_EQ(Llamadas::elecciones, std::vector<TstringConfig*>{&config.TiempoReal_Campos_Status_MovingMap});
  EXPECT_EQ(Ids(f), (std::vector<int>{41, 22}));

  // The remembered index past the list after a rebuild: nothing is done.
  config.TiempoReal_Campos_Status_MovingMap.Asigna("21,");
  f.Pon_Propietario(&doc);
  // Index 1 is still remembered but one field remains. Even 230, which concerns the whole list, is
  // refused.
  EXPECT_FALSE(f.Ejecuta_Comando(234));
  EXPECT_FALSE(f.Ejecuta_Comando(240));
  EXPECT_FALSE(f.Ejecuta_Comando(230));
  EXPECT_EQ(Llamadas::alarmas.size(), 1u);
  Pon_Dialogo_Alarma_Campo(antes_alarma);
  Pon_Elige_Campos(antes_elige);
}

TEST_F(FrameCampos, RemovingTheLastRemainingFieldLeavesTheListUnchanged) {
  Campos("21,");
  TFrameCamposMovingMap f(0);
  f.Pon_Propietario(&doc);
  TVectorComandas lista;
  f.Menu_Contextual(TPuntoIG(0, 0), lista);
  // The command counts as handled although the setting stays as it was; an empty list would leave
  // no field to tap.
  EXPECT_TRUE(f.Ejecuta_Comando(240));
  EXPECT_STREQ(config.TiempoReal_Campos_Status_MovingMap.Valor().Cadena(), "21,");
  EXPECT_EQ(Ids(f), std::vector<int>{21});
}

TEST_F(FrameCampos, FitFontsAreMadeOnceWithTheExtraFiveOnDoubleSurfaces) {
  for (int m : {1, 2}) {
    // A new frame for each scale, so the fonts are counted from none. The second Pinta below must
    // reuse them, not add more.
    TFrameCamposMovingMap f(0);
    f.Pon_Propietario(&doc);
    Lienzo l(100, 34 * m, m);
    f.Pinta(l.idc, TRectIG(0, 0, 100, 34 * m), 1);
    ASSERT_EQ(f.Numero_Fonts(), m == 1 ? 11 : 12);
    EXPECT_EQ(f.Font(0)->Registro().lfWeight, 700);
    EXPECT_EQ(f.Font(8)->Registro().lfWeight, 700);   // 12
    EXPECT_NE(f.Font(9)->Registro().lfWeight, 700);   // 11
    f.Pinta(l.idc, TRectIG(0, 0, 100, 34 * m), 1);
    EXPECT_EQ(f.Numero_Fonts(), m == 1 ? 11 : 12);
  }
}

// Pinta_Texto_Ajustado returns the index of the font it chose. The list runs from large to small,
// so a lower index means bigger text.
TEST_F(FrameCampos, TextFitting) {
  TFrameCamposMovingMap f(0);
  Lienzo l(400, 200);
  l.idc.Asigna_Color_Texto(TColorIG());
  l.idc.Asigna_Modo_Fondo(1);
  // A short text in a big box takes a large font and is centred.
  EXPECT_LE(f.Pinta_Texto_Ajustado(l.idc, "12", TRectIG(0, 0, 400, 200), 8), 2);
  // One too wide for every font: the smallest, drawn from the left edge.
  Lienzo s(60, 40);
  s.idc.Asigna_Color_Texto(TColorIG());
  s.idc.Asigna_Modo_Fondo(1);
  s.idc.Asigna_Brocha(TColorIG::Blanco());
  s.idc.Asigna_Lapiz(TColorIG::Blanco());
  // The white ground lets the scan below find the text by its first black pixel.
  s.idc.Pinta_Rectangulo(TRectIG(0, 0, 60, 40));
  const char* largo = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
  EXPECT_EQ(f.Pinta_Texto_Ajustado(s.idc, largo, TRectIG(5, 0, 55, 40), 8), f.Numero_Fonts() - 1);
  int primera = -1;
  for (int x = 0; x < 60 && primera < 0; ++x)
    for (int y = 0; y < 40; ++y)
      if (s.pixel(x, y) == 0u) {
        // Ends the scan of this column; the outer loop then stops because primera is no longer
        // negative. The result is the leftmost inked column.
        primera = x;
        break;
      }
  EXPECT_GE(primera, 5);
  // Allows up to two pixels between the box's edge at 5 and the first letter's ink.
  EXPECT_LE(primera, 7);
  // Word break: a long single line gets its first blank from position 10 on
  // as a break and fits in two lines.
  const int una = f.Pinta_Texto_Ajustado(l.idc, "Next waypoint Alpha", TRectIG(0, 0, 400, 200), 8);
  // The blank at position 4 is too early; the one at 13, before "Alpha", becomes the break.
  const int dos = f.Pinta_Texto_Ajustado(l.idc, "Next waypoint Alpha", TRectIG(0, 0, 400, 200), 16);
  EXPECT_GE(una, dos);
  // Lengths count characters: in a wide, low box a text of 16 characters
  // broken in two takes a smaller font than on one line, and one of 13
  // Greek letters and a blank (26 bytes) is not broken.
  const TRectIG bajo(0, 0, 400, 24);
  // The blank is exactly at position 10, the first that qualifies. Two lines must share 24 pixels
  // of height, hence the smaller font and higher index.
  EXPECT_GT(f.Pinta_Texto_Ajustado(l.idc, "Abcdefghij klmno", bajo, 16),
            f.Pinta_Texto_Ajustado(l.idc, "Abcdefghij klmno", bajo, 8));
  // The blank is character 6 but byte 12. Counting bytes would pass the limit of 10 and break the
  // line, so equal indices show that characters are counted.
  const char* griego = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1";
  EXPECT_EQ(f.Pinta_Texto_Ajustado(l.idc, griego, bajo, 16), f.Pinta_Texto_Ajustado(l.idc, griego, bajo, 8));
}

TEST_F(FrameCampos, ARefreshRedrawsTheValueAreasOnly) {
  Campos("21,41,");
  Movil();
  ValoresCampos::tabla[21] = {5, "5"};
  TFrameCamposMovingMap f(0);
  f.Pon_Propietario(&doc);
  Lienzo l(200, 34);
  f.Pinta(l.idc, TRectIG(0, 0, 200, 34), 1);
  // Expected colours go through En565 because the surface keeps 16-bit pixels.
  EXPECT_EQ(l.pixel(50, 1), En565(0xE6E6E6));
  EXPECT_EQ(l.pixel(50, 9), En565(0xE6E6E6));
  EXPECT_EQ(l.pixel(3, 12), En565(0xFFFFFF));
  EXPECT_EQ(l.pixel(99, 20), 0u);  // the separator
  // Mark both parts, then refresh.
  l.idc.Asigna_Brocha(TColorIG::Azul());
  l.idc.Asigna_Lapiz(TColorIG::Azul());
  l.idc.Pinta_Rectangulo(TRectIG(0, 0, 200, 34));
  // A last argument of 0 asks for a refresh; the 1 used above paints everything. Blue left in the
  // label band shows that the band was skipped.
  f.Pinta(l.idc, TRectIG(0, 0, 200, 34), 0);
  EXPECT_EQ(l.pixel(50, 1), En565(0xFF0000));  // label band as last drawn
  EXPECT_EQ(l.pixel(3, 12), En565(0xFFFFFF));  // value area redrawn
  EXPECT_EQ(f.Campo(0)->Pintados, 2);
}

TEST_F(FrameCampos, TheDirectionArrowPointsUpForZeroAndRightForNinety) {
  Campos("313,");
  TDatosMovilMovingMap& m = Movil();
  TBaliza destino;
  // Points at a local, so it is set back to null below, before destino goes out of scope.
  m.Baliza_Destino = &destino;
  // The value area is (0, 10, 120, 130): centre (60, 70), arrow half-length 50.
  for (double valor : {0.0, 90.0, 180.0, 270.0}) {
    SCOPED_TRACE(valor);
    ValoresCampos::tabla[313] = {valor, ""};
    TFrameCamposMovingMap f(0);
    f.Pon_Propietario(&doc);
    Lienzo l(120, 130);
    f.Pinta(l.idc, TRectIG(0, 0, 120, 130), 1);
    // The head lies where the value points (0 up, growing clockwise), the
    // tail opposite; compare 14 x 14 squares 40 px out on both sides.
    const double a = (valor - 90.0) * 3.14159265358979323846 / 180.0;
    // For 90 the angle a is 0 and the head square is centred on (100, 70). For 0 it is a quarter
    // turn back, giving (60, 30), which is up because y grows downwards.
    const int hx = 60 + static_cast<int>(std::lround(40 * std::cos(a))), hy = 70 + static_cast<int>(std::lround(40 * std::sin(a)));
    // Mirrors the head through the centre (60, 70): a head at (100, 70) puts the tail at (20, 70).
    const int tx = 120 - hx, ty = 140 - hy;
    const int cabeza = l.cuenta(0, hx - 7, hy - 7, hx + 7, hy + 7), cola = l.cuenta(0, tx - 7, ty - 7, tx + 7, ty + 7);
    EXPECT_GT(cabeza, cola + 8) << cabeza << " against " << cola;
  }
  // Without a waypoint to navigate to nothing is drawn.
  m.Baliza_Destino = nullptr;
  TFrameCamposMovingMap f(0);
  f.Pon_Propietario(&doc);
  Lienzo l(120, 130);
  f.Pinta(l.idc, TRectIG(0, 0, 120, 130), 1);
  // Starts at y = 12 to leave out the label, which may still be drawn.
  EXPECT_EQ(l.cuenta(0, 0, 12, 118, 130), 0);
}

TEST_F(FrameCampos, PageModeDrawsNothingWithoutFields) {
  // The strip's list has a usable field and the page's has none, so an empty page frame also shows
  // that mode 1 does not fall back on the other setting.
  Campos("21,", "3500,");
  TFrameCamposMovingMap f(1);
  f.Pon_Propietario(&doc);
  EXPECT_EQ(f.Numero_Campos(), 0);
  Lienzo l(100, 100);
  l.idc.Asigna_Brocha(TColorIG::Azul());
  l.idc.Asigna_Lapiz(TColorIG::Azul());
  l.idc.Pinta_Rectangulo(TRectIG(0, 0, 100, 100));
  f.Pinta(l.idc, TRectIG(0, 0, 100, 100), 1);
  // Every pixel keeps the blue laid down first: with no fields, not even the background is
  // painted.
  EXPECT_EQ(l.cuenta(0xFF0000, 0, 0, 100, 100), 100 * 100);
}

}  // namespace
