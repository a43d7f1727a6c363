// A raster viewer: access to one raster image that may be far too large to
// hold in memory. Callers read zones of it (rectangles of image pixels) into
// a bitmap or onto a device at some reduction, or read single pixels, which
// the base serves from a strip of whole rows of about 128000 pixels.
//
// Pixel coordinates: x right, y down from the image's top-left corner. A
// negative height means the rows are stored top-down; sizes use |height|.
// The base takes no lock; tiled viewers say what they lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "graphics/values/TColorIG.h"
#include "graphics/values/TRectIG.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "maps/raster/motor/TParamsZona.h"

class TFiltroDib;

class TVisorGrandesBitmaps {
 public:
  TVisorGrandesBitmaps() = default;
  virtual ~TVisorGrandesBitmaps() = default;
  TVisorGrandesBitmaps(const TVisorGrandesBitmaps&) = delete;
  TVisorGrandesBitmaps& operator=(const TVisorGrandesBitmaps&) = delete;

  virtual void Cierra() = 0;
  virtual bool Abre(const DString& nombre, DString& error, bool solo_lectura) = 0;
  // Reads the source rectangle of image pixels into the destination
  // rectangle of the request's bitmap or device, scaled. Base: false.
  virtual bool Lee_Zona(const TRectIG& origen, const TRectIG& destino, TParamsZona& params);
  // Width and |height| below 1100: such images are read whole.
  virtual bool Tamanyo_Manejable();
  virtual int Tiene_Celdas() { return 0; }
  virtual int Retorna_Bits_Pixel() = 0;
  // The colour of image pixel (x, y); the base ignores the zoom.
  virtual TColorIG Color_Pixel(int x, int y, double zoom);
  // The colour through the pixel strip.
  virtual TColorIG Color_Pixel_Franja(int x, int y, TParamsZona& params);
  // The raw value (palette index or sample) at full resolution.
  virtual uint32_t Valor_Pixel(int x, int y, double zoom);
  virtual void Aplica_Filtro(TFiltroDib* filtro) { filtro_.store(filtro); }
  virtual void Refresca_Filtro() { filtro_.store(nullptr); }
  // A query with one out value that nothing here asks; 0.
  virtual int Consulta_Valor(int32_t& valor) {
    valor = 0;
    return 0;
  }
  // Address services answered by the plug-in behind a source; 0 here.
  virtual int Localizacion(double x, double y, DString& direccion) {
    (void)x, (void)y, (void)direccion;
    return 0;
  }
  virtual int Coords_Localizacion(const DString& direccion, double& x, double& y) {
    (void)direccion, (void)x, (void)y;
    return 0;
  }
  virtual int Calcula_Ruta(double x1, double y1, double x2, double y2, void* ruta) {
    (void)x1, (void)y1, (void)x2, (void)y2, (void)ruta;
    return 0;
  }
  // A capability query that every viewer here answers 0.
  virtual int Capacidad(int32_t pregunta) {
    (void)pregunta;
    return 0;
  }
  virtual bool Info_Overzoom(double& factor, DString& nombre) {
    (void)factor, (void)nombre;
    return false;
  }
  // Appends the source's own zoom factors; whether there are any.
  virtual bool Escalas_Capas(Vector<double>& lista) {
    (void)lista;
    return false;
  }
  virtual void Notifica() {}
  virtual int Retorna_Paleta(int32_t& numero, const uint32_t*& entradas) {
    numero = 0;
    entradas = nullptr;
    return 0;
  }

  int32_t Ancho() const { return ancho_; }
  int32_t Alto() const { return alto_; }
  int32_t Alto_Abs() const { return alto_ < 0 ? -alto_ : alto_; }
  bool Delegado() const { return delegado_; }
  void Pon_Delegado(bool delegado) { delegado_ = delegado; }
  int32_t Formato_Color() const { return formato_color_; }
  TFiltroDib* Filtro() const { return filtro_.load(); }
  // The rows the strip covers (borders inclusive); empty before the first read.
  const TRectIG& Rect_Franja() const { return rect_franja_; }
  bool Hay_Franja() const { return franja_ != nullptr; }

 protected:
  // Loads the strip holding row y when it does not hold (x, y); false when
  // the read failed.
  bool Carga_Franja(int x, int y, TParamsZona& params);

  int32_t ancho_ = 0;
  int32_t alto_ = 0;
  bool delegado_ = false;
  std::unique_ptr<TDibIGformat> franja_;
  TRectIG rect_franja_;
  // Read by loader threads as well.
  std::atomic<TFiltroDib*> filtro_{nullptr};
  // Palette colours, or a pixel-format code such as 565.
  int32_t formato_color_ = 0;
};
