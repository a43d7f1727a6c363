/*
 * Off-screen drawing: TBufferDC pairs a memory context with a bitmap, TBufferIG adds the screen
 * rectangle and the rasteriser, and IDC paints into such a buffer before showing it.
 * Empieza_Buffer_Propio calls Empuja_DC once and Empieza_Pintado twice, so their endings differ:
 * Termina_Buffer_Propio_En calls Recupera_DC once, Termina_Buffer_Propio twice. The second half
 * moves hidden polyline points onto a given row, working in the IDC's shared point and flag
 * arrays.
 */
#include "graphics/TBufferIG.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/IDC.h"
#include "graphics/TRasterizadorIG.h"

// ---- Memory contexts

int TBufferDC::Crea_DIB(int ancho, int alto, int bits) {
  Libera();
  Ancho = ancho;
  Alto = alto;
  plat::Gdi& g = plat::gdi();
  plat::DeviceContext* pantalla = g.get_screen_dc();
  DC = g.create_compatible_dc(pantalla);
  // The new size is already stored here, but Crea_Si_Cambia also wants both handles, so a failed
  // creation is tried again with the same size.
  if (!DC) {
    g.release_dc(nullptr, pantalla);
    return 0;
  }
  const int profundidad = bits < 1 ? g.device_caps(pantalla, plat::kCapBitsPixel) : bits;
  plat::BitmapInfoHeader cabecera;
  cabecera.biWidth = ancho;
  cabecera.biHeight = alto;
  cabecera.biPlanes = 1;
  cabecera.biBitCount = static_cast<uint16_t>(profundidad);
  // Under kBiRgb a 16-bit DIB would mean 555, so the 565 masks need the bit-field form.
  cabecera.biCompression = profundidad == 16 ? plat::kBiBitfields : plat::kBiRgb;
  const int64_t filas = alto < 0 ? -int64_t{alto} : alto;
  // Rows are padded to 32 bits: 11 pixels of 16 bits are 176 bits, rounded up to 192, or 24 bytes
  // a row.
  cabecera.biSizeImage = static_cast<uint32_t>(((int64_t{ancho} * profundidad + 31) & ~int64_t{31}) / 8 * filas);
  static const uint32_t k565[3] = {0xF800, 0x07E0, 0x001F};
  Bitmap = g.create_dib_section(cabecera, k565, nullptr, &Bits);
  g.release_dc(nullptr, pantalla);
  if (!Bitmap) {
    g.delete_dc(DC);
    DC = nullptr;
    Bits = nullptr;
    return 0;
  }
  Bits_Pixel = profundidad;
  // The replaced object is kept because Libera must select it back before deleting.
  Anterior = g.select_object(DC, Bitmap);
  return 1;
}

int TBufferDC::Crea_Si_Cambia(int ancho, int alto, int bits) {
  if (DC && Bitmap && ancho == Ancho && alto == Alto) return 1;
  return Crea_DIB(ancho, alto, bits);
}

int TBufferDC::Crea_Compatible(plat::DeviceContext* dc, int ancho, int alto) {
  Libera();
  plat::Gdi& g = plat::gdi();
  DC = g.create_compatible_dc(dc);
  // The bitmap is made for the source context: a fresh memory context holds a monochrome bitmap,
  // and one compatible with it would be monochrome too.
  Bitmap = DC ? g.create_compatible_bitmap(dc, ancho, alto) : nullptr;
  if (!DC || !Bitmap) {
    if (DC) g.delete_dc(DC);
    DC = nullptr;
    Bitmap = nullptr;
    return 0;
  }
  Ancho = ancho;
  Alto = alto;
  Bits = nullptr;
  Bits_Pixel = Bitmap->bits_per_pixel();
  Anterior = g.select_object(DC, Bitmap);
  return 1;
}

void TBufferDC::Libera() {
  plat::Gdi& g = plat::gdi();
  if (DC) {
    // The bitmap leaves the context before either is deleted.
    if (Anterior) g.select_object(DC, Anterior);
    g.delete_dc(DC);
  }
  if (Bitmap) g.delete_object(Bitmap);
  DC = nullptr;
  Bitmap = nullptr;
  Bits = nullptr;
  Anterior = nullptr;
}

// ---- Buffers

TBufferIG::~TBufferIG() {
  Buffer.Libera();
  delete Rasterizador;
}

int TBufferIG::Crea(int ancho, int alto, int bits) {
  const int r = Buffer.Crea_Si_Cambia(ancho, alto, bits);
  if (r && Buffer.Bits && Buffer.Bits_Pixel == 16) {
    if (!Rasterizador) Rasterizador = new TRasterizadorIG();
    // Attached again on each successful call, since Crea_DIB may have moved the pixels. The row
    // count is positive even for a top-down buffer.
    Rasterizador->Asocia_Bits(ancho, std::abs(alto), TRasterizadorIG::FORMATO_565, static_cast<uint16_t*>(Buffer.Bits));
  }
  return r;
}

void TBufferIG::Guarda_Zona(IDC& idc, const TRectIG& r) {
  Rect = r;
  Rect.Normaliza();
  bool ok = Buffer.Crea_Compatible(idc.Retorna_DC(), Rect.Ancho(), Rect.Alto()) != 0;
  if (ok)
    ok = plat::gdi().bit_blt(Buffer.DC, 0, 0, Rect.Ancho(), Rect.Alto(), idc.Retorna_DC(), Rect.left, Rect.top,
                             plat::kSrcCopy);
  Exito_Guarda_Zona = ok;
}

// ---- The IDC's own buffer

int IDC::Empieza_Buffer_Propio(const TRectIG& r, int bits) {
  if (!Buffer_Propio) Buffer_Propio = new TBufferIG();
  // Top minus bottom is negative for a normal rectangle, which asks for a top-down DIB: top 0 and
  // bottom 100 give -100.
  const int resultado = Buffer_Propio->Crea(r.right - r.left, r.top - r.bottom, bits == -1 ? 16 : bits);
  Buffer_Propio->Pon_Rect(r);
  Empuja_DC(Buffer_Propio->Retorna_DC());
  Rasterizador = Buffer_Propio->Retorna_Rasterizador();
  return resultado;
}

void IDC::Empieza_Pintado(plat::DeviceContext* dc_pintado) {
  Empuja_DC(dc_pintado);
  Empieza_Buffer_Propio(Retorna_Rect(), 16);
}

void IDC::Termina_Buffer_Propio(const TRectIG* destino) {
  Recupera_DC();
  Quita_Clip();
  // Drawn between the two Recupera_DC calls, while the context given to Empieza_Pintado is still
  // the one in use.
  if (Buffer_Propio) Pinta_Buffer(*Buffer_Propio, destino ? *destino : Buffer_Propio->Retorna_Rect());
  Recupera_DC();
}

int IDC::Termina_Buffer_Propio_En(IDC& otro, const TRectIG& destino) {
  if (!Buffer_Propio) return 0;
  Recupera_DC();
  const int r = otro.Pinta_Buffer(*Buffer_Propio, destino);
  // The buffer's destructor deletes its rasteriser, so the IDC must drop its pointer first.
  if (Rasterizador == Buffer_Propio->Retorna_Rasterizador()) Rasterizador = nullptr;
  delete Buffer_Propio;
  Buffer_Propio = nullptr;
  return r;
}

// ---- Points behind the viewer

void Mueve_A_Horizontal(TPuntoIG& p, const TPuntoIG& q, int c) {
  if (p.x == q.x) {
    p = TPuntoIG(q.x, c);
    return;
  }
  // A level line never meets another row; p stays put and the division below is spared a zero.
  if (p.y == q.y) return;
  // k is the change of x per row: p (0,0), q (10,20) and c = 10 give k = 0.5 and x = 10 - 10 + 5 =
  // 5.
  const double k = static_cast<double>(p.x - q.x) / static_cast<double>(p.y - q.y);
  p.x = static_cast<int32_t>(q.x - q.y * k + c * k);
  p.y = c;
}

void IDC::Pinta_Polilinea_Recortada(int& n, int c, bool cerrada) {
  TPuntoIG* P = Buffer_Puntos.get();
  uint8_t* F = Buffer_Bytes.get();
  if (!P || !F || n < 1) return;
  // The flags must cover every point, also the one an insertion adds.
  if (n > Capacidad_Puntos || n > Capacidad_Bytes) return;
  // At most one point is inserted per call, and only if both arrays have a spare place.
  bool insercion = cerrada && Capacidad_Puntos > n && Capacidad_Bytes > n;
  for (int i = 0; i < n; ++i) {
    if (F[i] == 1) continue;
    // A closed line wraps round at its ends; in an open one -1 stands for no neighbour.
    const int prev = i > 0 ? i - 1 : (cerrada ? n - 1 : -1);
    const int next = i + 1 < n ? i + 1 : (cerrada ? 0 : -1);
    const bool prev_visible = prev >= 0 && F[prev] == 1;
    const bool next_visible = next >= 0 && F[next] == 1;
    if (!cerrada) {
      if (prev_visible)
        Mueve_A_Horizontal(P[i], P[prev], c);
      else if (next_visible)
        Mueve_A_Horizontal(P[i], P[next], c);
      else
        P[i].y = c;
      continue;
    }
    if (prev_visible && !next_visible) {
      Mueve_A_Horizontal(P[i], P[prev], c);
    } else if (next_visible && !prev_visible) {
      Mueve_A_Horizontal(P[i], P[next], c);
    } else if (!prev_visible) {
      // With no visible neighbour there is no crossing to find, so the point keeps its x and drops
      // onto the row.
      P[i].y = c;
    } else {
      // Both neighbours are visible, so the outline meets the row twice, and one point must become
      // two.
      TPuntoIG a = P[i], b = P[i];
      Mueve_A_Horizontal(a, P[prev], c);
      Mueve_A_Horizontal(b, P[next], c);
      if (insercion) {
        // Copied from the back because source and target overlap. Points and flags shift together
        // so that each flag still belongs to its point.
        std::copy_backward(P + i + 1, P + n, P + n + 1);
        std::copy_backward(F + i + 1, F + n, F + n + 1);
        P[i] = a;
        P[i + 1] = b;
        F[i + 1] = 0;
        ++n;
        insercion = false;
        ++i;  // go on after B
      } else {
        // Without room for a second point, the middle of both crossings stands in for them.
        P[i] = TPuntoIG((a.x + b.x) >> 1, (a.y + b.y) >> 1);
      }
    }
  }
}
