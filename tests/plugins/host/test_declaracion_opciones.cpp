/*
 * Checks how the plug-in host reads two kinds of text: the declaration in which a plug-in lists
 * its file types, and the key=value lines that set raster options. A declaration test loads a
 * TFormatMapaPlugIn through Lee_Declaracion and then asks it by kind, by path or for a listing. An
 * option test prepares a TParamRasterPlugIn first and applies Lee_Opciones_Raster on top, so the
 * values present beforehand are part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "plugins/host/TFormatMapaPlugIn.h"
#include "plugins/host/TParamRasterPlugIn.h"

namespace {

// The declared types as "kind:description:extension[:m]" joined by " ".
std::string Tipos(const TFormatMapaPlugIn& p) {
  std::string s;
  // Kinds are asked for in ascending order, so the expected strings are sorted by kind and not by
  // place in the text: the case that declares 6 before 2 still gives "2:" first.
  for (int tipo : {1, 2, 3, 6, 7, 8, 9, 10}) {
    const Vector<TTipotFitxPlugIn>& l = *p.Tipos(tipo);
    for (int i = 0; i < l.Numero(); ++i) {
      const TTipotFitxPlugIn& t = l[i];
      if (!s.empty()) s += " ";
      s += std::to_string(t.Tipo) + ":" + t.Descripcion.Cadena() + ":" + t.Extension.Cadena() + (t.Marcado ? ":m" : "");
    }
  }
  return s;
}

TEST(DeclaracionPlugIn, TriplesOfCodeDescriptionAndExtension) {
  // The code holds both kind and mark: 1001, also written 0x3E9, gives kind 1 marked, 1002 gives
  // kind 2 marked, and 2001 gives kind 1 unmarked. With "1||jpg|2|Cal|cal|" the pieces left are 1,
  // jpg, 2, Cal, cal, so the first triple is 1:jpg:2 and the last two pieces make no triple.
  struct Caso {
    const char* texto;
    const char* tipos;
  } casos[] = {
      {"1001|Marked|png|", "1:Marked:png:m"},
      {"2001|Unmarked|png|", "1:Unmarked:png"},
      {"1|Raster|r|", "1:Raster:r"},
      {"0x3E9|Hex|hx|", "1:Hex:hx:m"},
      {"1002|Marked calibration|mc|", "2:Marked calibration:mc:m"},
      // An empty description is dropped and the rest shift into other triples.
      {"1||jpg|2|Cal|cal|", "1:jpg:2"},
      {"1|Raster|", ""},
      {"1|A|a|2|B|b|3|", "1:A:a 2:B:b"},
      {"4|Four|f|11|Eleven|e|", ""},
      {"-1|Negative|n|5|Five|v|0|Zero|z|", ""},
      {"6|MP Vector Maps (Polish Format)|mp|2|MP Vector Maps (Polish Format)|mp|",
       "2:MP Vector Maps (Polish Format):mp 6:MP Vector Maps (Polish Format):mp"},
      {"|||7|Seven|s|10|Ten|t|8|T|trk|9|W|wpt|3|D|dem|", "3:D:dem 7:Seven:s 8:T:trk 9:W:wpt 10:Ten:t"},
      {"", ""},
  };
  for (const Caso& c : casos) {
    TFormatMapaPlugIn p;
    p.Lee_Declaracion(c.texto);
    EXPECT_EQ(Tipos(p), c.tipos) << c.texto;
  }
}

TEST(DeclaracionPlugIn, ExtensionsMatchWithoutRegardToCase) {
  TFormatMapaPlugIn p;
  p.Lee_Declaracion("1|Marked first|PNG|1001|Marked second|png|2|Cal|Cal|6|Vec|mp|");
  EXPECT_TRUE(p.Admite_Raster(DString("\\a\\b.png")));
  // The mark of the first matching type answers.
  EXPECT_FALSE(p.Admite_Raster(DString("\\a\\b.png"), true));
  EXPECT_TRUE(p.Admite_Calibracion(DString("x.CAL")));
  EXPECT_TRUE(p.Admite_MapaVectorial(DString("x.Mp")));
  EXPECT_FALSE(p.Admite_DEM(DString("x.cal")));
  // Without a dot "png" is a bare name with no extension, so it matches no type.
  EXPECT_FALSE(p.Admite_Raster(DString("png")));
}

TEST(DeclaracionPlugIn, ListingsOfKindsSevenAndTen) {
  TFormatMapaPlugIn p;
  p.Lee_Declaracion("7|Seven|s|7|Other|o|10|Ten|t|");
  // The listing is appended after a "|", so the text already there has to survive.
  DString texto("x|y");
  p.Lista_Tipos_7(texto);
  EXPECT_STREQ(texto.Cadena(), "x|y|Seven|s|Other|o");
  Vector<DString> lista(5, 5, true);
  p.Lista_Tipos_10(lista);
  ASSERT_EQ(lista.Numero(), 1);
  EXPECT_STREQ(lista[0].Cadena(), "Ten|t");
}

TEST(OpcionesRaster, DefaultsAndAnEmptyTextChangeNothing) {
  TParamRasterPlugIn o;
  // One scale is stored beforehand to show that an empty text leaves the list alone, while a
  // layer_scales key empties it.
  o.Escalas_Capas.Inserta(3.0);
  Lee_Opciones_Raster(o, DString(""));
  EXPECT_TRUE(o.Paleta_Constante);
  EXPECT_FALSE(o.Cache);
  EXPECT_DOUBLE_EQ(o.Cache_Calidad, 0.5);
  EXPECT_TRUE(o.Barritas);
  EXPECT_EQ(o.Paleta, nullptr);
  EXPECT_EQ(o.Escalas_Capas.Numero(), 1);
}

TEST(OpcionesRaster, KeysValuesAndLines) {
  TParamRasterPlugIn o;
  o.Escalas_Capas.Inserta(9.0);
  // Mixed line ends, an empty line, a line with no key, one without "=" and an unknown key must
  // not disturb their neighbours. Numbers may be hexadecimal: 0x100 gives 256.
  Lee_Opciones_Raster(o, DString("cache_it=1\r\ncache_dx=256\ncache_dy=0x100\r\n\r\n=x\nCache_It=0\nnothing\n"
                                 "cache_quality=0.75\nconcurrent=3\npixelformat=16\nnumcolors=8\n"
                                 "constant_palete=0\nbarritas=0\ncutsburder=1\ncache_disk=1\ncopyright=1\n"
                                 "cache_multithread=1\nreload=1\nunknown=5\nlayer_scales=2,0.5\n"
                                 "layer_scales=10\npalette=FF0000,00FF00\n"));
  EXPECT_TRUE(o.Cache);  // "Cache_It" is another key
  EXPECT_EQ(o.Cache_Dx, 256);
  EXPECT_EQ(o.Cache_Dy, 256);
  EXPECT_DOUBLE_EQ(o.Cache_Calidad, 0.75);
  EXPECT_EQ(o.Concurrente, 3);
  EXPECT_EQ(o.Formato_Pixel, 16);
  EXPECT_EQ(o.Numero_Colores, 8);
  EXPECT_FALSE(o.Paleta_Constante);
  EXPECT_FALSE(o.Barritas);
  EXPECT_TRUE(o.Corta_Bordes);
  EXPECT_TRUE(o.Cache_Disco);
  EXPECT_TRUE(o.Copyright);
  EXPECT_TRUE(o.Cache_Multithread);
  EXPECT_TRUE(o.Recarga);
  // The old scales were emptied; a repeated key accumulates.
  ASSERT_EQ(o.Escalas_Capas.Numero(), 3);
  EXPECT_DOUBLE_EQ(o.Escalas_Capas[0], 2.0);
  EXPECT_DOUBLE_EQ(o.Escalas_Capas[1], 0.5);
  EXPECT_DOUBLE_EQ(o.Escalas_Capas[2], 10.0);
  ASSERT_EQ(o.Numero_Paleta, 2);
  EXPECT_EQ(o.Paleta[0], 0xFF0000u);
  EXPECT_EQ(o.Paleta[1], 0x00FF00u);
}

TEST(OpcionesRaster, ASecondPaletteReplacesTheFirstWithItsOwnLength) {
  TParamRasterPlugIn o;
  // The palette length follows the last list, four entries and then one, and numcolors between
  // them has no say in it.
  Lee_Opciones_Raster(o, DString("palette=1,2,3,4\nnumcolors=256\npalette=0xABCDEF\n"));
  ASSERT_EQ(o.Numero_Paleta, 1);
  EXPECT_EQ(o.Paleta[0], 0xABCDEFu);
  EXPECT_EQ(o.Numero_Colores, 256);
}

}  // namespace
