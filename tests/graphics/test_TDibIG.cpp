/*
 * Checks TDibIG, a bitmap with an optional colour table and transparency mask, together with the
 * surface and device context functions it rests on. Most tests create a bitmap, change it through
 * pixel, index, fill or row-order calls, and then compare raw bytes to pin down the memory layout.
 * The row order is the sign of the height, and pixel calls address rows as they are stored.
 * Further tests cover refused sizes, memory supplied by the caller, and a small filter that shows
 * when a picture is replaced.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/TDibIG.h"
#include "graphics/TFiltroDib.h"
#include "graphics/values/TRectIG.h"
#include "platform/windows/surface.h"

namespace {

// Counts the default beeps while it lives.
class OidoBeep {
 public:
  // The handler captures this, so it must not stay installed after the object is gone. The
  // destructor puts the former handler back.
  OidoBeep() : anterior_(plat::set_beep_handler([this](uint32_t) { ++pitidos; })) {}
  ~OidoBeep() { plat::set_beep_handler(anterior_); }
  // Declared before anterior_ so that it is zero by the time the handler is installed.
  int pitidos = 0;

 private:
  std::function<void(uint32_t)> anterior_;
};

TEST(Bitmap, CreationKeepsOrRemakesTheBitmap) {
  TDibIG dib;
  EXPECT_TRUE(dib.Esta_Vacio());
  EXPECT_EQ(dib.Retorna_Ancho(), 0);
  ASSERT_EQ(dib.Crea(7, 5, 24), 1);
  EXPECT_EQ(dib.Retorna_Bytes_Linea(), 24);  // 21 bytes padded to 4
  EXPECT_EQ(dib.Retorna_Tamanyo_Bits(), 24 * 5);
  // The size in bytes leaves out the padding: 7 * 5 * 3 = 105 against 24 * 5 = 120 stored.
  EXPECT_EQ(dib.Retorna_Tamanyo_Bytes(), 7 * 5 * 3);
  dib.Pon_Color_Pixel(3, 2, TColorIG(1, 2, 3));
  // The pointer is kept to show that asking for the same shape neither reallocates nor clears the
  // bitmap.
  const uint8_t* bits = dib.Retorna_Bits();

  // Same width, height and depth: nothing changes.
  ASSERT_EQ(dib.Crea(7, 5, 24), 1);
  EXPECT_EQ(dib.Retorna_Bits(), bits);
  EXPECT_EQ(dib.Retorna_Color(3, 2).Valor(), TColorIG(1, 2, 3).Valor());

  // Another height sign is another bitmap.
  ASSERT_EQ(dib.Crea(7, -5, 24), 1);
  EXPECT_EQ(dib.Retorna_Alto(), -5);
  // A remade bitmap starts at zero, so the colour set earlier is gone.
  EXPECT_EQ(dib.Retorna_Color(3, 2).Valor(), 0u);

  dib.Libera();
  EXPECT_TRUE(dib.Esta_Vacio());
  EXPECT_EQ(dib.Retorna_Bits(), nullptr);
}

TEST(Bitmap, SixteenBitsAreRgb565WithMasks) {
  TDibIG dib;
  ASSERT_EQ(dib.Crea(3, 2, 16), 1);
  EXPECT_EQ(dib.Formato_16(), 565);
  int32_t numero = -1;
  auto mascaras = dib.Retorna_Paleta(numero);
  EXPECT_EQ(numero, 0);
  // At 16 bits the palette call gives the three channel masks while reporting zero colours.
  ASSERT_NE(mascaras, nullptr);
  EXPECT_EQ(mascaras[0], 0xF800u);
  EXPECT_EQ(mascaras[1], 0x07E0u);
  EXPECT_EQ(mascaras[2], 0x001Fu);

  dib.Pon_Color_Pixel(1, 1, TColorIG::Rojo());
  EXPECT_EQ(dib.Retorna_Indice_Pixel(1, 1), 0xF800u);
  EXPECT_EQ(dib.Retorna_Color(1, 1).Valor(), 0x000000F8u);

  TColorIG c(0x12, 0x34, 0x56);
  dib.Pon_Color_Pixel(0, 0, c);
  // Red and blue lose their low three bits and green its low two: 12 becomes 10, 34 stays and 56
  // becomes 50, all in hexadecimal.
  EXPECT_EQ(dib.Retorna_Color(0, 0).Valor(), TColorIG(0x10, 0x34, 0x50).Valor());

  TDibIG rgb;
  ASSERT_EQ(rgb.Crea(2, 2, 24), 1);
  // Pictures that are not 16-bit have no such format; a 24-bit one answers 888.
  EXPECT_EQ(rgb.Formato_16(), 888);
  EXPECT_EQ(rgb.Retorna_Paleta(numero), nullptr);
}

TEST(Bitmap, PixelsOutsideAreIgnored) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    TDibIG dib;
    ASSERT_EQ(dib.Crea(5, 3, bits), 1) << bits;
    // The copy takes in the row padding as well, so a write just past the width, as at x = 5,
    // would also be noticed.
    std::vector<uint8_t> antes(dib.Retorna_Bits(), dib.Retorna_Bits() + dib.Retorna_Tamanyo_Bits());
    for (auto [x, y] : {std::pair{5, 0}, {0, 3}, {-1, 0}, {0, -1}, {100000, 100000}}) {
      dib.Pon_Color_Pixel(x, y, TColorIG::Blanco());
      dib.Pon_Indice_Pixel(x, y, 0xFFFF);
      // Reads outside give zero rather than an error.
      EXPECT_EQ(dib.Retorna_Color(x, y).Valor(), 0u);
      EXPECT_EQ(dib.Retorna_Indice_Pixel(x, y), 0u);
    }
    EXPECT_EQ(0, std::memcmp(antes.data(), dib.Retorna_Bits(), antes.size())) << bits;
  }
  TDibIG vacio;
  EXPECT_EQ(vacio.Retorna_Color(0, 0).Valor(), 0u);
  vacio.Pon_Color_Pixel(0, 0, TColorIG::Blanco());
}

TEST(Bitmap, IndexLayouts) {
  TDibIG uno;
  ASSERT_EQ(uno.Crea(10, 1, 1), 1);
  uno.Pon_Indice_Pixel(0, 0, 1);
  uno.Pon_Indice_Pixel(9, 0, 7);  // any non-zero value sets the bit
  EXPECT_EQ(uno.Retorna_Bits()[0], 0x80);
  // The leftmost pixel is the highest bit of a byte. Pixel 9 is therefore the second bit of byte
  // 1, which is 0x40.
  EXPECT_EQ(uno.Retorna_Bits()[1], 0x40);
  uno.Pon_Indice_Pixel(0, 0, 0);
  EXPECT_EQ(uno.Retorna_Bits()[0], 0x00);

  TDibIG cuatro;
  ASSERT_EQ(cuatro.Crea(3, 1, 4), 1);
  cuatro.Pon_Indice_Pixel(0, 0, 0xA);
  cuatro.Pon_Indice_Pixel(1, 0, 0x5);
  cuatro.Pon_Indice_Pixel(2, 0, 0x1F);  // only the nibble
  // The left pixel of a pair is the high nibble: A, then 5, gives A5.
  EXPECT_EQ(cuatro.Retorna_Bits()[0], 0xA5);
  EXPECT_EQ(cuatro.Retorna_Bits()[1], 0xF0);
  EXPECT_EQ(cuatro.Retorna_Indice_Pixel(1, 0), 5u);
  // A new bitmap of 8 bits or fewer has a grey ramp.
  EXPECT_EQ(cuatro.Retorna_Color(0, 0).Valor(), TColorIG(10, 10, 10).Valor());
}

TEST(Bitmap, BottomUpRowZeroIsTheBottomOfThePicture) {
  TDibIG dib;
  ASSERT_EQ(dib.Crea(2, 3, 24), 1);
  dib.Pon_Color_Pixel(0, 0, TColorIG::Rojo());
  // Row 0 is the first row in memory.
  EXPECT_EQ(dib.Retorna_Bits()[2], 0xFF);
  dib.Orienta_Filas(true);  // already bottom-up: nothing changes
  EXPECT_EQ(dib.Retorna_Alto(), 3);
  EXPECT_EQ(dib.Retorna_Color(0, 0).Valor(), TColorIG::Rojo().Valor());

  // Turned top-down, the same picture row (the bottom) is the last stored row.
  dib.Orienta_Filas(false);
  // The flip changes the sign and moves the rows, so the picture looks the same while stored row 0
  // becomes row 2.
  EXPECT_EQ(dib.Retorna_Alto(), -3);
  EXPECT_EQ(dib.Retorna_Color(0, 2).Valor(), TColorIG::Rojo().Valor());
  EXPECT_EQ(dib.Retorna_Color(0, 0).Valor(), 0u);
}

TEST(Bitmap, FlippingRowsTurnsTheMaskWithThem) {
  TDibIG dib;
  ASSERT_EQ(dib.Crea(2, 2, 16), 1);
  dib.Crea_Mascara();
  ASSERT_NE(dib.Retorna_Mascara(), nullptr);
  dib.Pon_Color_Pixel(1, 0, TColorIG::Blanco(), 200);
  dib.Orienta_Filas(false);
  EXPECT_EQ(dib.Retorna_Color(1, 1).Valor(), 0xF8FCF8u);
  // Rows of two pixels take 4 bytes, so a mask row has 2 bytes and pixel (1, 1) is at index 3.
  // Index 1, where the value was written, must be opaque again.
  EXPECT_EQ(dib.Retorna_Mascara()[1 * 2 + 1], 200);
  EXPECT_EQ(dib.Retorna_Mascara()[1], 0);
}

TEST(Bitmap, FillsWholeRowsAndWords) {
  // The nearest entry of a 16-colour ramp to (50, 50, 50) is index 3 (48).
  TDibIG cuatro;
  uint32_t rampa[16];
  for (uint32_t i = 0; i < 16; ++i) rampa[i] = i * 16 * 0x010101u;
  ASSERT_EQ(cuatro.Crea(5, 3, 4, 16, rampa), 1);
  // Index 3 goes into both nibbles, which gives bytes of 0x33.
  cuatro.Rellena(TColorIG(50, 50, 50));
  // The check runs over the padding too: five pixels need 3 bytes and the row has 4.
  for (int64_t i = 0; i < cuatro.Retorna_Tamanyo_Bits(); ++i) ASSERT_EQ(cuatro.Retorna_Bits()[i], 0x33) << i;

  TDibIG uno;
  uint32_t bn[2] = {0x000000, 0xFFFFFF};
  ASSERT_EQ(uno.Crea(9, 2, 1, 2, bn), 1);
  uno.Rellena(TColorIG(250, 250, 250));
  for (int64_t i = 0; i < uno.Retorna_Tamanyo_Bits(); ++i) ASSERT_EQ(uno.Retorna_Bits()[i], 0xFF) << i;

  TDibIG dieciseis;
  ASSERT_EQ(dieciseis.Crea(3, 2, 16), 1);
  dieciseis.Rellena(TColorIG::Azul());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dieciseis.Retorna_Indice_Pixel(x, y), 0x001Fu);

  TDibIG treinta_y_dos;
  ASSERT_EQ(treinta_y_dos.Crea(2, 2, 32), 1);
  treinta_y_dos.Rellena(TColorIG(0x80112233u));
  // The value's low byte is red and its third byte blue, so 0x11 comes first in memory and 0x33
  // third. The top byte is kept as the fourth.
  EXPECT_EQ(treinta_y_dos.Retorna_Bits()[4], 0x11);
  EXPECT_EQ(treinta_y_dos.Retorna_Bits()[6], 0x33);
  EXPECT_EQ(treinta_y_dos.Retorna_Bits()[7], 0x80);

  TDibIG veinticuatro;
  ASSERT_EQ(veinticuatro.Crea(3, 2, 24), 1);
  veinticuatro.Rellena(TColorIG(1, 2, 3));
  EXPECT_EQ(veinticuatro.Retorna_Color(2, 1).Valor(), TColorIG(1, 2, 3).Valor());
  // Three pixels end at byte 8; bytes 9 to 11 fill the row up to 12.
  EXPECT_EQ(veinticuatro.Retorna_Bits()[9], 0);  // row padding untouched
}

TEST(Bitmap, PaletteSearch) {
  TDibIG dib;
  // Blue is there twice, at 1 and 3, to show that the search returns the lower index.
  const uint32_t paleta[4] = {0x000000, 0x0000FF /* blue */, 0xFF0000 /* red */, 0x0000FF};
  ASSERT_EQ(dib.Crea(2, 2, 8, 4, paleta), 1);
  EXPECT_EQ(dib.Retorna_Numero_Colores(), 4);
  struct Caso {
    TColorIG color;
    bool cercano;
    int indice;
  } casos[] = {
      {TColorIG::Azul(), false, 1},      // the first equal entry
      {TColorIG::Rojo(), true, 2},
      {TColorIG(200, 0, 0), true, 2},    // nearest by the sum of differences
      {TColorIG(200, 0, 0), false, 0},   // no exact entry
      {TColorIG(0, 0, 100), true, 0},    // 100 from black, 155 from blue: black
      {TColorIG(0, 0, 128), true, 1},    // 128 against 127: the nearer one wins
  };
  for (const Caso& c : casos) EXPECT_EQ(dib.Busca_Color_Paleta(c.color, c.cercano), c.indice) << c.color.Valor();
  TDibIG vacio;
  // Without a table the search still answers: 0 for black and 1 for grey.
  EXPECT_EQ(vacio.Busca_Color_Paleta(TColorIG::Negro(), true), 0);
  EXPECT_EQ(vacio.Busca_Color_Paleta(TColorIG::Gris(), true), 1);

  // The nearest entry is stored, not the colour itself: (250, 10, 10) differs from red by 5 + 10 +
  // 10 = 25, so index 2 is written and pure red is read back.
  dib.Pon_Color_Pixel(1, 1, TColorIG(250, 10, 10));
  EXPECT_EQ(dib.Retorna_Indice_Pixel(1, 1), 2u);
  EXPECT_EQ(dib.Retorna_Color(1, 1).Valor(), TColorIG::Rojo().Valor());
}

TEST(Bitmap, BlackIsAddedToTheTable) {
  const uint32_t llena[2] = {0xFFFFFF, 0x00FF00};
  TDibIG uno;
  ASSERT_EQ(uno.Crea(1, 1, 1, 2, llena), 1);
  // A 1-bit table cannot hold more than two entries, so green is given up for black.
  uno.Anyade_Negro_Paleta();  // full table: the last entry becomes black
  EXPECT_EQ(uno.Retorna_Numero_Colores(), 2);
  EXPECT_EQ(uno.Retorna_Tabla_Colores()[1], 0u);

  TDibIG ocho;
  ASSERT_EQ(ocho.Crea(1, 1, 8, 2, llena), 1);
  ocho.Anyade_Negro_Paleta();  // room left: one more entry
  EXPECT_EQ(ocho.Retorna_Numero_Colores(), 3);
  // The header, the count and the section's own table must agree after an entry is added.
  EXPECT_EQ(ocho.Retorna_Cabecera()->biClrUsed, 3u);
  EXPECT_EQ(ocho.Busca_Color_Paleta(TColorIG::Negro(), false), 2);
  ocho.Anyade_Negro_Paleta();  // black is there already
  EXPECT_EQ(ocho.Retorna_Numero_Colores(), 3);
  ASSERT_NE(ocho.Retorna_Seccion(), nullptr);
  EXPECT_EQ(ocho.Retorna_Seccion()->colors().size(), 3u);
}

TEST(Bitmap, CopyTakesFormatTableAndBitsButNotTheMask) {
  const uint32_t paleta[3] = {0x112233, 0x445566, 0x778899};
  TDibIG origen;
  ASSERT_EQ(origen.Crea(4, -3, 8, 3, paleta), 1);
  origen.Pon_Indice_Pixel(3, 2, 2);
  origen.Crea_Mascara();
  TDibIG copia;
  // The copy target already has the right shape but a grey ramp, so keeping the bitmap must not
  // keep its old table.
  ASSERT_EQ(copia.Crea(4, -3, 8), 1);  // same shape, another table
  ASSERT_EQ(copia.Copia(origen), 1);
  EXPECT_EQ(copia.Retorna_Alto(), -3);
  EXPECT_EQ(copia.Retorna_Numero_Colores(), 3);
  EXPECT_EQ(copia.Retorna_Color(3, 2).Valor(), Entrada_a_Color(0x778899).Valor());
  EXPECT_EQ(copia.Retorna_Mascara(), nullptr);
  // The copy has bits of its own, so later changes to one do not show in the other.
  EXPECT_NE(copia.Retorna_Bits(), origen.Retorna_Bits());
}

TEST(Bitmap, SwapLeavesTheMasksInPlace) {
  TDibIG a, b;
  ASSERT_EQ(a.Crea(2, 2, 16), 1);
  ASSERT_EQ(b.Crea(5, 1, 24), 1);
  a.Crea_Mascara();
  uint8_t* mascara = a.Retorna_Mascara();
  // Format and bits change places, but each object keeps its own mask pointer, here a mask and a
  // null.
  a.Intercambia(b);
  EXPECT_EQ(a.Retorna_Ancho(), 5);
  EXPECT_EQ(b.Retorna_Ancho(), 2);
  EXPECT_EQ(a.Retorna_Mascara(), mascara);
  EXPECT_EQ(b.Retorna_Mascara(), nullptr);
}

TEST(Bitmap, MaskStartsOpaqueAndFollowsTheTransparency) {
  TDibIG dib;
  ASSERT_EQ(dib.Crea(3, 2, 16), 1);
  dib.Crea_Mascara();
  // One mask byte for each two bytes of bits, padding included: rows of 8 bytes times 2 are 16, so
  // the mask has 8.
  ASSERT_EQ(dib.Retorna_Tamanyo_Mascara(), dib.Retorna_Tamanyo_Bits() / 2);
  for (int64_t i = 0; i < dib.Retorna_Tamanyo_Mascara(); ++i) EXPECT_EQ(dib.Retorna_Mascara()[i], 0);
  dib.Pon_Color_Pixel(2, 1, TColorIG::Blanco(), 77);
  dib.Pon_Color_Pixel(0, 0, TColorIG::Blanco(), -1);  // a negative transparency keeps the mask
  EXPECT_EQ(dib.Retorna_Mascara()[1 * 4 + 2], 77);  // rows of 8 bytes: 4 mask bytes
  EXPECT_EQ(dib.Retorna_Mascara()[0], 0);
  // The size without padding adds one mask byte per pixel: 12 for the colours and 6 for the mask.
  EXPECT_EQ(dib.Retorna_Tamanyo_Bytes(), 3 * 2 * 2 + 3 * 2);
}

TEST(Bitmap, RowLengthOverrideNeverWritesPastTheBits) {
  TDibIG dib;
  ASSERT_EQ(dib.Crea(4, 4, 8), 1);
  // The bitmap has 16 bytes. With rows of 1000 bytes just row 0 still lies inside them, so writes
  // to row 3 must be dropped.
  dib.Pon_Bytes_Linea(1000);
  EXPECT_EQ(dib.Retorna_Bytes_Linea(), 1000);
  dib.Pon_Indice_Pixel(3, 3, 9);
  dib.Pon_Color_Pixel(3, 3, TColorIG::Blanco());
  dib.Rellena_Indice(5);
  EXPECT_EQ(dib.Retorna_Bits()[0], 5);  // row 0 still written
  // A negative length brings back the computed one.
  dib.Pon_Bytes_Linea(-1);
  EXPECT_EQ(dib.Retorna_Bytes_Linea(), 4);

  // The caller's own memory with its own row length.
  std::vector<uint8_t> memoria(3 * 6, 0);
  TDibIG sobre;
  ASSERT_EQ(sobre.Crea_Sobre_Bits(2, 3, 16, 0, nullptr, memoria.data(), 6), 1);
  sobre.Pon_Indice_Pixel(1, 2, 0xABCD);
  // Pixel (1, 2) starts at 2 * 6 + 2 = 14, with the low byte first.
  EXPECT_EQ(memoria[2 * 6 + 2], 0xCD);
  EXPECT_EQ(memoria[2 * 6 + 3], 0xAB);
}

TEST(Bitmap, RefusedSurfaceBeepsAndLeavesItEmpty) {
  OidoBeep oido;
  TDibIG dib;
  ASSERT_EQ(dib.Crea(2, 2, 24), 1);
  struct Caso {
    int32_t ancho, alto;
    // The first case would need 6.4 billion bytes, and the last has a height whose absolute value
    // does not fit in 32 bits. The others have a zero side or an unsupported depth.
    int bits;
  } casos[] = {{40000, 40000, 32}, {0, 10, 8}, {10, 0, 8}, {10, 10, 7}, {10, INT32_MIN, 8}};
  for (const Caso& c : casos) {
    EXPECT_EQ(dib.Crea(c.ancho, c.alto, c.bits), 0) << c.ancho << "x" << c.alto << "x" << c.bits;
    EXPECT_TRUE(dib.Esta_Vacio());
  }
  // One beep for each refused creation.
  EXPECT_EQ(oido.pitidos, 5);
  EXPECT_NE(plat::last_error(), 0u);
}

TEST(Bitmap, MemoryContextSelectsTheBitmapAndRestores) {
  TDibIG dib;
  // A context cannot be made before there is a bitmap to select into it.
  EXPECT_EQ(dib.Retorna_DC(nullptr), nullptr);  // nothing to select yet
  ASSERT_EQ(dib.Crea(4, 4, 16), 1);
  plat::DeviceContext* dc = dib.Retorna_DC(plat::get_screen_dc());
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(dc->is_memory());
  EXPECT_EQ(dc->surface(), dib.Retorna_Seccion());
  EXPECT_EQ(dc->surface()->bits(), dib.Retorna_Bits());
  EXPECT_EQ(dib.Retorna_DC(nullptr), dc);  // the same one later
  // The bitmap is released while still selected in the memory context, so Libera has to cope with
  // that.
  dib.Libera();
  EXPECT_EQ(dib.Retorna_Seccion(), nullptr);
}

TEST(Bitmap, SurfaceContextSwapsSelectedObjects) {
  plat::BitmapInfoHeader cab;
  cab.biWidth = 3;
  cab.biHeight = 2;
  cab.biBitCount = 24;
  void* bits = nullptr;
  plat::Surface* s = plat::create_dib_section(cab, nullptr, nullptr, &bits);
  ASSERT_NE(s, nullptr);
  // Three pixels of 3 bytes are padded from 9 to 12, and two rows make 24.
  EXPECT_EQ(s->stride(), 12);
  EXPECT_EQ(s->size(), 24u);
  plat::DeviceContext* dc = plat::create_compatible_dc(nullptr);
  EXPECT_EQ(dc->surface(), nullptr);
  // Selecting returns the object that was there before. It is put back before the context and the
  // surface are deleted, so that neither is deleted while the other still uses it.
  plat::GdiObject* anterior = plat::select_object(dc, s);
  ASSERT_NE(anterior, nullptr);
  EXPECT_EQ(dc->surface(), s);
  EXPECT_EQ(plat::select_object(dc, anterior), s);
  EXPECT_EQ(plat::select_object(plat::get_screen_dc(), s), nullptr);  // the screen takes no bitmap
  plat::delete_dc(dc);
  plat::delete_object(s);
}

class FiltroPrueba : public TFiltroDib {
 public:
  // The tests set these two to make the filter refuse the picture or fail while working.
  int acepta = 16, aplica = 1;
  int llamadas = 0;
  int Aplica(TDibIG& origen, TDibIG& destino, int vecinos, double escala, int argumento) override {
    ++llamadas;
    // These are the default arguments that Aplica_Filtro is expected to pass.
    EXPECT_EQ(vecinos, 0);
    EXPECT_EQ(escala, 1.0);
    EXPECT_EQ(argumento, 0);
    // Fails without touching the destination, so the caller has to keep its own picture.
    if (!aplica) return 0;
    destino.Crea(origen.Retorna_Ancho(), origen.Retorna_Alto(), 24);
    destino.Rellena(TColorIG::Verde());
    return 1;
  }
  int Acepta(TDibIG&) override { return acepta; }
};

TEST(Bitmap, FilterReplacesThePictureWhenItAcceptsAndSucceeds) {
  FiltroPrueba filtro;
  EXPECT_EQ(filtro.Curvas_Nivel(), 0);
  TDibIG dib;
  dib.Aplica_Filtro(&filtro);  // no header: not asked
  EXPECT_EQ(filtro.llamadas, 0);
  ASSERT_EQ(dib.Crea(3, 3, 16), 1);

  filtro.acepta = 0;
  dib.Aplica_Filtro(&filtro);
  // Aplica is not reached when Acepta answers 0.
  EXPECT_EQ(filtro.llamadas, 0);
  filtro.acepta = 16;
  filtro.aplica = 0;
  dib.Aplica_Filtro(&filtro);
  // After a failed Aplica the picture is still the 16-bit one.
  EXPECT_EQ(dib.Retorna_Bits_Pixel(), 16);
  filtro.aplica = 1;
  dib.Aplica_Filtro(&filtro);
  // The failed and the successful run are both counted; the refused ones are not.
  EXPECT_EQ(filtro.llamadas, 2);
  EXPECT_EQ(dib.Retorna_Bits_Pixel(), 24);
  EXPECT_EQ(dib.Retorna_Color(2, 2).Valor(), TColorIG::Verde().Valor());
}

TEST(Bitmap, SmallQueries) {
  // Rows are rounded up to 4 bytes: 33 pixels of one bit need 5 bytes and get 8.
  EXPECT_EQ(Bytes_Linea(1, 1), 4);
  EXPECT_EQ(Bytes_Linea(33, 1), 8);
  EXPECT_EQ(Bytes_Linea(3, 16), 8);
  EXPECT_EQ(Bytes_Linea(5, 24), 16);
  const int bits[] = {1, 2, 4, 8, 16, 24, 32, 3};
  // Depths above 8 have no table and give 0; unsupported ones such as 2 and 3 give -1.
  const int32_t colores[] = {2, -1, 16, 256, 0, 0, 0, -1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Colores_Por_Bits(bits[i]), colores[i]) << bits[i];

  TDibIG gris;
  ASSERT_EQ(gris.Crea(1, 1, 8), 1);
  EXPECT_EQ(gris.Es_Gris(), 1);
  // One coloured entry is enough for the picture not to count as grey.
  gris.Pon_Color_Paleta(7, TColorIG::Rojo());
  EXPECT_EQ(gris.Es_Gris(), 0);
  gris.Paleta_Gris();
  EXPECT_EQ(gris.Es_Gris(), 1);

  TDibIG rgb;
  ASSERT_EQ(rgb.Crea(2, 1, 24), 1);
  rgb.Pon_Color_Pixel(1, 0, TColorIG(1, 2, 3));
  rgb.Intercambia_Rojo_Azul();
  EXPECT_EQ(rgb.Retorna_Color(1, 0).Valor(), TColorIG(3, 2, 1).Valor());
  // Moves the picture one pixel to the left, so the pixel from column 1 is now in column 0.
  rgb.Desplaza(-1, 0);
  EXPECT_EQ(rgb.Retorna_Color(0, 0).Valor(), TColorIG(3, 2, 1).Valor());
  EXPECT_EQ(rgb.Es_Gris(), 0);
  // Without a device context nothing is painted and the answer is 0.
  EXPECT_EQ(rgb.Pinta_Zona(nullptr, TRectIG(), TRectIG()), 0);
  EXPECT_EQ(rgb.Es_Delegado(), 0);
  EXPECT_EQ(rgb.Retorna_Dib(), &rgb);
  TAccesoBitsIG acceso(&rgb);
  EXPECT_EQ(acceso.Retorna_Bits(), rgb.Retorna_Bits());
  EXPECT_EQ(acceso.Retorna_Mascara(), nullptr);
}

}  // namespace
