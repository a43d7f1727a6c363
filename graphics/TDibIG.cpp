/*
 * Owns a device-independent bitmap: a platform section with its own copy of header, channel masks
 * and colour table, plus an optional transparency mask. Creation runs through Crea_Seccion, which
 * first releases the old bitmap and then fills the fields together. Single-pixel access checks the
 * coordinates with Dentro and the bytes with Direccion, so a bad position is ignored or reads as a
 * default. Rows are counted as stored, and the sign of the height tells which way up they are.
 * Changes to the colour table must be passed on to the section by Sincroniza_Tabla.
 */
#include "graphics/TDibIG.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/TFiltroDib.h"

namespace {

constexpr uint32_t kMascara565[3] = {0xF800, 0x07E0, 0x001F};

// Colours used that TDibIG::Crea writes for a depth.
uint32_t Colores_De_Crea(int bits) {
  switch (bits) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// The top byte of a table entry carries no colour and is left out of the comparison.
bool Mismo_Color(uint32_t entrada, TColorIG c) { return (entrada & 0xFFFFFF) == Color_a_Entrada(c); }

}  // namespace

// 0 means that pixels hold their colour directly, -1 that the depth has no entry here.
int32_t Colores_Por_Bits(int bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    case 16:
    case 24:
    case 32: return 0;
    default: return -1;
  }
}

int32_t Bytes_Linea(int32_t ancho, int bits) {
  // Rows end on a 4-byte boundary: five pixels of 24 bits are 120 bits, rounded up to 128, or 16
  // bytes. The product is taken in 64 bits so that wide rows do not overflow.
  return static_cast<int32_t>(((static_cast<int64_t>(ancho) * bits + 31) & ~int64_t{31}) / 8);
}

TDibIG::TDibIG() = default;

TDibIG::~TDibIG() { TDibIG::Libera(); }

// ---------------------------------------------------------------- virtuals

int32_t TDibIG::Retorna_Ancho() const { return tiene_cabecera_ ? cabecera_.biWidth : 0; }

// The sign is kept: a negative height means that the first stored row is the top one. Use Alto_Abs
// to count rows.
int32_t TDibIG::Retorna_Alto() const { return tiene_cabecera_ ? cabecera_.biHeight : 0; }

int TDibIG::Retorna_Bits_Pixel() const { return tiene_cabecera_ ? cabecera_.biBitCount : 0; }

TColorIG TDibIG::Retorna_Color(int x, int y) const {
  TColorIG c;
  Retorna_Color_Pixel(x, y, c);
  return c;
}

int TDibIG::Pinta_Zona(IDC*, const TRectIG&, const TRectIG&) { return 0; }

// The section must leave the context before either is deleted. The pixel pointer is merely
// forgotten, as its memory belongs to the section or to the caller of Crea_Sobre_Bits.
void TDibIG::Libera() {
  mascara_.reset();
  tamanyo_mascara_ = 0;
  if (dc_) {
    if (anterior_) plat::select_object(dc_, anterior_);
    plat::delete_dc(dc_);
    dc_ = nullptr;
    anterior_ = nullptr;
  }
  if (seccion_) {
    plat::delete_object(seccion_);
    seccion_ = nullptr;
  }
  bits_ = nullptr;
  tamanyo_real_ = 0;
  tiene_cabecera_ = false;
  tiene_mascaras_ = false;
  cabecera_ = plat::BitmapInfoHeader();
  mascaras_[0] = mascaras_[1] = mascaras_[2] = 0;
  tabla_.clear();
  numero_colores_ = 0;
}

// Up to 8 bits this is a copy of the table, with its length in numero. Deeper bitmaps with channel
// masks give those three masks while numero stays 0; otherwise the result is null.
std::unique_ptr<uint32_t[]> TDibIG::Retorna_Paleta(int32_t& numero) const {
  numero = 0;
  if (!tiene_cabecera_) return nullptr;
  if (cabecera_.biBitCount <= 8) {
    size_t n = std::min<size_t>(cabecera_.biClrUsed, tabla_.size());
    numero = static_cast<int32_t>(n);
    // At least one element is reserved even when the table is empty.
    std::unique_ptr<uint32_t[]> copia(new uint32_t[n ? n : 1]);
    std::copy(tabla_.begin(), tabla_.begin() + static_cast<std::ptrdiff_t>(n), copia.get());
    return copia;
  }
  if (!tiene_mascaras_) return nullptr;
  std::unique_ptr<uint32_t[]> copia(new uint32_t[3]);
  std::copy(mascaras_, mascaras_ + 3, copia.get());
  return copia;
}

void TDibIG::Aplica_Filtro(TFiltroDib* filtro) {
  if (!tiene_cabecera_ || !filtro) return;
  if (!filtro->Acepta(*this)) return;
  TDibIG resultado;
  // The filter writes into a separate bitmap, so the swap happens only when it reports success.
  // The old section then leaves with the temporary.
  if (filtro->Aplica(*this, resultado, 0, 1.0, 0)) {
    Intercambia(resultado);
    resultado.Libera();
  }
}

// ---------------------------------------------------------------- creation

int TDibIG::Crea(int32_t ancho, int32_t alto, int bits, int32_t colores, const uint32_t* paleta) {
  // A bitmap of the same size, orientation and depth is kept with its pixels and its table; the
  // colours passed in are not applied then.
  if (tiene_cabecera_ && cabecera_.biWidth == ancho && cabecera_.biHeight == alto &&
      cabecera_.biBitCount == bits)
    return 1;
  Libera();
  plat::BitmapInfoHeader cab;
  cab.biWidth = ancho;
  cab.biHeight = alto;
  cab.biPlanes = 1;
  cab.biBitCount = static_cast<uint16_t>(bits);
  cab.biCompression = plat::kBiRgb;
  int64_t filas = alto < 0 ? -static_cast<int64_t>(alto) : alto;
  int64_t tamanyo = plat::surface_bytes(plat::surface_stride(ancho, bits), filas);
  // A size that does not fit the 32-bit header field is entered as 0.
  cab.biSizeImage = tamanyo >= 0 && tamanyo <= UINT32_MAX ? static_cast<uint32_t>(tamanyo) : 0;
  cab.biClrUsed = Colores_De_Crea(bits);
  // A given count replaces the full table of the depth; a palette passed along must hold that many
  // entries.
  if (colores > 0 && bits <= 8) cab.biClrUsed = static_cast<uint32_t>(colores);
  if (bits == 16) {
    cab.biCompression = plat::kBiBitfields;
    return Crea_Seccion(cab, kMascara565, nullptr);
  }
  if (bits > 8) return Crea_Seccion(cab, nullptr, nullptr);
  if (cab.biClrUsed > 256) {  // no table of that size: refused like the platform does
    plat::set_last_error(plat::kErrorInvalidParameter);
    plat::message_beep(0);
    return 0;
  }
  std::vector<uint32_t> tabla(cab.biClrUsed);
  // Without a palette the entries rise one grey level at a time, so entry 5 is 0x050505 whatever
  // the size of the table.
  for (uint32_t i = 0; i < cab.biClrUsed; ++i)
    tabla[i] = paleta ? (paleta[i] & 0xFFFFFF) : (i & 0xFF) * 0x010101u;
  return Crea_Seccion(cab, nullptr, tabla.data());
}

int TDibIG::Crea_Seccion(const plat::BitmapInfoHeader& cabecera, const uint32_t* mascaras, const uint32_t* tabla) {
  // The arguments may point into this bitmap: copy them before releasing it.
  plat::BitmapInfoHeader cab = cabecera;
  const bool con_mascaras = cab.biCompression == plat::kBiBitfields;
  uint32_t m[3] = {0, 0, 0};
  if (con_mascaras && mascaras) std::copy(mascaras, mascaras + 3, m);
  std::vector<uint32_t> t;
  // Reads as many entries as the header declares, so the caller's table must not be shorter.
  if (tabla && cab.biClrUsed <= 256) t.assign(tabla, tabla + cab.biClrUsed);
  Libera();

  // The platform's table is given in full for the depth, so pad ours.
  std::vector<uint32_t> tabla_seccion = t;
  // A count of 0 in the header stands for the full table of the depth, 256 entries at 8 bits;
  // those not supplied are black.
  if (cab.biBitCount <= 8 && cab.biClrUsed == 0 && cab.biBitCount > 0)
    tabla_seccion.resize(size_t{1} << cab.biBitCount, 0);
  void* bits = nullptr;
  plat::Surface* seccion = plat::create_dib_section(cab, con_mascaras ? m : nullptr,
                                                    tabla_seccion.empty() ? nullptr : tabla_seccion.data(), &bits);
  // The previous bitmap is already gone here, so after a failure the object is empty.
  if (!seccion) {
    (void)plat::last_error();
    plat::message_beep(0);
    return 0;
  }
  seccion_ = seccion;
  bits_ = static_cast<uint8_t*>(bits);
  // The bound that Direccion checks against, taken from the section itself rather than calculated
  // from the header.
  tamanyo_real_ = static_cast<int64_t>(seccion->size());
  cabecera_ = cab;
  cabecera_.biSizeImage = seccion->header().biSizeImage;
  tiene_cabecera_ = true;
  tiene_mascaras_ = con_mascaras;
  std::copy(m, m + 3, mascaras_);
  numero_colores_ = cab.biClrUsed ? static_cast<int32_t>(cab.biClrUsed) : Colores_Por_Bits(cab.biBitCount);
  tabla_ = t;
  // Keeps the table as long as the declared number of colours, so that each index below that
  // number can be looked up.
  if (numero_colores_ > 0 && tabla_.size() < static_cast<size_t>(numero_colores_))
    tabla_.resize(static_cast<size_t>(numero_colores_), 0);
  return 1;
}

int TDibIG::Crea_Sobre_Bits(int32_t ancho, int32_t alto, int bits, int32_t colores, const uint32_t* paleta,
                            void* memoria, int32_t bytes_linea) {
  if (!Crea(ancho, alto, bits, colores, paleta)) return 0;
  // Pixel access now goes to the caller's memory, which is never freed here and must stay valid
  // while the bitmap uses it.
  bits_ = static_cast<uint8_t*>(memoria);
  bytes_linea_ = bytes_linea;
  // With no memory or no positive row length the size is 0, and Direccion then refuses each
  // access.
  tamanyo_real_ = memoria && bytes_linea > 0 ? static_cast<int64_t>(bytes_linea) * Alto_Abs() : 0;
  return 1;
}

// Made on the first request and kept until Libera, so a later call ignores its argument. The
// context stays the bitmap's property and must not be deleted by the caller.
plat::DeviceContext* TDibIG::Retorna_DC(plat::DeviceContext* compatible) {
  if (dc_) return dc_;
  if (!seccion_) return nullptr;
  dc_ = plat::create_compatible_dc(compatible);
  if (dc_) anterior_ = plat::select_object(dc_, seccion_);
  return dc_;
}

void TDibIG::Crea_Mascara() {
  mascara_.reset();
  tamanyo_mascara_ = 0;
  // One byte for each 16-bit unit of the pixel store, padding included: rows of three 16-bit
  // pixels take 8 bytes, hence 4 mask bytes per row.
  int64_t n = Retorna_Tamanyo_Bits() / 2;
  if (n < 1) return;
  // The empty parentheses set the new mask to zero.
  mascara_.reset(new uint8_t[static_cast<size_t>(n)]());
  tamanyo_mascara_ = n;
}

// ---------------------------------------------------------------- queries

int32_t TDibIG::Bytes_Linea_Calculado() const {
  return tiene_cabecera_ ? Bytes_Linea(cabecera_.biWidth, cabecera_.biBitCount) : 0;
}

// A row length given with outside memory takes precedence over the calculated one.
int32_t TDibIG::Retorna_Bytes_Linea() const { return bytes_linea_ > 0 ? bytes_linea_ : Bytes_Linea_Calculado(); }

int64_t TDibIG::Retorna_Tamanyo_Bits() const {
  return tiene_cabecera_ ? static_cast<int64_t>(Bytes_Linea_Calculado()) * Alto_Abs() : 0;
}

// Counts pixels without row padding, and one more byte per pixel when there is a mask. Use
// Retorna_Tamanyo_Bits for the size of the stored rows.
int64_t TDibIG::Retorna_Tamanyo_Bytes() const {
  if (!tiene_cabecera_) return 0;
  int64_t pixeles = static_cast<int64_t>(cabecera_.biWidth) * Alto_Abs();
  return pixeles * cabecera_.biBitCount / 8 + (mascara_ ? pixeles : 0);
}

int TDibIG::Formato_16() const {
  // 888 is also the answer for palette depths and for an empty bitmap.
  if (Retorna_Bits_Pixel() != 16) return 888;
  return cabecera_.biCompression == plat::kBiBitfields ? 565 : 555;
}

// Looks at the table, not at the pixels: each entry must have three equal channels. A table
// without entries passes as grey.
int TDibIG::Es_Gris() const {
  if (!tiene_cabecera_ || cabecera_.biBitCount > 8) return 0;
  size_t n = std::min<size_t>(cabecera_.biClrUsed, tabla_.size());
  for (size_t i = 0; i < n; ++i) {
    uint32_t e = tabla_[i];
    uint32_t b = e & 0xFF, g = (e >> 8) & 0xFF, r = (e >> 16) & 0xFF;
    if (b != g || g != r) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- pixels

uint8_t* TDibIG::Direccion(int64_t desplazamiento, int64_t n) {
  // The n bytes must lie wholly inside the store; otherwise callers get null, which they have to
  // test before use.
  if (!bits_ || desplazamiento < 0 || desplazamiento + n > tamanyo_real_) return nullptr;
  return bits_ + desplazamiento;
}

const uint8_t* TDibIG::Direccion(int64_t desplazamiento, int64_t n) const {
  if (!bits_ || desplazamiento < 0 || desplazamiento + n > tamanyo_real_) return nullptr;
  return bits_ + desplazamiento;
}

bool TDibIG::Dentro(int x, int y) const {
  // Row 0 is the first in memory, which is the bottom of the picture when the height is positive;
  // no row is turned here.
  return tiene_cabecera_ && bits_ && x >= 0 && y >= 0 && x < cabecera_.biWidth && y < Alto_Abs();
}

uint32_t TDibIG::Retorna_Indice_Pixel(int x, int y) const {
  if (!Dentro(x, y)) return 0;
  const int64_t fila = static_cast<int64_t>(y) * Bytes_Linea_Calculado();
  switch (cabecera_.biBitCount) {
    case 1: {
      const uint8_t* p = Direccion(fila + x / 8, 1);
      // The leftmost pixel sits in the highest bit: x = 2 shifts by 5.
      return p ? (*p >> (7 - x % 8)) & 1u : 0;
    }
    case 4: {
      const uint8_t* p = Direccion(fila + x / 2, 1);
      if (!p) return 0;
      // Two pixels share a byte, the even one in its upper half.
      return x % 2 == 0 ? *p >> 4 : *p & 0x0Fu;
    }
    case 8: {
      const uint8_t* p = Direccion(fila + x, 1);
      return p ? *p : 0;
    }
    case 16: {
      const uint8_t* p = Direccion(fila + 2 * static_cast<int64_t>(x), 2);
      // Put together from single bytes, low byte first, so the result does not depend on the
      // machine's byte order or alignment.
      return p ? static_cast<uint32_t>(p[0] | p[1] << 8) : 0;
    }
    default:
      return 0;
  }
}

void TDibIG::Pon_Indice_Pixel(int x, int y, uint32_t valor) {
  if (!Dentro(x, y)) return;
  const int64_t fila = static_cast<int64_t>(y) * Retorna_Bytes_Linea();
  switch (cabecera_.biBitCount) {
    case 1: {
      uint8_t* p = Direccion(fila + x / 8, 1);
      if (!p) return;
      // For x = 10 this is 0x80 >> 2 = 0x20 in the second byte of the row. Any value other than 0
      // sets the bit.
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      *p = valor ? (*p | bit) : (*p & ~bit);
      return;
    }
    case 4: {
      uint8_t* p = Direccion(fila + x / 2, 1);
      if (!p) return;
      if (x % 2 == 0)
        *p = static_cast<uint8_t>((*p & 0x0F) | (valor & 0x0F) << 4);
      else
        *p = static_cast<uint8_t>((*p & 0xF0) | (valor & 0x0F));
      return;
    }
    case 8: {
      uint8_t* p = Direccion(fila + x, 1);
      if (p) *p = static_cast<uint8_t>(valor);
      return;
    }
    case 16: {
      uint8_t* p = Direccion(fila + 2 * static_cast<int64_t>(x), 2);
      if (!p) return;
      p[0] = static_cast<uint8_t>(valor);
      p[1] = static_cast<uint8_t>(valor >> 8);
      return;
    }
    default:
      return;
  }
}

void TDibIG::Retorna_Color_Pixel(int x, int y, TColorIG& color) const {
  color = TColorIG();
  if (!Dentro(x, y)) return;
  const int bits = cabecera_.biBitCount;
  const int64_t fila = static_cast<int64_t>(y) * Bytes_Linea_Calculado();
  if (bits == 24 || bits == 32) {
    // Bytes are stored blue, green, red. Three are enough at 32 bits too, where the fourth is not
    // looked at.
    const uint8_t* p = Direccion(fila + static_cast<int64_t>(x) * (bits / 8), 3);
    if (p) color = TColorIG(p[2], p[1], p[0]);
  } else if (bits == 16) {
    color = Color_De_565(Retorna_Indice_Pixel(x, y));
  } else if (bits <= 8) {
    uint32_t i = Retorna_Indice_Pixel(x, y);
    // An index beyond the table leaves the default colour set at the start.
    if (i < tabla_.size()) color = Entrada_a_Color(tabla_[i]);
  }
}

void TDibIG::Pon_Color_Pixel(int x, int y, TColorIG color, int transparencia) {
  if (!Dentro(x, y)) return;
  const int bits = cabecera_.biBitCount;
  const int32_t linea = Retorna_Bytes_Linea();
  const int64_t fila = static_cast<int64_t>(y) * linea;
  if (bits == 24 || bits == 32) {
    uint8_t* p = Direccion(fila + static_cast<int64_t>(x) * (bits / 8), 3);
    if (!p) return;
    // At 32 bits the fourth byte keeps its former value, unlike in Rellena.
    p[0] = static_cast<uint8_t>(color.Retorna_Azul());
    p[1] = static_cast<uint8_t>(color.Retorna_Verde());
    p[2] = static_cast<uint8_t>(color.Retorna_Rojo());
  } else if (bits == 16) {
    Pon_Indice_Pixel(x, y, Color_a_565(color));
    if (mascara_ && transparencia >= 0) {
      // Mask rows are half as long as pixel rows: with 8-byte rows, x = 2 and y = 1 give 8 / 2 + 2
      // = 6. A negative transparency leaves the mask alone.
      int64_t i = fila / 2 + x;
      if (i >= 0 && i < tamanyo_mascara_) mascara_[static_cast<size_t>(i)] = static_cast<uint8_t>(transparencia);
    }
  } else if (bits <= 8) {
    // Searches the table for each pixel; when many share a colour, finding the index once and
    // using Pon_Indice_Pixel avoids that.
    Pon_Indice_Pixel(x, y, static_cast<uint32_t>(Busca_Color_Paleta(color, true)));
  }
}

// ---------------------------------------------------------------- colour table

int TDibIG::Busca_Color_Paleta(TColorIG color, bool cercano) const {
  // Without a bitmap the answer is that of a two-colour one: 0 for black, 1 for anything else.
  if (!tiene_cabecera_) return (color.Valor() & 0xFFFFFF) != 0 ? 1 : 0;
  const size_t n = numero_colores_ > 0 ? std::min<size_t>(static_cast<size_t>(numero_colores_), tabla_.size()) : 0;
  for (size_t i = 0; i < n; ++i)
    if (Mismo_Color(tabla_[i], color)) return static_cast<int>(i);
  // When only an exact match is wanted, 0 also means not found and cannot be told from the first
  // entry.
  if (!cercano || n < 1) return 0;
  int mejor = 0;
  int distancia = -1;
  for (size_t i = 0; i < n; ++i) {
    TColorIG e = Entrada_a_Color(tabla_[i]);
    int d = std::abs(e.Retorna_Rojo() - color.Retorna_Rojo()) + std::abs(e.Retorna_Verde() - color.Retorna_Verde()) +
            std::abs(e.Retorna_Azul() - color.Retorna_Azul());
    // Distance is the sum of the three channel differences. The strict comparison lets the first
    // of equally near entries win; -1 marks that none has been measured yet.
    if (distancia < 0 || d < distancia) {
      distancia = d;
      mejor = static_cast<int>(i);
    }
  }
  return mejor;
}

// The section has a colour table of its own; without this step platform drawing would go on using
// the old colours.
void TDibIG::Sincroniza_Tabla() {
  if (seccion_) seccion_->set_colors(tabla_.data(), tabla_.size());
}

void TDibIG::Pon_Color_Paleta(int indice, TColorIG color) {
  if (indice < 0 || static_cast<size_t>(indice) >= tabla_.size()) return;
  tabla_[static_cast<size_t>(indice)] = Color_a_Entrada(color);
  Sincroniza_Tabla();
}

// Replaces the meaning of the indices, not the pixels, and applies only to a table of 256 entries.
void TDibIG::Paleta_Gris() {
  if (numero_colores_ != 256 || tabla_.size() < 256) return;
  for (uint32_t i = 0; i < 256; ++i) tabla_[i] = i * 0x010101u;
  Sincroniza_Tabla();
}

void TDibIG::Anyade_Negro_Paleta() {
  if (!tiene_cabecera_ || cabecera_.biBitCount > 8 || numero_colores_ < 0) return;
  const size_t n = std::min<size_t>(static_cast<size_t>(numero_colores_), tabla_.size());
  for (size_t i = 0; i < n; ++i)
    if ((tabla_[i] & 0xFFFFFF) == 0) return;
  // A full table has no free place, so its last entry becomes black, and pixels using it change
  // with it. With 20 colours at 8 bits, black is appended as entry 20 instead.
  if (numero_colores_ == Colores_Por_Bits(cabecera_.biBitCount) || numero_colores_ >= 256) {
    if (n > 0) tabla_[n - 1] = 0;
  } else {
    tabla_.resize(n + 1, 0);
    tabla_[n] = 0;
    ++numero_colores_;
    // Header and colour count grow together, because Misma_Forma and Crea_Como work from the
    // header.
    ++cabecera_.biClrUsed;
  }
  Sincroniza_Tabla();
}

// ---------------------------------------------------------------- whole bitmap

void TDibIG::Rellena(TColorIG color) {
  if (!bits_ || !tiene_cabecera_) return;
  const int bits = cabecera_.biBitCount;
  if (bits == 24 || bits == 32) {
    const int bpp = bits / 8;
    // The fourth byte comes from the top byte of the colour value and is copied for 32-bit pixels
    // alone.
    const uint8_t pixel[4] = {static_cast<uint8_t>(color.Retorna_Azul()), static_cast<uint8_t>(color.Retorna_Verde()),
                              static_cast<uint8_t>(color.Retorna_Rojo()), static_cast<uint8_t>(color.Valor() >> 24)};
    const int64_t linea = Retorna_Bytes_Linea();
    const int64_t ancho = cabecera_.biWidth;
    for (int64_t y = 0; y < Alto_Abs(); ++y) {
      uint8_t* p = Direccion(y * linea, ancho * bpp);
      if (!p) break;
      for (int64_t x = 0; x < ancho; ++x, p += bpp) std::memcpy(p, pixel, static_cast<size_t>(bpp));
    }
  } else if (bits == 16) {
    const uint16_t v = Color_a_565(color);
    const uint8_t lo = static_cast<uint8_t>(v), hi = static_cast<uint8_t>(v >> 8);
    // Runs over the whole store, row padding included, so rows need no separate handling.
    for (int64_t i = 0; i + 1 < tamanyo_real_; i += 2) {
      bits_[i] = lo;
      bits_[i + 1] = hi;
    }
  } else if (bits <= 8) {
    int indice = Busca_Color_Paleta(color, true);
    if (indice < 0) indice = 0;
    uint8_t byte;
    // The index is repeated across the byte so that one memset fills several pixels: index 2
    // becomes 0xAA at 2 bits, index 3 becomes 0x33 at 4 bits.
    switch (bits) {
      case 1: byte = indice ? 0xFF : 0x00; break;
      case 2: byte = static_cast<uint8_t>((indice & 3) * 0x55); break;
      case 4: byte = static_cast<uint8_t>((indice & 15) * 0x11); break;
      default: byte = static_cast<uint8_t>(indice); break;
    }
    std::memset(bits_, byte, static_cast<size_t>(tamanyo_real_));
  }
}

void TDibIG::Rellena_Indice(uint32_t valor) {
  if (!bits_) return;
  for (int y = 0; y < Alto_Abs(); ++y)
    for (int x = 0; x < cabecera_.biWidth; ++x) Pon_Indice_Pixel(x, y, valor);
}

bool TDibIG::Misma_Forma(const TDibIG& otro) const {
  if (!tiene_cabecera_ || !otro.tiene_cabecera_) return false;
  const plat::BitmapInfoHeader& a = cabecera_;
  const plat::BitmapInfoHeader& b = otro.cabecera_;
  // Heights are compared with their sign, since Copia moves the bytes as they lie and opposite row
  // orders would turn the picture over.
  if (a.biWidth != b.biWidth || a.biHeight != b.biHeight || a.biBitCount != b.biBitCount ||
      a.biCompression != b.biCompression || a.biClrUsed != b.biClrUsed)
    return false;
  if (tiene_mascaras_ && !std::equal(mascaras_, mascaras_ + 3, otro.mascaras_)) return false;
  return tabla_ == otro.tabla_;
}

// Takes the model's format and table but not its pixels; the sign of the height chooses the row
// order.
int TDibIG::Crea_Como(const TDibIG& modelo, int32_t alto) {
  plat::BitmapInfoHeader cab = modelo.cabecera_;
  cab.biHeight = alto;
  return Crea_Seccion(cab, modelo.tiene_mascaras_ ? modelo.mascaras_ : nullptr,
                      modelo.tabla_.empty() ? nullptr : modelo.tabla_.data());
}

// Copies format and pixels but not the transparency mask. An empty source empties this bitmap and
// counts as success.
int TDibIG::Copia(const TDibIG& origen) {
  if (&origen == this) return 1;
  if (!origen.tiene_cabecera_) {
    Libera();
    return 1;
  }
  // The source's whole format (table, masks, compression) is made again;
  // a bitmap already of that form keeps its section.
  if (!Misma_Forma(origen) && !Crea_Como(origen, origen.cabecera_.biHeight)) return 0;
  // The smallest of the calculated and real sizes keeps the copy inside both stores, also when one
  // of them lies over outside memory.
  const int64_t n = std::min({Retorna_Tamanyo_Bits(), origen.Retorna_Tamanyo_Bits(), tamanyo_real_, origen.tamanyo_real_});
  if (n > 0 && bits_ && origen.bits_) std::memcpy(bits_, origen.bits_, static_cast<size_t>(n));
  return 1;
}

// Exchanges everything but the transparency mask, which stays with its object; a caller that
// alters the pixel layout has to adapt the mask itself, as Orienta_Filas does.
void TDibIG::Intercambia(TDibIG& otro) {
  std::swap(tiene_cabecera_, otro.tiene_cabecera_);
  std::swap(tiene_mascaras_, otro.tiene_mascaras_);
  std::swap(bits_, otro.bits_);
  std::swap(tamanyo_real_, otro.tamanyo_real_);
  std::swap(seccion_, otro.seccion_);
  std::swap(cabecera_, otro.cabecera_);
  std::swap(mascaras_, otro.mascaras_);
  std::swap(tabla_, otro.tabla_);
  std::swap(anterior_, otro.anterior_);
  std::swap(dc_, otro.dc_);
  std::swap(numero_colores_, otro.numero_colores_);
  std::swap(bytes_linea_, otro.bytes_linea_);
}

void TDibIG::Orienta_Filas(bool abajo_arriba) {
  if (!tiene_cabecera_) return;
  const bool es_abajo_arriba = cabecera_.biHeight > 0;
  if (es_abajo_arriba == abajo_arriba) return;
  TDibIG temporal;
  // If the second bitmap cannot be made, this one is left as it was.
  if (!temporal.Crea_Como(*this, -cabecera_.biHeight)) return;
  const int64_t linea = Bytes_Linea_Calculado();
  const int32_t filas = Alto_Abs();
  for (int32_t y = 0; y < filas; ++y) {
    const uint8_t* desde = Direccion(y * linea, linea);
    // The first row goes to the last place: of three rows, 0 goes to 2, 1 stays and 2 goes to 0.
    // With the height negated the picture looks the same.
    uint8_t* hacia = temporal.Direccion(static_cast<int64_t>(filas - 1 - y) * linea, linea);
    if (desde && hacia) std::memcpy(hacia, desde, static_cast<size_t>(linea));
  }
  // The mask describes the same pixels, so its rows turn with them.
  if (mascara_) {
    const int64_t linea_mascara = linea / 2;
    std::unique_ptr<uint8_t[]> nueva(new uint8_t[static_cast<size_t>(tamanyo_mascara_)]());
    for (int32_t y = 0; y < filas; ++y) {
      int64_t desde = y * linea_mascara, hacia = static_cast<int64_t>(filas - 1 - y) * linea_mascara;
      if (desde + linea_mascara <= tamanyo_mascara_ && hacia + linea_mascara <= tamanyo_mascara_)
        std::memcpy(nueva.get() + hacia, mascara_.get() + desde, static_cast<size_t>(linea_mascara));
    }
    mascara_ = std::move(nueva);
  }
  // The old section goes to the temporary and is released with it, while the turned mask stays
  // here.
  Intercambia(temporal);
}

void TDibIG::Intercambia_Rojo_Azul() {
  const int bits = Retorna_Bits_Pixel();
  if ((bits != 24 && bits != 32) || !bits_) return;
  const int bpp = bits / 8;
  const int64_t linea = Bytes_Linea_Calculado();
  for (int64_t y = 0; y < Alto_Abs(); ++y) {
    uint8_t* p = Direccion(y * linea, static_cast<int64_t>(cabecera_.biWidth) * bpp);
    if (!p) break;
    // Exchanges the first and third byte; a fourth one stays in place.
    for (int32_t x = 0; x < cabecera_.biWidth; ++x, p += bpp) std::swap(p[0], p[2]);
  }
}

void TDibIG::Desplaza(int dx, int dy) {
  const int bits = Retorna_Bits_Pixel();
  if (bits < 8 || !bits_) return;
  const int64_t tamanyo = std::min(Retorna_Tamanyo_Bits(), tamanyo_real_);
  // The shift is a single byte distance: at 8 bits with 100-byte rows, dx = 1 and dy = 2 give 201.
  // Pixels pushed past the end of a row therefore reappear in the next one.
  const int64_t d = static_cast<int64_t>(dy) * Retorna_Bytes_Linea() + static_cast<int64_t>(dx) * (bits / 8);
  // Nothing would remain to be moved when the distance reaches the size of the store.
  if (d == 0 || d >= tamanyo || -d >= tamanyo) return;
  // The ranges overlap, hence memmove. The uncovered strip keeps its old pixels, so the caller has
  // to paint it anew.
  if (d > 0)
    std::memmove(bits_ + d, bits_, static_cast<size_t>(tamanyo - d));
  else
    std::memmove(bits_, bits_ - d, static_cast<size_t>(tamanyo + d));
}
