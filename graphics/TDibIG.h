// The system's in-memory picture: a device-independent bitmap of 1, 4, 8,
// 16, 24 or 32 bits per pixel over a surface of the portable layer, with
// its header, colour table or colour masks, its pixel bits, an optional
// transparency mask of one byte per pixel and, on demand, a memory device
// context through which it can be blitted.
//
// Pixel formats: 1, 4 and 8 bits are colour-table indexes, most significant
// bits first; 16 bits are RGB565 (compression 3 with the masks 0xF800,
// 0x07E0, 0x001F; a 16-bit bitmap with compression 0 is RGB555, which only
// the depth conversions honour); 24 bits are blue, green, red bytes; 32 bits
// blue, green, red and a fourth byte (alpha where the transparency
// operations use it). Rows are padded to 4 bytes. A positive height is
// bottom-up; the row index y of every pixel operation is the y-th row in
// memory, whatever the sign of the height.
//
// The transparency mask (16-bit bitmaps): one byte per pixel, rows of half
// the bitmap's row length, 0 opaque to 255 fully transparent, with the
// colours of partly transparent pixels premultiplied by their opacity.
//
// Colour-table entries and palettes are 32-bit words with blue in the low
// byte (blue, green, red, 0 in memory); colours are TColorIG (0x00BBGGRR).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/values/TColorIG.h"
#include "platform/windows/surface.h"

class DString;
class IDC;
class TFicheroJVQ;
class TFiltroDib;
class TMonitorProc;
class TPuntoIG;
class TRectIG;

// Colour to RGB565 and back (the low bits of each channel come back 0).
inline uint16_t Color_a_565(TColorIG c) {
  return static_cast<uint16_t>((c.Retorna_Rojo() >> 3) << 11 | (c.Retorna_Verde() >> 2) << 5 |
                               (c.Retorna_Azul() >> 3));
}
inline TColorIG Color_De_565(uint32_t v) {
  return TColorIG(static_cast<int>((v >> 11) & 0x1F) << 3, static_cast<int>((v >> 5) & 0x3F) << 2,
                  static_cast<int>(v & 0x1F) << 3);
}
// Colour to a colour-table entry and back.
inline uint32_t Color_a_Entrada(TColorIG c) {
  return static_cast<uint32_t>(c.Retorna_Azul()) | static_cast<uint32_t>(c.Retorna_Verde()) << 8 |
         static_cast<uint32_t>(c.Retorna_Rojo()) << 16;
}
inline TColorIG Entrada_a_Color(uint32_t e) {
  return TColorIG(static_cast<int>((e >> 16) & 0xFF), static_cast<int>((e >> 8) & 0xFF),
                  static_cast<int>(e & 0xFF));
}

// Default colour count of a depth: 1 -> 2, 4 -> 16, 8 -> 256, 16, 24 and
// 32 -> 0, any other -> -1.
int32_t Colores_Por_Bits(int bits);
// Row length in bytes: width x depth rounded up to 32 bits.
int32_t Bytes_Linea(int32_t ancho, int bits);

// Reads only the headers of a BMP file: width, height (negative for
// top-down) and depth. 0 on any failure, without a text.
int Lee_Info_BMP(const DString& nombre, int32_t& ancho, int32_t& alto, int& bits);

// Its members are defined by theme in:
//   TDibIG.cpp            creation, pixels, palette, filling, copies
//   Conversiones_Dib.cpp  depth conversions and zone copies
//   Lee_BMP.cpp           BMP files
//   Simbolos.cpp          rotation and transparency masks
class TDibIG {
 public:
  TDibIG();
  virtual ~TDibIG();
  TDibIG(const TDibIG&) = delete;
  TDibIG& operator=(const TDibIG&) = delete;

  // ---- virtual operations (picture classes that delegate override them)
  virtual int32_t Retorna_Ancho() const;
  // Negative for a top-down bitmap; 0 without header.
  virtual int32_t Retorna_Alto() const;
  // Black outside the bitmap or without bits.
  virtual void Retorna_Color_Pixel(int x, int y, TColorIG& color) const;
  virtual TColorIG Retorna_Color(int x, int y) const;
  virtual void Libera();
  // 0: not drawn here, the device layer blits the bitmap itself.
  virtual int Pinta_Zona(IDC* idc, const TRectIG& destino, const TRectIG& origen);
  virtual int Es_Delegado() const { return 0; }
  virtual int Retorna_Bits_Pixel() const;
  // A new copy: for 8 bits or fewer the colour table (count = colours used),
  // for deeper bitmaps the three colour masks when there are any (count 0).
  virtual std::unique_ptr<uint32_t[]> Retorna_Paleta(int32_t& numero) const;
  virtual void Aplica_Filtro(TFiltroDib* filtro);
  virtual TDibIG* Retorna_Dib() { return this; }
  virtual TDibIG* Retorna_Dib_Datos() { return this; }

  // ---- creation and release
  // 1 at once when width, height and depth are the current ones; else a new
  // bitmap (negative height: top-down). Up to 8 bits a colour table of the
  // depth's size (or `colores` entries when positive) copied from `paleta`,
  // else a grey ramp; 16 bits are RGB565.
  int Crea(int32_t ancho, int32_t alto, int bits, int32_t colores = 0, const uint32_t* paleta = nullptr);
  // Makes the bitmap from a header, its colour masks (compression 3) and its
  // colour table (colours-used entries); 0, with the default beep, when the
  // platform refuses.
  int Crea_Seccion(const plat::BitmapInfoHeader& cabecera, const uint32_t* mascaras, const uint32_t* tabla);
  // Crea, then the bits are the caller's memory with its own row length
  // (the caller keeps it alive and at least row length x |height| long).
  int Crea_Sobre_Bits(int32_t ancho, int32_t alto, int bits, int32_t colores, const uint32_t* paleta,
                      void* memoria, int32_t bytes_linea);
  // Row length used by the pixel writes, fills and copies (kept by Libera).
  void Pon_Bytes_Linea(int32_t bytes_linea) { bytes_linea_ = bytes_linea; }
  // A memory device context with the bitmap selected, made on first use.
  plat::DeviceContext* Retorna_DC(plat::DeviceContext* compatible);
  // A new transparency mask of Retorna_Tamanyo_Bits / 2 bytes, all opaque.
  void Crea_Mascara();

  // ---- queries
  bool Esta_Vacio() const { return !tiene_cabecera_; }
  uint8_t* Retorna_Bits() { return bits_; }
  const uint8_t* Retorna_Bits() const { return bits_; }
  uint8_t* Retorna_Mascara() { return mascara_.get(); }
  const uint8_t* Retorna_Mascara() const { return mascara_.get(); }
  int64_t Retorna_Tamanyo_Mascara() const { return mascara_ ? tamanyo_mascara_ : 0; }
  const plat::BitmapInfoHeader* Retorna_Cabecera() const { return tiene_cabecera_ ? &cabecera_ : nullptr; }
  // The three colour masks of a compression-3 bitmap, else null.
  const uint32_t* Retorna_Mascaras_Color() const { return tiene_mascaras_ ? mascaras_ : nullptr; }
  // The colour table (Retorna_Numero_Colores entries), null without header.
  const uint32_t* Retorna_Tabla_Colores() const { return tiene_cabecera_ ? tabla_.data() : nullptr; }
  int32_t Retorna_Numero_Colores() const { return numero_colores_; }
  // Pixels per metre of the header, horizontal and vertical (kept by files).
  void Pon_Resolucion(int32_t x, int32_t y) {
    cabecera_.biXPelsPerMeter = x;
    cabecera_.biYPelsPerMeter = y;
  }
  plat::Surface* Retorna_Seccion() const { return seccion_; }
  // The row-length override when positive, else the computed row length.
  int32_t Retorna_Bytes_Linea() const;
  // Computed row length x |height|.
  int64_t Retorna_Tamanyo_Bits() const;
  // width x |height| x depth / 8, plus width x |height| with a mask.
  int64_t Retorna_Tamanyo_Bytes() const;
  // 888 below or above 16 bits; 565 for compression 3, else 555.
  int Formato_16() const;
  int Es_Gris() const;

  // ---- pixels (y = stored row; outside 0 <= x < width, 0 <= y < |height|
  // writes do nothing and reads give 0 or black)
  uint32_t Retorna_Indice_Pixel(int x, int y) const;
  void Pon_Indice_Pixel(int x, int y, uint32_t valor);
  // With a mask and a transparency of 0 or more, a 16-bit pixel's mask byte
  // takes the transparency.
  void Pon_Color_Pixel(int x, int y, TColorIG color, int transparencia = -1);

  // ---- colour table
  int Busca_Color_Paleta(TColorIG color, bool cercano) const;
  void Pon_Color_Paleta(int indice, TColorIG color);
  void Paleta_Gris();
  void Anyade_Negro_Paleta();

  // ---- whole bitmap
  void Rellena(TColorIG color);
  void Rellena_Indice(uint32_t valor);
  int Copia(const TDibIG& origen);
  // Swaps everything but the transparency masks.
  void Intercambia(TDibIG& otro);
  void Orienta_Filas(bool abajo_arriba);
  void Intercambia_Rojo_Azul();
  void Desplaza(int dx, int dy);

  // ---- depth conversions (format -1 = 565, else 555)
  void Convierte_Bits(int bits);
  void Convierte_24_a_16(int formato = -1);
  void Convierte_16_a_24(int formato = -1);
  void Convierte_32_a_16(int formato = -1);
  void Convierte_32_a_24();
  void Convierte_24_a_32(uint8_t cuarto = 0);
  void Paleta_a_24(TDibIG& destino) const;
  void Convierte_Gris(TDibIG& destino) const;
  void Copia_Convertida(int bits, TDibIG& destino) const;

  // ---- zone copies (right and bottom exclusive, rows by stored row)
  // Scales the source rectangle of `fuente` into the destination rectangle of
  // this bitmap (nearest pixel); 0 for a bad rectangle.
  int Copia_Zona_Escalada(const TRectIG& destino, const TRectIG& origen, const TDibIG& fuente);
  // The rectangle of this bitmap into a new `destino` of its size.
  int Copia_Zona(TDibIG& destino, const TRectIG& rect) const;
  // Rows of `fuente` from the point into the rectangle of this bitmap (equal depths).
  int Copia_Zona_Directa(const TRectIG& destino, const TPuntoIG& punto, const TDibIG& fuente);
  // The source rectangle of this bitmap scaled into a new `destino` the size
  // of the destination rectangle, row by row with progress and cancel.
  int Copia_Zona_Ajustada(const TRectIG& origen, const TRectIG& rect_destino, TDibIG& destino,
                          TMonitorProc* progreso) const;

  // ---- rotation and transparency
  // This bitmap becomes `fuente` turned counterclockwise (on the screen) by
  // the angle; pixels outside the source get the outside colour when asked,
  // else keep the fill colour.
  int Rota(const TDibIG& fuente, double angulo, TColorIG fuera, bool pinta_fuera, TColorIG relleno,
           TMonitorProc* progreso);
  int64_t Tamanyo_Rotado(double angulo) const;
  void Convierte_32_a_16_Mascara();
  int Pon_Transparente(TColorIG color, int opacidad);
  int Crea_Mascara_Color(TDibIG& fuente, TColorIG color);

  // ---- BMP files
  int Lee_BMP(const DString& nombre, DString& error, TMonitorProc* progreso = nullptr);
  int Lee_BMP_Fichero(TFicheroJVQ& fichero, bool cabecera_fichero, DString& error,
                      TMonitorProc* progreso = nullptr);
  // Writes the optional file header, the header with masks and table, and the bits.
  int Guarda_BMP(TFicheroJVQ& fichero, bool cabecera_fichero, TMonitorProc* progreso = nullptr) const;
  int loadImageFile(const DString& nombre, DString& error);

 private:
  // 24 or 32 bits (3 or 4 bytes a pixel) to 16, 565 or with a format 555.
  void Convierte_A_16(int bytes_origen, int formato);
  int32_t Alto_Abs() const { return cabecera_.biHeight < 0 ? -cabecera_.biHeight : cabecera_.biHeight; }
  int32_t Bytes_Linea_Calculado() const;
  // Address of byte `desplazamiento` when `n` bytes from there lie in the bits.
  uint8_t* Direccion(int64_t desplazamiento, int64_t n);
  const uint8_t* Direccion(int64_t desplazamiento, int64_t n) const;
  bool Dentro(int x, int y) const;
  // The table changed: the section's copy follows it.
  void Sincroniza_Tabla();
  // Header, masks and table of another bitmap made again here.
  int Crea_Como(const TDibIG& modelo, int32_t alto);
  bool Misma_Forma(const TDibIG& otro) const;
  int Copia_Escalada(const TRectIG& destino, const TRectIG& origen, const TDibIG& fuente, TMonitorProc* progreso);

  std::unique_ptr<uint8_t[]> mascara_;
  int64_t tamanyo_mascara_ = 0;
  bool tiene_cabecera_ = false;
  bool tiene_mascaras_ = false;
  uint8_t* bits_ = nullptr;
  int64_t tamanyo_real_ = 0;  // bytes that bits_ points to
  plat::Surface* seccion_ = nullptr;
  plat::BitmapInfoHeader cabecera_;
  uint32_t mascaras_[3] = {0, 0, 0};
  std::vector<uint32_t> tabla_;
  plat::GdiObject* anterior_ = nullptr;
  plat::DeviceContext* dc_ = nullptr;
  int32_t numero_colores_ = 0;
  int32_t bytes_linea_ = -1;
};

// Short-lived access to the bits and the mask of a bitmap being drawn.
class TAccesoBitsIG {
 public:
  explicit TAccesoBitsIG(TDibIG* dib) : dib_(dib) {}
  uint8_t* Retorna_Bits() { return dib_ ? dib_->Retorna_Bits() : nullptr; }
  uint8_t* Retorna_Mascara() { return dib_ ? dib_->Retorna_Mascara() : nullptr; }

 private:
  TDibIG* dib_;
};
