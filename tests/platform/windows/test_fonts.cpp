// Text through FreeType and fontconfig: face lookup, cell heights, extents
// against FreeType's own metrics, drawing into 16-bit memory, rotation,
// formatted text in a rectangle and characters drawn from other fonts.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "platform/superficie_prueba.h"
#include "platform/windows/draw.h"
#include "platform/windows/fonts.h"

namespace {

using plat::gdi;

constexpr plat::ColorRef kTinta = 0x0000F8;  // exact in RGB565
constexpr plat::ColorRef kFondo = 0x00FC00;

plat::FontRecord Registro(const char16_t* cara, int alto, int peso = 0, int escape = 0) {
  plat::FontRecord r;
  r.height = alto;
  r.weight = peso;
  r.escapement = escape;
  for (int i = 0; cara[i] && i < 31; ++i) r.face[i] = cara[i];
  return r;
}

bool Hay_Liberation(std::string* ruta) {
  std::string r;
  if (!plat::find_font_file("Arial", false, false, &r, nullptr)) return false;
  if (r.find("LiberationSans") == std::string::npos) return false;
  if (ruta) *ruta = r;
  return true;
}

// A font selected into a context for the scope.
class FuenteSeleccionada {
 public:
  FuenteSeleccionada(plat::DeviceContext* dc, const plat::FontRecord& r) : dc_(dc), fuente_(gdi().create_font(r)) {
    if (fuente_) anterior_ = gdi().select_object(dc_, fuente_);
  }
  ~FuenteSeleccionada() {
    if (fuente_) {
      gdi().select_object(dc_, anterior_);
      gdi().delete_object(fuente_);
    }
  }
  plat::Font* fuente() const { return fuente_; }

 private:
  plat::DeviceContext* dc_;
  plat::Font* fuente_;
  plat::GdiObject* anterior_ = nullptr;
};

TEST(DrawText, ArialFindsLiberationSansAndBoldItsBoldFace) {
  std::string normal, negrita;
  if (!Hay_Liberation(&normal)) GTEST_SKIP() << "fonts-liberation is not installed";
  ASSERT_TRUE(plat::find_font_file("Arial", true, false, &negrita, nullptr));
  EXPECT_NE(negrita.find("LiberationSans-Bold"), std::string::npos);
  EXPECT_NE(normal, negrita);
}

TEST(DrawText, CellHeightAndExtentMatchFreeTypeMetrics) {
  std::string ruta;
  if (!Hay_Liberation(&ruta)) GTEST_SKIP() << "fonts-liberation is not installed";
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face cara;
  ASSERT_EQ(FT_New_Face(lib, ruta.c_str(), 0, &cara), 0);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(cara, FT_SFNT_OS2));
  ASSERT_NE(os2, nullptr);
  SuperficiePrueba s(10, 10);
  for (int alto : {11, 14, 20, 28, 40}) {
    FuenteSeleccionada f(s.dc(), Registro(u"Arial", alto));
    ASSERT_NE(f.fuente(), nullptr);
    plat::Size t;
    ASSERT_TRUE(gdi().text_extent(s.dc(), u"W", 1, &t));
    EXPECT_EQ(t.cy, alto);
    // The em size that the cell height stands for, and W's advance at it.
    const double em = alto * cara->units_per_EM / double(os2->usWinAscent + os2->usWinDescent);
    FT_Set_Char_Size(cara, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    ASSERT_EQ(FT_Load_Char(cara, 'W', FT_LOAD_DEFAULT), 0);
    const double avance = cara->glyph->advance.x / 64.0;
    EXPECT_NEAR(t.cx, avance, 1.0) << alto;
    // A negative height is the em size itself.
    FuenteSeleccionada g(s.dc(), Registro(u"Arial", -alto));
    ASSERT_TRUE(gdi().text_extent(s.dc(), u"W", 1, &t));
    EXPECT_GT(t.cy, alto);
  }
  FT_Done_Face(cara);
  FT_Done_FreeType(lib);
}

TEST(DrawText, TextIn565SurfaceStaysInsideItsExtent) {
  SuperficiePrueba s(120, 40);
  FuenteSeleccionada f(s.dc(), Registro(u"Arial", 20));
  ASSERT_NE(f.fuente(), nullptr);
  gdi().set_text_color(s.dc(), kTinta);
  gdi().set_bk_mode(s.dc(), plat::kTransparent);
  plat::Size t;
  ASSERT_TRUE(gdi().text_extent(s.dc(), u"Hola", 4, &t));
  ASSERT_TRUE(gdi().text_out(s.dc(), 10, 8, u"Hola", 4));
  const int dentro = s.cuenta(kTinta, 10, 8, 10 + t.cx, 8 + t.cy);
  EXPECT_GT(dentro, 20);
  EXPECT_EQ(s.cuenta(kTinta), dentro);
  EXPECT_EQ(s.cuenta(0), 120 * 40 - dentro);  // transparent: nothing else changed
  // Opaque: the whole cell takes the background colour where no glyph is.
  gdi().set_bk_mode(s.dc(), plat::kOpaque);
  gdi().set_bk_color(s.dc(), kFondo);
  gdi().text_out(s.dc(), 10, 8, u"Hola", 4);
  EXPECT_EQ(s.cuenta(kFondo) + s.cuenta(kTinta), t.cx * t.cy);
}

TEST(DrawText, QuarterTurnTextRunsUpwardsFromItsCorner) {
  SuperficiePrueba s(60, 120);
  FuenteSeleccionada f(s.dc(), Registro(u"Arial", 16, 0, 900));
  ASSERT_NE(f.fuente(), nullptr);
  EXPECT_EQ(f.fuente()->quarter_turns(), 1);
  gdi().set_text_color(s.dc(), kTinta);
  gdi().set_bk_mode(s.dc(), plat::kTransparent);
  plat::Size t;
  gdi().text_extent(s.dc(), u"Altura", 6, &t);
  gdi().text_out(s.dc(), 20, 100, u"Altura", 6);
  // Turned, the extent's width runs up the screen and its height to the right.
  const int dentro = s.cuenta(kTinta, 20, 100 - t.cx, 20 + t.cy, 100);
  EXPECT_GT(dentro, 20);
  EXPECT_EQ(s.cuenta(kTinta), dentro);
}

TEST(DrawText, FormattedTextMeasuresWrapsAndAligns) {
  SuperficiePrueba s(200, 100);
  FuenteSeleccionada f(s.dc(), Registro(u"Arial", 14));
  ASSERT_NE(f.fuente(), nullptr);
  plat::Size una;
  gdi().text_extent(s.dc(), u"uno dos", 7, &una);
  // Only measuring: nothing drawn, the rectangle becomes what the text needs.
  plat::Rect r{5, 5, 500, 6};
  EXPECT_EQ(gdi().draw_text(s.dc(), u"uno dos", -1, &r, plat::kDtCalcRect), 14);
  EXPECT_EQ(r.right - r.left, una.cx);
  EXPECT_EQ(r.bottom, 5 + 14);
  EXPECT_EQ(s.cuenta(0), 200 * 100);
  // Word breaks at a width that holds one word per line; line breaks too.
  plat::Rect estrecho{0, 0, una.cx - 2, 0};
  EXPECT_EQ(gdi().draw_text(s.dc(), u"uno dos\ntres", -1, &estrecho, plat::kDtCalcRect | plat::kDtWordBreak), 3 * 14);
  plat::Rect linea{0, 0, una.cx - 2, 0};
  EXPECT_EQ(gdi().draw_text(s.dc(), u"uno dos\ntres", -1, &linea, plat::kDtCalcRect | plat::kDtSingleLine), 14);
  // A word wider than the line stays whole, unless it may be split.
  plat::Rect entera{0, 0, una.cx - 2, 0}, partida{0, 0, una.cx - 2, 0};
  EXPECT_EQ(gdi().draw_text(s.dc(), u"unodostres", -1, &entera, plat::kDtCalcRect | plat::kDtWordBreak), 14);
  EXPECT_EQ(gdi().draw_text(s.dc(), u"unodostres", -1, &partida,
                            plat::kDtCalcRect | plat::kDtWordBreak | plat::kDtEditControl),
            2 * 14);
  EXPECT_LE(partida.right - partida.left, una.cx - 2);
  // Right and bottom alignment put the ink against those edges, clipped to the rectangle.
  gdi().set_text_color(s.dc(), kTinta);
  gdi().set_bk_mode(s.dc(), plat::kTransparent);
  plat::Rect caja{0, 0, 200, 100};
  gdi().draw_text(s.dc(), u"uno dos", -1, &caja, plat::kDtRight | plat::kDtBottom | plat::kDtSingleLine);
  EXPECT_EQ(s.cuenta(kTinta, 200 - una.cx, 100 - 14, 200, 100), s.cuenta(kTinta));
  EXPECT_GT(s.cuenta(kTinta), 10);
  // A prefix is not drawn: "&a" measures as "a".
  plat::Rect p1{0, 0, 100, 0}, p2{0, 0, 100, 0};
  gdi().draw_text(s.dc(), u"&a", -1, &p1, plat::kDtCalcRect);
  gdi().draw_text(s.dc(), u"a", -1, &p2, plat::kDtCalcRect);
  EXPECT_EQ(p1.right, p2.right);
}

// Whether some installed font has all of the characters.
bool Alguna_Fuente_Tiene(std::initializer_list<char32_t> caracteres) {
  FcCharSet* juego = FcCharSetCreate();
  for (char32_t c : caracteres) FcCharSetAddChar(juego, c);
  FcPattern* patron = FcPatternCreate();
  FcPatternAddCharSet(patron, FC_CHARSET, juego);
  FcObjectSet* objetos = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* fuentes = FcFontList(nullptr, patron, objetos);
  const bool hay = fuentes && fuentes->nfont > 0;
  if (fuentes) FcFontSetDestroy(fuentes);
  FcObjectSetDestroy(objetos);
  FcPatternDestroy(patron);
  FcCharSetDestroy(juego);
  return hay;
}

constexpr const char16_t* kJapones = u"\u6771\u4eac\u30bf\u30ef\u30fc";  // Tokyo Tower
constexpr char32_t kSinFuente = 0x10FFFD;                                  // private use
constexpr const char16_t* kCincoSinFuente = u"\U0010FFFD\U0010FFFD\U0010FFFD\U0010FFFD\U0010FFFD";

// The ink of a text drawn at (x, y) in one-bit edges on a clean surface.
std::vector<bool> Tinta(const std::u16string& texto, int x = 4, int y = 4, int alto = 20) {
  SuperficiePrueba s(200, 40);
  FuenteSeleccionada f(s.dc(), Registro(u"Arial", alto));
  gdi().set_text_color(s.dc(), kTinta);
  gdi().set_bk_mode(s.dc(), plat::kTransparent);
  gdi().text_out(s.dc(), x, y, texto.data(), static_cast<int>(texto.size()));
  std::vector<bool> tinta;
  for (int j = 0; j < s.alto(); ++j)
    for (int i = 0; i < s.ancho(); ++i) tinta.push_back(s.pixel(i, j) == kTinta);
  return tinta;
}

int Cuenta(const std::vector<bool>& tinta) { return static_cast<int>(std::count(tinta.begin(), tinta.end(), true)); }

TEST(DrawText, CharactersTheFaceLacksAreDrawnFromAFontThatHasThem) {
  if (!Alguna_Fuente_Tiene({0x6771, 0x4eac, 0x30bf, 0x30ef, 0x30fc}))
    GTEST_SKIP() << "no installed font has Japanese characters (fonts-wqy-microhei)";
  const std::vector<bool> japones = Tinta(kJapones), cajas = Tinta(kCincoSinFuente);
  EXPECT_GT(Cuenta(japones), 100);
  EXPECT_NE(japones, cajas);
  // Each character its own glyph: the first two alone are not the last two.
  EXPECT_NE(Tinta(u"\u6771\u4eac"), Tinta(u"\u30ef\u30fc"));
}

// Measuring and drawing agree: a text and then a bar drawn where its
// extent ends give the same pixels as the two in one run, and a centred
// line sits where its measured width puts it.
TEST(DrawText, MeasuredWidthIsTheDrawnAdvance) {
  for (const std::u16string& texto : {std::u16string(u"Hola"), std::u16string(u"\u0141\u00f3d\u017a"),
                                     std::u16string(kJapones), std::u16string(u"Cumbre \U0001F3D4"),
                                     std::u16string(u"a\U0010FFFDb")}) {
    SuperficiePrueba s(200, 40);
    FuenteSeleccionada f(s.dc(), Registro(u"Arial", 20));
    ASSERT_NE(f.fuente(), nullptr);
    plat::Size t;
    ASSERT_TRUE(gdi().text_extent(s.dc(), texto.data(), static_cast<int>(texto.size()), &t));
    plat::Rect calculo{0, 0, 0, 0};
    gdi().draw_text(s.dc(), texto.data(), static_cast<int>(texto.size()), &calculo, plat::kDtCalcRect | plat::kDtNoPrefix);
    EXPECT_EQ(calculo.right, t.cx);
    std::vector<bool> juntos = Tinta(texto + u"|"), separados = Tinta(texto);
    const std::vector<bool> barra = Tinta(u"|", 4 + t.cx);
    for (size_t i = 0; i < separados.size(); ++i) separados[i] = separados[i] || barra[i];
    EXPECT_EQ(juntos, separados);
    // Centred in a box 200 wide: where text_out puts it at (200 - cx) / 2.
    SuperficiePrueba c(200, 40);
    FuenteSeleccionada g(c.dc(), Registro(u"Arial", 20));
    gdi().set_text_color(c.dc(), kTinta);
    gdi().set_bk_mode(c.dc(), plat::kTransparent);
    plat::Rect caja{0, 4, 200, 40};
    gdi().draw_text(c.dc(), texto.data(), static_cast<int>(texto.size()), &caja, plat::kDtCenter | plat::kDtNoPrefix);
    std::vector<bool> centrado;
    for (int j = 0; j < c.alto(); ++j)
      for (int i = 0; i < c.ancho(); ++i) centrado.push_back(c.pixel(i, j) == kTinta);
    EXPECT_EQ(centrado, Tinta(texto, (200 - t.cx) / 2));
  }
}

// A character that no installed font has is the main face's own
// missing-glyph box (glyph 0 as FreeType draws it), with its advance.
TEST(DrawText, ACharacterNoFontHasIsTheFacesMissingGlyphBox) {
  std::string ruta;
  if (!Hay_Liberation(&ruta)) GTEST_SKIP() << "fonts-liberation is not installed";
  if (Alguna_Fuente_Tiene({kSinFuente})) GTEST_SKIP() << "an installed font has U+10FFFD";
  SuperficiePrueba s(10, 10);
  FuenteSeleccionada f(s.dc(), Registro(u"Arial", 20));
  ASSERT_NE(f.fuente(), nullptr);
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face cara;
  ASSERT_EQ(FT_New_Face(lib, ruta.c_str(), 0, &cara), 0);
  FT_Set_Char_Size(cara, 0, f.fuente()->em_26_6(), 72, 72);
  ASSERT_EQ(FT_Load_Glyph(cara, 0, FT_LOAD_DEFAULT), 0);
  ASSERT_EQ(FT_Render_Glyph(cara->glyph, FT_RENDER_MODE_NORMAL), 0);
  const FT_Bitmap& bm = cara->glyph->bitmap;
  std::vector<bool> caja(200 * 40, false);
  const int x = 4 + cara->glyph->bitmap_left, y = 4 + f.fuente()->ascent() - cara->glyph->bitmap_top;
  for (int j = 0; j < static_cast<int>(bm.rows); ++j)
    for (int i = 0; i < static_cast<int>(bm.width); ++i)
      if (bm.buffer[j * bm.pitch + i] >= 128) caja[static_cast<size_t>((y + j) * 200 + x + i)] = true;
  EXPECT_GT(Cuenta(caja), 4);
  EXPECT_EQ(Tinta(u"\U0010FFFD"), caja);
  EXPECT_NE(Tinta(u"?"), caja);
  plat::Size t;
  ASSERT_TRUE(gdi().text_extent(s.dc(), u"\U0010FFFD", 2, &t));
  EXPECT_EQ(t.cx, (cara->glyph->advance.x + 32) >> 6);
  FT_Done_Face(cara);
  FT_Done_FreeType(lib);
}

// The installed families against fontconfig's own listing tool: its lines
// split at the commas between a face's names, sorted and made unique.
TEST(Fonts, InstalledFamiliesAreFontconfigsListSortedAndUnique) {
  FILE* tubo = popen("fc-list : family 2>/dev/null", "r");
  if (!tubo) GTEST_SKIP() << "fc-list cannot be run";
  std::string salida;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, tubo)) > 0) salida.append(buf, n);
  if (pclose(tubo) != 0 || salida.empty()) GTEST_SKIP() << "fc-list is not installed";
  std::set<std::string> esperadas;
  std::string nombre;
  for (char c : salida) {
    if (c == ',' || c == '\n') {
      if (!nombre.empty()) esperadas.insert(nombre);
      nombre.clear();
    } else {
      nombre += c;
    }
  }
  if (!nombre.empty()) esperadas.insert(nombre);
  const std::vector<std::string> familias = plat::installed_font_families();
  EXPECT_EQ(familias, std::vector<std::string>(esperadas.begin(), esperadas.end()));
}

}  // namespace
