/*
 * Pins down the colour and font value types: parsing and cycling of the shared palette, channel
 * arithmetic, hexadecimal reading, and the height and face a font ends up with. The palette and
 * the current code page are static or global state, so a test that changes them affects what later
 * calls see, and the order of the calls inside each test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/core/DString.h"
#include "graphics/values/TColorIG.h"
#include "graphics/values/TFontIG.h"
#include "support/paleta_guardada.h"

namespace {

TEST(ColourPalette, DefinitionsAndDraws) {
  PaletaGuardada guardada;
  struct Caso {
    std::string texto;
    int numero;
    uint32_t primero;
  } casos[] = {
      {"FF0000,0000FF", 2, 0xFF0000u},
      {",,,", 0, 0},
      {"", 0, 0},
      {",00FF00,,", 1, 0x00FF00u},
      {"1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,10,11,12,13,14", 16, 1},
  };
  for (const Caso& c : casos) {
    TColorIG::Define_Paleta(c.texto.c_str());
    // Empty fields are not counted, so ",00FF00,," holds one colour, and the list of twenty
    // entries stops at 16.
    EXPECT_EQ(TColorIG::Numero_Paleta(), c.numero) << c.texto;
    if (c.numero > 0) {
      EXPECT_EQ(TColorIG::Color_Paleta(0).Valor(), c.primero) << c.texto;
    }
  }
  // An empty palette draws random colours, every channel 0 to 254.
  TColorIG::Define_Paleta(",,,");
  for (int i = 0; i < 50; i++) {
    TColorIG c = TColorIG::Siguiente_De_Paleta();
    EXPECT_LE(c.Retorna_Rojo(), 254);
    EXPECT_LE(c.Retorna_Verde(), 254);
    EXPECT_LE(c.Retorna_Azul(), 254);
    EXPECT_EQ(c.Valor() >> 24, 0u);
  }
  TColorIG::Define_Paleta("000001,000002,000003");
  // The cursor is kept across definitions: start from entry 0 again first.
  while (TColorIG::Siguiente_De_Paleta().Valor() != 3u) {
  }
  // The loop above stopped just after drawing entry 2, so the cursor wraps and the next draw is
  // entry 0.
  EXPECT_EQ(TColorIG::Siguiente_De_Paleta().Valor(), 1u);
  EXPECT_EQ(TColorIG::Siguiente_De_Paleta().Valor(), 2u);
  EXPECT_EQ(TColorIG::Siguiente_De_Paleta().Valor(), 3u);
  EXPECT_EQ(TColorIG::Siguiente_De_Paleta().Valor(), 1u);
  TColorIG::Define_Paleta("FFFFFF");
  // With nothing but white in the palette, white is still returned instead of searching without
  // end.
  EXPECT_EQ(TColorIG::Siguiente_De_Paleta_No_Blanco().Valor(), 0xFFFFFFu);
  TColorIG::Define_Paleta("FFFFFF,123456");
  while (TColorIG::Siguiente_De_Paleta().Valor() != 0x123456u) {
  }
  // The loop left the cursor on the white entry, which has to be skipped here.
  EXPECT_EQ(TColorIG::Siguiente_De_Paleta_No_Blanco().Valor(), 0x123456u);
}

TEST(Colour, Operations) {
  // A plain inversion of white or black gives the opposite extreme; these two give mid grey
  // instead, while 0x123456 below is simply subtracted from 0xFFFFFF.
  EXPECT_EQ(TColorIG::Blanco().Inverso_Visible().Valor(), 0x777777u);
  EXPECT_EQ(TColorIG::Negro().Inverso_Visible().Valor(), 0x777777u);
  EXPECT_EQ(TColorIG(0x123456u).Inverso_Visible().Valor(), 0xEDCBA9u);
  // 0x80 * 3 = 384 is held at 255 in each channel; the top byte, 0x01 two lines below, is left
  // unscaled.
  EXPECT_EQ(TColorIG(0x808080u).Escala(3.0).Valor(), 0xFFFFFFu);
  EXPECT_EQ(TColorIG(0x808080u).Escala(0.5).Valor(), 0x404040u);
  EXPECT_EQ(TColorIG(0x01808080u).Escala(0.5).Valor(), 0x01404040u);
  EXPECT_EQ(TColorIG(0x01123456u).Invierte_RGB().Valor(), 0x563412u);
  // Red sits in the low byte of the value and blue in the third; 0x300 keeps just its low eight
  // bits, so red becomes 0.
  EXPECT_EQ(TColorIG(0x300, 0x20, 0x10).Valor(), 0x102000u);
  EXPECT_EQ(TColorIG::Marron().Retorna_Rojo(), 0x80);
  EXPECT_EQ(TColorIG(30, 60, 90).Nivel_Gris(), 60);
  int extra = -1;
  // Lee_Hex takes red first and so swaps the bytes, unlike Define_Paleta, where "FF0000" gives
  // 0xFF0000.
  EXPECT_EQ(TColorIG::Lee_Hex("#FF8000").Valor(), 0x0080FFu);
  EXPECT_EQ(TColorIG::Lee_Hex("80FF8000", &extra).Valor(), 0x0080FFu);
  EXPECT_EQ(extra, 0x80);
  EXPECT_EQ(TColorIG::Lee_Hex("F").Valor(), 0x00000Fu);
  EXPECT_EQ(TColorIG::Lee_Hex(nullptr).Valor(), TColorIG::Sistema_Fondo_Dialogo().Valor());
}

TEST(Font, CreatedHeights) {
  struct Caso {
    double escala;
    int multiplicador, altura;
  } casos[] = {{0.5, 2, 18}, {0.5, 1, 12}, {0.0, 3, 12}, {1.0, 3, 36}};
  for (const Caso& c : casos) {
    TFontIG font;
    font.Define("Arial", 12, 0, false, c.escala);
    EXPECT_FALSE(font.Creado());
    font.Crea(c.multiplicador);
    EXPECT_TRUE(font.Creado());
    // The rows follow 12 * (1 + escala * (multiplicador - 1)): 12 * (1 + 0.5 * 1) = 18 and 12 * (1
    // + 1 * 2) = 36. The stored record keeps the unscaled 12.
    EXPECT_EQ(font.Altura_Creada(), c.altura) << c.escala << " x" << c.multiplicador;
    EXPECT_EQ(font.Registro().lfHeight, 12);
  }
  TFontIG font;
  font.Crea(2);  // no face: nothing is made
  EXPECT_FALSE(font.Creado());
  font.Define("Tahoma", 10, 1, true);
  EXPECT_EQ(font.Registro().lfWeight, 700);
  EXPECT_EQ(font.Registro().lfCharSet, 1);
  TFontIG copia(font);
  EXPECT_FALSE(copia.Creado());
  EXPECT_EQ(std::u16string(copia.Registro().lfFaceName), u"Tahoma");
}

TEST(Font, JapaneseCodePageUsesTheDialogFace) {
  int32_t antes = Pagina_Codigos_Actual;
  Pagina_Codigos_Actual = 932;
  TFontIG font;
  font.Define("Arial", 12, 0);
  // Restored before the check, so the face must have been replaced inside Define, and later tests
  // do not run under 932.
  Pagina_Codigos_Actual = antes;
  EXPECT_EQ(std::u16string(font.Registro().lfFaceName), u"MS Shell Dlg");
}

}  // namespace
