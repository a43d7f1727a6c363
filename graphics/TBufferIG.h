// Off-screen drawing: a memory device context over a DIB section or a
// compatible bitmap, and the buffer that remembers the screen rectangle it
// stands for and, when 16 bits deep, carries a software rasteriser drawing
// straight into its pixels. Also the moving of polyline points that lie
// behind the viewer of the perspective map view.
#pragma once
#include <cstdint>

#include "graphics/values/TRectIG.h"
#include "platform/windows/draw.h"

class IDC;
class TRasterizadorIG;

class TBufferDC {
 public:
  TBufferDC() = default;
  ~TBufferDC() { Libera(); }
  TBufferDC(const TBufferDC&) = delete;
  TBufferDC& operator=(const TBufferDC&) = delete;

  // A memory context compatible with the screen holding a DIB section
  // (negative height: top-down; depth below 1: the screen's; 16 bits are
  // RGB565). 1, or 0 leaving no handles.
  int Crea_DIB(int ancho, int alto, int bits);
  // 1 at once when both handles exist and the size is the same (another
  // depth does not count); else Crea_DIB.
  int Crea_Si_Cambia(int ancho, int alto, int bits);
  // A memory context and a bitmap compatible with the given context.
  int Crea_Compatible(plat::DeviceContext* dc, int ancho, int alto);
  void Libera();

  plat::DeviceContext* DC = nullptr;
  plat::Surface* Bitmap = nullptr;
  void* Bits = nullptr;  // none for a compatible bitmap
  int Ancho = 0;
  int Alto = 0;  // negative for a top-down DIB
  int Bits_Pixel = 0;

 private:
  plat::GdiObject* Anterior = nullptr;
};

class TBufferIG {
 public:
  TBufferIG() = default;
  ~TBufferIG();
  TBufferIG(const TBufferIG&) = delete;
  TBufferIG& operator=(const TBufferIG&) = delete;

  // TBufferDC::Crea_Si_Cambia; a 16-bit DIB gets its rasteriser (made on
  // first need) attached to its bits.
  int Crea(int ancho, int alto, int bits = 0);
  // Copies a screen area of the IDC's current context into a compatible
  // bitmap of its size; the result goes to Exito_Guarda_Zona.
  void Guarda_Zona(IDC& idc, const TRectIG& r);
  plat::DeviceContext* Retorna_DC() const { return Buffer.DC; }
  bool Tiene_DC() const { return Buffer.DC != nullptr; }
  // The rasteriser is kept until the buffer is destroyed.
  void Libera() { Buffer.Libera(); }
  TRasterizadorIG* Retorna_Rasterizador() const { return Rasterizador; }
  const TRectIG& Retorna_Rect() const { return Rect; }
  void Pon_Rect(const TRectIG& r) { Rect = r; }
  const TBufferDC& Retorna_Buffer() const { return Buffer; }

 private:
  TRectIG Rect;
  TBufferDC Buffer;
  TRasterizadorIG* Rasterizador = nullptr;
};

// Moves p along the line through p and q onto the row y = c.
void Mueve_A_Horizontal(TPuntoIG& p, const TPuntoIG& q, int c);
