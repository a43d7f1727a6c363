// The picture class of map images, photos and picture elements: loads a
// picture file by its extension (BMP, CBMP, RMAP/LDEM, GIF; others through
// raster plug-ins) and, for images too large to hold, keeps a raster viewer
// as its delegate and draws zones through it on demand. Cells of the tiled
// raster engine and the pixel strips of raster viewers are read into it too.
//
// Drawing through delegates is serialised program-wide by one lock.
#pragma once
#include <memory>

#include "base/core/DString.h"
#include "graphics/TDibIG.h"

class TParamsZona;
class TVisorGrandesBitmaps;

class TDibIGformat : public TDibIG {
 public:
  TDibIGformat();
  ~TDibIGformat() override;

  int32_t Retorna_Ancho() const override;
  int32_t Retorna_Alto() const override;
  // Deletes the delegate, then the bitmap's memory.
  void Libera() override;
  using TDibIG::Pinta_Zona;
  // Draws the source rectangle through the delegate into the destination;
  // on success the source becomes the rectangle of the request's bitmap to
  // blit. 0 without a delegate in delegated mode (the caller blits the DIB).
  int Pinta_Zona(TRectIG& origen, const TRectIG& destino, TParamsZona& params);
  int Es_Delegado() const override { return delegado_ != nullptr; }
  int Retorna_Bits_Pixel() const override;
  void Aplica_Filtro(TFiltroDib* filtro) override;

  // Loads a picture by its extension; names starting with "http://" are
  // downloaded first into a temporary file deleted after loading. RMAP
  // files are opened read-only whatever solo_lectura says; plug-in viewers
  // ignore opcion.
  bool Lee_Fichero(const DString& nombre, DString& error, int solo_lectura = 1, int opcion = 0);
  // Opens the delegate; reads the whole image into this picture when the
  // delegate is small enough, else draws through it from now on.
  bool Abre_Delegado(const DString& nombre, DString& error, int solo_lectura);
  // The program's compressed 16-bit bitmap.
  bool Lee_CBMP(const DString& nombre, DString& error);
  bool Lee_RMAP(const DString& nombre, DString& error, int solo_lectura);
  bool Lee_PlugIn(const DString& nombre, DString& error, int opcion);

  TVisorGrandesBitmaps* Delegado() const { return delegado_.get(); }
  // Hands a viewer in as the delegate (the picture owns it).
  void Pon_Delegado(std::unique_ptr<TVisorGrandesBitmaps> delegado);

 private:
  bool Lee_Local(const DString& nombre, DString& error, int solo_lectura, int opcion);

  std::unique_ptr<TVisorGrandesBitmaps> delegado_;
};
